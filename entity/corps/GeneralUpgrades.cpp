/*
 * Spends the corps's items on its generals. Each paid operation tests its conditions, then takes
 * the items, and touches the general only after the payment has succeeded. Experience goes through
 * AddExperience, which derives the level from the stored total, so the total is the value to
 * change and the level follows. Recruiting, listing and merging fragments share GetRecruitCost,
 * where 0 means that no price is known and nothing can be recruited. Scene events and achievement
 * reports come last, when the general already holds its new state.
 */
#include "corps/GeneralUpgrades.h"

#include <algorithm>
#include <climits>

#include "CKernel.h"
#include "SceneEvent.h"
#include "corps/CCorps.h"
#include "daily/CEntityAchievement.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "profile/CBankGeneralInfo.h"

namespace {

// A fragment's item id doubles as the id of the general it recruits, so ids pass between the item
// and general tables unchanged.
constexpr int kFragmentCategory = 3;
constexpr int kRankTitle = 4;
constexpr int kRankLevel = 30;

const SItemSetting* FindItemRow(const CDataSystem& data, int itemId) {
    const auto& rows = data.GetItemTable().Map;
    const auto found = rows.find(itemId);
    return found != rows.end() ? found->second : nullptr;
}

// The total that reaches the cap level: experience past it would be lost to a
// single item.
int CapTotal(const CBankGeneralInfo& general) {
    return GetGeneralTotalExp(general.GetData(), general.GetLevelCap());
}

// The level event carries a pointer to this function's own parameter, which ends with the call, so
// a listener must copy the number and not keep the pointer.
void RaiseGeneralEvents(int gained, bool levelEventAlways) {
    if (gained > 0 || levelEventAlways) RaiseSceneEvent("SceneEvent_BankGeneralLevelChanged", &gained);
    RaiseSceneEvent("SceneEvent_BankGeneralExpChanged", nullptr);
}

// Adds the experience and re-levels; the levels gained.
int AddExperience(CBankGeneralInfo& general, long long amount) {
    // Read before the total changes, because SetLevelFromTotalExp replaces the level and the
    // difference is the result.
    const int before = general.GetLevel();
    // The sum is made in 64 bits and clamped before the cast, so a total of 2147483000 plus 750
    // stops at 2147483647 instead of wrapping.
    const long long total = std::clamp<long long>(general.GetTotalExp() + amount, 0, INT_MAX);
    general.SetTotalExp(static_cast<int>(total));
    general.SetLevelFromTotalExp(general.GetTotalExp());
    general.UpdatePower();
    return general.GetLevel() - before;
}

// kUsed means here only that the level leaves room for experience; nothing is spent yet. The
// table's top is tested first, so a general at both limits reports kTopLevel.
EExpResult CheckLevel(const CBankGeneralInfo& general) {
    if (general.GetLevel() >= general.GetData().GetMaxGeneralLevel()) return EExpResult::kTopLevel;
    if (general.GetLevel() >= general.GetLevelCap()) return EExpResult::kTitleCap;
    return EExpResult::kUsed;
}

}  // namespace

int GetExpItemValue(int itemId) {
    if (itemId == kSmallExpItem) return 250;
    if (itemId == kLargeExpItem) return 750;
    return 0;
}

// The result names the first obstacle met: item or count, level, number held, then the cap.
// Consuming is the last step that can fail, so every result but kUsed leaves the general
// unchanged.
EExpResult UseExpItem(CCorps& corps, CBankGeneralInfo& general, int itemId, int count) {
    const int value = GetExpItemValue(itemId);
    if (value == 0 || count < 1) return EExpResult::kRefused;
    if (const EExpResult level = CheckLevel(general); level != EExpResult::kUsed) return level;
    if (corps.GetItemCount(itemId) < count) return EExpResult::kNoItem;
    // The 1LL factor widens the product before it is made, so a large count cannot overflow int.
    const long long gained = 1LL * value * count;
    // The batch is refused as a whole, and reaching the cap exactly is allowed: with 750 left to
    // the cap, three 401s pass and four (1000) are refused.
    if (general.GetTotalExp() + gained > CapTotal(general)) return EExpResult::kRefused;
    if (!corps.ConsumeItem(itemId, count)) return EExpResult::kNoItem;
    RaiseGeneralEvents(AddExperience(general, gained), false);
    return EExpResult::kUsed;
}

