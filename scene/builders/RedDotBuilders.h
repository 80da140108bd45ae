#pragma once

#include <string>

class CKernel;
class CVarSet;

// The tests behind the red dots of the main and empire screens, the removal
// of a recorded progress flag, and the openers of the finished-task reward
// and limited-time gift pop-ups. They keep no state.
namespace PublicMethod {

inline constexpr int kDaySeconds = 86400;
inline constexpr int kDoubleTaskRewardActivity = 3;
inline constexpr int kFinishedTaskKind = 1;

void ClearProgressFlag(CKernel* kernel, const std::string& flag);
bool HasLimitTimeGiftToday(CKernel* kernel);
bool HasEquipTeamRewardReady(CKernel* kernel);
bool HasLegendChapterTip(CKernel* kernel);
bool HasFamousFamilyTip(CKernel* kernel);
bool HasFamousFamilyRewardReady(CKernel* kernel, int countryId);
// The arguments of the task reward pop-up; false when there is nothing to show.
bool BuildPendingTaskRewards(CKernel* kernel, CVarSet& arguments);
void ShowPendingTaskRewards(CKernel* kernel);
void OpenLimitTimeGift(CKernel* kernel);
void OnLimitTimeGiftTimer(CKernel* kernel);
// A general soul item whose general is not owned, held at least at the
// first title's soul cost.
bool CanMergeGeneral(CKernel* kernel, int itemId);
// Some stored item passes CanMergeGeneral.
bool AnyFragmentMergeable(CKernel* kernel);

}  // namespace PublicMethod
