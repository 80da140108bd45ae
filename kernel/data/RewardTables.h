/*
 * Declares the row types of the reward, purchase, task, achievement and shop tables, the
 * containers that hold them and the free lookups over them. A row starts with zeroed numbers and
 * empty bags, and its rewards or costs sit in SBag fields. In each container Owned is the row
 * pool, and the lists, maps and indexes beside it give the ways to reach a row. The lookups read
 * through CDataSystem and fill vectors or maps with pointers to table rows, not copies, so a
 * result must not outlive the tables.
 */
#pragma once

// Rewards, purchases, tasks, achievements and shops.

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/DataTableAccess.h"
#include "data/SBag.h"
#include "data/TableRows.h"

struct SDailyRewardSetting {
    int UpgradeId = 0;
    int Id = 0;
    SBag RewardNums;
};

struct SDailyTaskSetting {
    SBag RewardNums;
    int Type = 0;
    int FragmentNum = 0;
    int Times = 0;
    float ExcessRadio = 0.0f;
    float ExcessMax = 0.0f;
    int RandMin = 0;
    int RandMax = 0;
    int Id = 0;
    int Level = 0;
    int NeedGeneralCount = 0;
};

struct SAdRewardSetting {
    int Type = 0;
    SBag RewardNums;
    int Id = 0;
};

struct SLuckyDrawRewardSetting {
    int Type = 0;
    int Id = 0;
    SBag RewardNums;
    int X = 0;
};

// One product. GetPrivilegePaySettings picks it only when Type is 2 and PrivilegeIds is not empty,
// so a row of another type is left out even if it names privileges.
struct SPaySetting {
    int Discount = 0;
    int Type = 0;
    int DayBuyLimit = 0;
    int CostMedal = 0;
    std::string Icon;
    float Rmb = 0.0f;
    int NeedChapterId = 0;
    int Index = 0;
    SBag RewardNums;
    SBag RequestNums;
    int RewardMedal = 0;
    int SumBuyLimit = 0;
    std::string Effect;
    int DayRefreshCD = 0;
    std::vector<int> DaysOfWeek;  // 1 Monday to 7 Sunday; empty for every day
    std::vector<int> PrivilegeIds;
    int Id = 0;
};

struct SPrivilegeSetting {
    SBag RewardNums;
    int DayExecuteCD = 0;
    int Id = 0;
};

struct SAchievementSetting {
    int Level = 0;
    int X = 0;
    int UpgradeId = 0;
    int Type = 0;
    int Class = 0;  // 3 in the file reads as 1
    int Id = 0;
    SBag RewardNums;
};

struct SPvpRewardSetting {
    SBag RewardNums;
    int Type = 0;
    int Phase = 0;
    int Id = 0;
};

struct SRankingSetting {
    int NextId = 0;
    int Id = 0;
    int Type = 0;
    int Grade = 0;
    int Score = 0;
    SBag RewardNums;
};

struct STradeShopItemSetting {
    int Type = 0;
    int Id = 0;
    int PercentId = 0;
    SBag GiveItemNums;
    SBag CostItemNums;
};

struct STradeShopItemPercentSetting {
    std::vector<int> AppearCountRandRngs;
    int Id = 0;
    std::vector<int> BuyLimitRandRngs;
};

// Type is what the gift lookups select and group by; several rows may share one Type, while the
// map holds one row per key.
struct SLimitTimeGetGiftSetting {
    SBag RewardNums;
    int Type = 0;
    int StageId = 0;
    int Id = 0;
    bool IsFirstOfType = false;
    int PurchaseID = 0;
};

// ---- Containers ----

struct SDailyRewardTable {
    TRowPool<SDailyRewardSetting> Owned;
    TRowList<SDailyRewardSetting> List;
};

struct SDailyTaskTable {
    TRowPool<SDailyTaskSetting> Owned;
    TRowList<SDailyTaskSetting> List;
};

