/*
 * Gives a group agent's behaviour tree its inputs and actions. The input side answers facts about
 * the group and keeps them on the blackboard. On the action side, planning turns the group's goal
 * into a scored candidate list and then deals those tasks out to the free members. Running ticks
 * one member per call, and checking sets the group's state from the battle. Both sides share the
 * agent in the context, above all its members, candidates and state. A plan has to come before a
 * check, because the check judges only a group that planning has put under way.
 */
#include "agent/AIBTGroupHandlers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "agent/AIBTAgent.h"
#include "agent/AIBTCodeTable.h"
#include "agent/AIBTContext.h"
#include "agent/AIBTFactionInputHandler.h"
#include "agent/AIBTTaskHelper.h"
#include "agent/AIBTValues.h"
#include "agent/AIStepCounts.h"
#include "controller/CWeightedGraph.h"
#include "data/MapTables.h"
#include "domain/BTPrefSet.h"
#include "influence/AIInfluenceMaps.h"
#include "influence/AILegionQuantities.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

using aibt::Enemy;
using aibt::MapDiagonal;
using aibt::ChildContext;

namespace {

constexpr int32_t kCategoryRm = 1;
constexpr int32_t kCategoryList = 2;
constexpr int32_t kCategoryFact = 3;
// Check writes all three states, while Plan writes only the under-way one. A group that has
// reached or failed its goal keeps that state until it is planned again.
constexpr int32_t kStateReached = 1;
constexpr int32_t kStateFailed = 2;
constexpr int32_t kStateUnderWay = 3;
constexpr int kCandidateRange = 5;
// Key of the unit powers, used both to test the faction's working memory and to ask its input
// handler for them.
constexpr int32_t kUnitPowers = 29;

// The steps of the planning path of the legion, enemies and water ignored; -1 for none.
int PlanningSteps(CBattleInfo& battle, CBattleAreaInfo& from, CBattleAreaInfo& to, CBattleLegionInfo* legion) {
    AIPassOption option(battle, from.GetId(), to.GetId());
    option.hostileDestination = true;
    option.ignoreEnemies = true;
    option.unitSteps = false;
    option.ignoreWater = true;
    option.legion = legion;
    option.costMode = 0;
    std::vector<CBattleAreaInfo*> path;
    return FindAreaPath(battle, from, to, path, &option);
}

// The casts are unchecked, so the context must carry a group agent. Execute tests this before it
// runs an action.
AIBTAgentGroup& GroupOf(AIBTContext& context) {
    return static_cast<AIBTAgentGroup&>(*static_cast<AIBTAgent*>(context.agent));
}

// Null for a group without an owner, so callers test the result before they ask it for its battle.
CBattleFactionInfo* OwnFaction(AIBTAgentGroup& group) {
    return group.GetOwner() != nullptr ? group.GetOwner()->GetFaction() : nullptr;
}

// A group without an owner gets the absent value, just as if the preference were not set.
float Preference(const AIBTAgentGroup& group, int32_t key, float absent) {
    return group.GetOwner() != nullptr ? AIBTFactionInputHandler::Preference(*group.GetOwner(), key, absent) : absent;
}

// Two task states count as an end. RunMembers skips a member in either of them, and planning may
// give it a new task.
bool Finished(const AIBTAgentUnit& unit) {
    return unit.taskState == AIBTAgentUnit::kTaskCompleted || unit.taskState == 2;
}

// Keeps a task of its own that is still under way.
bool HoldsFixedTask(const AIBTAgentUnit& unit) { return unit.active && unit.task.kind != 0 && !Finished(unit); }

// Clearing done as well as the task matters: RunMembers passes over a done member, so a new task
// would otherwise not be ticked.
void Free(AIBTAgentUnit& unit) {
    unit.done = false;
    unit.ClearTask();
}

}  // namespace

// ---- Inputs ----

