#pragma once

#include <vector>

#include "CSceneBase.h"

class CEntityStageReward;
struct SStageRewardSetting;

// "SceneStageReward" (form "form_stage_reward"): the two star-reward tracks,
// tab 1 scored by the corps' ScoreA and tab 2 by ScoreB. Each level row has
// a normal part and a special part (the pass product's); the claims live in
// the entity "StageReward". Main thread only.
class CSceneStageReward : public CSceneBase {
public:
    static constexpr const char* kName = "SceneStageReward";
    static constexpr const char* kForm = "form_stage_reward";
    static constexpr float kLowFill = 0.1f;

    // A track's level record.
    struct SLevel {
        int level = 0;
        int score = 0;
        // The current level's Score (0 below the first) and the next level's.
        int start = 0;
        int next = 0;
        // Index of the current level's row; -1 below the first.
        int index = -1;
    };

private:
    CEntityStageReward* m_entity = nullptr;
    int m_tab = 1;
    bool m_rebuild = false;
    std::vector<const SStageRewardSetting*> m_rows;

    void Rebuild(bool scroll);
    void FillLevelPanel(const SLevel& level);
    void FillRow(CElement* item, const SStageRewardSetting& row, const SLevel& level);
    void ClaimRow(CElement* sender);
    void ClaimAll();
    bool AnyClaimable() const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;

    // The rows of a track, in table order.
    static std::vector<const SStageRewardSetting*> TrackRows(CKernel* kernel, int type);
    static SLevel MeasureLevel(const std::vector<const SStageRewardSetting*>& rows, int score);
    int GetTab() const { return m_tab; }
};
