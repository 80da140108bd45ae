// The battle's filters and collectors, the goal checks and the cleaning of
// exclusive events and goals.
#include <algorithm>
#include <vector>

#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

// Counts the matches of a registry; a given list is emptied and receives them.
template <class T, class TItems, class TPred>
int Collect(const TItems& items, const TPred& pred, std::vector<T*>* out) {
    // With a null list the call only counts. A given list is emptied before the scan, so nothing
    // old survives even when nothing matches. The pointers it receives are borrowed: the registry
    // goes on owning the items, and removing one leaves its pointer dangling.
    if (out != nullptr) out->clear();
    int count = 0;
    for (const auto& [id, item] : items) {
        if (!pred(*item)) continue;
        ++count;
        if (out != nullptr) out->push_back(item.get());
    }
    return count;
}

template <class T>
void SortByOrderIndex(std::vector<T*>* out) {
    if (out == nullptr) return;
    // Items with the same order index keep the order in which the registry gave them.
    std::stable_sort(out->begin(), out->end(), [](const T* a, const T* b) { return a->GetOrderIndex() < b->GetOrderIndex(); });
}

int GroupOfOwner(const CBattleAreaInfo& area) {
    // An area has no group of its own here; it takes its owner's. One whose owner is not found
    // counts as group 0, so GetGroupAreas(0) returns ownerless areas together with those of any
    // faction in group 0.
    const CBattleFactionInfo* owner = area.GetBattle().GetFaction(area.GetFactionId());
    return owner != nullptr ? owner->GetGroupId() : 0;
}

}  // namespace

int CBattleInfo::FilterFactions(const std::function<bool(const CBattleFactionInfo&)>& pred,
                                std::vector<CBattleFactionInfo*>* out, bool byOrder) const {
    const int count = Collect(m_factions.Items(), pred, out);
    // Without byOrder the list keeps the registry's order. The count is the same either way.
    if (byOrder) SortByOrderIndex(out);
    return count;
}

// Walks m_areaList and not a registry, so after PostLoad the results run from the top of the map
// down.
int CBattleInfo::FilterAreas(const std::function<bool(const CBattleAreaInfo&)>& pred,
                             std::vector<CBattleAreaInfo*>* out) const {
    if (out != nullptr) out->clear();
    int count = 0;
    for (CBattleAreaInfo* area : m_areaList) {
        if (!pred(*area)) continue;
        ++count;
        if (out != nullptr) out->push_back(area);
    }
    return count;
}

int CBattleInfo::FilterLegions(const std::function<bool(const CBattleLegionInfo&)>& pred,
                               std::vector<CBattleLegionInfo*>* out) const {
    return Collect(m_legions.Items(), pred, out);
}

int CBattleInfo::FilterEvents(const std::function<bool(const CBattleEventInfo&)>& pred,
                              std::vector<CBattleEventInfo*>* out) const {
    const int count = Collect(m_events.Items(), pred, out);
    // Events and goals are sorted on every call, by the place in the record that BuildRules gave
    // them, whereas legions stay in registry order.
    SortByOrderIndex(out);
    return count;
}

int CBattleInfo::FilterGoals(const std::function<bool(const CBattleGoalInfo&)>& pred,
                             std::vector<CBattleGoalInfo*>* out) const {
    const int count = Collect(m_goals.Items(), pred, out);
    SortByOrderIndex(out);
    return count;
}

int CBattleInfo::GetAliveFactions(std::vector<CBattleFactionInfo*>* out) const {
    return FilterFactions([](const CBattleFactionInfo& faction) { return !faction.IsFailed(); }, out, true);
}

// When several factions share the country, the one with the lowest order index is returned; null
// means that there is none.
CBattleFactionInfo* CBattleInfo::FindFactionByCountry(int countryId) const {
    std::vector<CBattleFactionInfo*> found;
    FilterFactions([countryId](const CBattleFactionInfo& faction) { return faction.GetCountryId() == countryId; },
                   &found, true);
    return found.empty() ? nullptr : found.front();
}

// Ties are settled as in FindFactionByCountry: the lowest order index wins when several factions
// have an entry for the province.
CBattleFactionInfo* CBattleInfo::FindFactionByProvince(int provinceId) const {
    std::vector<CBattleFactionInfo*> found;
    FilterFactions(
        [provinceId](const CBattleFactionInfo& faction) { return faction.GetProvinceManagers().contains(provinceId); },
        &found, true);
    return found.empty() ? nullptr : found.front();
}

int CBattleInfo::GetAllAreas(std::vector<CBattleAreaInfo*>* out) const {
    return FilterAreas([](const CBattleAreaInfo&) { return true; }, out);
}

int CBattleInfo::GetTeamAreas(int teamId, std::vector<CBattleAreaInfo*>* out) const {
    return FilterAreas([teamId](const CBattleAreaInfo& area) { return area.GetTeamId() == teamId; }, out);
}

int CBattleInfo::GetGroupAreas(int groupId, std::vector<CBattleAreaInfo*>* out) const {
    return FilterAreas([groupId](const CBattleAreaInfo& area) { return GroupOfOwner(area) == groupId; }, out);
}

// Both conditions must hold. A privilege of 0 is enough, while a negative one keeps the area out.
int CBattleInfo::GetEmbattledAreas(std::vector<CBattleAreaInfo*>* out) const {
    return FilterAreas(
        [](const CBattleAreaInfo& area) { return area.GetStatus() == 0 && area.GetEmbattlePrivilege() >= 0; }, out);
}

