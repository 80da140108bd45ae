/*
 * Turns the orders stored in legions into tasks for unit agents and sorts those agents into groups
 * under their faction. SyncTask derives the task from the legion's fields and hands an active unit
 * to the faction's default group. The faction owns units and groups, while groups and the
 * membership map hold bare pointers to units, so both must be cleaned when a unit goes. Released
 * groups wait in a pool for reuse, and a membership entry with a null group marks a unit that is
 * known but in no group.
 */
#include "agent/AIBTAgent.h"

#include <algorithm>

#include "agent/AIBTContext.h"
#include "agent/AIBTHandlers.h"
#include "allocation/AIAllocations.h"
#include "bt/BTBehaviorTree.h"
#include "data/TroopTables.h"
#include "domain/AIBTDomain.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

// Troops of this category follow no strategy of their own.
constexpr int kFixedCategory = 3;

}  // namespace

// ---- AIBTAgent ----

void AIBTAgent::OnBeforeTick(BTContext& context) {
    // The cast is unchecked: agents must be ticked with an AIBTContext. Clearing both memories
    // keeps values of the previous tick out of this one.
    auto& ai = static_cast<AIBTContext&>(context);
    if (ai.workingMemory != nullptr) ai.workingMemory->UnsetAll();
    if (ai.blackboard != nullptr) ai.blackboard->UnsetAll();
}

void AIBTAgent::BuildRoot(int32_t treeId) {
    // The domain must be set before this call; without one, or with an unknown tree id, the agent
    // is left with a null root.
    BTNode* tree = m_domain != nullptr ? m_domain->FindTree(treeId) : nullptr;
    m_root = tree != nullptr ? BTBehaviorTree::Instantiate(tree) : nullptr;
}

// ---- AIBTAgentGroup ----

AIBTAgentGroup::AIBTAgentGroup(AIBTAgentFaction* owner) : m_owner(owner) {
    // The handlers are borrowed from the owner, which must be non-null and outlive the group.
    m_inputHandler = owner->GetHandlers().groupInput.get();
    m_outputHandler = owner->GetHandlers().groupOutput.get();
}

// ---- AIBTAgentUnit ----

AIBTAgentUnit::AIBTAgentUnit(AIBTAgentFaction* owner, CBattleLegionInfo* legion, const AIBTHandlers& handlers)
    : m_owner(owner), m_legion(legion) {
    m_inputHandler = handlers.unitInput.get();
    m_outputHandler = handlers.unitOutput.get();
    // This may already enter the unit into the owner's default group, before the owner holds it in
    // its unit list; AddUnitAgent undoes that when it refuses the unit.
    SyncTask();
}

void AIBTAgentUnit::ClearTask() {
    active = false;
    taskState = kTaskNew;
    // With the default task back in place, the next SyncTask sees an unchanged order of the legion
    // as new and can start it again.
    task = SAIUnitTask();
}

void AIBTAgentUnit::SyncTask() {
    if (m_legion == nullptr) return;
    const CBattleLegionInfo& legion = *m_legion;
    const bool group = legion.IsGroupMode();
    const int strategy = group ? legion.GetGroupAIStrategy() : legion.GetAIStrategy();
    const int targetLegion = group ? legion.GetGroupTargetLegionId() : legion.GetTargetLegionId();
    const CBattleAreaInfo* target = group ? legion.GetGroupTargetArea() : legion.GetTargetArea();

    SAIUnitTask wanted;
    const CBattleTroopInfo* first = legion.GetTroop(0);
    const STroopSetting* setting = first != nullptr ? first->GetSetting() : nullptr;
    // A first troop of the fixed category overrides the strategy, in group mode too.
    wanted.kind = setting != nullptr && setting->Category == kFixedCategory ? kFixedCategory : strategy;
    // A target legion wins over a target area, and both win over the team and the area link.
    if (targetLegion > 0) {
        wanted.targetKind = 2;
        wanted.targetId = targetLegion;
    } else if (target != nullptr) {
        wanted.targetKind = 1;
        wanted.targetId = target->GetId();
    } else if (legion.GetTargetTeamId() < 0) {
        wanted.targetKind = 2;
    } else if ((wanted.kind == 3 || wanted.kind == 5) && legion.GetAreaLink() != nullptr) {
        // Kinds 3 and 5 without a target fall back to the legion's linked area: linked to area 12,
        // the task becomes targetKind 1 with targetId 12.
        wanted.targetKind = 1;
        wanted.targetId = legion.GetAreaLink()->GetId();
    }

    // Only a changed order resets the progress. An inactive unit whose order is unchanged stays
    // idle until ClearTask has run.
    if (!(wanted == task)) {
        task = wanted;
        active = wanted.kind != 0;
        taskState = kTaskNew;
        targetArea = nullptr;
        if (!active) return;
    } else if (!active) {
        return;
    }
    // Reached for an unchanged active task as well, so a unit that has lost its group gets back
    // into the default one.
    if (m_owner != nullptr) m_owner->AssignToDefaultGroup(this);
}