// Each loop stops as soon as the need is met. For a need of 1000 with three 401s and two 402s
// held, the 401s give 750 and one 402 brings 1500, so the answer is 3 and 1. A need of 0 takes
// nothing, and either output pointer may be null.
void ChooseExpItems(int need, int smallHeld, int largeHeld, int* smallUsed, int* largeUsed) {
    long long gathered = 0;
    int small = 0;
    int large = 0;
    while (gathered < need && small < smallHeld) {
        ++small;
        gathered += GetExpItemValue(kSmallExpItem);
    }
    while (gathered < need && large < largeHeld) {
        ++large;
        gathered += GetExpItemValue(kLargeExpItem);
    }
    if (smallUsed != nullptr) *smallUsed = small;
    if (largeUsed != nullptr) *largeUsed = large;
}

EExpResult UpgradeGeneralToLevel(CCorps& corps, CBankGeneralInfo& general, int target) {
    if (const EExpResult level = CheckLevel(general); level != EExpResult::kUsed) return level;
    const int smallHeld = corps.GetItemCount(kSmallExpItem);
    const int largeHeld = corps.GetItemCount(kLargeExpItem);
    if (smallHeld < 1 && largeHeld < 1) return EExpResult::kNoItem;
    // CheckLevel has already shown the level to be below the cap, which keeps the bounds in the
    // order std::clamp requires.
    target = std::clamp(target, general.GetLevel(), general.GetLevelCap());
    // A general partway through a level can hold more than the target's total; the need is then 0
    // and no item is chosen.
    const int need = std::max(0, GetGeneralTotalExp(general.GetData(), target) - general.GetTotalExp());
    int small = 0;
    int large = 0;
    ChooseExpItems(need, smallHeld, largeHeld, &small, &large);
    // A kind chosen zero times is not passed to ConsumeItem, so the result does not depend on how
    // that call treats a count of 0.
    if ((small > 0 && !corps.ConsumeItem(kSmallExpItem, small)) ||
        (large > 0 && !corps.ConsumeItem(kLargeExpItem, large)))
        return EExpResult::kNoItem;
    const long long gathered =
        1LL * small * GetExpItemValue(kSmallExpItem) + 1LL * large * GetExpItemValue(kLargeExpItem);
    RaiseGeneralEvents(AddExperience(general, gathered), true);
    return EExpResult::kUsed;
}

// Rows are matched by Level and not by position, so their order does not matter, but a gap ends
// the ladder: with Levels 1, 2 and 4, rank 2 has no next.
const SGeneralRankSetting* GetNextRank(const CDataSystem& data, const CGeneralInfo& general) {
    const SGeneralRankSetting* rank = general.GetRank();
    if (rank == nullptr) return nullptr;
    std::vector<const SGeneralRankSetting*> rows;
    data.GetGeneralRanksOfType(rank->Type, rows);
    for (const SGeneralRankSetting* row : rows) {
        if (row->Level == rank->Level + 1) return row;
    }
    return nullptr;
}

// Both conditions must be met: title 4 at level 29 is still locked, and so is title 3 at level 30.
bool IsRankLocked(const CGeneralInfo& general) {
    return general.GetTitleId() < kRankTitle || general.GetLevel() < kRankLevel;
}

bool UpgradeRank(CKernel* kernel, CCorps& corps, CBankGeneralInfo& general) {
    const SGeneralRankSetting* next = GetNextRank(general.GetData(), general);
    if (next == nullptr || IsRankLocked(general) || !corps.CanAfford(next->UpCostNums)) return false;
    if (!corps.Pay(next->UpCostNums)) return false;
    general.SetRankId(next->Id);
    general.UpdatePower();
    auto* achievements = kernel != nullptr
                             ? dynamic_cast<CEntityAchievement*>(kernel->GetEntity(CEntityAchievement::kName))
                             : nullptr;
    // Without a kernel or an achievement entity only the report is skipped; the rank is already
    // paid for and taken, so the result stays true.
    if (achievements != nullptr)
        achievements->UpdateProgress(kRankAchievementClass, kRankAchievementType, next->Level);
    return true;
}

int GetRecruitCost(const CDataSystem& data) {
    const auto& rows = data.GetGeneralTitleTable().Map;
    const auto first = rows.find(1);
    return first != rows.end() && first->second->UpCostSoul > 0 ? first->second->UpCostSoul : 0;
}

int GetLastTitleLevel(const CDataSystem& data) {
    int last = 0;
    for (const auto& [id, title] : data.GetGeneralTitleTable().Map) last = std::max(last, title->Level);
    return last;
}

