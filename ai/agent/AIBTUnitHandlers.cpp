/*
 * Gives a unit's behaviour tree its readings and carries out its actions. A reading arrives as a
 * category and a code: lists are collected into vectors of the input handler and published in the
 * working memory by pointer, while facts are worked out from the unit, its legion and its target
 * and kept in the blackboard. An action arrives as a code and is looked up in a table; marching,
 * striking, casting and standing by end in a command pushed to the battle's controller. Order
 * matters: resolve_target sets the area that target facts and strikes rely on, and plan_path comes
 * before choose_step.
 */
#include "agent/AIBTUnitHandlers.h"

#include <algorithm>

#include "agent/AIBTAgent.h"
#include "agent/AIBTCodeTable.h"
#include "agent/AIBTContext.h"
#include "agent/AIBTGroupHandlers.h"
#include "agent/AIBTTaskHelper.h"
#include "agent/AIBTValues.h"
#include "command/BattleGeneralCommands.h"
#include "command/BattleTurnCommands.h"
#include "command/CBattleAttackCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "controller/CWeightedGraph.h"
#include "controller/EBattleEvent.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "influence/AIInfluenceMaps.h"
#include "influence/AILegionQuantities.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "pqs/PQSType.h"
#include "pqs/SPQSQueryResult.h"

using aibt::Enemy;
using aibt::StoreBool;
using aibt::StoreInt;
using aibt::StorePointer;

namespace {

// GetValue answers this category with a plain 0; the other two lead to ReadList and ReadFact.
constexpr int32_t kCategoryRm = 1;
constexpr int32_t kCategoryList = 2;
constexpr int32_t kCategoryFact = 3;
// Working-memory keys.
constexpr int32_t kThreats = 200;
constexpr int32_t kAttackTargets = 201;
constexpr int32_t kMarchAreas = 202;
constexpr int32_t kSkillTargets = 203;
// This key, kMarchDestinations and the two attack-pick keys are read back as query results of
// areas. kPath and kStep are written by PlanPath and ChooseStep, and the four lists above by
// ReadList.
constexpr int32_t kSkillDestinations = 204;
constexpr int32_t kMarchDestinations = 205;
constexpr int32_t kAttackPicks = 206;
constexpr int32_t kPath = 207;
constexpr int32_t kStep = 208;
constexpr int32_t kStepAttackPicks = 209;
// Strikes in a row that leave the area about as strong, before the unit gives
// it up for a few rounds.
constexpr int32_t kIdleStrikesToGiveUp = 2;
constexpr int32_t kGiveUpRounds = 4;
// A legion strikes another only when its power is at least half the
// defender's: a much weaker one loses more to the counter-strike than it deals.
constexpr int32_t kOddsOwn = 2;
constexpr int32_t kOddsDefender = 1;

// The casts are unchecked. GetValue and Execute prove with a dynamic_cast that the agent is a unit
// before a table row gets to run.
AIBTAgentUnit& UnitOf(AIBTContext& context) {
    return static_cast<AIBTAgentUnit&>(*static_cast<AIBTAgent*>(context.agent));
}

// Null when the battle's host is not a game controller, so callers test the result before they use
// it.
CBattleGameController* ControllerOf(const CBattleLegionInfo& legion) {
    return dynamic_cast<CBattleGameController*>(&legion.GetBattle().GetHost());
}

// The legion's own move rules for a plan: the destination always passable,
// enemies never block, no ship check.
AIPassOption LegionOption(CBattleInfo& battle, CBattleLegionInfo& legion, CBattleAreaInfo& from, int to,
                          int costMode) {
    AIPassOption option(battle, from.GetId(), to);
    option.hostileDestination = true;
    option.ignoreEnemies = true;
    option.unitSteps = false;
    option.ignoreWater = true;
    option.legion = &legion;
    option.costMode = costMode;
    return option;
}

// The areas the legion reaches this turn over the AI's graph.
std::vector<int> ReachedThisTurn(CBattleLegionInfo& legion) {
    // Stays empty for a legion that stands on no area or has no mobility left.
    std::vector<int> reached;
    CBattleAreaInfo* from = legion.GetAreaLink();
    if (from == nullptr || legion.GetMobility() <= 0) return reached;
    CBattleInfo& battle = legion.GetBattle();
    AIWeightedGraph graph(&battle);
    // The search is bounded by mobility and not aimed at one area, so the destination id is just
    // 0.
    AIPassOption option = LegionOption(battle, legion, *from, 0, 1);
    option.range = legion.GetMobility();
    AreaSearchContext search;
    // The search context only points at the local option, which therefore has to outlive the
    // SearchAreas call.
    search.option = &option;
    SearchAreas(&battle, from->GetId(), legion.GetMobility(), graph, search);
    // The keys of the predecessor map are the areas the search came to; how it came there is not
    // needed.
    for (const auto& [id, previous] : search.predecessors) reached.push_back(id);
    return reached;
}

// The first area a query put under the key this tick; null without one.
// A query result of areas under the key; null for none or one of another kind.
const SPQSQueryResult* AreaQueryResult(AIBTContext& context, int32_t key) {
    const auto* result =
        static_cast<const SPQSQueryResult*>(context.workingMemory->GetPointer(key, SAIValue::kQueryResult));
    // The item type is tested because the items are raw pointers: FirstQueryArea and
    // AttackScoredPick cast them to area pointers without asking again.
    if (result == nullptr || !result->selected ||
        result->selected->GetItemType() != PQSTypeOf<CBattleAreaInfo*>()) {
        return nullptr;
    }
    return result;
}

CBattleAreaInfo* FirstQueryArea(AIBTContext& context, int32_t key) {
    const SPQSQueryResult* result = AreaQueryResult(context, key);
    // A missing result, one of another type and an empty selection all end as null, so callers
    // need a single check.
    if (result == nullptr || result->selected->GetCount() == 0) return nullptr;
    return *static_cast<CBattleAreaInfo* const*>(result->selected->GetItem(0));
}

}  // namespace

