#pragma once

#include <functional>
#include <vector>

class CElement;
class CKernel;
class CSceneBase;

// The left column of side buttons and the bottom bar of the mode main
// screens (campaign chapters, campaign, conquest, empire): their bindings,
// the per-mode layout, the red dots and the staggered pop-in.
namespace PublicMethod {

inline constexpr int kSideColumnCampaign = 0;
inline constexpr int kSideColumnConquest = 1;
inline constexpr int kSideColumnEmpire = 2;
inline constexpr float kPopInStep = 0.1f;
inline constexpr float kPopInDuration = 0.1f;
inline constexpr float kPopInStartScale = 0.01f;

// The ad service the side column's "btn_ad" and the rewarded-video screen
// play through; unset: no ad is ever ready, nothing preloads or shows.
struct SRewardedVideoService {
    std::function<bool(const char* adUnit)> isReady;
    std::function<void(const char* adUnit)> preload;
    std::function<void(const char* adUnit)> show;
    // The ad privacy settings.
    std::function<void()> privacy;
};
void SetRewardedVideoService(SRewardedVideoService service);
const SRewardedVideoService& GetRewardedVideoService();
// "btn_ad": the rewarded-video screen when the side column's ad is ready;
// otherwise the ad preloads and a tip says it is not ready yet.
void OnClickAdButton(CKernel* kernel, CSceneBase* scene);
// "btn_ad" shown while the RewardedAd entity exists; its "img_ad_dot" while
// videos of today remain.
void RefreshAdButton(CKernel* kernel, CSceneBase* scene);

void BindModeSideButtons(CSceneBase* scene);
void InitModeSideButtons(CKernel* kernel, CSceneBase* scene);
void RefreshCollapsedBarDot(CKernel* kernel, CSceneBase* scene);
bool RefreshStageRewardDot(CKernel* kernel, CSceneBase* scene);
bool RefreshConquestRankDot(CKernel* kernel, CSceneBase* scene);
// A battle screen passes its battle's game mode and stage id; -1: no battle.
bool RefreshAchievementDot(CKernel* kernel, CSceneBase* scene, int battleMode = -1, int stageId = 0);
// Whether the conquest ranking (value, claimed mask) has an unclaimed reward reached.
bool HasUnclaimedRankingReward(CKernel* kernel, int value, long long mask);
// Wide: the screen preset leaves room at the sides (IsWideLayout).
void LayoutModeSideButtons(CElement* root, int mode, bool wide = false);
bool IsWideLayout(CKernel* kernel);
void BindModeBottomButtons(CSceneBase* scene);
void RefreshBottomBarDots(CKernel* kernel, CSceneBase* scene);
bool EmpireHasFacilityType(CKernel* kernel, int facilityType);
void PlaySideButtonsEntrance(CSceneBase* scene);
void PlayBottomButtonsEntrance(CSceneBase* scene);
void PlayButtonsEntrance(const std::vector<CElement*>& groups);
void PopInElement(CElement* element, float delay);

}  // namespace PublicMethod
