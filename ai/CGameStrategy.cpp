/*
 * Keeps the player's orders for groups of legions and for single legions, and copies them into the
 * legions' group fields, from which the unit AI picks its preference set. A plan is named by a
 * group id of 0 or more, or by a negative group and a legion id. The order methods fill the plan's
 * order and Push writes it to its legions; OnUpdate ends orders that can no longer be met, and
 * OnNotify handles finished tasks and departing legions. Draw discards idle plans and refreshes
 * the arrows. Attach or LoadPlans must supply the controller and battle first, as most work is
 * skipped without a battle.
 */
#include "CGameStrategy.h"

#include <cmath>

#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "data/TroopTables.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "movie/CMovieActionsMap.h"
#include "movie/CMovieActionsShow.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"

namespace {

// The strategy constructed last. A strategy clears this on destruction only if it is still the one
// named here, so an older one going away does not unseat a newer one.
CGameStrategy* g_strategy = nullptr;

// The values of AIStrategy, with 0 for no order. RefreshArrow tests for the range 1 to 5, so a
// further value would need a change there as well.
constexpr int kDefeat = 1;
constexpr int kOccupy = 2;
constexpr int kDefend = 3;
constexpr int kGoto = 4;
constexpr int kGuard = 5;

void SetOrder(CGameStrategyBase& order, int attitude, int strategy) {
    order.AIAttitude = attitude;
    order.AIStrategy = strategy;
}

// The order that follows the present one. CompleteTask takes it over whether queued or not; the
// flag decides whether the change passes silently or is announced as a completed task, with the
// group then counted as having no order.
void SetNext(CGameStrategyBase& order, int attitude, int strategy, int areaId, int range, bool queued) {
    order.NextAIAttitude = attitude;
    order.NextAIStrategy = strategy;
    order.NextTargetAreaId = areaId;
    order.NextWarningRange = range;
    order.HasNextAIAttitude = queued;
}

// Id 0 stands for no area throughout the orders.
int IdOf(const CBattleAreaInfo* area) { return area != nullptr ? area->GetId() : 0; }

}  // namespace

CGameStrategy::CGameStrategy() { g_strategy = this; }

CGameStrategy::~CGameStrategy() {
    // Unbinding needs m_controller, which Attach clears on the next line.
    if (auto* game = dynamic_cast<CBattleGameController*>(m_controller)) game->UnbindStrategyPlans(this);
    Attach(nullptr, nullptr);
    if (g_strategy == this) g_strategy = nullptr;
}

CGameStrategy* CGameStrategy::GetInstance() { return g_strategy; }

bool CGameStrategy::Init(CKernel* /*kernel*/) { return true; }

bool CGameStrategy::Exit(CKernel* /*kernel*/) { return true; }

void CGameStrategy::Attach(IController* controller, CBattleInfo* battle) {
    // Leaving the old controller first means that attaching to the same one again still leaves a
    // single registration.
    if (m_controller != nullptr) m_controller->RemoveObserver(this);
    m_controller = controller;
    m_battle = battle;
    if (m_controller != nullptr) m_controller->AddObserver(this);
}

void CGameStrategy::LoadPlans(IController& controller, CBattleInfo& battle, const Game::ProtoBuf::BattleArgs& args) {
    // Attaching comes first because loading clears the old plans and announces it through
    // m_controller, which must already be the new one.
    Attach(&controller, &battle);
    LoadFromArgs(battle, args);
}

void CGameStrategy::DropPlans(IController& controller) {
    // A controller that is not the attached one, such as one already replaced, must not wipe the
    // plans of its successor. No change is announced, since there is no controller left to
    // announce it through.
    if (m_controller != &controller) return;
    Attach(nullptr, nullptr);
    m_plans.Clear();
    m_arrows.clear();
    m_selected = {};
}

void CGameStrategy::Notify(int eventId, void* data) {
    if (m_controller != nullptr) m_controller->NotifyObservers(eventId, data);
}

// Plays a short movie that moves the camera to the order's target area and shows the text. It
// reads the order's TargetAreaId, so it has to run before ClearOrder sets that to 0. Without a
// game controller or battle it does nothing.
void CGameStrategy::ShowMessage(const CGameStrategyGroup& group, const std::string& key) {
    auto* game = dynamic_cast<CBattleGameController*>(m_controller);
    if (game == nullptr || m_battle == nullptr) return;
    CVarSet arguments;
    // Groups are numbered from 0 inside and from 1 in the text: group 0 is shown as 1.
    CVarSet::AddInt(arguments, group.Group + 1);
    const std::string name = group.IsTemp ? key + "_temp" : key;
    const std::string text = FormatWithArgs(m_battle->GetHost().GetLocalText(name).c_str(), arguments);
    auto movie = std::make_unique<CMovieInfo>(0);
    CMovieClip& clip = *movie->NewClip(false, 0.0f);
    if (const CBattleAreaInfo* area = m_battle->GetArea(group.Dest.TargetAreaId)) {
        const SBattlePoint centre = area->GetCenterPos();
        clip.AddAction(std::make_unique<CMovieActionCameraMoveto>(
                           SBattlePointF{static_cast<float>(centre.X), static_cast<float>(centre.Y)}),
                       0.0f);
    }
    const CBattleFactionInfo* player = m_battle->GetPlayerFaction();
    clip.AddAction(std::make_unique<CMovieActionTalk>(text, player != nullptr ? player->GetLeaderId() : 0, true), 0.0f);
    game->PlayMovie(std::move(movie));
}