// What a fact's row reads from: the unit, its legion and target, for one reading.
struct AIBTUnitInputHandler::SFacts {
    AIBTUnitInputHandler& inputs;
    AIBTContext& context;
    AIBTAgentUnit& unit;
    CBattleLegionInfo& legion;
    AIBlackboard& board;
    // May be null, like target and troop below; the rows test these three before they follow them.
    CBattleAreaInfo* here;
    CBattleAreaInfo* target;
    const CBattleFactionInfo* own;
    const CBattleTroopInfo* troop;
};

// ---- Inputs ----

void AIBTUnitInputHandler::ResetCache() {
    // The working memory may still hold pointers to these vectors. Clearing keeps the pointers
    // valid; only the lists behind them become empty.
    m_threats.clear();
    m_attackTargets.clear();
    m_marchAreas.clear();
    m_skillTargets.clear();
}

float AIBTUnitInputHandler::GetValue(int32_t category, int32_t code, BTContext& context) {
    auto& ai = static_cast<AIBTContext&>(context);
    // Three answers need telling apart: -1 is a category that is not known here, while a known one
    // gives 0 when there is no unit, legion or memory to read from, the same as an empty list or a
    // false fact.
    if (category == kCategoryRm) return 0.0f;
    if (category != kCategoryList && category != kCategoryFact) return -1.0f;
    auto* unit = dynamic_cast<AIBTAgentUnit*>(static_cast<AIBTAgent*>(ai.agent));
    if (unit == nullptr || unit->GetLegion() == nullptr || ai.workingMemory == nullptr ||
        ai.blackboard == nullptr) {
        return 0.0f;
    }
    return category == kCategoryList ? ReadList(code, ai) : ReadFact(code, ai);
}

void AIBTUnitInputHandler::CollectThreats(AIBTAgentUnit& unit) {
    m_threats.clear();
    CBattleLegionInfo& legion = *unit.GetLegion();
    // Threats exist for guard tasks only; for other kinds the list stays empty. The circle is
    // drawn around targetArea, so resolve_target has to run first.
    if (unit.task.kind != aitask::kGuard || unit.targetArea == nullptr) return;
    CBattleInfo& battle = legion.GetBattle();
    const CBattleFactionInfo* own = legion.GetFaction();
    std::vector<CBattleAreaInfo*> around;
    AIBTGroupOutputHandler::CollectAreasInRange(battle, *unit.targetArea,
                                                AIBTTaskHelper::GetWarningRange(legion), around);
    for (CBattleAreaInfo* area : around) {
        if (area->GetStatus() != 0) continue;
        const CBattleLegionInfo* standing = area->GetLegion();
        if (standing != nullptr && Enemy(own, standing->GetFaction())) {
            m_threats.push_back(area);
            // Without this, an area with both a hostile legion and a hostile building would be
            // listed twice.
            continue;
        }
        const CBattleBuildingInfo* building = area->GetBuilding();
        // In rogue mode a building alone is no threat; in other modes it is one while it has
        // strength left.
        if (battle.GetMode() != EGameMode::kRogue && building != nullptr && building->GetStrength() > 0 &&
            Enemy(own, area->GetFaction())) {
            m_threats.push_back(area);
        }
    }
}

void AIBTUnitInputHandler::CollectMarchAreas(AIBTAgentUnit& unit) {
    m_marchAreas.clear();
    CBattleLegionInfo& legion = *unit.GetLegion();
    CBattleGameController* controller = ControllerOf(legion);
    // An empty list here also makes the target_marchable fact false.
    if (legion.GetMobility() <= 0 || controller == nullptr || legion.GetAreaLink() == nullptr) return;
    controller->GetReachableFreeAreas(legion.GetAreaLink(), m_marchAreas);
}

void AIBTUnitInputHandler::CollectAttackTargets(AIBTAgentUnit& unit) {
    m_attackTargets.clear();
    // Counted from where the legion stands now, before any march.
    if (CBattleAreaInfo* here = unit.GetLegion()->GetAreaLink()) GetAttackTargetsFrom(*here, m_attackTargets);
}

void AIBTUnitInputHandler::CollectSkillTargets(AIBTAgentUnit& unit) {
    m_skillTargets.clear();
    CBattleLegionInfo& legion = *unit.GetLegion();
    CBattleGameController* controller = ControllerOf(legion);
    if (controller == nullptr || legion.GetAreaLink() == nullptr) return;
    // A legion with no castable skill gets an empty list.
    if (const SSkillSetting* skill = GetCastableSkill(*controller, legion, false)) {
        GetSkillTargetAreas(*controller, legion.GetAreaLink(), m_skillTargets, skill, false);
    }
}