namespace {

// A fact of the group's tree ("bb"), computed when not yet kept this tick.
using GroupFact = SAIValue (*)(const AIBTAgentGroup& group, int32_t code);

// The type tag must match the payload field written here, since GetValue picks the field to read
// by the tag.
SAIValue IntValue(int32_t value) {
    SAIValue kept;
    kept.type = SAIValue::kInt;
    kept.payload.integer = value;
    return kept;
}

SAIValue BoolValue(bool value) {
    SAIValue kept;
    kept.type = SAIValue::kBool;
    kept.payload.boolean = value;
    return kept;
}

const SAIBTCodeRow<GroupFact> kGroupFacts[] = {
    {100, "group_state", [](const AIBTAgentGroup& group, int32_t) { return IntValue(group.state); }},
    {101, "member_finished",
     [](const AIBTAgentGroup& group, int32_t) {
         // False for a group without members, as any_of finds nothing in an empty range.
         return BoolValue(std::any_of(group.members.begin(), group.members.end(),
                                      [](const AIBTAgentUnit* member) { return Finished(*member); }));
     }},
    {102, "member_not_done",
     [](const AIBTAgentGroup& group, int32_t) {
         // Also false for an empty group, so a tree that loops on this fact stops when the members
         // are gone.
         return BoolValue(std::any_of(group.members.begin(), group.members.end(),
                                      [](const AIBTAgentUnit* member) { return !member->done; }));
     }},
};

}  // namespace

const char* AIBTGroupInputHandler::InputName(int32_t category, int32_t code) {
    return category == kCategoryFact ? CodeName(kGroupFacts, code) : nullptr;
}

// Two categories answer 0 and unknown ones answer -1. A fact is looked up on the blackboard first
// and computed from the table only when no integer or boolean is kept there. Booleans come out as
// 1 or 0.
float AIBTGroupInputHandler::GetValue(int32_t category, int32_t code, BTContext& context) {
    if (category == kCategoryRm || category == kCategoryList) return 0.0f;
    if (category != kCategoryFact) return -1.0f;
    auto& ai = static_cast<AIBTContext&>(context);
    if (ai.blackboard == nullptr) return 0.0f;
    AIBTAgentGroup& group = GroupOf(ai);
    // The kept value wins over the group's present state. A change to the members or the state
    // shows up here only once the kept entry has gone or been replaced.
    const SAIValue& kept = ai.blackboard->Get(code);
    if (kept.type == SAIValue::kInt) return static_cast<float>(kept.payload.integer);
    if (kept.type == SAIValue::kBool) return kept.payload.boolean ? 1.0f : 0.0f;
    const SAIBTCodeRow<GroupFact>* row = FindCodeRow(kGroupFacts, code);
    // Reached only when nothing usable is kept, so a code without a row can still be answered if
    // its value was put on the blackboard.
    if (row == nullptr) return 0.0f;
    const SAIValue value = row->run(group, code);
    ai.blackboard->Set(code, value.type, value.payload);
    return value.type == SAIValue::kInt ? static_cast<float>(value.payload.integer)
                                        : (value.payload.boolean ? 1.0f : 0.0f);
}

// ---- Actions ----

const AIBTGroupOutputHandler::SActionRow AIBTGroupOutputHandler::kActions[] = {
    {100, "run_members",
     [](AIBTGroupOutputHandler& self, AIBTContext& context) { return self.RunMembers(context); }},
    {101, "plan",
     [](AIBTGroupOutputHandler& self, AIBTContext& context) {
         // Planning reports success even when no candidate was found or no member got a task; the
         // tree has to learn the outcome from the facts.
         self.Plan(context);
         return EBTStatus::Success;
     }},
    {103, "check_goal",
     [](AIBTGroupOutputHandler& self, AIBTContext& context) {
         self.Check(context);
         return EBTStatus::Success;
     }},
    {104, "finish_turn",
     [](AIBTGroupOutputHandler&, AIBTContext& context) {
         GroupOf(context).finished = true;
         return EBTStatus::Success;
     }},
};

const char* AIBTGroupOutputHandler::ActionName(int32_t code) { return CodeName(kActions, code); }

// The dynamic cast guards the unchecked one in GroupOf: an agent that is not a group fails here,
// before any row runs. An unknown code fails too.
EBTStatus AIBTGroupOutputHandler::Execute(int32_t code, BTContext& context) {
    auto& ai = static_cast<AIBTContext&>(context);
    if (dynamic_cast<AIBTAgentGroup*>(static_cast<AIBTAgent*>(ai.agent)) == nullptr) return EBTStatus::Failure;
    const SActionRow* row = FindCodeRow(kActions, code);
    return row != nullptr ? row->run(*this, ai) : EBTStatus::Failure;
}