// ---- Plans and their legions ----

CGameStrategyBase* CGameStrategy::BeginOrder(SPlan plan) {
    // A single order takes the legion out of its group first, since a grouped legion follows the
    // group's order. No plan is created here: a legion without a single plan gets null from Order,
    // and the caller then stops.
    if (plan.group < 0) {
        if (CBattleLegionInfo* legion = m_battle != nullptr ? m_battle->GetLegion(plan.legionId) : nullptr)
            RemoveLegionFromGroup(*legion);
    }
    return Order(plan);
}

// Returns a pointer into the stored plan, or null when there is none. It must not be used after
// the plan has been erased.
CGameStrategyBase* CGameStrategy::Order(SPlan plan) {
    if (plan.group >= 0) {
        auto found = m_plans.GetGroups().find(plan.group);
        return found != m_plans.GetGroups().end() ? &found->second.Dest : nullptr;
    }
    auto found = m_plans.GetSingles().find(plan.legionId);
    return found != m_plans.GetSingles().end() ? &found->second.Dest : nullptr;
}

const CGameStrategyBase* CGameStrategy::FindOrder(SPlan plan) const {
    return const_cast<CGameStrategy*>(this)->Order(plan);
}

// Resolves ids to the legions the battle still has and skips the rest, so the result may be
// shorter than the group's member list.
std::vector<CBattleLegionInfo*> CGameStrategy::LegionsOf(SPlan plan) const {
    std::vector<CBattleLegionInfo*> legions;
    if (m_battle == nullptr) return legions;
    if (plan.group >= 0) {
        const auto found = m_plans.GetGroups().find(plan.group);
        if (found == m_plans.GetGroups().end()) return legions;
        for (const auto& [id, done] : found->second.Legions) {
            if (CBattleLegionInfo* legion = m_battle->GetLegion(id)) legions.push_back(legion);
        }
    } else if (CBattleLegionInfo* legion = m_battle->GetLegion(plan.legionId)) {
        legions.push_back(legion);
    }
    return legions;
}

bool CGameStrategy::IsPlayerLegion(const CBattleLegionInfo& legion) const {
    const CBattleFactionInfo* player = m_battle != nullptr ? m_battle->GetPlayerFaction() : nullptr;
    return player != nullptr && legion.GetFaction() == player;
}

// An area without an owner is not an enemy area, nor is any area while there is no player faction.
bool CGameStrategy::IsEnemyArea(const CBattleAreaInfo* area) const {
    const CBattleFactionInfo* player = m_battle != nullptr ? m_battle->GetPlayerFaction() : nullptr;
    const CBattleFactionInfo* owner = area != nullptr ? area->GetFaction() : nullptr;
    return player != nullptr && owner != nullptr && owner->IsEnemyOf(*player);
}

// Copies the order's five working fields alone. Group id and group mode are left to the caller,
// and the order's Next fields stay in the plan until CompleteTask uses them.
void CGameStrategy::PushInto(CBattleLegionInfo& legion, const CGameStrategyBase& order) const {
    legion.SetGroupAIAttitude(order.AIAttitude);
    legion.SetGroupAIStrategy(order.AIStrategy);
    legion.SetGroupWarningRange(order.WarningRange);
    legion.SetGroupTargetArea(m_battle != nullptr ? m_battle->GetArea(order.TargetAreaId) : nullptr);
    legion.SetGroupTargetLegionId(order.TargetLegionId);
}

void CGameStrategy::ClearFields(CBattleLegionInfo& legion) {
    legion.SetGroupAIAttitude(0);
    legion.SetGroupAIStrategy(0);
    legion.SetGroupWarningRange(0);
    legion.SetGroupTargetArea(nullptr);
    legion.SetGroupTargetLegionId(0);
}

void CGameStrategy::Push(SPlan plan) {
    const CGameStrategyBase* order = Order(plan);
    if (order == nullptr) return;
    for (CBattleLegionInfo* legion : LegionsOf(plan)) {
        PushInto(*legion, *order);
        // Group mode makes the unit AI read the group attitude instead of the legion's own. Group
        // members had it switched on when they joined; a single legion gets it here with its first
        // real order. Strategy 0 is left out so that clearing does not switch it on.
        if (plan.group < 0 && order->AIStrategy != 0) legion->SetGroupMode(true);
    }
}