// ---- AIBTAgentFaction ----

AIBTAgentFaction::AIBTAgentFaction(CBattleFactionInfo* faction, const AIBTHandlers& handlers)
    : m_faction(faction), m_handlers(handlers) {
    m_inputHandler = handlers.factionInput.get();
    m_outputHandler = handlers.factionOutput.get();
}

// Units first: groups hold only pointers to them.
AIBTAgentFaction::~AIBTAgentFaction() {
    m_membership.clear();
    for (auto& group : m_groups) group->members.clear();
    m_units.clear();
    m_groups.clear();
    m_pool.clear();
}

void AIBTAgentFaction::OnBeforeTick(BTContext& context) {
    // A step still under way keeps its memories, since the base call that clears them is skipped
    // too.
    if (midStep) return;
    auto& ai = static_cast<AIBTContext&>(context);
    if (ai.allocations != nullptr && m_faction != nullptr) {
        if (AIFactionAllocation* record = ai.allocations->Find(m_faction->GetId())) {
            record->Distribute(static_cast<float>(m_faction->GetCoin()), 0);
            record->Distribute(static_cast<float>(m_faction->GetFood()), 1);
            record->Distribute(static_cast<float>(m_faction->GetTech()), 2);
        }
    }
    AIBTAgent::OnBeforeTick(context);
}

// Null means either no entry or an entry without a group; HasMembership tells the two apart.
AIBTAgentGroup* AIBTAgentFaction::FindMembership(const AIBTAgentUnit* unit) const {
    const auto it = m_membership.find(const_cast<AIBTAgentUnit*>(unit));
    return it != m_membership.end() ? it->second : nullptr;
}

bool AIBTAgentFaction::HasMembership(const AIBTAgentUnit* unit) const {
    return m_membership.contains(const_cast<AIBTAgentUnit*>(unit));
}

AIBTAgentUnit* AIBTAgentFaction::FindUnit(const CBattleLegionInfo* legion) const {
    for (const auto& unit : m_units) {
        if (unit->GetLegion() == legion) return unit.get();
    }
    return nullptr;
}

bool AIBTAgentFaction::AddUnitAgent(std::unique_ptr<AIBTAgentUnit> unit) {
    if (unit == nullptr) return false;
    const CBattleLegionInfo* legion = unit->GetLegion();
    if (legion == nullptr || m_faction == nullptr || legion->GetFactionId() != m_faction->GetId()) {
        // Made with this owner, it may have joined a group here already.
        if (AIBTAgentGroup* group = FindMembership(unit.get())) RemoveMember(group, unit.get());
        // The refused unit is destroyed on return, so no pointer to it may stay behind as a key.
        m_membership.erase(unit.get());
        return false;
    }
    unit->SetOwner(this);
    m_units.push_back(std::move(unit));
    return true;
}

// Hands ownership to the caller, or returns null for a unit this faction does not own.
std::unique_ptr<AIBTAgentUnit> AIBTAgentFaction::RemoveUnitAgent(AIBTAgentUnit* unit) {
    const auto it = std::find_if(m_units.begin(), m_units.end(), [unit](const auto& own) { return own.get() == unit; });
    if (it == m_units.end()) return nullptr;
    std::unique_ptr<AIBTAgentUnit> removed = std::move(*it);
    m_units.erase(it);
    const auto member = m_membership.find(unit);
    if (member != m_membership.end()) {
        if (member->second != nullptr) RemoveMember(member->second, unit);
        m_membership.erase(member);
    }
    // Without an owner, a later SyncTask still updates the task but joins no group.
    removed->SetOwner(nullptr);
    return removed;
}

