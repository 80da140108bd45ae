#pragma once

#include "CSceneTmpForm.h"
#include "data/SBag.h"

class CArenaBank;
struct SRankingSetting;

// The season arena: the player's season score, the grade ladder with the
// players per grade and the grade rewards, the season's boss stage with its
// boss information and fight. The ladder is drawn once the season's sync
// with the server has answered. Main thread only.
class CSceneArena : public CSceneTmpForm {
public:
    static constexpr const char* kName = "SceneArena";
    static constexpr const char* kForm = "form_arena";
    static constexpr float kTitleReach = 170.0f;
    static constexpr float kPhotoWidth = 1028.0f;
    static constexpr float kPhotoHeight = 680.0f;
    // How long the boss's entrance shows before it is put away.
    static constexpr float kBossShowTime = 1.5f;

private:
    CArenaBank* m_bank = nullptr;
    SBag m_shownReward;
    float m_bossLeft = 0.0f;

    static void OnGradeRewardClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnFightClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnBossInfoClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnActivityInfoClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    const SRankingSetting* FindGradeRow(int id) const;
    void DrawGradeItem(CElement* item, const SRankingSetting& row) const;

public:
    CSceneArena() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnReady() override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnBack(CKernel* kernel) override;

    // The completion of the season's sync.
    void OnSynced(bool applied);
    void RefreshGrades();
    // Claims a reached, unclaimed grade; otherwise shows its reward.
    void PressGrade(int rowId);
    // The photo's scale over a free area of the size.
    static float PhotoScale(float width, float height);
};