// Each list a unit's tree reads ("wm"): collected once per tick.
const AIBTUnitInputHandler::SListRow AIBTUnitInputHandler::kLists[] = {
    {kThreats, "threats", {&AIBTUnitInputHandler::m_threats, &AIBTUnitInputHandler::CollectThreats}},
    {kAttackTargets,
     "attack_targets",
     {&AIBTUnitInputHandler::m_attackTargets, &AIBTUnitInputHandler::CollectAttackTargets}},
    {kMarchAreas,
     "march_areas",
     {&AIBTUnitInputHandler::m_marchAreas, &AIBTUnitInputHandler::CollectMarchAreas}},
    {kSkillTargets,
     "skill_targets",
     {&AIBTUnitInputHandler::m_skillTargets, &AIBTUnitInputHandler::CollectSkillTargets}},
};

// Each fact a unit's tree reads ("bb"): kept in the blackboard for the tick.
const AIBTUnitInputHandler::SFactRow AIBTUnitInputHandler::kFacts[] = {
    {30, "game_mode",
     [](SFacts& facts) { return StoreInt(facts.board, 30, facts.legion.GetBattle().GetGameMode()); }},
    {201, "task_state", [](SFacts& facts) { return StoreInt(facts.board, 201, facts.unit.taskState); }},
    {202, "task_kind", [](SFacts& facts) { return StoreInt(facts.board, 202, facts.unit.task.kind); }},
    {203, "target_in_range",
     [](SFacts& facts) {
         // Both ends of the range belong to it: with a minimum of 2 and a maximum of 3, distances
         // 2 and 3 are in range and 1 is not.
         bool inRange = false;
         if (facts.target != nullptr && facts.here != nullptr && facts.troop != nullptr) {
             const int distance = CBattleAreaInfo::GetAreaDistance(*facts.here, *facts.target);
             inRange = distance >= facts.troop->GetMinRange() && distance <= facts.troop->GetMaxRange();
         }
         return StoreBool(facts.board, 203, inRange);
     }},
    {204, "target_in_reach",
     [](SFacts& facts) {
         // Asks the AI's own graph, where enemies do not block, whereas target_marchable asks the
         // controller for free areas. The two can differ for the same target.
         bool reachable = false;
         if (facts.target != nullptr && facts.legion.GetMobility() > 0) {
             const std::vector<int> reached = ReachedThisTurn(facts.legion);
             reachable = std::find(reached.begin(), reached.end(), facts.target->GetId()) != reached.end();
         }
         return StoreBool(facts.board, 204, reachable);
     }},
    {205, "target_hostile",
     [](SFacts& facts) {
         bool hostile = false;
         if (const CBattleAreaInfo* target = facts.target) {
             const CBattleLegionInfo* standing = target->GetLegion();
             const CBattleBuildingInfo* building = target->GetBuilding();
             // A hostile legion is enough by itself. A building counts only with strength above 0,
             // so a worn-down one no longer makes its area hostile.
             hostile = (standing != nullptr && Enemy(facts.own, standing->GetFaction())) ||
                       (building != nullptr && building->GetStrength() > 0 &&
                        Enemy(facts.own, target->GetFaction()));
         }
         return StoreBool(facts.board, 205, hostile);
     }},
    {206, "target_open",
     [](SFacts& facts) {
         // Open means no legion on it and either no building or an enemy one worn down to 0. A
         // building that still has strength, or a worn-down one that is not an enemy's, keeps the
         // area closed.
         bool open = false;
         if (facts.target != nullptr && facts.target->GetLegion() == nullptr) {
             const CBattleBuildingInfo* building = facts.target->GetBuilding();
             open = building == nullptr ||
                    (building->GetStrength() <= 0 && Enemy(facts.own, facts.target->GetFaction()));
         }
         return StoreBool(facts.board, 206, open);
     }},
    {207, "can_attack",
     [](SFacts& facts) {
         return StoreBool(facts.board, 207,
                          facts.legion.CanAttack() && !facts.legion.GetProps().AttackDisabled);
     }},
    {208, "can_move",
     [](SFacts& facts) { return StoreBool(facts.board, 208, facts.legion.GetMobility() > 0); }},
    {209, "on_target",
     [](SFacts& facts) {
         // The null test is needed: a unit without a target and a legion without an area would
         // otherwise compare as equal.
         return StoreBool(facts.board, 209, facts.target != nullptr && facts.target == facts.here);
     }},
    {210, "target_attackable",
     [](SFacts& facts) {
         return StoreBool(facts.board, 210,
                          facts.target != nullptr && CanAttackArea(facts.legion, *facts.target));
     }},
    {211, "target_marchable",
     [](SFacts& facts) {
         // Goes through ReadList so that the list is published too and a later read of march_areas
         // does not collect it again. If the memory already holds a pointer, the vector is used as
         // it stands.
         if (facts.context.workingMemory->Get(kMarchAreas).type != SAIValue::kPointer)
             facts.inputs.ReadList(kMarchAreas, facts.context);
         const auto& areas = facts.inputs.m_marchAreas;
         const bool listed =
             facts.target != nullptr && std::find(areas.begin(), areas.end(), facts.target) != areas.end();
         return StoreBool(facts.board, 211, listed);
     }},
    {212, "target_distance",
     [](SFacts& facts) {
         // Gives -1 when there is no distance to measure, which keeps that case apart from 0,
         // standing on the target.
         return StoreInt(facts.board, 212,
                         facts.target != nullptr && facts.here != nullptr
                             ? CBattleAreaInfo::GetAreaDistance(*facts.here, *facts.target)
                             : -1);
     }},
    {213, "has_skill",
     [](SFacts& facts) {
         // Carries the skill's BaseId and not just a yes or no; 0 means no skill.
         const SSkillSetting* skill = GetLegionSkill(facts.legion);
         return StoreInt(facts.board, 213, skill != nullptr ? skill->BaseId : 0);
     }},
    {214, "max_range",
     [](SFacts& facts) {
         return StoreInt(facts.board, 214, facts.troop != nullptr ? facts.troop->GetMaxRange() : 0);
     }},
};

