#include "agent/AIBTFactionOutputHandler.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "agent/AIBTAgent.h"
#include "agent/AIBTContext.h"
#include "agent/AIBTFactionInputHandler.h"
#include "command/BattleTurnCommands.h"
#include "controller/CBattleGameController.h"
#include "data/MapTables.h"
#include "influence/AIInfluenceMaps.h"
#include "influence/AILegionQuantities.h"
#include "model/CBattleAreaInfo.h"
#include "model/CBattleBuildingInfo.h"
#include "model/CBattleFactionInfo.h"
#include "model/CBattleGridInfo.h"
#include "model/CBattleInfo.h"
#include "model/CBattleLegionInfo.h"

namespace {

constexpr int32_t kKindDefault = 1;
constexpr int32_t kKindTakeArea = 2;
constexpr int32_t kKindHoldArea = 3;
constexpr int32_t kKindDefeatFaction = 4;
constexpr int32_t kGroupCommitted = 3;
constexpr int32_t kUnitPowers = 29;

AIBTAgentFaction& AgentOf(AIBTContext& context) {
    return static_cast<AIBTAgentFaction&>(*static_cast<AIBTAgent*>(context.agent));
}

float Preference(const AIBTAgentFaction& agent, int32_t key) { return AIBTFactionInputHandler::Preference(agent, key); }

// The integer length of the map's diagonal, in cells.
float MapDiagonal(const CBattleInfo& battle) {
    const SMapSetting* map = battle.GetMapSetting();
    if (map == nullptr) return 1.0f;
    const double cols = map->GridCols;
    const double rows = map->GridRows;
    return std::max(1.0f, static_cast<float>(std::floor(std::sqrt(cols * cols + rows * rows))));
}

// 1 at distance 0 falling to 0 at the map's diagonal.
float Near(const CBattleAreaInfo* a, const CBattleAreaInfo* b, float diagonal) {
    if (a == nullptr || b == nullptr) return 0.0f;
    const float x = static_cast<float>(CBattleAreaInfo::GetAreaDistance(*a, *b)) / diagonal - 1.0f;
    return std::clamp(x * x * x * x, 0.0f, 1.0f);
}

float UnitPowerTotal(AIBTContext& context) {
    return context.inputHandler != nullptr ? context.inputHandler->GetValue(2, kUnitPowers, context) : 0.0f;
}

const AIBTFactionInputHandler* InputsOf(const AIBTContext& context) {
    return dynamic_cast<const AIBTFactionInputHandler*>(context.inputHandler);
}

bool InPlay(const AIBTAgentUnit& unit) {
    const CBattleLegionInfo* legion = unit.GetLegion();
    return legion != nullptr && legion->GetAreaLink() != nullptr && legion->GetAreaLink()->GetStatus() == 0;
}

CBattleGameController* ControllerOf(const CBattleFactionInfo& faction) {
    return dynamic_cast<CBattleGameController*>(&faction.GetBattle().GetHost());
}

}  // namespace

EBTStatus AIBTFactionOutputHandler::Execute(int32_t code, BTContext& context) {
    auto& ai = static_cast<AIBTContext&>(context);
    auto* agent = dynamic_cast<AIBTAgentFaction*>(static_cast<AIBTAgent*>(ai.agent));
    if (agent == nullptr || agent->GetFaction() == nullptr) return EBTStatus::Failure;
    switch (code) {
        case 0:
            PlanGoals(ai);
            return EBTStatus::Success;
        case 1:
            AssignUnits(ai);
            return EBTStatus::Success;
        case 2:
            return RunGroups(ai);
        case 3:
            ResetGroups(*agent);
            return EBTStatus::Success;
        case 4:
            UpdateTargetFaction(ai);
            return EBTStatus::Success;
        case 5:
            return EndTurn(ai);
        default:
            // The economic, province, tactic and general actions wait for their commands.
            return EBTStatus::Failure;
    }
}

