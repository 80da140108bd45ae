// Readers and lookups of the reward, purchase, task, achievement and shop tables.

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <set>

#include "codec/DataCodec.h"
#include "data/CDataSystem.h"
#include "data/DataStore.h"
#include "data/TableLoad.h"
#include "data/TableQuery.h"
#include "util/StringUtils.h"

namespace {

// Keys on the left are matched to fields on the right; the reader for this table passes the list
// to the loader. Adding a field to the struct has no effect on loading until it is listed here.
constexpr TMember<SDailyRewardSetting> kDailyRewardMembers[] = {
    {"UpgradeId", &SDailyRewardSetting::UpgradeId},
    {"Id", &SDailyRewardSetting::Id},
    {"RewardNums", &SDailyRewardSetting::RewardNums},
};

constexpr TMember<SDailyTaskSetting> kDailyTaskMembers[] = {
    {"RewardNums", &SDailyTaskSetting::RewardNums},
    {"Type", &SDailyTaskSetting::Type},
    {"FragmentNum", &SDailyTaskSetting::FragmentNum},
    {"Times", &SDailyTaskSetting::Times},
    {"ExcessRadio", &SDailyTaskSetting::ExcessRadio},
    {"ExcessMax", &SDailyTaskSetting::ExcessMax},
    {"RandMin", &SDailyTaskSetting::RandMin},
    {"RandMax", &SDailyTaskSetting::RandMax},
    {"Id", &SDailyTaskSetting::Id},
    {"Level", &SDailyTaskSetting::Level},
    {"NeedGeneralCount", &SDailyTaskSetting::NeedGeneralCount},
};

constexpr TMember<SAdRewardSetting> kAdRewardMembers[] = {
    {"Type", &SAdRewardSetting::Type},
    {"RewardNums", &SAdRewardSetting::RewardNums},
    {"Id", &SAdRewardSetting::Id},
};

constexpr TMember<SLuckyDrawRewardSetting> kLuckyDrawRewardMembers[] = {
    {"Type", &SLuckyDrawRewardSetting::Type},
    {"Id", &SLuckyDrawRewardSetting::Id},
    {"RewardNums", &SLuckyDrawRewardSetting::RewardNums},
    {"X", &SLuckyDrawRewardSetting::X},
};

// DaysOfWeek, NeedChapterId, Type and RewardNums decide in GetPaySettings whether an offer is
// listed.
constexpr TMember<SPaySetting> kPayMembers[] = {
    {"Discount", &SPaySetting::Discount},
    {"Type", &SPaySetting::Type},
    {"DayBuyLimit", &SPaySetting::DayBuyLimit},
    {"CostMedal", &SPaySetting::CostMedal},
    {"Icon", &SPaySetting::Icon},
    {"Rmb", &SPaySetting::Rmb},
    {"NeedChapterId", &SPaySetting::NeedChapterId},
    {"Index", &SPaySetting::Index},
    {"RewardNums", &SPaySetting::RewardNums},
    {"RequestNums", &SPaySetting::RequestNums},
    {"RewardMedal", &SPaySetting::RewardMedal},
    {"SumBuyLimit", &SPaySetting::SumBuyLimit},
    {"Effect", &SPaySetting::Effect},
    {"DayRefreshCD", &SPaySetting::DayRefreshCD},
    {"DaysOfWeek", &SPaySetting::DaysOfWeek},
    {"PrivilegeIds", &SPaySetting::PrivilegeIds},
    {"Id", &SPaySetting::Id},
};

constexpr TMember<SPrivilegeSetting> kPrivilegeMembers[] = {
    {"RewardNums", &SPrivilegeSetting::RewardNums},
    {"DayExecuteCD", &SPrivilegeSetting::DayExecuteCD},
    {"Id", &SPrivilegeSetting::Id},
};

// Class may differ from the file after loading, because the reader merges one class into another.
constexpr TMember<SAchievementSetting> kAchievementMembers[] = {
    {"Level", &SAchievementSetting::Level},           {"X", &SAchievementSetting::X},
    {"UpgradeId", &SAchievementSetting::UpgradeId},   {"Type", &SAchievementSetting::Type},
    {"Class", &SAchievementSetting::Class},           {"Id", &SAchievementSetting::Id},
    {"RewardNums", &SAchievementSetting::RewardNums},
};

constexpr TMember<SPvpRewardSetting> kPvpRewardMembers[] = {
    {"RewardNums", &SPvpRewardSetting::RewardNums},
    {"Type", &SPvpRewardSetting::Type},
    {"Phase", &SPvpRewardSetting::Phase},
    {"Id", &SPvpRewardSetting::Id},
};

constexpr TMember<SRankingSetting> kRankingMembers[] = {
    {"NextId", &SRankingSetting::NextId}, {"Id", &SRankingSetting::Id},
    {"Type", &SRankingSetting::Type},     {"Grade", &SRankingSetting::Grade},
    {"Score", &SRankingSetting::Score},   {"RewardNums", &SRankingSetting::RewardNums},
};

constexpr TMember<STradeShopItemSetting> kTradeShopItemMembers[] = {
    {"Type", &STradeShopItemSetting::Type},
    {"Id", &STradeShopItemSetting::Id},
    {"PercentId", &STradeShopItemSetting::PercentId},
    {"GiveItemNums", &STradeShopItemSetting::GiveItemNums},
    {"CostItemNums", &STradeShopItemSetting::CostItemNums},
};

constexpr TMember<STradeShopItemPercentSetting> kTradeShopItemPercentMembers[] = {
    {"AppearCountRandRngs", &STradeShopItemPercentSetting::AppearCountRandRngs},
    {"Id", &STradeShopItemPercentSetting::Id},
    {"BuyLimitRandRngs", &STradeShopItemPercentSetting::BuyLimitRandRngs},
};

// IsFirstOfType has no key here; the reader works it out from the rows that came before.
constexpr TMember<SLimitTimeGetGiftSetting> kLimitTimeGetGiftMembers[] = {
    {"RewardNums", &SLimitTimeGetGiftSetting::RewardNums}, {"Type", &SLimitTimeGetGiftSetting::Type},
    {"StageId", &SLimitTimeGetGiftSetting::StageId},       {"Id", &SLimitTimeGetGiftSetting::Id},
    {"PurchaseID", &SLimitTimeGetGiftSetting::PurchaseID},
};

}  // namespace