const char* AIBTUnitInputHandler::InputName(int32_t category, int32_t code) {
    // Only lists and facts have names.
    if (category == kCategoryList) return CodeName(kLists, code);
    if (category == kCategoryFact) return CodeName(kFacts, code);
    return nullptr;
}

float AIBTUnitInputHandler::ReadList(int32_t code, AIBTContext& context) {
    // The list's code is also its key in the working memory. An entry of pointer type there means
    // the list was collected before, so the collector runs only on the first read; the size is
    // what the tree gets, three threats giving 3.0.
    const SListRow* row = FindCodeRow(kLists, code);
    if (row == nullptr) return 0.0f;
    std::vector<CBattleAreaInfo*>* list = &(this->*row->run.list);
    if (context.workingMemory->Get(code).type != SAIValue::kPointer)
        (this->*row->run.collect)(UnitOf(context));
    // The stored pointer leads to the handler's own vector and not to a copy. The handler is
    // shared, so collecting for another unit changes what an older pointer shows.
    StorePointer(*context.workingMemory, code, list, SAIValue::kAreaList);
    return static_cast<float>(list->size());
}

float AIBTUnitInputHandler::ReadFact(int32_t code, AIBTContext& context) {
    AIBTAgentUnit& unit = UnitOf(context);
    CBattleLegionInfo& legion = *unit.GetLegion();
    AIBlackboard& board = *context.blackboard;
    // A fact's code is its blackboard key, so the number in a row has to equal the number the row
    // stores under, or the kept value would not be found here. A kept value is returned without
    // another look at the unit, so facts about the target belong after resolve_target.
    const SAIValue& kept = board.Get(code);
    // The type is tested and not the value, so a false or a 0 counts as kept too.
    if (kept.type == SAIValue::kBool) return kept.payload.boolean ? 1.0f : 0.0f;
    if (kept.type == SAIValue::kInt) return static_cast<float>(kept.payload.integer);
    const SFactRow* row = FindCodeRow(kFacts, code);
    if (row == nullptr) return 0.0f;
    SFacts facts{*this,
                 context,
                 unit,
                 legion,
                 board,
                 legion.GetAreaLink(),
                 unit.targetArea,
                 legion.GetFaction(),
                 legion.GetActiveTroop()};
    return row->run(facts);
}

// ---- Actions ----

// Each action of a unit's tree.
const AIBTUnitOutputHandler::SActionRow AIBTUnitOutputHandler::kActions[] = {
    {200, "check_task",
     [](AIBTUnitOutputHandler& self, AIBTContext& context) {
         // The action succeeds whether the task is finished or not; the outcome is read through
         // task_state.
         self.CheckTask(context);
         return EBTStatus::Success;
     }},
    {201, "resolve_target",
     [](AIBTUnitOutputHandler& self, AIBTContext& context) {
         self.ResolveTarget(UnitOf(context));
         return EBTStatus::Success;
     }},
    {202, "drop_task",
     [](AIBTUnitOutputHandler& self, AIBTContext& context) {
         self.DropTask(UnitOf(context));
         return EBTStatus::Success;
     }},
    {203, "march_to_best",
     [](AIBTUnitOutputHandler& self, AIBTContext& context) { return self.MarchToBest(context); }},
    {204, "attack_target",
     [](AIBTUnitOutputHandler& self, AIBTContext& context) { return self.AttackTarget(context); }},
    {205, "march_to_target",
     [](AIBTUnitOutputHandler& self, AIBTContext& context) { return self.MarchToTarget(context); }},
    {206, "face_nearest_threat",
     [](AIBTUnitOutputHandler& self, AIBTContext& context) { return self.FaceNearestThreat(context); }},
    {208, "attack_scored_pick",
     [](AIBTUnitOutputHandler& self, AIBTContext& context) {
         // The same method serves attack_scored_step, which only takes its picks from another key.
         return self.AttackScoredPick(context, kAttackPicks);
     }},
    {209, "plan_path",
     [](AIBTUnitOutputHandler& self, AIBTContext& context) { return self.PlanPath(context); }},
    {210, "choose_step",
     [](AIBTUnitOutputHandler& self, AIBTContext& context) { return self.ChooseStep(context); }},
    {211, "attack_scored_step",
     [](AIBTUnitOutputHandler& self, AIBTContext& context) {
         return self.AttackScoredPick(context, kStepAttackPicks);
     }},
    {212, "finish_turn",
     [](AIBTUnitOutputHandler& self, AIBTContext& context) {
         // The unit is marked done in any case. The stand-by command goes out only when the
         // context has no parent, and its outcome does not change the Success below.
         UnitOf(context).done = true;
         if (context.parent == nullptr) self.StandBy(context);
         return EBTStatus::Success;
     }},
    {213, "stand_by",
     [](AIBTUnitOutputHandler& self, AIBTContext& context) { return self.StandBy(context); }},
    {214, "cast_at_best",
     [](AIBTUnitOutputHandler& self, AIBTContext& context) { return self.CastAtBest(context); }},
};

const char* AIBTUnitOutputHandler::ActionName(int32_t code) { return CodeName(kActions, code); }

