#pragma once

#include "data/SBag.h"

class CCorps;
class CDataSystem;
class CEquipmentInfo;
class CKernel;
struct SEquipmentSetting;

// The forge's paid changes of equipment: forging from a blueprint, raising a
// piece's level and choosing its infusion, with the achievements they report.
// Each changes the corps and the piece only; the caller saves. Main thread only.
namespace Forge {

inline constexpr int kAchievementClass = 1;
inline constexpr int kForgeAchievementType = 41;
inline constexpr int kUpgradeAchievementType = 42;
inline constexpr int kInfusionAchievementType = 64;
inline constexpr int kInfusionItem = 215;
inline constexpr int kInfusionItemCount = 2;
inline constexpr int kGoldPerMedal = 200;
inline constexpr int kMaxSplitSelection = 99;

// Blueprint states in the order the list groups them.
enum EBlueprintState { kForgeable = 0, kUnaffordable = 1, kNotHeld = 2, kAtLimit = 3 };

// The empty cells after n entries of an item grid: up to 20 cells, then to a
// whole row of 4 (a full row when n is a multiple of 4).
int GetGridPadding(int entries);

// The state of the blueprint for the corps (null: the corps is unknown).
int GetBlueprintState(const CCorps* corps, const CDataSystem& data, int blueprintId);
// The product's forging cost: its UpCostGold and UpCostNums.
SBag GetForgeCost(const CDataSystem& data, int blueprintId);
// Pays the cost and makes one product in the bag; the blueprint stays. False
// (nothing taken) in state 2 or 3 or when the payment is refused. A gold
// shortfall that the medals cover is paid in medals.
bool ForgeEquipment(CKernel* kernel, CCorps& corps, int blueprintId);

// The equipment row of the piece's BaseId at the level; null when none.
const SEquipmentSetting* FindEquipmentAtLevel(const CDataSystem& data, const CEquipmentInfo& piece, int level);
// The gold and items of every row of the piece's BaseId from its Level + 1 up
// to the target level.
SBag SumUpgradeCost(const CDataSystem& data, const CEquipmentInfo& piece, int targetLevel);
// Pays the summed cost and moves the piece to the target level. False
// (nothing taken) when the target is not above the piece's level, no row
// holds the target level or the payment is refused.
bool UpgradeEquipment(CKernel* kernel, CCorps& corps, CEquipmentInfo& piece, int targetLevel);

// Pays 2 of item 215 and makes the pending candidate the piece's infusion.
// False (nothing taken) outside the candidates or with too few items.
bool InfuseEquipment(CKernel* kernel, CCorps& corps, CEquipmentInfo& piece, int candidate);

// Pays the cost, a gold shortfall in medals (200 gold a medal, rounded up)
// when they cover it. False (nothing taken) otherwise.
bool PayWithMedalCover(CCorps& corps, const SBag& cost);

}  // namespace Forge