bool CGameStrategy::AddSingle(CBattleLegionInfo& legion) {
    if (!IsPlayerLegion(legion)) return false;
    // An existing plan is found again with its order intact; a new entry is made only for a legion
    // that has none.
    CGameStrategySingle& single = m_plans.GetSingles()[legion.GetId()];
    single.LegionId = legion.GetId();
    return true;
}

void CGameStrategy::LeaveSingle(CBattleLegionInfo& legion) {
    if (!m_plans.GetSingles().contains(legion.GetId())) return;
    // The group fields of a grouped legion belong to its group, so they are cleared only when it
    // has none. ClearOrder looks the plan up and therefore runs before the erase.
    if (legion.GetGroupId() < 0) ClearOrder({-1, legion.GetId()});
    m_plans.GetSingles().erase(legion.GetId());
}

void CGameStrategy::LeaveGroup(CBattleLegionInfo& legion) {
    const int group = legion.GetGroupId();
    if (group >= 0) RemoveLegion(group, legion);
    // RemoveLegion returns early when the group does not list the legion, so the id and mode are
    // reset here in that case too.
    legion.SetGroupId(-1);
    legion.SetGroupMode(false);
}

// ---- Orders ----

void CGameStrategy::SetTargetLegion(SPlan /*plan*/, CGameStrategyBase& order, int legionId) {
    // Id 0 drops the target but keeps the strategy. A target that is gone or stands in no area
    // also cancels the strategy, leaving 0.
    const CBattleLegionInfo* target = m_battle != nullptr && legionId != 0 ? m_battle->GetLegion(legionId) : nullptr;
    if (legionId == 0) {
        order.TargetLegionId = 0;
    } else if (target != nullptr && target->GetAreaLink() != nullptr) {
        order.TargetLegionId = legionId;
    } else {
        order.AIStrategy = 0;
        order.TargetLegionId = 0;
    }
}

void CGameStrategy::OrderDefeatLegion(SPlan plan, int legionId) {
    CGameStrategyBase* order = BeginOrder(plan);
    if (order == nullptr) return;
    SetOrder(*order, 1, kDefeat);
    // Must follow SetOrder, because it may put the strategy just set back to 0.
    SetTargetLegion(plan, *order, legionId);
    // The area is left open here; Draw fills in the one where the target legion stands and keeps
    // it up to date.
    order->TargetAreaId = 0;
    order->WarningRange = 0;
    order->HasAIAttitude = true;
    SetNext(*order, 0, 0, 0, 0, false);
    Push(plan);
}

// Fills the order but does not write it to the legions: the caller pushes it. A null area is
// stored as id 0.
CGameStrategyBase* CGameStrategy::BeginAreaOrder(SPlan plan, CBattleAreaInfo* area, int attitude, int strategy,
                                                 int range) {
    CGameStrategyBase* order = BeginOrder(plan);
    if (order == nullptr) return nullptr;
    SetOrder(*order, attitude, strategy);
    order->TargetAreaId = IdOf(area);
    order->TargetLegionId = 0;
    order->WarningRange = range;
    order->HasAIAttitude = true;
    SetNext(*order, 0, 0, 0, 0, false);
    return order;
}

void CGameStrategy::OrderOccupyArea(SPlan plan, CBattleAreaInfo* area) {
    CGameStrategyBase* order = BeginAreaOrder(plan, area, 2, kOccupy, 0);
    if (order == nullptr) return;
    // Once taken, the area is defended. The follow-up is not queued, so the group still reports
    // the occupation as complete.
    SetNext(*order, 2, kDefend, IdOf(area), 0, false);
    Push(plan);
}

void CGameStrategy::OrderDefendArea(SPlan plan, CBattleAreaInfo* area) {
    if (IsEnemyArea(area)) {
        OrderOccupyArea(plan, area);
        // OrderOccupyArea has just set its own unqueued follow-up, so this one has to come after
        // it. No second Push is needed, since the Next fields are not copied to the legions.
        if (CGameStrategyBase* order = Order(plan)) SetNext(*order, 2, kDefend, IdOf(area), 0, true);
        return;
    }
    if (BeginAreaOrder(plan, area, 2, kDefend, 0) != nullptr) Push(plan);
}

void CGameStrategy::OrderGuardArea(SPlan plan, CBattleAreaInfo* area, int range) {
    if (IsEnemyArea(area)) {
        OrderOccupyArea(plan, area);
        // The range waits in the follow-up: with a range of 3 the legions attack with range 0 and
        // change to guarding with 3 when the area is taken.
        if (CGameStrategyBase* order = Order(plan)) SetNext(*order, 1, kGuard, IdOf(area), range, true);
        return;
    }
    if (BeginAreaOrder(plan, area, 1, kGuard, range) != nullptr) Push(plan);
}