EBTStatus AIBTUnitOutputHandler::Execute(int32_t code, BTContext& context) {
    auto& ai = static_cast<AIBTContext&>(context);
    auto* unit = dynamic_cast<AIBTAgentUnit*>(static_cast<AIBTAgent*>(ai.agent));
    // These checks let the actions follow the unit, its legion and the working memory without
    // testing them again.
    if (unit == nullptr || unit->GetLegion() == nullptr || ai.workingMemory == nullptr)
        return EBTStatus::Failure;
    const SActionRow* row = FindCodeRow(kActions, code);
    // A code that is not in the table fails.
    return row != nullptr ? row->run(*this, ai) : EBTStatus::Failure;
}

void AIBTUnitOutputHandler::CheckTask(AIBTContext& context) {
    AIBTAgentUnit& unit = UnitOf(context);
    CBattleLegionInfo& legion = *unit.GetLegion();
    const bool completed = AIBTTaskHelper::IsUnitTaskCompleted(unit.task, legion.GetFaction(), &legion);
    // Written at each check, so a failed state set by GiveUp lasts only until the next one.
    unit.taskState = completed ? AIBTAgentUnit::kTaskCompleted : AIBTAgentUnit::kTaskUnderWay;
    // Only an active unit whose legion is in group mode and whose group strategy equals the task's
    // kind goes on to the plan comparison.
    if (!completed || !unit.active || !legion.IsGroupMode() || legion.GetGroupAIStrategy() != unit.task.kind)
        return;
    // A finished task of a strategy plan: the plans hear of it.
    int planTarget = 0;
    // Legion and area ids are both plain numbers, so the kind of target is matched first.
    // Otherwise a task on area 5 could pass for a plan aimed at legion 5.
    if (legion.GetGroupTargetLegionId() > 0 && unit.task.targetKind == 2) {
        planTarget = legion.GetGroupTargetLegionId();
    } else if (unit.task.kind != aitask::kGuard && unit.task.targetKind == 1 &&
               legion.GetGroupTargetArea() != nullptr) {
        planTarget = legion.GetGroupTargetArea()->GetId();
    }
    // Here 0 means that the plan has no target of the task's kind. A plan for area 17 is reported
    // when the task names 17, not when it names 18.
    if (planTarget != 0 && planTarget == unit.task.targetId) {
        if (CBattleGameController* controller = ControllerOf(legion))
            controller->NotifyObservers(BattleEvent::kPlanTaskDone, &legion);
    }
}

void AIBTUnitOutputHandler::ResolveTarget(AIBTAgentUnit& unit) {
    CBattleLegionInfo& legion = *unit.GetLegion();
    CBattleInfo& battle = legion.GetBattle();
    if (unit.task.targetKind == 1) {
        unit.targetArea = battle.GetArea(unit.task.targetId);
        return;
    }
    // A task with neither kind of target leaves targetArea as it was.
    if (unit.task.targetKind != 2) return;
    const CBattleLegionInfo* target = battle.GetLegion(unit.task.targetId);
    if (target != nullptr && target->GetAreaLink() != nullptr) {
        unit.targetArea = target->GetAreaLink();
        return;
    }
    // Reached when the target legion is gone or stands on no area. A replacement is looked for
    // only when the legion aims at a team, which a negative team id marks.
    unit.targetArea = nullptr;
    CBattleAreaInfo* from = legion.GetAreaLink();
    if (legion.GetTargetTeamId() >= 0 || from == nullptr) return;
    // Aim at the nearest living legion of the team.
    std::vector<CBattleLegionInfo*> team;
    battle.GetTeamLegions(legion.GetTargetTeamId(), &team);
    int best = -1;
    for (CBattleLegionInfo* other : team) {
        CBattleAreaInfo* there = other->GetAreaLink();
        if (there == nullptr) continue;
        AIPassOption option = LegionOption(battle, legion, *from, there->GetId(), 0);
        std::vector<CBattleAreaInfo*> path;
        const int steps = FindAreaPath(battle, *from, *there, path, &option);
        // A negative step count means that no path was found. The strict comparison keeps the
        // earlier legion on a tie: with 4, 3 and 3 steps the second one is taken. Only the task's
        // id is replaced here; targetArea stays null for this call.
        if (steps >= 0 && (best < 0 || steps < best)) {
            best = steps;
            unit.task.targetId = other->GetId();
        }
    }
}

void AIBTUnitOutputHandler::DropTask(AIBTAgentUnit& unit) {
    // An active unit has its task written on the legion as well, so strategy and target are reset
    // there. This has to come before ClearTask, because the task's target kind decides which of
    // the two ids is zeroed.
    if (unit.active) {
        CBattleLegionInfo& legion = *unit.GetLegion();
        legion.SetAIStrategy(0, false);
        if (unit.task.targetKind == 1) {
            legion.SetTargetAreaId(0);
        } else {
            legion.SetTargetLegionId(0);
        }
    }
    unit.ClearTask();
}

EBTStatus AIBTUnitOutputHandler::March(AIBTContext& context, CBattleAreaInfo& destination) {
    CBattleLegionInfo& legion = *UnitOf(context).GetLegion();
    CBattleAreaInfo* source = legion.GetAreaLink();
    CBattleGameController* controller = ControllerOf(legion);
    if (source == nullptr || controller == nullptr) return EBTStatus::Failure;
    // The move is recorded only after the controller has taken the command, so a refused march
    // leaves the influence maps as they were.
    if (!controller->TryPushCommand(
            std::make_unique<CBattleMarchCommand>(*controller, source, &destination, source->GetLegion()))) {
        return EBTStatus::Failure;
    }
    RecordMove(context, legion, destination);
    return EBTStatus::Success;
}