// Ticks the first member that is neither done nor finished and returns at once, so one call serves
// one member. With A done, B failing and C waiting, the first call marks B done and returns
// Running, and the next call reaches C. Success also comes back when no member is left to tick.
EBTStatus AIBTGroupOutputHandler::RunMembers(AIBTContext& context) {
    AIBTAgentGroup& group = GroupOf(context);
    // A copy: a member's tick may change the membership.
    const std::vector<AIBTAgentUnit*> members = group.members;
    for (AIBTAgentUnit* member : members) {
        if (member->done || Finished(*member)) continue;
        AIBTContext child = ChildContext(*member, context);
        const EBTStatus status = BTAgent::Tick(member, child);
        if (status == EBTStatus::Success || status == EBTStatus::Running) return status;
        // Any status other than Success or Running retires the member for now. Running is returned
        // so that the tree calls again for the next one. Free lifts the mark at the next plan.
        member->done = true;
        return EBTStatus::Running;
    }
    return EBTStatus::Success;
}

bool AIBTGroupOutputHandler::CollectAreasInRange(CBattleInfo& battle, CBattleAreaInfo& area, int steps,
                                                 std::vector<CBattleAreaInfo*>& out) {
    out.clear();
    AIWeightedGraph graph(&battle);
    AIPassOption option(battle, area.GetId(), 0);
    option.SetAllFlags();
    option.costMode = 1;
    option.range = steps;
    AreaSearchContext search;
    search.option = &option;
    SearchAreas(&battle, area.GetId(), steps, graph, search);
    // The start goes in first and without the status test that the other areas must pass, so the
    // list holds at least this one entry.
    out.push_back(&area);
    for (const auto& [id, from] : search.predecessors) {
        CBattleAreaInfo* reached = battle.GetArea(id);
        // The start is skipped here because it is already in the list; a second entry would give
        // its tasks twice.
        if (reached != nullptr && reached != &area && reached->GetStatus() == 0) out.push_back(reached);
    }
    // The search's table has no order of its own: the start, then by id, so
    // that ties sort alike every run.
    std::sort(out.begin() + 1, out.end(),
              [](const CBattleAreaInfo* a, const CBattleAreaInfo* b) { return a->GetId() < b->GetId(); });
    return !out.empty();
}

// Collecting must come before Assign, which works on group.candidates as the collector left it.
// The default group gets no candidates; its free members are sent away instead.
void AIBTGroupOutputHandler::Plan(AIBTContext& context) {
    AIBTAgentGroup& group = GroupOf(context);
    switch (group.key.kind) {
        case aigoal::kDefault:
            RefreshDefaultGroup(group);
            break;
        case aigoal::kTakeArea:
            CollectTakeCandidates(context, true);
            Assign(context);
            break;
        case aigoal::kHoldArea:
            CollectTakeCandidates(context, false);
            Assign(context);
            break;
        case aigoal::kDefeatFaction:
            CollectDefeatCandidates(context);
            Assign(context);
            break;
        default:
            break;
    }
    // Set for every goal kind, including one the switch does not know, so that Check will look at
    // the group again.
    group.state = kStateUnderWay;
}

void AIBTGroupOutputHandler::RefreshDefaultGroup(AIBTAgentGroup& group) {
    // The leaving members are gathered first and leave in a second loop, so the walk over
    // group.members has ended before any of them goes.
    std::vector<AIBTAgentUnit*> left;
    for (AIBTAgentUnit* member : group.members) {
        // A member still busy with its own active task stays in the default group until a later
        // plan finds it finished.
        if (HoldsFixedTask(*member)) continue;
        Free(*member);
        left.push_back(member);
    }
    for (AIBTAgentUnit* member : left) {
        if (member->GetOwner() != nullptr) member->GetOwner()->LeaveDefaultGroup(member);
    }
}