void CGameStrategy::OrderGotoArea(SPlan plan, CBattleAreaInfo* area) {
    if (BeginAreaOrder(plan, area, 0, kGoto, 0) != nullptr) Push(plan);
}

void CGameStrategy::ClearOrder(SPlan plan) {
    CGameStrategyBase* order = Order(plan);
    if (order == nullptr) return;
    // For a group this stays null: its members lose the order but remain in the group and in group
    // mode.
    CBattleLegionInfo* single = plan.group < 0 && m_battle != nullptr ? m_battle->GetLegion(plan.legionId) : nullptr;
    // A legion in a group follows the group's order, not its own.
    if (plan.group < 0 && single != nullptr && single->GetGroupId() >= 0) return;
    SetOrder(*order, 0, 0);
    order->TargetAreaId = 0;
    order->TargetLegionId = 0;
    order->WarningRange = 0;
    order->HasAIAttitude = false;
    order->HasNextAIAttitude = false;
    // The zeroed order is pushed before group mode goes off, so no old target is left in the
    // legion's group fields.
    Push(plan);
    if (single != nullptr) single->SetGroupMode(false);
}

// ---- Validity and completion ----

bool CGameStrategy::UpdatePlan(SPlan plan) {
    // Returns whether the order can still be carried out; false tells OnUpdate to clear it. Orders
    // to go, to guard or with strategy 0 are not tested and stay valid.
    CGameStrategyBase* order = Order(plan);
    if (order == nullptr || m_battle == nullptr) return false;
    const CBattleFactionInfo* player = m_battle->GetPlayerFaction();
    CBattleAreaInfo* area = m_battle->GetArea(order->TargetAreaId);
    switch (order->AIStrategy) {
        case kDefend: {
            const CBattleFactionInfo* owner = area != nullptr ? area->GetFaction() : nullptr;
            // An area in the player's hands keeps the order going. One without an owner or held by
            // a side that is not an enemy ends it, and one lost to an enemy turns the order into
            // an attack to regain it.
            if (owner != nullptr && owner == player) return true;
            if (owner == nullptr || player == nullptr) return false;
            if (!owner->IsEnemyOf(*player)) return false;
            OrderOccupyArea(plan, area);
            return true;
        }
        case kOccupy: {
            if (area == nullptr) return false;
            if (player != nullptr && area->GetFaction() == player) {
                // The area is already the player's. The order lives on only while one of the
                // plan's own legions stands there, which leaves time for its finished task to be
                // reported; if another legion took the area or nobody stands there, the order has
                // lapsed.
                const CBattleLegionInfo* standing = area->GetLegion();
                if (standing == nullptr) return false;
                if (plan.group >= 0) return m_plans.GetGroups()[plan.group].Legions.contains(standing->GetId());
                return standing->GetId() == plan.legionId;
            }
            return IsEnemyArea(area);
        }
        case kDefeat: {
            const CBattleLegionInfo* target = m_battle->GetLegion(order->TargetLegionId);
            const CBattleFactionInfo* faction = target != nullptr ? target->GetFaction() : nullptr;
            return faction != nullptr && player != nullptr && faction->IsEnemyOf(*player);
        }
        default:
            return true;
    }
}