EBTStatus AIBTUnitOutputHandler::MarchToBest(AIBTContext& context) {
    AIBTAgentUnit& unit = UnitOf(context);
    if (unit.targetArea == nullptr) return EBTStatus::Failure;
    // No query runs here; the result must already lie under kMarchDestinations.
    CBattleAreaInfo* best = FirstQueryArea(context, kMarchDestinations);
    // A best area that is the legion's own counts as no step at all. The target is given up only
    // if the legion is not already standing on it.
    if (best == nullptr || best == unit.GetLegion()->GetAreaLink()) {
        // Neither a strike nor a step brings the legion nearer: it gives the
        // target up for a few rounds and its group hands it another task.
        if (unit.targetArea != unit.GetLegion()->GetAreaLink()) GiveUp(unit, *unit.targetArea);
        return EBTStatus::Failure;
    }
    return March(context, *best);
}

void AIBTUnitOutputHandler::GiveUp(AIBTAgentUnit& unit, const CBattleAreaInfo& target) {
    // The count starts over, so a target taken up again later gets a full new run of strikes.
    unit.idleStrikes = 0;
    // Given up in round 10, the target is entered with round 14. Attack asks HasGivenUp before it
    // strikes.
    unit.givenUp[target.GetId()] = unit.GetLegion()->GetBattle().GetCurrentRound() + kGiveUpRounds;
    unit.taskState = AIBTAgentUnit::kTaskFailed;
}

EBTStatus AIBTUnitOutputHandler::MarchToTarget(AIBTContext& context) {
    AIBTAgentUnit& unit = UnitOf(context);
    if (unit.targetArea == nullptr) return EBTStatus::Failure;
    // Goes straight for the target without a query, and a refused march does not make the unit
    // give the target up.
    return March(context, *unit.targetArea);
}

EBTStatus AIBTUnitOutputHandler::FaceNearestThreat(AIBTContext& context) {
    AIBTAgentUnit& unit = UnitOf(context);
    const SAIValue& kept = context.workingMemory->Get(kThreats);
    // The tree need not have read the threats before: a missing list is collected now through the
    // input handler, which publishes it under the key fetched below.
    if (kept.type != SAIValue::kPointer && context.inputHandler != nullptr) {
        context.inputHandler->GetValue(kCategoryList, kThreats, context);
    }
    const auto* list = static_cast<const std::vector<CBattleAreaInfo*>*>(
        context.workingMemory->GetPointer(kThreats, SAIValue::kAreaList));
    if (list == nullptr) return EBTStatus::Failure;
    const auto& threats = *list;
    if (threats.empty()) {
        // With nothing to face the target is cleared, so later actions that need one, such as
        // AttackTarget and PlanPath, fail as well.
        unit.targetArea = nullptr;
        return EBTStatus::Failure;
    }
    CBattleAreaInfo* nearest = threats.front();
    if (unit.targetArea != nullptr) {
        int best = -1;
        for (CBattleAreaInfo* area : threats) {
            // Measured from the unit's target area, which for a guard is the guarded place, and
            // not from the legion. With threats at distances 4, 2 and 2 the second one is taken,
            // since an equal distance does not replace it.
            const int distance = CBattleAreaInfo::GetAreaDistance(*unit.targetArea, *area);
            if (best < 0 || distance < best) {
                best = distance;
                nearest = area;
            }
        }
    }
    // From here on the unit aims at the threat. Since CollectThreats draws its circle around
    // targetArea, resolve_target has to run again before the next collection.
    unit.targetArea = nearest;
    return EBTStatus::Success;
}

EBTStatus AIBTUnitOutputHandler::PlanPath(AIBTContext& context) {
    AIBTAgentUnit& unit = UnitOf(context);
    CBattleLegionInfo& legion = *unit.GetLegion();
    CBattleAreaInfo* from = legion.GetAreaLink();
    if (unit.targetArea == nullptr || from == nullptr) return EBTStatus::Failure;
    CBattleInfo& battle = legion.GetBattle();
    AIPassOption option = LegionOption(battle, legion, *from, unit.targetArea->GetId(), 0);
    m_path.clear();
    // Without a path the list is left empty, never partly filled.
    if (FindAreaPath(battle, *from, *unit.targetArea, m_path, &option) < 0) m_path.clear();
    // Stored even when empty, because the entry tells ChooseStep that a path was planned. The list
    // is a member, so the pointer outlasts this call.
    StorePointer(*context.workingMemory, kPath, &m_path, SAIValue::kAreaList);
    return EBTStatus::Success;
}

EBTStatus AIBTUnitOutputHandler::ChooseStep(AIBTContext& context) {
    AIBTAgentUnit& unit = UnitOf(context);
    CBattleLegionInfo& legion = *unit.GetLegion();
    // The loop below walks m_path, a member that planning for another unit overwrites. The entry
    // in the memory shows that a path was planned for this context.
    if (context.workingMemory->Get(kPath).type != SAIValue::kPointer) return EBTStatus::Failure;
    // A legion already on its target takes its own area as the step, even if the path is empty.
    if (unit.targetArea != nullptr && unit.targetArea == legion.GetAreaLink()) {
        m_step = legion.GetAreaLink();
    } else {
        if (m_path.empty()) return EBTStatus::Failure;
        const std::vector<int> reached = ReachedThisTurn(legion);
        m_step = nullptr;
        for (CBattleAreaInfo* area : m_path) {
            // The walk ends at the first area out of reach. On a path A, B, C, D with C out of
            // reach the step is B, even if D could be reached by another way.
            if (std::find(reached.begin(), reached.end(), area->GetId()) == reached.end()) break;
            m_step = area;
        }
    }
    // If not even the first area of the path is in reach, m_step is null here and the action still
    // succeeds.
    StorePointer(*context.workingMemory, kStep, m_step, SAIValue::kArea);
    return EBTStatus::Success;
}