// Makes a further group even if the key is already in use, so callers search first. A pooled group
// keeps the tree it was built with.
AIBTAgentGroup* AIBTAgentFaction::AcquireGroupAgent(SAIGroupKey key) {
    std::unique_ptr<AIBTAgentGroup> group;
    if (!m_pool.empty()) {
        group = std::move(m_pool.back());
        m_pool.pop_back();
    } else {
        group = std::make_unique<AIBTAgentGroup>(this);
        group->SetDomain(m_domain);
        group->BuildRoot(1);
    }
    group->key = key;
    group->state = 0;
    m_groups.push_back(std::move(group));
    return m_groups.back().get();
}

void AIBTAgentFaction::ReleaseGroupAgent(AIBTAgentGroup* group) {
    if (group == nullptr) return;
    const auto it =
        std::find_if(m_groups.begin(), m_groups.end(), [group](const auto& own) { return own.get() == group; });
    if (it == m_groups.end()) return;
    group->state = 0;
    for (AIBTAgentUnit* member : group->members) {
        if (!member->active) member->ClearTask();
    }
    group->members.clear();
    std::unique_ptr<AIBTAgentGroup> released = std::move(*it);
    m_groups.erase(it);
    for (auto& [unit, owner] : m_membership) {
        // The unit stays known without a group. If the old pointer remained, AssignUnit would take
        // the reused group for the unit's current one and return without adding it to the members.
        if (owner == group) owner = nullptr;
    }
    released->key = SAIGroupKey();
    m_pool.push_back(std::move(released));
}

void AIBTAgentFaction::AssignUnit(AIBTAgentUnit* unit, AIBTAgentGroup* group) {
    if (unit == nullptr || group == nullptr) return;
    AIBTAgentGroup* current = FindMembership(unit);
    if (current == group) return;
    // Leaving the old group also clears the task of an inactive unit, through RemoveMember.
    if (current != nullptr) RemoveMember(current, unit);
    if (std::find(group->members.begin(), group->members.end(), unit) == group->members.end()) {
        group->members.push_back(unit);
    }
    m_membership[unit] = group;
    unit->SetOwner(this);
}

bool AIBTAgentFaction::AssignToDefaultGroup(AIBTAgentUnit* unit) {
    if (unit == nullptr || !unit->active) return false;
    AIBTAgentGroup* target = nullptr;
    for (const auto& group : m_groups) {
        if (group->key == kDefaultGroup) {
            target = group.get();
            break;
        }
    }
    if (target == nullptr) target = AcquireGroupAgent(kDefaultGroup);
    AssignUnit(unit, target);
    return true;
}

bool AIBTAgentFaction::LeaveDefaultGroup(AIBTAgentUnit* unit) {
    for (const auto& group : m_groups) {
        if (group->key == kDefaultGroup) {
            RemoveMember(group.get(), unit);
            break;
        }
    }
    // The entry is kept or created with null, so HasMembership answers true from here on.
    m_membership[unit] = nullptr;
    return true;
}

// Changes only the group's member list; the membership map is left to the caller.
void AIBTAgentFaction::RemoveMember(AIBTAgentGroup* group, AIBTAgentUnit* unit) {
    if (group == nullptr || unit == nullptr) return;
    const auto it = std::find(group->members.begin(), group->members.end(), unit);
    if (it == group->members.end()) return;
    if (!unit->active) unit->ClearTask();
    group->members.erase(it);
}

bool AIBTAgentFaction::HasActiveUnitInStatusZeroArea() const {
    for (const auto& unit : m_units) {
        const CBattleLegionInfo* legion = unit->GetLegion();
        if (unit->active && legion != nullptr && legion->GetAreaLink() != nullptr &&
            legion->GetAreaLink()->GetStatus() == 0) {
            return true;
        }
    }
    return false;
}

bool AIBTAgentUnit::HasGivenUp(const CBattleAreaInfo& area) const {
    const auto it = givenUp.find(area.GetId());
    // The stored round is the first in which the area counts again: with 12 stored, the answer is
    // true through round 11 and false from round 12.
    return it != givenUp.end() && m_legion != nullptr && m_legion->GetBattle().GetCurrentRound() < it->second;
}