bool CGameStrategy::CompleteTask(CBattleLegionInfo& legion) {
    auto& groups = m_plans.GetGroups();
    // In a group, the result tells OnNotify whether a temporary group may be deleted; false means
    // that others are still on their way.
    if (const auto found = groups.find(legion.GetGroupId()); legion.GetGroupId() >= 0 && found != groups.end()) {
        CGameStrategyGroup& group = found->second;
        const auto member = group.Legions.find(legion.GetId());
        if (member == group.Legions.end()) return true;
        if (member->second) return false;
        member->second = true;
        CGameStrategyBase& order = group.Dest;
        // This member turns to the follow-up at once, without waiting for the rest of the group.
        if (order.AIStrategy != 0) {
            CGameStrategyBase next;
            next.AIAttitude = order.NextAIAttitude;
            next.AIStrategy = order.NextAIStrategy;
            next.TargetAreaId = order.NextTargetAreaId;
            next.WarningRange = order.NextWarningRange;
            PushInto(legion, next);
        }
        // Going and guarding end when all members have arrived; other orders end with the first to
        // finish. A temporary group releases arrivals one by one: of three legions, the first two
        // leave with false and the third, alone in the list, ends the order. RemoveLegion erases
        // from the map being walked, so the loop must be left right after it.
        if (order.AIStrategy == kGoto || order.AIStrategy == kGuard) {
            for (const auto& [id, done] : group.Legions) {
                if (done) continue;
                if (group.IsTemp) RemoveLegion(group.Group, legion);
                return false;
            }
        }
        // Without a queued follow-up the player is told and the group is again listed as having no
        // order, even where it goes on to defend the area it took.
        if (!order.HasNextAIAttitude) {
            switch (order.AIStrategy) {
                case kDefeat: ShowMessage(group, "strategy_legion_task_complete_defeat"); break;
                case kOccupy: ShowMessage(group, "strategy_legion_task_complete_occupy"); break;
                case kGoto: ShowMessage(group, "strategy_legion_task_complete_goto"); break;
                default: break;
            }
            order.HasAIAttitude = false;
        }
        // The group's own order moves on to the follow-up as well. The target area is not copied:
        // the follow-ups set here name the same area or have strategy 0.
        order.HasNextAIAttitude = false;
        order.AIStrategy = order.NextAIStrategy;
        order.WarningRange = order.NextWarningRange;
        Notify(BattleEvent::kPlanOrderEnded, &group);
        return true;
    }
    auto& singles = m_plans.GetSingles();
    const auto single = singles.find(legion.GetId());
    if (single == singles.end()) return false;
    const CGameStrategyBase& order = single->second.Dest;
    if (order.AIStrategy != 0) {
        CGameStrategyBase next;
        next.AIAttitude = order.NextAIAttitude;
        next.AIStrategy = order.NextAIStrategy;
        next.TargetAreaId = order.NextTargetAreaId;
        next.WarningRange = order.NextWarningRange;
        PushInto(legion, next);
    }
    // A single plan ends with its one task. ClearOrder needs the entry, so the erase comes after
    // it.
    ClearOrder({-1, legion.GetId()});
    singles.erase(legion.GetId());
    return true;
}

void CGameStrategy::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    if (m_battle == nullptr) return;
    // Ids are collected first because the loop can delete groups, which would break a walk over
    // the map itself.
    std::vector<int> groups;
    for (const auto& [id, group] : m_plans.GetGroups()) groups.push_back(id);
    for (int id : groups) {
        if (!m_plans.GetGroups().contains(id) || UpdatePlan({id, 0})) continue;
        const CGameStrategyGroup& group = m_plans.GetGroups()[id];
        // The message depends on the strategy and target, both of which ClearOrder wipes, so it is
        // shown first.
        switch (group.Dest.AIStrategy) {
            case kDefeat: ShowMessage(group, "strategy_legion_task_invalid_defeat"); break;
            case kOccupy: ShowMessage(group, "strategy_legion_task_invalid_occupy"); break;
            case kDefend: ShowMessage(group, "strategy_legion_task_invalid_defend"); break;
            default: ShowMessage(group, "strategy_legion_task_invalid"); break;
        }
        ClearOrder({id, 0});
        Notify(BattleEvent::kPlanOrderEnded, this);
        // Listeners to the event may have removed the group, and indexing a missing id would
        // create it anew; hence the second check.
        if (m_plans.GetGroups().contains(id) && m_plans.GetGroups()[id].IsTemp) DeleteGroup(id);
    }
    std::vector<int> singles;
    for (const auto& [id, single] : m_plans.GetSingles()) singles.push_back(id);
    // Single plans that lapse are dropped without a message.
    for (int id : singles) {
        if (!m_plans.GetSingles().contains(id) || UpdatePlan({-1, id})) continue;
        ClearOrder({-1, id});
        m_plans.GetSingles().erase(id);
    }
}

void CGameStrategy::OnNotify(int eventId, void* data) {
    // Both events handled below carry a legion as their data, which is what makes the casts valid.
    if (data == nullptr || m_battle == nullptr) return;
    switch (eventId) {
        case BattleEvent::kLegionRemoving: {
            auto& legion = *static_cast<CBattleLegionInfo*>(data);
            if (legion.GetGroupId() >= 0 && m_plans.GetGroups().contains(legion.GetGroupId())) {
                RemoveLegion(legion.GetGroupId(), legion);
            } else {
                LeaveSingle(legion);
            }
            break;
        }
        case BattleEvent::kPlanTaskDone: {
            auto& legion = *static_cast<CBattleLegionInfo*>(data);
            // Group id and temporary flag are read beforehand, because CompleteTask may take the
            // legion out of the group. The deletion waits until it has returned, as it works on a
            // reference into that group.
            const int group = legion.GetGroupId();
            const bool temp = group >= 0 && m_plans.GetGroups().contains(group) && m_plans.GetGroups()[group].IsTemp;
            if (CompleteTask(legion) && temp) DeleteGroup(group);
            break;
        }
        default:
            break;
    }
}

// ---- Groups ----