CBattleFactionInfo* AIBTFactionOutputHandler::GetTargetFaction(const CBattleFactionInfo& faction) {
    if (faction.IsVassal() && faction.GetSlaveOrder() == 2) {
        if (CBattleFactionInfo* ordered = faction.GetSlaveTargetFaction()) return ordered;
    }
    return faction.GetTargetFaction();
}

int AIBTFactionOutputHandler::GetFactionLegionPower(const CBattleFactionInfo& faction) {
    std::vector<CBattleLegionInfo*> legions;
    faction.GetLegions(&legions);
    int total = 0;
    for (const CBattleLegionInfo* legion : legions) total += GetLegionPower(*legion);
    return total;
}

CBattleAreaInfo* AIBTFactionOutputHandler::GetFactionCentralArea(const CBattleFactionInfo& faction) const {
    long columns = 0;
    long rows = 0;
    long count = 0;
    for (const CBattleAreaInfo* area : m_primaryAreas) {
        if (area->GetStatus() != 0 || area->GetFactionId() != faction.GetId()) continue;
        const CBattleGridInfo* cell = area->GetFirstCell();
        if (cell == nullptr) continue;
        columns += cell->GetColumn();
        rows += cell->GetRow();
        ++count;
    }
    const int column = count > 0 ? static_cast<int>(columns / count) : 0;
    const int row = count > 0 ? static_cast<int>(rows / count) : 0;
    const CBattleGridInfo* cell = faction.GetBattle().GetGridAt(column, row);
    return cell != nullptr ? cell->GetArea() : nullptr;
}

float AIBTFactionOutputHandler::GetGroupPower(AIBTContext& context, const AIBTAgentGroup& group) const {
    const AIBTFactionInputHandler* inputs = InputsOf(context);
    if (inputs == nullptr) return 0.0f;
    const AIBTAgentFaction& agent = AgentOf(context);
    float total = 0.0f;
    for (const auto& [unit, power] : inputs->GetUnitPowers()) {
        if (agent.FindMembership(unit) == &group) total += power;
    }
    return total;
}

void AIBTFactionOutputHandler::PlanGoals(AIBTContext& context) {
    AIBTAgentFaction& agent = AgentOf(context);
    CBattleFactionInfo& faction = *agent.GetFaction();
    const CBattleInfo& battle = faction.GetBattle();
    const float diagonal = MapDiagonal(battle);
    agent.goals.clear();
    CBattleAreaInfo* centre = GetFactionCentralArea(faction);

    // The cities next to the faction's land.
    std::set<const CBattleAreaInfo*> borderCities;
    std::vector<CBattleAreaInfo*> own;
    faction.GetAreas(own);
    for (const CBattleAreaInfo* area : own) {
        CBattleAreaInfo::TAreaList neighbours;
        area->GetNeighborAreasCached(neighbours);
        for (const CBattleAreaInfo* next : neighbours) {
            if (next == nullptr || next->GetStatus() != 0 || next->GetFactionId() == faction.GetId()) continue;
            if (const CBattleAreaInfo* city = next->GetCityArea()) borderCities.insert(city);
        }
    }

    if (agent.HasActiveUnitInStatusZeroArea()) agent.goals.push_back({99999.0f, kKindDefault, 0});
    const CBattleFactionInfo* target = GetTargetFaction(faction);
    for (const CBattleAreaInfo* area : m_primaryAreas) {
        if (area->GetStatus() != 0) continue;
        const CBattleFactionInfo* owner = area->GetFaction();
        const bool hostile = owner != nullptr && owner != &faction && faction.IsEnemyOf(*owner);
        if (battle.GetGameMode() == 4 && hostile && area->GetLegion() == nullptr) continue;
        const float influence = context.influenceMaps != nullptr
                                    ? std::clamp(static_cast<float>(context.influenceMaps->GetEnemyInfluence(
                                                     faction.GetId(), area->GetId())) /
                                                     1000.0f,
                                                 0.0f, 1.0f)
                                    : 0.0f;
        const CBattleBuildingInfo* building = area->GetBuilding();
        const float strength = building != nullptr ? std::clamp(building->GetStrengthRatio(), 0.0f, 1.0f) : 0.0f;
        float score = 0.0f;
        int32_t kind = 0;
        if (owner == &faction) {
            kind = kKindHoldArea;
            score = 5.0f + 200.0f * influence + 100.0f * (1.0f - strength);
        } else if (hostile) {
            kind = kKindTakeArea;
            score = 5.0f + 50.0f * Near(centre, area, diagonal);
            if (borderCities.contains(area)) score += 20.0f;
            score += 20.0f * (1.0f - influence) + 30.0f * (1.0f - strength);
            if (agent.GetProfile() != nullptr) {
                score *= Preference(agent, 5);
                if (owner == target) score *= Preference(agent, 4);
            }
        }
        if (kind != 0 && score > 0.0f) agent.goals.push_back({score, kind, area->GetId()});
    }
    std::vector<CBattleFactionInfo*> factions;
    battle.GetFactions(factions);
    std::sort(factions.begin(), factions.end(),
              [](const CBattleFactionInfo* a, const CBattleFactionInfo* b) { return a->GetId() < b->GetId(); });
    for (const CBattleFactionInfo* other : factions) {
        if (other == &faction || !faction.IsEnemyOf(*other) || other->GetLegions(nullptr) < 1) continue;
        float score = 10.0f;
        if (agent.GetProfile() != nullptr) {
            score = 10.0f * Preference(agent, 5);
            if (other == target) score *= Preference(agent, 4);
        }
        if (score > 0.0f) agent.goals.push_back({score, kKindDefeatFaction, other->GetId()});
    }
    std::sort(agent.goals.begin(), agent.goals.end(),
              [](const SAIGoal& a, const SAIGoal& b) { return a.score > b.score; });
    SizeGoals(context);
    ReconcileGroups(agent);
    AssignUnits(context);
}

