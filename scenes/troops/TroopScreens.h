#pragma once

#include <map>
#include <vector>

#include "data/SBag.h"

class CCorps;
class CDataSystem;
class CKernel;
class CSkeletonAnimation;
class CTroopBank;
struct SIntTriple;
struct STroopLevelSetting;
struct STroopSetting;

// What the troop screens share: the corps' troop store, a troop's display
// type and nation group, its current and next level rows, whether the next
// level can be bought now, and the lists of troops by type. Main thread only.
namespace TroopScreens {

// The selected card's figure: it attacks once, then waits.
class CCardPose {
    CSkeletonAnimation* m_skeleton = nullptr;
    float m_attackLeft = 0.0f;

public:
    // Plays the figure's attack; null forgets the figure.
    void Attack(CSkeletonAnimation* skeleton);
    // The figure waits again and is forgotten.
    void Rest();
    // Back to waiting once the attack has played.
    void Update(float dt);
};

// The standard ship troop: any number of generals may lead it.
inline constexpr int kStandardShip = 41101;
inline constexpr int kShipCategory = 2;
inline constexpr int kShipType = 3;
inline constexpr int kTypes = 6;

CCorps* Corps(CKernel* kernel);
CTroopBank* TroopStore(CKernel* kernel);
const CDataSystem* Data(CKernel* kernel);
const STroopSetting* TroopRow(const CDataSystem* data, int troopId);

// 3 for TypeA 3, else TypeB when 1 or more, else TypeA.
int DisplayType(const STroopSetting& troop);
// 0 for Nation 1, else 1.
int NationGroup(const STroopSetting& troop);
bool IsShip(const STroopSetting& troop);

// The reached row (the stored one, else level 0 of an unlocked troop); null otherwise.
const STroopLevelSetting* CurrentLevel(const CDataSystem* data, const CTroopBank* store, int troopId);
// The row named by the current row's NextId; null at the last level.
const STroopLevelSetting* GetNextTroopLevel(const CDataSystem* data, const CTroopBank* store, int troopId);
int ReachedLevel(const CDataSystem* data, const CTroopBank* store, int troopId);
// What buying a level row costs: its CostMedal and CostGold plus the
// medals and gold counters of its UpCostNums, and the bag's items.
struct SLevelPrice {
    int medals = 0;
    int gold = 0;
    std::vector<SIntTriple> items;
};
SLevelPrice PriceOf(const STroopLevelSetting& row);

// A chapter id of 0 or less is open; without the stage entity none is.
bool IsChapterOpen(CKernel* kernel, int chapterId);
// Not a type-3 troop, a next row exists, its medals, gold and items are held
// and its chapter is open.
bool IsUpgradableNow(CKernel* kernel, int troopId);

// Every troop row without TypeC 2 or more (and, when asked, without the
// standard ship), unlocked first, each part in table order.
std::vector<const STroopSetting*> ListedTroops(const CDataSystem* data, const CTroopBank* store,
                                               bool withStandardShip);

}  // namespace TroopScreens