bool CGameStrategy::AddLegion(int groupId, CBattleLegionInfo& legion) {
    // Accepts a player's legion whose first troop has Category 1 and that is not yet a member. It
    // enters as not done and receives the group's present order; marking it with the group id and
    // mode is up to the caller.
    auto found = m_plans.GetGroups().find(groupId);
    if (found == m_plans.GetGroups().end() || !IsPlayerLegion(legion)) return false;
    const CBattleTroopInfo* first = legion.GetTroop(0);
    if (first == nullptr || first->GetSetting() == nullptr || first->GetSetting()->Category != 1) return false;
    if (found->second.Legions.contains(legion.GetId())) return false;
    found->second.Legions[legion.GetId()] = false;
    PushInto(legion, found->second.Dest);
    return true;
}

// Leaves the group in place even when its last member goes; Draw later removes empty groups that
// are not selected.
void CGameStrategy::RemoveLegion(int groupId, CBattleLegionInfo& legion) {
    auto found = m_plans.GetGroups().find(groupId);
    if (found == m_plans.GetGroups().end() || !found->second.Legions.contains(legion.GetId())) return;
    ClearFields(legion);
    legion.SetGroupId(-1);
    legion.SetGroupMode(false);
    found->second.Legions.erase(legion.GetId());
}

bool CGameStrategy::CreateGroupFromLegions(const std::vector<CBattleLegionInfo*>& legions) {
    if (m_battle == nullptr || m_battle->GetPlayerFaction() == nullptr) return false;
    // Takes the lowest id that is unused or whose group is empty: with members in 0 and 1 and an
    // empty group 2, that is 2. If all are occupied, the call fails before any legion is touched.
    int free = -1;
    for (int id = 0; id < kGroupCount && free < 0; ++id) {
        const auto found = m_plans.GetGroups().find(id);
        if (found == m_plans.GetGroups().end() || found->second.Legions.empty()) free = id;
    }
    if (free < 0) return false;
    m_plans.GetOrAddGroup(free);
    for (CBattleLegionInfo* legion : legions) {
        if (legion == nullptr || !IsPlayerLegion(*legion)) continue;
        // Old plans are left before joining, since leaving clears the very fields that AddLegion
        // fills from the new group's order.
        LeaveSingle(*legion);
        LeaveGroup(*legion);
        // Only a legion the group takes is marked as its member.
        if (AddLegion(free, *legion)) {
            legion->SetGroupId(free);
            legion->SetGroupMode(true);
        }
    }
    return true;
}

bool CGameStrategy::MoveLegionToGroup(int groupId, CBattleLegionInfo& legion) {
    if (!IsPlayerLegion(legion)) return false;
    // This also covers -1 for a legion in no group, which thereby keeps its single plan.
    if (legion.GetGroupId() == groupId) return true;
    LeaveSingle(legion);
    LeaveGroup(legion);
    // A negative id means leaving without joining. By this point the legion has given up its old
    // plan, so a false result from here on leaves it with none.
    if (groupId < 0) return true;
    if (groupId >= kGroupCount) return false;
    m_plans.GetOrAddGroup(groupId);
    if (!AddLegion(groupId, legion)) return false;
    legion.SetGroupId(groupId);
    legion.SetGroupMode(true);
    return true;
}

void CGameStrategy::RemoveLegionFromGroup(CBattleLegionInfo& legion) {
    if (legion.GetGroupId() < 0) return;
    LeaveGroup(legion);
}

void CGameStrategy::DeleteGroup(int groupId) {
    // The members are released first, as they are found through the group that is about to be
    // erased.
    for (CBattleLegionInfo* legion : LegionsOf({groupId, 0})) {
        ClearFields(*legion);
        legion->SetGroupId(-1);
        legion->SetGroupMode(false);
    }
    m_plans.GetGroups().erase(groupId);
    Notify(BattleEvent::kPlansChanged, this);
}

int CGameStrategy::GetGroupsWithoutOrder(std::vector<int>& out) const {
    out.clear();
    for (const auto& [id, group] : m_plans.GetGroups()) {
        // Goes by HasAIAttitude and not by strategy, so a group that defends an area after a
        // completed occupation is listed too.
        if (!group.Dest.HasAIAttitude) out.push_back(id);
    }
    return static_cast<int>(out.size());
}

// ---- The lasso ----