// Builds the scored tasks for taking or holding an area. In a task the second number says what the
// id names, 1 for an area and 2 for a legion, which is how Assign reads it. Enemy legions in range
// count for both goals, and one area can yield two candidates, one for its legion and one for
// itself.
void AIBTGroupOutputHandler::CollectTakeCandidates(AIBTContext& context, bool take) {
    AIBTAgentGroup& group = GroupOf(context);
    // Emptied before the first early return, so a group without a faction does not keep the
    // candidates of an earlier plan.
    group.candidates.clear();
    CBattleFactionInfo* own = OwnFaction(group);
    if (own == nullptr) return;
    CBattleInfo& battle = own->GetBattle();
    CBattleAreaInfo* target = battle.GetArea(group.key.target);
    std::vector<CBattleAreaInfo*> areas;
    if (target != nullptr) CollectAreasInRange(battle, *target, kCandidateRange, areas);
    if (take) {
        // Taking a city reaches past the step range: all its areas are considered, however far
        // out. The search for each one keeps areas already in range from being listed twice.
        std::vector<CBattleAreaInfo*> city;
        battle.GetCityAreas(group.key.target, city);
        for (CBattleAreaInfo* area : city) {
            if (std::find(areas.begin(), areas.end(), area) == areas.end()) areas.push_back(area);
        }
    }
    // An area every member has given up is left out, so that the cut to the
    // members' number keeps tasks they will take.
    const auto givenUp = [&group](const CBattleAreaInfo& area) {
        // The test for an empty group is needed because all_of is true on an empty range, which
        // would drop every area.
        return !group.members.empty() &&
               std::all_of(group.members.begin(), group.members.end(),
                           [&area](const AIBTAgentUnit* member) { return member->HasGivenUp(area); });
    };
    const auto add = [&](const SAIUnitTask& task, float score, const CBattleAreaInfo& area) {
        if (!givenUp(area) && !AIBTTaskHelper::IsUnitTaskCompleted(task, own, nullptr))
            group.candidates.push_back({task, score});
    };
    for (CBattleAreaInfo* area : areas) {
        if (const CBattleLegionInfo* legion = area->GetLegion(); legion != nullptr && Enemy(own, legion->GetFaction())) {
            // A key legion standing on the target area scores 30 + 100 = 130, an ordinary one
            // elsewhere 10.
            float score = area == target ? 30.0f : 10.0f;
            if (legion->IsKey()) score += 100.0f;
            add({1, 2, legion->GetId()}, score, *area);
        }
        if (take) {
            const CBattleBuildingInfo* building = area->GetBuilding();
            if (!Enemy(own, area->GetFaction())) continue;
            if (building == nullptr) {
                // An enemy area left without a building or a defender is
                // marched into: the target, its city and the victory areas first.
                if (area->GetLegion() != nullptr || area->GetStatus() != 0) continue;
                // The target itself, if it belongs to a city, gets 40 + 15 = 55, another area of
                // that city 20 and an unrelated one 5. A key area adds 100 and so outranks all of
                // these.
                float score = area == target ? 40.0f : 5.0f;
                if (area->GetCityId() != 0 && target != nullptr && area->GetCityId() == target->GetCityId())
                    score += 15.0f;
                if (area->IsKey()) score += 100.0f;
                add({2, 1, area->GetId()}, score, *area);
                continue;
            }
            // A building earns points only for a reason: a level facility, being the target, or
            // being a primary or key area. With none of them the score stays 0 and the area is
            // left out. Func 3 withholds just the 10 facility points.
            float score = 0.0f;
            const STerrainTypeSetting* setting = building->GetSetting();
            if ((setting == nullptr || setting->Func != 3) && building->GetLevelFacility() != nullptr) score += 10.0f;
            if (area == target) score += 40.0f;
            if (area->IsPrimary()) score += 20.0f;
            if (area->IsKey()) score += 100.0f;
            if (score > 0.0f) add({2, 1, area->GetId()}, score, *area);
        } else if (area->GetFactionId() == own->GetId()) {
            // When holding, only the faction's own areas that matter become tasks. A target that
            // is also primary scores 60, while a plain own area stays at 0 and is dropped.
            float score = area == target ? 40.0f : 0.0f;
            if (area->IsPrimary()) score += 20.0f;
            if (area->IsKey()) score += 100.0f;
            if (score > 0.0f) add({3, 1, area->GetId()}, score, *area);
        }
    }
    // Best first, because Assign shortens the list from its end.
    std::sort(group.candidates.begin(), group.candidates.end(),
              [](const SAIGroupCandidate& a, const SAIGroupCandidate& b) { return a.score > b.score; });
}