void AIBTFactionOutputHandler::SizeGoals(AIBTContext& context) {
    AIBTAgentFaction& agent = AgentOf(context);
    const CBattleFactionInfo& faction = *agent.GetFaction();
    const CBattleInfo& battle = faction.GetBattle();
    agent.demands.clear();
    const float available = UnitPowerTotal(context);
    float sum = 0.0f;
    size_t kept = 0;
    for (const SAIGoal& goal : agent.goals) {
        float demand = 1.0f;
        if (goal.kind == kKindDefeatFaction) {
            const CBattleFactionInfo* other = battle.GetFaction(goal.target);
            demand = static_cast<float>(other != nullptr ? GetFactionLegionPower(*other) : 0) + 1.0f;
        } else if (goal.kind == kKindHoldArea || goal.kind == kKindTakeArea) {
            const CBattleAreaInfo* area = battle.GetArea(goal.target);
            const float influence =
                context.influenceMaps != nullptr
                    ? static_cast<float>(context.influenceMaps->GetEnemyInfluence(faction.GetId(), goal.target))
                    : 0.0f;
            const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
            if (goal.kind == kKindHoldArea) {
                float threat = influence;
                if (building != nullptr) {
                    const float over = (2.0f - building->GetStrengthRatio()) * threat +
                                       static_cast<float>(building->GetMaxStrength() - building->GetStrength());
                    threat += std::max(over, 0.0f);
                }
                demand = threat + 1.0f;
            } else {
                demand = 2.0f * influence + 1.0f;
                if (building != nullptr) demand += 2.0f * static_cast<float>(building->GetStrength());
            }
        }
        if (agent.GetProfile() != nullptr) {
            const float share = Preference(agent, 6);
            demand = share > 0.001f ? demand / share : demand * 1000.0f;
        }
        agent.demands.push_back({demand, {goal.kind, goal.target}});
        sum += demand;
        ++kept;
        if (sum > available) break;
    }
    agent.goals.resize(kept);
}

