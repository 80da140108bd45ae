#pragma once

#include "CSceneBase.h"

struct SBag;

// "SceneRewardInfo" (form "form_reward_info"): a reward bag as a grid of
// cards. Arguments: pointer to the bag (read during entry only), then
// optionally a tip key, a stage id whose optional goals' rewards are marked,
// and a title key. Main thread only.
class CSceneRewardInfo : public CSceneBase {
public:
    static constexpr const char* kName = "SceneRewardInfo";
    static constexpr const char* kForm = "form_reward_info";
    static constexpr float kExtraHeight = 180.0f;

private:
    // Marks the cards that the stage's optional goals also give.
    void MarkBranchRewards(int stageId);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    // The rewards of a stage's goals after its first (its branches).
    static SBag GetBranchRewards(CKernel* kernel, int stageId);
};