struct SAdRewardTable {
    TRowPool<SAdRewardSetting> Owned;
    TRowList<SAdRewardSetting> List;
};

// ByType holds plain pointers beside the pool. Members are destroyed in reverse order of
// declaration, so with Owned first the pool goes last, after the index into it.
struct SLuckyDrawRewardTable {
    TRowPool<SLuckyDrawRewardSetting> Owned;
    TRowList<SLuckyDrawRewardSetting> List;
    std::unordered_map<int, std::vector<SLuckyDrawRewardSetting*>> ByType;
};

// List order is visible to callers: GetPrivilegePaySettings walks it from front to back and keeps
// that order in its result.
struct SPayTable {
    TRowPool<SPaySetting> Owned;
    TRowList<SPaySetting> List;
};

struct SPrivilegeTable {
    TRowPool<SPrivilegeSetting> Owned;
    TIdMap<SPrivilegeSetting> Map;
};

struct SAchievementTable {
    TRowPool<SAchievementSetting> Owned;
    TOrderedMap<SAchievementSetting> Map;
    std::map<int, TRowIndex<SAchievementSetting>> ByClassType;  // Class -> Type -> rows
};

struct SPvpRewardTable {
    TRowPool<SPvpRewardSetting> Owned;
    TIdMap<SPvpRewardSetting> Map;
    TRowList<SPvpRewardSetting> List;
    TRowIndex<SPvpRewardSetting> ByType;
};

struct SRankingTable {
    TRowPool<SRankingSetting> Owned;
    TIdMap<SRankingSetting> Map;
    TRowList<SRankingSetting> List;
    TRowIndex<SRankingSetting> ByType;
};

struct STradeShopItemTable {
    TRowPool<STradeShopItemSetting> Owned;
    TOrderedMap<STradeShopItemSetting> Map;
};

struct STradeShopItemPercentTable {
    TRowPool<STradeShopItemPercentSetting> Owned;
    TOrderedMap<STradeShopItemPercentSetting> Map;
};

struct SLimitTimeGetGiftTable {
    TRowPool<SLimitTimeGetGiftSetting> Owned;
    TOrderedMap<SLimitTimeGetGiftSetting> Map;
};

// ---- Lookups over the data system ----

// Appends the Type 2 purchase rows that grant a privilege, in table order.
void GetPrivilegePaySettings(const CDataSystem& data, std::vector<const SPaySetting*>& out);
// Clears the output before filling it, unlike GetPrivilegePaySettings, which appends to what is
// there.
void GetLimitTimeGiftsOfType(const CDataSystem& data, std::vector<const SLimitTimeGetGiftSetting*>& out,
                             int type);
// Clears the output, then files each gift under its Type. A type without gifts gets no key, so
// look it up with find rather than expect an empty list.
void GroupLimitTimeGiftsByType(const CDataSystem& data,
                               std::map<int, std::vector<const SLimitTimeGetGiftSetting*>>& out);
void GetTradeShopItemsOfPercent(const CDataSystem& data, int percentId,
                                std::vector<const STradeShopItemSetting*>& out);
void GetAllTradeShopItemPercents(const CDataSystem& data,
                                 std::vector<const STradeShopItemPercentSetting*>& out);
// The offered products of the type (-1 for all), in list order.
void GetPaySettings(CDataSystem& data, int type, std::vector<const SPaySetting*>& out);
// Class and type are both plain ints, so swapped arguments still compile; the order is class
// first, as in the nesting of ByClassType.
const std::vector<SAchievementSetting*>* FindAchievementLevels(const CDataSystem& data, int achievementClass,
                                                               int type);
std::vector<int> GetAchievementTypes(const CDataSystem& data, int achievementClass);
std::vector<int> GetAchievementTypesAtLevel(const CDataSystem& data, int achievementClass, int level);
void GetAchievementsOfClass(const CDataSystem& data, int achievementClass,
                            std::vector<const SAchievementSetting*>& out);
