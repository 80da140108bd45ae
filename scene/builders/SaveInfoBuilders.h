#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ports/IActivities.h"

class CElement;
class CKernel;

// The "continue" panels of the mode screens (read from the battle saves),
// the conquest save test, flags and the limited-time gift badge.
namespace PublicMethod {

inline constexpr const char* kDemoFlagImage = "battleres.bt15_flag_demo.png";

// "campaign.sav" for mode 0, "conquest<id>.sav" for mode 1, else "".
std::string GetBattleSaveName(int gameMode, int id);
bool HasBattleSaveFile(int gameMode, int id);
// Conquest ids that never have a load panel: 1 to 10 and 6000001.
bool IsReservedConquestId(int id);

void ShowSavedGameInfo(CKernel* kernel, CElement* panel, int gameMode, int id);
bool IsConquestSaveUnusable(CKernel* kernel, int gameMode, int conquestId);
void SetCountryFlagImage(CElement* image, int flag, bool small);
// The kernel's server time in whole seconds.
int64_t GetServerNow(CKernel* kernel);
bool GetRunningActivities(CKernel* kernel, int low, int high, std::vector<IActivities::SRecord>& out);
void RefreshLimitTimeGift(CKernel* kernel, CElement* panel);
void UpdateLimitTimeGiftCountdown(CKernel* kernel, CElement* panel);

}  // namespace PublicMethod
