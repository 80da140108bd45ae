#pragma once

#include "CSceneBase.h"

class CEntityDailyTask;
class CEntityExpedition;
struct SChapterSetting;

// "SceneSweep" (form "form_sweep"): a chapter's reward taken without a
// battle, within the chapter's and the day's sweep counts. Arguments: int
// chapter id, then an int city id (the empire's, not used). An expedition
// chapter also shows the weekly reset and its button. Opened once the
// server time is known.
class CSceneSweep : public CSceneBase {
public:
    static constexpr const char* kName = "SceneSweep";
    static constexpr const char* kForm = "form_sweep";
    static constexpr int kExpeditionChapter = 3;
    static constexpr int kSweepAchievementClass = 1;
    static constexpr int kSweepAchievement = 61;

private:
    int m_chapterId = 0;
    const SChapterSetting* m_chapter = nullptr;
    CEntityDailyTask* m_tasks = nullptr;
    CEntityExpedition* m_expedition = nullptr;
    CElement* m_resetLabel = nullptr;

    bool IsExpedition() const;
    void Refresh();
    void FillItems();
    void SweepOnce();
    void ResetExpedition();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;

    // Seconds to the weekly reset, Monday 00:00 UTC.
    static int SecondsToWeeklyReset(int64_t serverTime);
};