// Stricter than CollectFragmentGenerals: a locked general that has a record is still listed there
// but does not pass here.
bool IsMergeableFragment(const CCorps& corps, int generalId) {
    const CDataSystem* data = corps.GetDataSystem();
    if (data == nullptr) return false;
    const SItemSetting* item = FindItemRow(*data, generalId);
    const int cost = GetRecruitCost(*data);
    return item != nullptr && item->Category == kFragmentCategory && cost > 0 &&
           corps.GetBanks().GetGeneralBank().GetGeneral(generalId) == nullptr &&
           corps.GetItemCount(generalId) >= cost;
}

CBankGeneralInfo* RecruitGeneral(CKernel* kernel, CCorps& corps, int generalId) {
    const CDataSystem* data = corps.GetDataSystem();
    if (data == nullptr) return nullptr;
    const int cost = GetRecruitCost(*data);
    const auto& generals = data->GetGeneralTable().Map;
    // The general's row is looked up before anything is consumed, so no fragments are spent on an
    // id that the general table lacks.
    if (cost <= 0 || generals.find(generalId) == generals.end() || corps.GetItemCount(generalId) < cost)
        return nullptr;
    if (!corps.ConsumeItem(generalId, cost)) return nullptr;
    CBankGeneralInfo* general = corps.GetBanks().GetGeneralBank().GetOrCreateGeneral(*data, generalId);
    // Reported after the general enters the bank, because the report scans the bank for the
    // highest title.
    UpdateGeneralTitleAchievements(kernel, corps);
    return general;
}

void CollectFragmentGenerals(const CCorps& corps, std::vector<int>& generalIds) {
    generalIds.clear();
    const CDataSystem* data = corps.GetDataSystem();
    if (data == nullptr) return;
    const CGeneralBank& bank = corps.GetBanks().GetGeneralBank();
    const int cost = GetRecruitCost(*data);
    struct SFragment {
        int id;
        int quality;
        int count;
        bool ready;
    };
    std::vector<SFragment> fragments;
    for (const auto& stack : corps.GetItemStorage().GetAllItems()) {
        const SItemSetting* item = stack->GetItemSetting();
        if (item == nullptr || item->Category != kFragmentCategory || stack->GetCount() <= 0) continue;
        const CBankGeneralInfo* owned = bank.GetGeneral(stack->GetItemId());
        if (owned != nullptr && !owned->IsLocked()) continue;
        const bool ready = cost > 0 && stack->GetCount() >= cost;
        fragments.push_back({stack->GetItemId(), item->Quality, stack->GetCount(), ready});
    }
    // Readiness outranks quality: at a cost of 10, a stack of 12 with Quality 2 comes before a
    // stack of 9 with Quality 5. The stable sort leaves full ties in storage order.
    std::stable_sort(fragments.begin(), fragments.end(), [](const SFragment& a, const SFragment& b) {
        if (a.ready != b.ready) return a.ready;
        if (a.quality != b.quality) return a.quality > b.quality;
        return a.count > b.count;
    });
    for (const SFragment& fragment : fragments) generalIds.push_back(fragment.id);
}

int MergeAllFragments(CKernel* kernel, CCorps& corps) {
    const CDataSystem* data = corps.GetDataSystem();
    if (data == nullptr) return 0;
    const int cost = GetRecruitCost(*data);
    std::vector<int> ids;
    // The ids are gathered first because RecruitGeneral consumes items, which must not happen
    // while the storage is being walked.
    CollectFragmentGenerals(corps, ids);
    int recruited = 0;
    for (int id : ids) {
        // The list also holds fragments short of the cost, so the count is asked again here. Each
        // entry pays once: 25 fragments at a cost of 10 give one general and leave 15.
        if (cost > 0 && corps.GetItemCount(id) >= cost && RecruitGeneral(kernel, corps, id) != nullptr)
            ++recruited;
    }
    return recruited;
}

// UpdateProgress ignores a value that is not above the step, so calling this again without a
// better title changes nothing.
void UpdateGeneralTitleAchievements(CKernel* kernel, const CCorps& corps) {
    auto* achievements = kernel != nullptr
                             ? dynamic_cast<CEntityAchievement*>(kernel->GetEntity(CEntityAchievement::kName))
                             : nullptr;
    if (achievements == nullptr) return;
    std::vector<CBankGeneralInfo*> generals;
    corps.GetBanks().GetGeneralBank().GetGenerals(generals, false);
    int best = 0;
    for (const CBankGeneralInfo* general : generals) best = std::max(best, general->GetTitleLevel());
    achievements->UpdateProgress(kRankAchievementClass, kTitleAchievementType, best);
}
