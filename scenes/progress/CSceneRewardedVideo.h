#pragma once

#include "CSceneBase.h"

class CEntityRewardedAd;
struct SAdRewardSetting;

// "SceneRewardedVideo" (form "form_rewardedvideo"): the reward of the day's
// next rewarded video and the button that plays it through the ad unit
// "korvanix"; the entity "RewardedAd" pays the reward when the ad service
// reports it. The window closes once every video of the day is watched.
// Main thread only.
class CSceneRewardedVideo : public CSceneBase {
public:
    static constexpr const char* kName = "SceneRewardedVideo";
    static constexpr const char* kForm = "form_rewardedvideo";
    static constexpr const char* kAdUnit = "korvanix";
    static constexpr float kExtraHeight = 180.0f;
    // A row of this Type gives all its rewards; others one of them.
    static constexpr int kAllRewardsType = 1;

private:
    CEntityRewardedAd* m_entity = nullptr;
    bool m_refreshPending = false;

    void Refresh();
    void FillBoxes(int watched);
    void Watch();
    void OpenBox(int index);
    void Save();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;

    static const char* TipOf(const SAdRewardSetting& row);
    static const SAdRewardSetting* RowAt(CKernel* kernel, int index);
};