template <>
void CDataSystem::ReadTable<SDailyRewardTable>() {
    ReadPlainTable<SDailyRewardSetting>(ReadDataFile("json/DailyRewardSettings.json"), kDailyRewardMembers,
                                        m_store->dailyRewardTable);
}

template <>
void CDataSystem::ReadTable<SDailyTaskTable>() {
    ReadPlainTable<SDailyTaskSetting>(ReadDataFile("json/DailyTaskSettings.json"), kDailyTaskMembers,
                                      m_store->dailyTaskTable);
}

template <>
void CDataSystem::ReadTable<SAdRewardTable>() {
    ReadPlainTable<SAdRewardSetting>(ReadDataFile("json/AdRewardSettings.json"), kAdRewardMembers,
                                     m_store->adRewardTable);
}

template <>
void CDataSystem::ReadTable<SLuckyDrawRewardTable>() {
    ReadPlainTable<SLuckyDrawRewardSetting>(ReadDataFile("json/LuckyDrawRewardSettings.json"),
                                            kLuckyDrawRewardMembers, m_store->luckyDrawRewardTable);
    // The grouping is built from List after the load, so each type keeps its rewards in list
    // order. The index operator creates the group for a type on its first reward. The groups hold
    // pointers to the same rows, not copies.
    for (SLuckyDrawRewardSetting* reward : m_store->luckyDrawRewardTable.List) {
        m_store->luckyDrawRewardTable.ByType[reward->Type].push_back(reward);
    }
}

template <>
void CDataSystem::ReadTable<SPayTable>() {
    ReadPlainTable<SPaySetting>(ReadDataFile("json/PaySettings.json"), kPayMembers, m_store->payTable);
}

