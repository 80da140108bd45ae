#pragma once

#include "CSceneBase.h"

class CEntityExpedition;
struct SChapterSetting;

// "SceneExpeditionGetFastReward" (form "form_expedition_get_fast_reward"):
// an expedition finished before, taken again this week without a battle:
// its chapter's reward once a week per city, or the board to play it.
// Arguments: int chapter id, int city id. Opened by the empire with the
// server's time. Main thread only.
class CSceneExpeditionGetFastReward : public CSceneBase {
public:
    static constexpr const char* kName = "SceneExpeditionGetFastReward";
    static constexpr const char* kForm = "form_expedition_get_fast_reward";
    static constexpr int kExpeditionChapter = 3;
    static constexpr int kAchievementClass = 1;
    static constexpr int kAchievement = 61;

private:
    CEntityExpedition* m_entity = nullptr;
    const SChapterSetting* m_chapter = nullptr;
    int m_cityId = 0;

    // The chapter serves the city's expedition.
    bool Serves() const;
    void FillItems();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    // Takes this week's reward; false when it cannot be taken.
    bool TakeReward();
    // The city's board instead.
    bool Enter();
};