EBTStatus AIBTUnitOutputHandler::StandBy(AIBTContext& context) {
    CBattleLegionInfo& legion = *UnitOf(context).GetLegion();
    CBattleAreaInfo* area = legion.GetAreaLink();
    CBattleGameController* controller = ControllerOf(legion);
    if (area == nullptr || controller == nullptr) return EBTStatus::Failure;
    // Succeeds only if the controller takes the command.
    return controller->TryPushCommand(
               std::make_unique<CBattleStandbyCommand>(*controller, area, area->GetLegion()))
               ? EBTStatus::Success
               : EBTStatus::Failure;
}

void AIBTUnitOutputHandler::RecordMove(AIBTContext& context, const CBattleLegionInfo& legion,
                                       const CBattleAreaInfo& area) {
    // The maps are optional; without them a move is simply not recorded.
    if (context.influenceMaps == nullptr) return;
    const int own = legion.GetFactionId();
    context.influenceMaps->RecordChange(own, area.GetId(), GetLegionPower(legion), GetLegionReach(legion));
    if (const CBattleLegionInfo* defender = area.GetLegion(); defender != nullptr && defender != &legion) {
        const CBattleTroopInfo* troop = defender->GetActiveTroop();
        // The defender's reach is a whole-number third of its mobility: 10 gives 3 and 2 gives 0,
        // the same as for a defender without an active troop.
        context.influenceMaps->RecordChange(defender->GetFactionId(), area.GetId(), GetLegionPower(*defender),
                                            troop != nullptr ? troop->GetMobility() / 3 : 0);
    } else {
        context.influenceMaps->RecordChange(own, area.GetId(), 0, 0);
    }
}

EBTStatus AIBTUnitOutputHandler::Attack(AIBTContext& context, CBattleAreaInfo& target,
                                        const CBattleAreaInfo& recorded) {
    AIBTAgentUnit& unit = UnitOf(context);
    CBattleLegionInfo& legion = *unit.GetLegion();
    CBattleAreaInfo* source = legion.GetAreaLink();
    CBattleGameController* controller = ControllerOf(legion);
    // A target that was given up is refused before anything is weighed or counted.
    if (source == nullptr || controller == nullptr || unit.HasGivenUp(target)) return EBTStatus::Failure;
    if (!HasTheOdds(legion, target)) return EBTStatus::Failure;
    // Comes last of the checks because it changes the unit's strike record: a strike turned down
    // for poor odds must not count as one that achieved nothing.
    if (!KeepsStriking(unit, target)) return EBTStatus::Failure;
    if (!controller->TryPushCommand(std::make_unique<CBattleAttackCommand>(*controller, source, &target))) {
        return EBTStatus::Failure;
    }
    // The recorded area can differ from the one struck: AttackTarget may strike elsewhere in the
    // zone but records the strike at the task's target.
    RecordMove(context, legion, recorded);
    return EBTStatus::Success;
}

bool AIBTUnitOutputHandler::HasTheOdds(const CBattleLegionInfo& legion, const CBattleAreaInfo& target) {
    const CBattleLegionInfo* defender = target.GetLegion();
    // Only a defending legion is weighed; a building's strength plays no part in the odds.
    if (defender == nullptr || defender == &legion) return true;
    // Against a defender of power 1000 a legion of 500 may strike (1000 against 1000) and one of
    // 499 may not (998). The products are taken in 64 bits, so large powers do not overflow.
    return static_cast<int64_t>(GetLegionPower(legion)) * kOddsOwn >=
           static_cast<int64_t>(GetLegionPower(*defender)) * kOddsDefender;
}

bool AIBTUnitOutputHandler::KeepsStriking(AIBTAgentUnit& unit, const CBattleAreaInfo& target) {
    const CBattleLegionInfo* defender = target.GetLegion();
    const CBattleBuildingInfo* building = target.GetBuilding();
    // A missing legion or building counts as strength 0.
    const int legion = defender != nullptr ? defender->GetStrength() : 0;
    const int walls = building != nullptr ? building->GetStrength() : 0;
    // The legion and the building are judged apart: a strike that wears the
    // defending legion down counts although the walls barely feel it. A
    // strike is idle when each kept nineteen twentieths of its strength at
    // the strike before (it heals or the blows are too weak).
    const auto kept = [](int now, int before) { return now * 20 >= before * 19; };
    // A defender noted at 1000 counts as kept at 950, since 950 x 20 equals 1000 x 19, and no
    // longer at 949. Both parts have to be kept for an idle strike; a part that is absent both
    // times compares 0 with 0 and counts as kept. Another area than last time starts the count
    // anew.
    if (target.GetId() == unit.strikeArea && kept(legion, unit.strikeLegion) &&
        kept(walls, unit.strikeBuilding)) {
        ++unit.idleStrikes;
    } else {
        unit.idleStrikes = 0;
    }
    // Noted before the strike goes out, so the next call on the same area sees what this strike
    // has done.
    unit.strikeArea = target.GetId();
    unit.strikeLegion = legion;
    unit.strikeBuilding = walls;
    // If nothing weakens, the first call on a new area leaves the count at 0, the second makes it
    // 1 and the third makes it 2. Two strikes go out and the third is refused.
    if (unit.idleStrikes < kIdleStrikesToGiveUp) return true;
    GiveUp(unit, target);
    return false;
}