void AIBTFactionOutputHandler::ReconcileGroups(AIBTAgentFaction& agent) {
    const auto isGoal = [&agent](const SAIGroupKey& key) {
        return std::any_of(agent.goals.begin(), agent.goals.end(),
                           [&key](const SAIGoal& goal) { return goal.kind == key.kind && goal.target == key.target; });
    };
    std::vector<AIBTAgentGroup*> released;
    for (const auto& group : agent.GetGroups()) {
        if (group->state != kGroupCommitted || !isGoal(group->key)) released.push_back(group.get());
    }
    for (AIBTAgentGroup* group : released) agent.ReleaseGroupAgent(group);
    for (const SAIGoal& goal : agent.goals) {
        const SAIGroupKey key{goal.kind, goal.target};
        const bool served = std::any_of(agent.GetGroups().begin(), agent.GetGroups().end(),
                                        [&key](const auto& group) { return group->key == key; });
        if (!served) agent.AcquireGroupAgent(key);
    }
}

void AIBTFactionOutputHandler::FillDefaultGroup(AIBTAgentFaction& agent) {
    AIBTAgentGroup* group = nullptr;
    for (const auto& candidate : agent.GetGroups()) {
        if (candidate->key == AIBTAgentFaction::kDefaultGroup) {
            group = candidate.get();
            break;
        }
    }
    if (group == nullptr) group = agent.AcquireGroupAgent(AIBTAgentFaction::kDefaultGroup);
    for (const auto& unit : agent.GetUnits()) {
        if (unit->active && InPlay(*unit)) agent.AssignUnit(unit.get(), group);
    }
}

void AIBTFactionOutputHandler::AssignUnits(AIBTContext& context) {
    AIBTAgentFaction& agent = AgentOf(context);
    if (agent.HasActiveUnitInStatusZeroArea()) FillDefaultGroup(agent);
    SupplyGroups(context);
}