int CBattleInfo::GetPrimaryAreas(std::vector<CBattleAreaInfo*>* out) const {
    return FilterAreas([](const CBattleAreaInfo& area) { return area.IsPrimary(); }, out);
}

int CBattleInfo::GetKeyAreas(std::vector<CBattleAreaInfo*>* out) const {
    return FilterAreas([](const CBattleAreaInfo& area) { return area.IsKey(); }, out);
}

int CBattleInfo::GetAllLegions(std::vector<CBattleLegionInfo*>* out) const {
    return FilterLegions([](const CBattleLegionInfo&) { return true; }, out);
}

int CBattleInfo::GetTeamLegions(int teamId, std::vector<CBattleLegionInfo*>* out) const {
    return FilterLegions([teamId](const CBattleLegionInfo& legion) { return legion.GetTeamId() == teamId; },
                         out);
}

int CBattleInfo::GetKeyLegions(std::vector<CBattleLegionInfo*>* out) const {
    return FilterLegions([](const CBattleLegionInfo& legion) { return legion.IsKey(); }, out);
}

int CBattleInfo::GetStarGoals(std::vector<CBattleGoalInfo*>* out) const {
    return FilterGoals(
        [this](const CBattleGoalInfo& goal) {
            // The category test is by number, so a new category placed below kCategoryBranch would
            // count here as well. A goal of difficulty 0 fits every battle: when the battle's
            // difficulty is 2, goals of 0 and 2 pass and those of 1 and 3 do not.
            return !goal.IsDisabled() && goal.GetCategory() <= CBattleGoalInfo::kCategoryBranch &&
                   (goal.GetDifficulty() == 0 || goal.GetDifficulty() == m_difficulty);
        },
        out);
}

namespace {

auto EnabledOfCategory(int category) {
    // The category is captured by value because the predicate is used after this function has
    // returned.
    return [category](const CBattleGoalInfo& goal) { return !goal.IsDisabled() && goal.GetCategory() == category; };
}

}  // namespace

int CBattleInfo::GetMasterGoals(std::vector<CBattleGoalInfo*>* out) const {
    return FilterGoals(EnabledOfCategory(CBattleGoalInfo::kCategoryMaster), out);
}

int CBattleInfo::GetBranchGoals(std::vector<CBattleGoalInfo*>* out) const {
    return FilterGoals(EnabledOfCategory(CBattleGoalInfo::kCategoryBranch), out);
}

int CBattleInfo::GetFailureGoals(std::vector<CBattleGoalInfo*>* out) const {
    return FilterGoals(EnabledOfCategory(CBattleGoalInfo::kCategoryFailure), out);
}

int CBattleInfo::GetMissionGoals(std::vector<CBattleGoalInfo*>* out) const {
    return FilterGoals(EnabledOfCategory(CBattleGoalInfo::kCategoryMission), out);
}

// Only enabled master goals with a condition count. One unfinished goal among them settles the
// answer as false, and so does having none at all, so a battle without such goals cannot be won
// this way.
bool CBattleInfo::CanPlayerWinByGoal() const {
    bool any = false;
    for (const auto& [id, goal] : m_goals) {
        if (goal->IsDisabled() || goal->GetCategory() != CBattleGoalInfo::kCategoryMaster || goal->GetCondition() == 0) {
            continue;
        }
        if (!goal->IsFinished()) return false;
        any = true;
    }
    return any;
}

// Stricter than CanPlayerWinByGoal about which goals count: disabled master goals and those
// without a condition must be finished too. Other categories are ignored, and with no master goals
// the answer is true.
bool CBattleInfo::AreAllGoalsDone() const {
    return std::all_of(m_goals.begin(), m_goals.end(), [](const auto& entry) {
        return entry.second->GetCategory() != CBattleGoalInfo::kCategoryMaster || entry.second->IsFinished();
    });
}

// Removes the exclusive events that the player's faction does not hold. Without a player nothing
// is removed, which is why SetPlayerFaction assigns m_playerFaction before it calls this.
void CBattleInfo::CleanExclusiveEvents() {
    const CBattleFactionInfo* player = m_playerFaction;
    if (player == nullptr) return;
    std::vector<CBattleEventInfo*> found;
    FilterEvents(
        [player](const CBattleEventInfo& event) { return event.IsExclusive() && !player->HasExclusiveEvent(event.GetId()); },
        &found);
    // The ids are gathered before the first removal, so no pointer from the found list is read
    // once RemoveEvent has begun to change the registry.
    std::vector<int> ids;
    for (const CBattleEventInfo* event : found) ids.push_back(event->GetId());
    for (int id : ids) RemoveEvent(id);
}

// Works as CleanExclusiveEvents does, with the player's exclusive goals as the test.
// SetPlayerFaction runs it before PrepareForPlay, so dropped goals are neither initialised nor
// part of the snapshot.
void CBattleInfo::CleanExclusiveGoals() {
    const CBattleFactionInfo* player = m_playerFaction;
    if (player == nullptr) return;
    std::vector<CBattleGoalInfo*> found;
    FilterGoals(
        [player](const CBattleGoalInfo& goal) { return goal.IsExclusive() && !player->HasExclusiveGoal(goal.GetId()); },
        &found);
    // Here too the ids are copied first, because removing a goal may leave its pointer in the
    // found list dangling.
    std::vector<int> ids;
    for (const CBattleGoalInfo* goal : found) ids.push_back(goal->GetId());
    for (int id : ids) RemoveGoal(id);
}
