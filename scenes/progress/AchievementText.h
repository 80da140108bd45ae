#pragma once

#include <string>

#include "daily/CEntityAchievement.h"

class CElement;
class CKernel;
struct SAchievementSetting;

// What an achievement row shows of a chain at one of its levels: texts,
// icon, progress, reward and the claim state. The list and the levels
// screen fill their rows alike.
namespace Progress {

inline constexpr float kAchievementThreshold = 0.3f;
// The title achievement: listed first in its group, marked while untouched.
inline constexpr int kFirstListedType = 62;

std::string AchievementTitle(CKernel* kernel, const SAchievementSetting& row);
// The description with {0} (and a %d) filled by the row's X.
std::string AchievementDescription(CKernel* kernel, const SAchievementSetting& row);
std::string AchievementIcon(const SAchievementSetting& row);
// The texts, icon, progress bars and reward grid of the chain at that row.
void FillAchievementRow(CKernel* kernel, CElement* item, const CEntityAchievement::SChain& chain,
                        const SAchievementSetting& row);

}  // namespace Progress