void CGameStrategy::CompleteLasso() {
    m_lassoActive = false;
    if (m_battle == nullptr || m_battle->GetPlayerFaction() == nullptr) return;
    const CBattleInfo::SRect& rect = m_battle->GetRect();
    const std::array<SPointF, 4> corners = CStrategyLasso::MapCorners(rect.X, rect.Y, rect.Width, rect.Height);
    m_lasso.UpdateBox();
    std::vector<CBattleLegionInfo*> legions;
    m_battle->GetPlayerFaction()->GetLegions(&legions);
    std::vector<CBattleLegionInfo*> enclosed;
    for (CBattleLegionInfo* legion : legions) {
        const CBattleTroopInfo* first = legion->GetTroop(0);
        const CBattleAreaInfo* area = legion->GetAreaLink();
        // The same troop test as in AddLegion, made early so that legions which would be refused
        // do not cause an empty group to be created.
        if (first == nullptr || first->GetSetting() == nullptr || first->GetSetting()->Category != 1) continue;
        // Legions already in a group stay there. Those with a single plan can be caught, and give
        // that plan up when the group is formed.
        if (legion->GetGroupId() >= 0 || area == nullptr) continue;
        const SBattlePoint centre = area->GetCenterPos();
        if (m_lasso.IsInside({static_cast<float>(centre.X), static_cast<float>(centre.Y)}, corners)) {
            enclosed.push_back(legion);
        }
    }
    if (!enclosed.empty()) CreateGroupFromLegions(enclosed);
}

// ---- Selection and the frame's upkeep ----

void CGameStrategy::SelectLegion(CBattleLegionInfo& legion) {
    // Selecting a player's legion creates its single plan, which the order methods then find. A
    // legion of another side gets no plan, and the selection stays as it was.
    if (!m_plans.GetSingles().contains(legion.GetId()) && !AddSingle(legion)) return;
    m_selected = {-1, legion.GetId()};
}

void CGameStrategy::SelectGroup(int groupId) { m_selected = {groupId, 0}; }

void CGameStrategy::DeselectAll() {
    m_selected = {};
    std::vector<int> idle;
    // Single plans that never got an order, or have lost it, are dropped. The ids are gathered
    // first because erasing during the walk would break it.
    for (const auto& [id, single] : m_plans.GetSingles()) {
        if (single.Dest.AIStrategy == 0) idle.push_back(id);
    }
    for (int id : idle) {
        if (CBattleLegionInfo* legion = m_battle != nullptr ? m_battle->GetLegion(id) : nullptr) {
            LeaveSingle(*legion);
        } else {
            m_plans.GetSingles().erase(id);
        }
    }
}

bool CGameStrategy::IsSelected(SPlan plan) const {
    if (plan.group >= 0) return m_selected.group == plan.group;
    // Legion id 0 means nothing is selected, so it matches no plan.
    return m_selected.group < 0 && m_selected.legionId != 0 && m_selected.legionId == plan.legionId;
}

bool CGameStrategy::GetPosition(SPlan plan, SPointF& out) const {
    const std::vector<CBattleLegionInfo*> legions = LegionsOf(plan);
    float x = 0.0f;
    float y = 0.0f;
    int count = 0;
    // The position is the mean of the area centres, leaving out legions that stand in no area:
    // centres at (100, 0) and (300, 40) give (200, 20). If none has an area the result is false
    // and out is unchanged.
    for (const CBattleLegionInfo* legion : legions) {
        const CBattleAreaInfo* area = legion->GetAreaLink();
        if (area == nullptr) continue;
        x += static_cast<float>(area->GetCenterPos().X);
        y += static_cast<float>(area->GetCenterPos().Y);
        ++count;
    }
    if (count == 0) return false;
    out = {x / static_cast<float>(count), y / static_cast<float>(count)};
    return true;
}

void CGameStrategy::RefreshArrow(SPlan plan, float zoom, bool force) {
    SArrow& arrow = m_arrows[{plan.group, plan.legionId}];
    const CGameStrategyBase* order = Order(plan);
    const CBattleAreaInfo* target = nullptr;
    // Without an order or target area the target stays null, and the arrow's old quads are then
    // cleared below.
    if (order != nullptr && order->AIStrategy >= 1 && order->AIStrategy <= 5 && m_battle != nullptr) {
        target = m_battle->GetArea(order->TargetAreaId);
    }
    SPointF start;
    // A legion standing on its target shows only its order's icon.
    if (target != nullptr && plan.group < 0) {
        const CBattleLegionInfo* legion = m_battle->GetLegion(plan.legionId);
        if (legion != nullptr && legion->GetAreaLink() == target) target = nullptr;
    }
    if (target == nullptr || !GetPosition(plan, start)) {
        arrow.quads.clear();
        return;
    }
    const SPointF end{static_cast<float>(target->GetCenterPos().X), static_cast<float>(target->GetCenterPos().Y)};
    const auto near = [](SPointF a, SPointF b) { return std::fabs(a.X - b.X) < 1e-6f && std::fabs(a.Y - b.Y) < 1e-6f; };
    // Only the end points are compared. Zoom and the number of legions also shape the width, so a
    // change in those shows when force is set or an end point moves.
    if (!force && !arrow.quads.empty() && near(arrow.start, start) && near(arrow.end, end)) return;
    arrow.start = start;
    arrow.end = end;
    const int legions = static_cast<int>(LegionsOf(plan).size());
    BuildStrategyArrow(start, end, StrategyArrowWidth(zoom, legions), SStrategyArrowImage{}, arrow.quads);
}