// Lists the enemy faction's legions wherever they stand, without a range limit. Areas that members
// have given up are not filtered here; Assign still checks them member by member.
void AIBTGroupOutputHandler::CollectDefeatCandidates(AIBTContext& context) {
    AIBTAgentGroup& group = GroupOf(context);
    group.candidates.clear();
    CBattleFactionInfo* own = OwnFaction(group);
    if (own == nullptr) return;
    const CBattleFactionInfo* enemy = own->GetBattle().GetFaction(group.key.target);
    if (enemy == nullptr) return;
    std::vector<CBattleLegionInfo*> legions;
    enemy->GetLegions(&legions);
    for (const CBattleLegionInfo* legion : legions) {
        const SAIUnitTask task{1, 2, legion->GetId()};
        if (!AIBTTaskHelper::IsUnitTaskCompleted(task, own, nullptr)) {
            // The same scale as for taking an area: 10 for a legion and 100 more for a key one.
            group.candidates.push_back({task, legion->IsKey() ? 110.0f : 10.0f});
        }
    }
    std::sort(group.candidates.begin(), group.candidates.end(),
              [](const SAIGroupCandidate& a, const SAIGroupCandidate& b) { return a.score > b.score; });
}

// Deals the candidates out to the free members. It fits the list to the group, weighs every
// allowed pair of member and candidate by score and nearness, then takes the pairs from the
// heaviest down. A candidate stops receiving members once the power given to it exceeds its share
// of the total score.
void AIBTGroupOutputHandler::Assign(AIBTContext& context) {
    AIBTAgentGroup& group = GroupOf(context);
    CBattleFactionInfo* own = OwnFaction(group);
    if (own == nullptr) return;
    CBattleInfo& battle = own->GetBattle();
    int freed = 0;
    for (AIBTAgentUnit* member : group.members) {
        if (HoldsFixedTask(*member)) continue;
        Free(*member);
        ++freed;
    }
    // With every member held by a task of its own, the candidates are left as collected.
    if (freed == 0) return;

    const float c = static_cast<float>(group.candidates.size());
    const float m = static_cast<float>(group.members.size());
    const float p = std::clamp(Preference(group, 20, 1.0f), 0.0f, 1.0f);
    // The preference slides the number between the larger count (p = 0) and the smaller (p = 1,
    // also the value when absent). With 8 candidates and 3 members, p = 1 keeps 8 - 5 = 3, and p =
    // 0.5 keeps 5.5, cut to 5. The clamp on p keeps the result between the two counts.
    const auto wanted = static_cast<size_t>(std::max(0.0f, std::trunc(std::max(c, m) - p * std::fabs(c - m))));
    group.candidates.resize(wanted);

    // The members' powers as the faction's unit-power input lists them.
    float groupPower = 0.0f;
    std::map<const AIBTAgentUnit*, float> powers;
    const AIBTFactionInputHandler* inputs =
        context.parent != nullptr ? dynamic_cast<const AIBTFactionInputHandler*>(context.parent->inputHandler) : nullptr;
    if (inputs != nullptr && context.parent->workingMemory != nullptr &&
        context.parent->workingMemory->Get(kUnitPowers).type == SAIValue::kUnset) {
        // Called for the power list it fills, not for the value it returns, and only when the
        // faction has not computed it yet.
        context.parent->inputHandler->GetValue(2, kUnitPowers, *context.parent);
    }
    if (inputs != nullptr) {
        for (const auto& [unit, power] : inputs->GetUnitPowers()) powers[unit] = power;
    }
    // Members missing from the list add nothing. Without the faction's handler the sum stays 0,
    // and the power shares below are not tracked.
    for (const AIBTAgentUnit* member : group.members) {
        const auto it = powers.find(member);
        if (it != powers.end()) groupPower += it->second;
    }
    float total = 0.0f;
    for (const SAIGroupCandidate& candidate : group.candidates) total += candidate.score;
    const float diagonal = MapDiagonal(battle);

    // The candidate is an index into group.candidates, so that list must not be resized or sorted
    // while pairings exist.
    struct SPairing {
        AIBTAgentUnit* member;
        size_t candidate;
        float weight;
    };
    std::vector<SPairing> pairings;
    // The area each candidate aims at (null for none), and one search per
    // member for all of them: the member's steps to each candidate's area,
    // -1 where the search did not reach it, or -2 where its area ids did not
    // fit the search's tables (the path search answers then).
    std::vector<CBattleAreaInfo*> candidateAreas;
    std::vector<CBattleAreaInfo*> targets;
    for (const SAIGroupCandidate& candidate : group.candidates) {
        CBattleAreaInfo* area = nullptr;
        if (candidate.task.targetKind == 2) {
            if (const CBattleLegionInfo* legion = battle.GetLegion(candidate.task.targetId))
                area = legion->GetAreaLink();
        } else if (candidate.task.targetKind == 1) {
            area = battle.GetArea(candidate.task.targetId);
        }
        // An entry is added even when it is null, so that index k means the same candidate in both
        // lists and in each member's steps.
        candidateAreas.push_back(area);
        if (candidate.task.targetKind == 2 || candidate.task.targetKind == 1) targets.push_back(area);
    }
    constexpr int kNotDense = -2;
    AIStepCounts counts;
    // Filled on a member's first pairing that needs a distance; an empty row means not searched
    // yet.
    std::vector<std::vector<int>> memberSteps(group.members.size());
    for (size_t k = 0; k < group.candidates.size(); ++k) {
        const SAIGroupCandidate& candidate = group.candidates[k];
        const float share = total != 0.0f ? candidate.score / total : 0.0f;
        CBattleAreaInfo* targetArea = candidateAreas[k];
        for (size_t i = 0; i < group.members.size(); ++i) {
            AIBTAgentUnit* member = group.members[i];
            // Free members had their task cleared above, so this passes over those that keep a
            // task of their own.
            if (member->task.kind != 0) continue;
            // No task against an area the member's strikes could not wear down.
            if (targetArea != nullptr && member->HasGivenUp(*targetArea)) continue;
            CBattleLegionInfo* legion = member->GetLegion();
            CBattleAreaInfo* from = legion != nullptr ? legion->GetAreaLink() : nullptr;
            // Standing on an area of status 0 is worth 10 points. The base is at least 1, so a
            // member with no known distance can still be paired.
            float base = from != nullptr && from->GetStatus() == 0 ? 11.0f : 1.0f;
            if (targetArea != nullptr && from != nullptr) {
                int distance = CBattleAreaInfo::GetAreaDistance(*from, *targetArea);
                bool known = true;
                // In conquest mode a target 11 or more away keeps the plain area distance and
                // costs no search.
                if (!(battle.GetMode() == EGameMode::kConquest && distance >= 11)) {
                    std::vector<int>& steps = memberSteps[i];
                    // One search covers all candidates, so later rounds of the outer loop only
                    // read the row.
                    if (steps.empty()) {
                        const bool dense =
                            legion != nullptr && counts.Search(battle, *from, *legion, targets);
                        for (const CBattleAreaInfo* area : candidateAreas) {
                            steps.push_back(!dense            ? kNotDense
                                            : area != nullptr ? counts.StepsTo(*area)
                                                              : -1);
                        }
                    }
                    // The two negative values must stay apart: -2 falls back to the path search,
                    // while -1 is a real answer, unreachable, and merely loses the nearness bonus.
                    distance =
                        steps[k] != kNotDense ? steps[k] : PlanningSteps(battle, *from, *targetArea, legion);
                    known = distance >= 0;
                }
                // With a diagonal of 40 and a distance of 10 this adds 100 * 0.75 = 75, making a
                // base of 11 into 86. Distances beyond the diagonal add nothing.
                if (known) base += 100.0f * std::clamp(1.0f - static_cast<float>(distance) / diagonal, 0.0f, 1.0f);
            }
            pairings.push_back({member, k, share * base});
        }
    }
    std::sort(pairings.begin(), pairings.end(), [](const SPairing& a, const SPairing& b) { return a.weight > b.weight; });
    // The part of the group's power already sent to each candidate, on the same 0 to 1 scale as
    // the score shares.
    std::vector<float> given(group.candidates.size(), 0.0f);
    int assigned = 0;
    for (const SPairing& pairing : pairings) {
        if (assigned >= freed) break;
        AIBTAgentUnit& member = *pairing.member;
        // A member has a pairing for each candidate open to it; after the heaviest accepted one
        // the rest are passed over.
        if (member.task.kind != 0) continue;
        const float share = total != 0.0f ? group.candidates[pairing.candidate].score / total : 0.0f;
        // Tested before the member's power is added, so a candidate may overshoot by its last
        // member. With a share of 0.75 and members of 0.4 each, it accepts two, reaching 0.8, and
        // refuses the third.
        if (given[pairing.candidate] > share) continue;
        member.task = group.candidates[pairing.candidate].task;
        // While inactive, the task does not count for HoldsFixedTask, so another plan may take it
        // back.
        member.active = false;
        member.taskState = AIBTAgentUnit::kTaskNew;
        const CBattleLegionInfo* legion = member.GetLegion();
        if (groupPower > 0.0f && legion != nullptr) {
            given[pairing.candidate] += static_cast<float>(GetLegionPower(*legion)) / groupPower;
        }
        ++assigned;
    }
}