template <>
void CDataSystem::ReadTable<SPrivilegeTable>() {
    ReadPlainTable<SPrivilegeSetting>(ReadDataFile("json/PrivilegeSettings.json"), kPrivilegeMembers,
                                      m_store->privilegeTable);
}

template <>
void CDataSystem::ReadTable<SAchievementTable>() {
    // Class 3 achievements are shown with class 1.
    auto rules = [](const rapidjson::Document&, int, SAchievementSetting& row) {
        // The row itself is changed, and this has to happen before the row is stored, because
        // Class is the outer key of ByClassType. A search for class 3 later finds no rows, and
        // those rows turn up under class 1 instead.
        if (row.Class == 3) row.Class = 1;
    };
    ReadTableText<SAchievementSetting>(
        ReadDataFile("json/AchievementSettings.json"), kAchievementMembers, rules,
        [this](std::unique_ptr<SAchievementSetting> row) {
            // OwnRow hands the row to the pool and returns a plain pointer, and the indexes are
            // then filled by hand below.
            SAchievementSetting* achievement = OwnRow(m_store->achievementTable, std::move(row));
            // Groups rows by class and then by type, in the order they arrive. Two rows of class 1
            // and type 4 with Ids 10 and 11 give ByClassType[1][4] the rows 10 and 11. Missing
            // groups are created on the way.
            m_store->achievementTable.ByClassType[achievement->Class][achievement->Type].push_back(
                achievement);
            // Plain assignment lets a later row with the same Id replace the earlier one in Map,
            // while both remain in ByClassType.
            m_store->achievementTable.Map[achievement->Id] = achievement;
        });
}

template <>
void CDataSystem::ReadTable<SPvpRewardTable>() {
    // SNoRules means the rows are stored as read. The custom store step is there to build ByType
    // along with the main indexes.
    ReadTableText<SPvpRewardSetting>(ReadDataFile("json/PvpRewardSettings.json"), kPvpRewardMembers,
                                     SNoRules{}, [this](std::unique_ptr<SPvpRewardSetting> row) {
                                         SPvpRewardSetting* reward =
                                             InsertRow(m_store->pvpRewardTable, std::move(row));
                                         // The pointer comes from InsertRow because row has been
                                         // moved from and is empty by now.
                                         m_store->pvpRewardTable.ByType[reward->Type].push_back(reward);
                                     });
}

template <>
void CDataSystem::ReadTable<SRankingTable>() {
    // Works like the PvpReward reader: each row is stored first and then added to the group of its
    // Type, in arrival order.
    ReadTableText<SRankingSetting>(ReadDataFile("json/RankingSettings.json"), kRankingMembers, SNoRules{},
                                   [this](std::unique_ptr<SRankingSetting> row) {
                                       SRankingSetting* ranking =
                                           InsertRow(m_store->rankingTable, std::move(row));
                                       m_store->rankingTable.ByType[ranking->Type].push_back(ranking);
                                   });
}

template <>
void CDataSystem::ReadTable<STradeShopItemTable>() {
    ReadPlainTable<STradeShopItemSetting>(ReadDataFile("json/TradeShopItemSettings.json"),
                                          kTradeShopItemMembers, m_store->tradeShopItemTable);
}

template <>
void CDataSystem::ReadTable<STradeShopItemPercentTable>() {
    ReadPlainTable<STradeShopItemPercentSetting>(ReadDataFile("json/TradeShopItemPercentSettings.json"),
                                                 kTradeShopItemPercentMembers,
                                                 m_store->tradeShopItemPercentTable);
}

