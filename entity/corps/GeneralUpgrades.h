#pragma once

#include <vector>

class CBankGeneralInfo;
class CCorps;
class CDataSystem;
class CGeneralInfo;
class CKernel;
struct SGeneralRankSetting;

// The paid upgrades of an owned general: experience items, the rank ladder,
// recruiting from soul fragments, and the achievements they report. Each
// changes the corps and the general only; the caller saves. Main thread only.

inline constexpr int kSmallExpItem = 401;
inline constexpr int kLargeExpItem = 402;
// Achievement (1, 63) takes the new rank Level.
inline constexpr int kRankAchievementClass = 1;
inline constexpr int kRankAchievementType = 63;
// Achievement (1, 62) takes the highest title Level of the owned generals.
inline constexpr int kTitleAchievementType = 62;

enum class EExpResult {
    kUsed,
    // The level is the table's highest.
    kTopLevel,
    // The level is the title cap.
    kTitleCap,
    // None of the items is held.
    kNoItem,
    // The experience would pass the cap; nothing changed.
    kRefused,
};

// 250 for item 401, 750 for 402, 0 for any other.
int GetExpItemValue(int itemId);
// Uses count items of 401 or 402 on the general: refused at the table's top
// level or the title cap, with fewer held, or when the new total would pass
// the total of the cap level. Raises "SceneEvent_BankGeneralLevelChanged"
// (data: the int of levels gained, only on a change) and
// "SceneEvent_BankGeneralExpChanged".
EExpResult UseExpItem(CCorps& corps, CBankGeneralInfo& general, int itemId, int count);
// Raises the general towards the level (held at the title cap) with 401s
// first, then 402s, one at a time while the experience gathered is short of
// the need; with too few every held item is used and the surplus kept. Both
// events are raised, the level event even with no level gained.
EExpResult UpgradeGeneralToLevel(CCorps& corps, CBankGeneralInfo& general, int target);
// The items UpgradeGeneralToLevel would take for the need: (401s, 402s).
void ChooseExpItems(int need, int smallHeld, int largeHeld, int* smallUsed, int* largeUsed);

// The rank row of the general's rank Type at Level + 1; null at the top.
const SGeneralRankSetting* GetNextRank(const CDataSystem& data, const CGeneralInfo& general);
// The rank ladder opens at title 4 and level 30.
bool IsRankLocked(const CGeneralInfo& general);
// Pays the next rank's UpCostNums, takes the rank and reports its Level to
// achievement (1, 63); false (nothing paid) without a next rank, while locked
// or when the corps cannot afford it.
bool UpgradeRank(CKernel* kernel, CCorps& corps, CBankGeneralInfo& general);

// UpCostSoul of the title row 1; 0 when missing or not positive.
int GetRecruitCost(const CDataSystem& data);
// The largest Level among the title rows.
int GetLastTitleLevel(const CDataSystem& data);
// A Category 3 item held at least at the recruit cost whose general the bank
// holds no record of.
bool IsMergeableFragment(const CCorps& corps, int generalId);
// Takes the recruit cost of fragments and adds the general (its lock
// cleared), reporting its title; null (nothing taken) with too few fragments
// or no recruit cost.
CBankGeneralInfo* RecruitGeneral(CKernel* kernel, CCorps& corps, int generalId);
// The generals of the held fragments that the barracks' fragment tab lists:
// Category 3 items above 0 whose general is not owned or is locked; the ready
// ones (at the recruit cost) first, each part by Quality, then count, down.
void CollectFragmentGenerals(const CCorps& corps, std::vector<int>& generalIds);
// Recruits every listed fragment at the recruit cost; the number recruited.
int MergeAllFragments(CKernel* kernel, CCorps& corps);
// Reports the highest title Level among the owned generals to achievement (1, 62).
void UpdateGeneralTitleAchievements(CKernel* kernel, const CCorps& corps);