// Judges the goal against the battle as it stands now. A group that is not under way is left
// alone, so a verdict lasts until the next plan.
void AIBTGroupOutputHandler::Check(AIBTContext& context) {
    AIBTAgentGroup& group = GroupOf(context);
    if (group.state != kStateUnderWay) return;
    CBattleFactionInfo* own = OwnFaction(group);
    CBattleInfo* battle = own != nullptr ? &own->GetBattle() : nullptr;
    switch (group.key.kind) {
        case aigoal::kDefault:
            if (group.members.empty()) group.state = kStateReached;
            break;
        case aigoal::kTakeArea: {
            CBattleAreaInfo* area = battle != nullptr ? battle->GetArea(group.key.target) : nullptr;
            // An area can only have come from the faction's battle, so past this test the faction
            // is known to exist and may be dereferenced.
            if (area == nullptr || context.parent == nullptr) {
                group.state = kStateFailed;
            } else if (area->GetFactionId() == own->GetId()) {
                group.state = kStateReached;
            } else {
                // If the area now belongs to a faction that is neither our own nor an enemy, there
                // is nothing left to take and the goal fails.
                group.state = Enemy(own, area->GetFaction()) ? kStateUnderWay : kStateFailed;
            }
            break;
        }
        case aigoal::kHoldArea: {
            CBattleAreaInfo* area = battle != nullptr ? battle->GetArea(group.key.target) : nullptr;
            // Losing the area fails the goal at once; winning it back is not part of holding it.
            if (area == nullptr || context.parent == nullptr || area->GetFactionId() != own->GetId()) {
                group.state = kStateFailed;
            } else if (context.influenceMaps != nullptr &&
                       context.influenceMaps->GetEnemyInfluence(own->GetId(), area->GetId()) > 0) {
                // Enemy influence on the area keeps the group there. Without influence maps this
                // test is skipped and the building alone decides.
                group.state = kStateUnderWay;
            } else {
                const CBattleBuildingInfo* building = area->GetBuilding();
                const STerrainTypeSetting* setting = building != nullptr ? building->GetSetting() : nullptr;
                // Only a building with Func 1 can count as weak. With a preference of 0.5, a
                // strength ratio of 0.4 keeps the group under way and 0.6 lets it finish. An
                // absent preference gives 0, which no ratio of 0 or more falls below.
                const bool weak = setting != nullptr && setting->Func == 1 &&
                                  building->GetStrengthRatio() < Preference(group, 21, 0.0f);
                group.state = weak ? kStateUnderWay : kStateReached;
            }
            break;
        }
        case aigoal::kDefeatFaction: {
            if (context.parent == nullptr) {
                group.state = kStateFailed;
                break;
            }
            const CBattleFactionInfo* enemy = battle != nullptr ? battle->GetFaction(group.key.target) : nullptr;
            // The goal is reached when the faction is gone, has no legions left or is no longer an
            // enemy; only an enemy with legions keeps it open.
            if (enemy != nullptr && enemy->GetLegions(nullptr) > 0) {
                group.state = Enemy(own, enemy) ? kStateUnderWay : kStateReached;
            } else {
                group.state = kStateReached;
            }
            break;
        }
        default:
            break;
    }
}