EBTStatus AIBTUnitOutputHandler::AttackTarget(AIBTContext& context) {
    AIBTAgentUnit& unit = UnitOf(context);
    CBattleAreaInfo* target = unit.targetArea;
    if (target == nullptr) return EBTStatus::Failure;
    CBattleLegionInfo& legion = *unit.GetLegion();
    CBattleAreaInfo* chosen = target;
    // A group's attack on a fortified city goes for the best place of its zone.
    const CBattleBuildingInfo* building = target->GetBuilding();
    const STerrainTypeSetting* setting = building != nullptr ? building->GetSetting() : nullptr;
    const auto& zone = target->GetCoveredAreas();
    // The emptiness test has to stand before zone.begin() is followed. An active unit, another
    // kind of building or a zone whose first area has no building strength left means that the
    // target itself is struck.
    if (!unit.active && setting != nullptr && setting->Func == 1 && !zone.empty() &&
        (*zone.begin())->GetBuilding() != nullptr && (*zone.begin())->GetBuilding()->GetStrength() > 0) {
        std::vector<CBattleAreaInfo*> attackable;
        GetAttackableAreas(legion, attackable);
        // Starts below the lowest rating, so that even an area rated 0 can be chosen.
        int best = -1;
        CRandom& random = legion.GetBattle().GetRandom();
        for (CBattleAreaInfo* area : attackable) {
            // Only attackable areas inside the zone compete. If there are none, the task's target
            // stays chosen.
            if (!zone.contains(area)) continue;
            int rating = 20;
            if (CBattleLegionInfo* defender = area->GetLegion()) {
                const CBattleTroopInfo* troop = defender->GetActiveTroop();
                // One number is drawn for each defended area of the zone, even when the defender
                // has no active troop.
                const int roll = random.Next(100);
                const bool counters = troop != nullptr && roll <= troop->GetCounterPercent();
                rating = counters && legion.GetAreaLink() != nullptr &&
                                 CanAttackArea(*defender, *legion.GetAreaLink())
                             ? 30
                             : 0;
            }
            // The later of equal areas wins: ratings of 20, 0 and 20 end with the third.
            if (rating >= best) {
                best = rating;
                chosen = area;
            }
        }
    }
    return Attack(context, *chosen, *target);
}

EBTStatus AIBTUnitOutputHandler::AttackScoredPick(AIBTContext& context, int32_t key) {
    CBattleLegionInfo& legion = *UnitOf(context).GetLegion();
    const SPQSQueryResult* result = AreaQueryResult(context, key);
    if (result == nullptr || result->selected->GetCount() == 0) return EBTStatus::Failure;
    CBattleAreaInfo* chosen = nullptr;
    const std::size_t count = result->selected->GetCount();
    // A single pick needs no score and draws no random number.
    if (count == 1) {
        chosen = *static_cast<CBattleAreaInfo* const*>(result->selected->GetItem(0));
    } else {
        // Each selected area weighs its evaluation score x 100.
        std::vector<int> weights;
        for (std::size_t i = 0; i < count; ++i) {
            const void* item = result->selected->GetItem(i);
            float score = 0.0f;
            const bool areas =
                result->generated && result->generated->GetItemType() == PQSTypeOf<CBattleAreaInfo*>();
            for (std::size_t g = 0; areas && g < result->generated->GetCount(); ++g) {
                // Scores belong to the generated areas, not to the selected ones. Each selected
                // area is therefore looked up by its pointer, and its place among the generated
                // ones is also its place in the results. An area without a match keeps the score
                // 0.
                if (*static_cast<CBattleAreaInfo* const*>(result->generated->GetItem(g)) ==
                        *static_cast<CBattleAreaInfo* const*>(item) &&
                    g < result->results.GetCount()) {
                    score = result->results.GetItems()[g].score;
                    break;
                }
            }
            // The cast cuts off the fraction: 0.756 weighs 75, and a score between 0 and 0.01
            // weighs nothing.
            weights.push_back(static_cast<int>(score * 100.0f));
        }
        const int pick = legion.GetBattle().GetRandom().PickWeighted(weights);
        // An index outside the selection means that no area was drawn.
        if (pick < 0 || pick >= static_cast<int>(count)) return EBTStatus::Failure;
        chosen =
            *static_cast<CBattleAreaInfo* const*>(result->selected->GetItem(static_cast<std::size_t>(pick)));
    }
    // The legion's own area is never struck, even if the query picked it.
    if (chosen == nullptr || chosen == legion.GetAreaLink()) return EBTStatus::Failure;
    // Struck and recorded area are the same here, unlike in AttackTarget.
    return Attack(context, *chosen, *chosen);
}

EBTStatus AIBTUnitOutputHandler::CastAtBest(AIBTContext& context) {
    CBattleLegionInfo& legion = *UnitOf(context).GetLegion();
    CBattleAreaInfo* target = FirstQueryArea(context, kSkillDestinations);
    CBattleAreaInfo* source = legion.GetAreaLink();
    CBattleGameController* controller = ControllerOf(legion);
    // A cast does not pass through Attack: neither the odds nor the idle strikes are looked at,
    // and nothing goes into the influence maps.
    if (target == nullptr || source == nullptr || controller == nullptr) return EBTStatus::Failure;
    return controller->TryPushCommand(
               std::make_unique<CBattleCastSkillCommand>(*controller, source, target, 0))
               ? EBTStatus::Success
               : EBTStatus::Failure;
}