void AIBTFactionOutputHandler::SupplyGroups(AIBTContext& context) {
    AIBTAgentFaction& agent = AgentOf(context);
    const CBattleInfo& battle = agent.GetFaction()->GetBattle();
    const float diagonal = MapDiagonal(battle);
    float sum = 0.0f;
    for (const SAIGoalDemand& demand : agent.demands) sum += demand.demand;
    const float available = UnitPowerTotal(context);
    const AIBTFactionInputHandler* inputs = InputsOf(context);
    if (inputs == nullptr) return;
    AIBTFactionInputHandler::TUnitPowers powers = inputs->GetUnitPowers();
    std::sort(powers.begin(), powers.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // Shares: a ratio of a zero total counts as fully met on neither side.
    const auto share = [](float part, float whole) { return whole != 0.0f ? part / whole : (part > 0.0f ? 1e30f : 0.0f); };

    for (const SAIGoalDemand& demand : agent.demands) {
        if (demand.goal.kind == kKindDefault) continue;
        AIBTAgentGroup* group = nullptr;
        for (const auto& candidate : agent.GetGroups()) {
            if (candidate->key == demand.goal) group = candidate.get();
        }
        if (group == nullptr) continue;
        const float wanted = share(demand.demand, sum);
        if (wanted <= share(GetGroupPower(context, *group), available)) continue;
        const CBattleAreaInfo* goalArea = demand.goal.kind == kKindTakeArea || demand.goal.kind == kKindHoldArea
                                              ? battle.GetArea(demand.goal.target)
                                              : nullptr;
        std::vector<std::pair<AIBTAgentUnit*, float>> candidates;
        for (const auto& [unit, power] : powers) {
            if (!InPlay(*unit) || agent.FindMembership(unit) != nullptr) continue;
            float score = 0.0f;
            if (goalArea != nullptr) {
                score = 40.0f * Near(unit->GetLegion()->GetAreaLink(), goalArea, diagonal);
            } else if (demand.goal.kind == kKindDefeatFaction) {
                score = 10.0f;
            }
            candidates.emplace_back(unit, score);
        }
        std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        while (!candidates.empty() && !(wanted < share(GetGroupPower(context, *group), available))) {
            agent.AssignUnit(candidates.back().first, group);
            candidates.pop_back();
        }
    }
}

EBTStatus AIBTFactionOutputHandler::RunGroups(AIBTContext& context) {
    AIBTAgentFaction& agent = AgentOf(context);
    for (const auto& group : agent.GetGroups()) {
        if (group->finished) continue;
        AIBTContext child;
        child.agent = group.get();
        child.inputHandler = group->GetInputHandler();
        child.outputHandler = group->GetOutputHandler();
        child.allocations = context.allocations;
        child.workingMemory = &group->GetWorkingMemory();
        child.blackboard = &group->GetBlackboard();
        child.influenceMaps = context.influenceMaps;
        child.parent = &context;
        const EBTStatus status = BTAgent::Tick(group.get(), child);
        if (status != EBTStatus::Success && status != EBTStatus::Running) group->finished = true;
        return EBTStatus::Running;
    }
    return EBTStatus::Success;
}

void AIBTFactionOutputHandler::ResetGroups(AIBTAgentFaction& agent) {
    for (const auto& group : agent.GetGroups()) {
        group->finished = false;
        for (AIBTAgentUnit* member : group->members) {
            member->done = false;
            member->taskState = AIBTAgentUnit::kTaskNew;
        }
    }
}

void AIBTFactionOutputHandler::UpdateTargetFaction(AIBTContext& context) {
    AIBTAgentFaction& agent = AgentOf(context);
    CBattleFactionInfo& faction = *agent.GetFaction();
    const CBattleInfo& battle = faction.GetBattle();
    if (m_primaryAreas.empty()) {
        battle.FilterAreas([](const CBattleAreaInfo& area) { return area.IsPrimary(); }, &m_primaryAreas);
    }
    const CBattleFactionInfo* current = GetTargetFaction(faction);
    if (current != nullptr && !current->IsFailed() && faction.IsEnemyOf(*current)) return;

    const float diagonal = MapDiagonal(battle);
    const CBattleAreaInfo* centre = GetFactionCentralArea(faction);
    const float expected = Preference(agent, 3) * UnitPowerTotal(context);
    std::vector<CBattleFactionInfo*> factions;
    battle.GetFactions(factions);
    std::sort(factions.begin(), factions.end(),
              [](const CBattleFactionInfo* a, const CBattleFactionInfo* b) { return a->GetId() < b->GetId(); });
    const CBattleFactionInfo* best = nullptr;
    float bestScore = 0.0f;
    for (const CBattleFactionInfo* other : factions) {
        if (other == &faction || !faction.IsEnemyOf(*other)) continue;
        const CBattleAreaInfo* theirs = GetFactionCentralArea(*other);
        float closeness = 0.0f;
        if (centre != nullptr && theirs != nullptr) {
            closeness = std::clamp(
                1.0f - static_cast<float>(CBattleAreaInfo::GetAreaDistance(*centre, *theirs)) / diagonal, 0.0f, 1.0f);
        }
        const float power = static_cast<float>(GetFactionLegionPower(*other));
        const float match =
            expected > 0.0f ? std::clamp(1.0f - std::fabs(power - expected) / expected, 0.0f, 1.0f) : 1.0f;
        float score = 50.0f * closeness + 50.0f * match;
        if (battle.GetGameMode() == 1 && other->IsPlayer()) score *= 1.25f;
        if (score > bestScore) {
            bestScore = score;
            best = other;
        }
    }
    faction.SetTargetFactionId(best != nullptr ? best->GetId() : 0);
}

EBTStatus AIBTFactionOutputHandler::EndTurn(AIBTContext& context) {
    CBattleGameController* controller = ControllerOf(*AgentOf(context).GetFaction());
    if (controller == nullptr) return EBTStatus::Failure;
    return controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*controller)) ? EBTStatus::Success
                                                                                             : EBTStatus::Failure;
}