template <>
void CDataSystem::ReadTable<SLimitTimeGetGiftTable>() {
    // Lives just for this one load and is captured by reference, so the rule must not be used
    // after this function returns.
    std::set<int> seenTypes;
    auto rules = [&seenTypes](const rapidjson::Document&, int, SLimitTimeGetGiftSetting& row) {
        // insert reports true in second when the value was new. Types 2, 5, 2 in that order give
        // true, true, false, so the order of rows in the file decides which one counts as first.
        row.IsFirstOfType = seenTypes.insert(row.Type).second;
    };
    // The text for this table comes from LoadEncryptedDataFile, not from ReadDataFile as with the
    // other tables here, so a plain JSON file cannot simply be assumed in its place.
    ReadPlainTable<SLimitTimeGetGiftSetting>(
        LoadEncryptedDataFile("json/LimitTimeGetGiftSettings.json", nullptr), kLimitTimeGetGiftMembers,
        m_store->limitTimeGetGiftTable, rules);
}

// ---- Lookups ----

void CDataSystem::GetTradeShopItemsOfPercent(int percentId,
                                             std::vector<const STradeShopItemSetting*>& out) const {
    // Earlier content of out is dropped, so the result holds this query alone. When no item has
    // the percentId, out ends empty.
    out.clear();
    Collect(m_store->tradeShopItemTable.Map, out,
            [percentId](const STradeShopItemSetting* item) { return item->PercentId == percentId; });
}

void CDataSystem::GetAllTradeShopItemPercents(std::vector<const STradeShopItemPercentSetting*>& out) const {
    // Clears first, so repeated calls with the same vector do not pile up rows.
    out.clear();
    Collect(m_store->tradeShopItemPercentTable.Map, out,
            [](const STradeShopItemPercentSetting*) { return true; });
}

// Lists the offers that can be shown now. Each offer passes a row of filters for type, day, item
// and chapter, and the first one that fails drops it. Without an offer context the checks that
// need player state fail, so offers that depend on them are left out.
void CDataSystem::GetPaySettings(int type, std::vector<const SPaySetting*>& out) {
    out.clear();
    // The context's clock is preferred, and the system clock is the fallback when no context is
    // set.
    const int64_t now = m_payOfferContext != nullptr ? m_payOfferContext->GetCurrentTime()
                                                     : static_cast<int64_t>(std::time(nullptr));
    // Worked out once before the loop, so all offers in one call are judged by the same day.
    const int weekday = DayOfWeek(now);
    for (const SPaySetting* pay : m_store->payTable.List) {
        // -1 asks for every type; any other value must match exactly.
        if (type != -1 && pay->Type != type) continue;
        const std::vector<int>& days = pay->DaysOfWeek;
        // An empty list means no limit by day. Otherwise the offer passes if the list holds
        // today's weekday, or if the context reports that the corps contains any of the listed
        // numbers, so the same list is tested in two ways. With {1, 3} on weekday 2 and no context
        // the offer is dropped; with a context whose CorpsContainsAny returns true it stays.
        if (!days.empty() && std::find(days.begin(), days.end(), weekday) == days.end() &&
            (m_payOfferContext == nullptr || !m_payOfferContext->CorpsContainsAny(days))) {
            continue;
        }
        // Applies to offers of Type 7 and looks at the first reward item alone. An offer of this
        // type with no reward items skips the check and stays. The emptiness test also protects
        // the call to front below.
        if (pay->Type == 7 && !pay->RewardNums.Items.empty()) {
            const SItemSetting* item = GetItemSetting(pay->RewardNums.Items.front().Id);
            // An offer whose item is not in the item table is dropped, which also guards the
            // access to item on the next line.
            if (item == nullptr) continue;
            // NeedGeneralId of 0 means the item is tied to no general and needs no context.
            if (item->NeedGeneralId > 0 && (m_payOfferContext == nullptr ||
                                            !m_payOfferContext->IsGeneralOfferable(item->NeedGeneralId))) {
                continue;
            }
        }
        // The chapter check runs only when a type above 0 was asked for. An offer of type 3 with
        // NeedChapterId 5 is hidden from a query for type 3 while chapter 5 is locked, but a query
        // for -1 still returns it.
        if (type > 0 && pay->NeedChapterId > 0 &&
            (m_payOfferContext == nullptr || !m_payOfferContext->IsChapterUnlocked(pay->NeedChapterId))) {
            continue;
        }
        // Offers keep the order of the table's List, and the pointers remain owned by the table.
        out.push_back(pay);
    }
}

