#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "data/SBag.h"

class CElement;
class CKernel;

// The troop screens' tab strips (six troop types, two sub-types), their
// selection look and their red dots, and the troop unlock test.
namespace PublicMethod {

inline constexpr int kTroopTabTypes[] = {1, 2, 4, 5, 6, 3};
inline constexpr uint32_t kTabSelectedColour = 0xfffdfdfdu;
// Light grey: the unselected tab backs are slate.
inline constexpr uint32_t kTabColour = 0xffe4e4e4u;

// What unlocking one troop costs and needs.
struct STroopUnlock {
    int troopId = 0;
    int medal = 0;
    int gold = 0;
    std::vector<SIntTriple> items;
    int chapterId = 0;
};

// The corps' unlock records by troop id; null owner: a list of no corps.
struct STroopUnlockList {
    const void* owner = nullptr;
    std::map<int, STroopUnlock> records;
};

// The records of every troop row the player has not unlocked yet (its
// medal, gold and chapter from the troop row, its items from the level-0 row).
STroopUnlockList GetTroopUnlocks(CKernel* kernel);
void CollectTroopUnlocks(const STroopUnlockList& list, std::vector<const STroopUnlock*>& out);
// 3 for TypeA 3, else TypeB when above 0, else TypeA; 0 for an unknown troop.
int GetTroopEffectiveType(CKernel* kernel, int troopId);
bool CanUnlockTroopType(CKernel* kernel, const STroopUnlockList& list, int troopId);

bool HasTroopTypeUnlockTip(CKernel* kernel, int type);
bool CanUnlockTroopOfType(CKernel* kernel, int type);
bool HasTroopSubTypeUnlockTip(CKernel* kernel, int type, int subType);
bool CanUnlockTroopOfSubType(CKernel* kernel, int type, int subType);

void FillTroopTypeTabs(CKernel* kernel, CElement* repeater, bool withDots);
void SelectTroopTypeTab(CElement* repeater, int type);
void FillTroopSubTypeTabs(CKernel* kernel, CElement* repeater, int type, bool withDots);
void SelectTroopSubTypeTab(CElement* repeater, int subType);

}  // namespace PublicMethod