// Gives a shared empty list when the plan has no arrow. A found list belongs to m_arrows and lasts
// as long as its entry there.
const std::vector<knVertex>& CGameStrategy::GetArrow(SPlan plan) const {
    static const std::vector<knVertex> kNone;
    const auto found = m_arrows.find({plan.group, plan.legionId});
    return found != m_arrows.end() ? found->second.quads : kNone;
}

void CGameStrategy::Draw(float scale, float zoom) {
    if (m_battle == nullptr) return;
    const std::size_t legionCount = m_battle->GetLegionMap().size();
    const bool rebuild = legionCount != m_lastLegionCount || std::fabs(scale - m_lastScale) >= 0.0001f;
    m_lastLegionCount = legionCount;
    // The old scale is kept until a rebuild, so that small changes add up: at 0.00006 a frame, the
    // second frame is 0.00012 away and triggers one.
    if (rebuild) m_lastScale = scale;
    std::vector<int> idleSingles;
    for (const auto& [id, single] : m_plans.GetSingles()) {
        // The selected legion may still be waiting for its first order, so its plan is kept.
        if (!IsSelected({-1, id}) && single.Dest.AIStrategy == 0) idleSingles.push_back(id);
    }
    for (int id : idleSingles) {
        if (CBattleLegionInfo* legion = m_battle->GetLegion(id)) {
            LeaveSingle(*legion);
        } else {
            m_plans.GetSingles().erase(id);
        }
        m_arrows.erase({-1, id});
    }
    std::vector<int> emptyGroups;
    for (const auto& [id, group] : m_plans.GetGroups()) {
        if (!IsSelected({id, 0}) && group.Legions.empty()) emptyGroups.push_back(id);
    }
    for (int id : emptyGroups) {
        // There are no members to release, so the groups are erased directly, and one notice
        // afterwards covers them all.
        m_plans.GetGroups().erase(id);
        m_arrows.erase({id, 0});
    }
    if (!emptyGroups.empty()) Notify(BattleEvent::kPlansChanged, this);
    std::vector<SPlan> plans;
    for (const auto& [id, group] : m_plans.GetGroups()) plans.push_back({id, 0});
    for (const auto& [id, single] : m_plans.GetSingles()) plans.push_back({-1, id});
    for (const SPlan& plan : plans) {
        CGameStrategyBase* order = Order(plan);
        if (order == nullptr) continue;
        bool moved = false;
        if (order->AIStrategy == kDefeat) {
            const CBattleLegionInfo* target = m_battle->GetLegion(order->TargetLegionId);
            const CBattleAreaInfo* there = target != nullptr ? target->GetAreaLink() : nullptr;
            // A defeat order follows its target: when that legion moves from area 12 to area 15,
            // the order's area becomes 15 and the arrow is rebuilt. The new area stays in the plan
            // and is not pushed to the legions.
            if (there != nullptr && there->GetId() != order->TargetAreaId) {
                order->TargetAreaId = there->GetId();
                moved = true;
            }
        }
        RefreshArrow(plan, zoom, rebuild || moved);
    }
}

// ---- The whole set ----

void CGameStrategy::ClearAll() {
    // Empties the plans only; unlike DeleteGroup, it leaves the legions' group ids, modes and
    // order fields as they are.
    m_plans.Clear();
    m_arrows.clear();
    m_selected = {};
    Notify(BattleEvent::kPlansChanged, this);
}

void CGameStrategy::ReapplyAll() {
    // Writes the stored orders into the legions again. Group ids are not restored here, which
    // LoadFromArgs does.
    for (const auto& [id, group] : m_plans.GetGroups()) Push({id, 0});
    for (const auto& [id, single] : m_plans.GetSingles()) Push({-1, id});
}

void CGameStrategy::LoadFromArgs(CBattleInfo& battle, const Game::ProtoBuf::BattleArgs& args) {
    ClearAll();
    m_battle = &battle;
    m_plans.Load(args, battle);
    // Marks the members with their group, since the plans hold ids alone. The orders themselves
    // are not written to the legions here; ReapplyAll does that.
    for (const auto& [id, group] : m_plans.GetGroups()) {
        for (const auto& [legionId, done] : group.Legions) {
            if (CBattleLegionInfo* legion = battle.GetLegion(legionId)) {
                legion->SetGroupId(id);
                legion->SetGroupMode(true);
            }
        }
    }
    for (const auto& [legionId, single] : m_plans.GetSingles()) {
        if (CBattleLegionInfo* legion = battle.GetLegion(legionId)) legion->SetGroupMode(true);
    }
}

void CGameStrategy::SaveToArgs(Game::ProtoBuf::BattleArgs* args) const {
    if (args != nullptr) m_plans.Save(args);
}