// Returns the table's own vector, not a copy, or nullptr when the class or the type within it is
// unknown. Callers must test for nullptr. Using find keeps the lookup from creating empty groups.
const std::vector<SAchievementSetting*>* CDataSystem::FindAchievementLevels(int achievementClass,
                                                                            int type) const {
    const auto byClass = m_store->achievementTable.ByClassType.find(achievementClass);
    if (byClass == m_store->achievementTable.ByClassType.end()) return nullptr;
    const auto byType = byClass->second.find(type);
    return byType == byClass->second.end() ? nullptr : &byType->second;
}

std::vector<int> CDataSystem::GetAchievementTypes(int achievementClass) const {
    std::vector<int> types;
    const auto byClass = m_store->achievementTable.ByClassType.find(achievementClass);
    if (byClass == m_store->achievementTable.ByClassType.end()) return types;
    // Takes the keys of the inner map, so each type appears once. An unknown class has already
    // returned an empty vector above.
    for (const auto& [type, rows] : byClass->second) types.push_back(type);
    return types;
}

std::vector<int> CDataSystem::GetAchievementTypesAtLevel(int achievementClass, int level) const {
    std::vector<int> types;
    const auto byClass = m_store->achievementTable.ByClassType.find(achievementClass);
    if (byClass == m_store->achievementTable.ByClassType.end()) return types;
    for (const auto& [type, rows] : byClass->second) {
        for (const SAchievementSetting* row : rows) {
            // One entry is added per matching row, so a type appears twice if two of its rows
            // share the level. If type 4 has levels 1 and 2 and type 6 has level 1 only, asking
            // for level 2 gives {4}, and level 1 gives both types.
            if (row->Level == level) types.push_back(row->Type);
        }
    }
    return types;
}

// Filters Map instead of reading ByClassType, so rows that share an Id are represented by the last
// one loaded. Unlike the trade shop lookups, it does not clear out first.
void CDataSystem::GetAchievementsOfClass(int achievementClass,
                                         std::vector<const SAchievementSetting*>& out) const {
    Collect(m_store->achievementTable.Map, out,
            [achievementClass](const SAchievementSetting* row) { return row->Class == achievementClass; });
}

// ---- Lookups over the data system ----

void GetTradeShopItemsOfPercent(const CDataSystem& data, int percentId,
                                std::vector<const STradeShopItemSetting*>& out) {
    // The free forms from here on just pass their arguments to the member functions, so their
    // rules on clearing out and on ownership are those of the members.
    data.GetTradeShopItemsOfPercent(percentId, out);
}

void GetAllTradeShopItemPercents(const CDataSystem& data,
                                 std::vector<const STradeShopItemPercentSetting*>& out) {
    data.GetAllTradeShopItemPercents(out);
}

// Takes the data system by non-const reference because the member function it calls is not const.
void GetPaySettings(CDataSystem& data, int type, std::vector<const SPaySetting*>& out) {
    data.GetPaySettings(type, out);
}

const std::vector<SAchievementSetting*>* FindAchievementLevels(const CDataSystem& data, int achievementClass,
                                                               int type) {
    // A nullptr result passes through unchanged, so callers of this form must test for it too.
    return data.FindAchievementLevels(achievementClass, type);
}

std::vector<int> GetAchievementTypes(const CDataSystem& data, int achievementClass) {
    return data.GetAchievementTypes(achievementClass);
}

std::vector<int> GetAchievementTypesAtLevel(const CDataSystem& data, int achievementClass, int level) {
    return data.GetAchievementTypesAtLevel(achievementClass, level);
}

void GetAchievementsOfClass(const CDataSystem& data, int achievementClass,
                            std::vector<const SAchievementSetting*>& out) {
    // Like the member it calls, it leaves clearing out to the caller.
    data.GetAchievementsOfClass(achievementClass, out);
}
