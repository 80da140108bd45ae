/*
 * Carries out the action codes of a faction agent's behaviour tree: Execute looks the code up in
 * the kActions table and runs its row. Planning scores goals, sizes them against the faction's
 * unit power, matches groups to the goals that remain and hands units to those groups, which are
 * then ticked one at a time. Economy actions draw a candidate area from a list the input handler
 * keeps, push a battle command through the game controller and book its cost on a budget node.
 * Goals, demands and groups live on the agent, while the primary areas are cached in the handler.
 * UpdateTargetFaction fills that cache, so it has to run before planning or province actions can
 * find areas.
 */
#include "agent/AIBTFactionOutputHandler.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "agent/AIBTAgent.h"
#include "agent/AIBTBuildingRules.h"
#include "agent/AIBTCodeTable.h"
#include "agent/AIBTContext.h"
#include "agent/AIBTFactionInputHandler.h"
#include "agent/AIBTValues.h"
#include "allocation/AIAllocations.h"
#include "command/BattleBuildingCommands.h"
#include "command/BattleGeneralCommands.h"
#include "command/BattleLegionCommands.h"
#include "command/BattleStateCommands.h"
#include "command/BattleTurnCommands.h"
#include "controller/CBattleGameController.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "influence/AIInfluenceMaps.h"
#include "influence/AILegionQuantities.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "pqs/PQSType.h"
#include "pqs/SPQSQueryResult.h"
#include "util/CRandom.h"

using aibt::ChildContext;
using aibt::MapDiagonal;
using aibt::Near;

namespace {

using aigoal::kDefault;
using aigoal::kDefeatFaction;
using aigoal::kHoldArea;
using aigoal::kTakeArea;
// The state a group must have to survive ReconcileGroups; a group in another state is released
// even when its goal is still wanted.
constexpr int32_t kGroupCommitted = 3;
// Read with category 2, like the candidate lists, but its value is used as a total and not as a
// list number.
constexpr int32_t kUnitPowers = 29;

// The casts are unchecked. Execute has already proved with a dynamic_cast that the agent is a
// faction agent with a faction, so this is valid only on paths that start there.
AIBTAgentFaction& AgentOf(AIBTContext& context) {
    return static_cast<AIBTAgentFaction&>(*static_cast<AIBTAgent*>(context.agent));
}

// Leaves the default for a missing key at 1, so a preference the profile does not hold leaves a
// product unchanged.
float Preference(const AIBTAgentFaction& agent, int32_t key) {
    return AIBTFactionInputHandler::Preference(agent, key);
}

// Own strength as planning sees it. Without an input handler it is 0, which makes SizeGoals stop
// after its first goal, since every demand there is meant to be compared with this total.
float UnitPowerTotal(AIBTContext& context) {
    return context.inputHandler != nullptr ? context.inputHandler->GetValue(2, kUnitPowers, context) : 0.0f;
}

// Gives access to the collected lists, which the general handler interface does not offer. The
// result is null for a missing handler and for one of another type, so callers have to test it.
const AIBTFactionInputHandler* InputsOf(const AIBTContext& context) {
    return dynamic_cast<const AIBTFactionInputHandler*>(context.inputHandler);
}

// A unit counts only while its legion exists and stands on an area of status 0; the other links
// are tested first because each may be null.
bool InPlay(const AIBTAgentUnit& unit) {
    const CBattleLegionInfo* legion = unit.GetLegion();
    return legion != nullptr && legion->GetAreaLink() != nullptr && legion->GetAreaLink()->GetStatus() == 0;
}

// Null when the battle's host is not a game controller. The actions that push commands turn that
// into Failure.
CBattleGameController* ControllerOf(const CBattleFactionInfo& faction) {
    return dynamic_cast<CBattleGameController*>(&faction.GetBattle().GetHost());
}

// Sits between the last upgrade list, 21, and the first recruit list, 23.
constexpr int kTowerList = 22;
// The host facility types of each recruit kind, in the order they decide.
const std::vector<int> kRecruitHosts[] = {{10, 21}, {22}, {15}, {23}, {24}, {25}};

// The candidate list that holds the upgrades of a facility type; 0 none.
int UpgradeList(int type) {
    // The position in this table fixes the list number: type 10 is at index 0 and gives list 1,
    // type 34 is at index 10 and gives list 11. Reordering the entries would make upgrades read
    // another type's candidates.
    static constexpr int kTypes[] = {10, 18, 17, 13, 14, 16, 15, 30, 31, 33, 34};
    for (int i = 0; i < 11; ++i) {
        if (kTypes[i] == type) return i + 1;
    }
    // Types 31 and 32 share one list: 31 is at index 8 of the table, which also gives 9.
    if (type == 32) return 9;
    // Barracks types 21..25 map to lists 17..21, leaving 12..16 to the build candidates. The 0
    // returned for other types is refused by ReadList.
    if (type >= 21 && type <= 25) return type - 4;
    return 0;
}

// The query result under the key whose items are of the type; null otherwise.
template <class T>
const SPQSQueryResult* QueryResult(AIBTContext& context, int32_t key) {
    // The stored pointer carries no item type of its own, so the type of the selected items is
    // compared with T before the result is handed out. PlaceGeneral relies on that check when it
    // casts an item back to an area or legion pointer.
    const auto* result =
        static_cast<const SPQSQueryResult*>(context.workingMemory->GetPointer(key, SAIValue::kQueryResult));
    if (result == nullptr || !result->selected || result->selected->GetItemType() != PQSTypeOf<T>())
        return nullptr;
    return result;
}

}  // namespace

// Each action of a faction's tree; an upgrade, build or recruit names its
// facility type or recruit kind and the budget node it spends from.
const AIBTFactionOutputHandler::SActionRow AIBTFactionOutputHandler::kActions[] = {
    {0, "plan_goals",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         // Success only says that planning ran; it is returned even when no goal came out of it.
         self.PlanGoals(context);
         return EBTStatus::Success;
     }},
    {1, "assign_units",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         self.AssignUnits(context);
         return EBTStatus::Success;
     }},
    {2, "run_groups",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) { return self.RunGroups(context); }},
    {3, "reset_groups",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         self.ResetGroups(AgentOf(context));
         return EBTStatus::Success;
     }},
    {4, "update_target_faction",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         self.UpdateTargetFaction(context);
         return EBTStatus::Success;
     }},
    {5, "end_turn",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) { return self.EndTurn(context); }},
    {30, "upgrade_city",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         // The type selects the candidate list, here list 1, and the node name is where the cost
         // is booked.
         return self.UpgradeFacility(context, 10, "gold_upgrade_citysize");
     }},
    {31, "upgrade_market",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         return self.UpgradeFacility(context, 18, "gold_upgrade_citymarket");
     }},
    {32, "upgrade_lumberyard",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         return self.UpgradeFacility(context, 16, "gold_upgrade_citylumberyard");
     }},
    {33, "upgrade_town",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         return self.UpgradeFacility(context, 30, "gold_upgrade_town");
     }},
    {34, "upgrade_mine",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         return self.UpgradeFacility(context, 31, "gold_upgrade_mine");
     }},
    {35, "upgrade_city_for_food",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         // Draws from the same candidates as upgrade_city, list 1, but books the cost on a food
         // node, so the two actions use up different budgets.
         return self.UpgradeFacility(context, 10, "food_upgrade_citysize");
     }},
    {36, "upgrade_barn",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         return self.UpgradeFacility(context, 17, "food_upgrade_citybarn");
     }},
    {37, "upgrade_town_for_food",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         return self.UpgradeFacility(context, 30, "food_upgrade_town");
     }},
    {38, "upgrade_farm",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         return self.UpgradeFacility(context, 33, "food_upgrade_farm");
     }},
    {39, "upgrade_port",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         return self.UpgradeFacility(context, 34, "food_upgrade_port");
     }},
    {40, "upgrade_school",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         return self.UpgradeFacility(context, 13, "tech_upgrade_cityschool");
     }},
    {41, "build_infantry_barracks",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         // Building type 21 reads list 12, while upgrading the same type reads list 17.
         return self.BuildBarracks(context, 21, "arm_build_infantry");
     }},
    {42, "build_cavalry_barracks",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         return self.BuildBarracks(context, 22, "arm_build_cavalry");
     }},
    {43, "build_archer_barracks",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         return self.BuildBarracks(context, 23, "arm_build_archer");
     }},
    {44, "build_musketeer_barracks",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         return self.BuildBarracks(context, 24, "arm_build_musketeer");
     }},
    {45, "build_artillery_barracks",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         return self.BuildBarracks(context, 25, "arm_build_artillery");
     }},
    {46, "upgrade_barracks",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         return self.UpgradeFacility(context, 21, "arm_upgrade_infantry");
     }},
    {47, "upgrade_cavalry_barracks",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) {
         return self.UpgradeFacility(context, 22, "arm_upgrade_cavalry");
     }},
    {48, "upgrade_archer_barracks",
     [](AIBTFactionOutputHandler& self,
        AIBTContext& context) { return self.UpgradeFacility(context, 23, "arm_upgrade_archer"); }},
    {49, "upgrade_musketeer_barracks",
     [](AIBTFactionOutputHandler& self,
        AIBTContext& context) { return self.UpgradeFacility(context, 24, "arm_upgrade_musketeer"); }},
    {50, "upgrade_artillery_barracks",
     [](AIBTFactionOutputHandler& self,
        AIBTContext& context) { return self.UpgradeFacility(context, 25, "arm_upgrade_artillery"); }},
    {51, "upgrade_shipyard",
     [](AIBTFactionOutputHandler& self,
        AIBTContext& context) { return self.UpgradeFacility(context, 15, "arm_upgrade_cityshipyard"); }},
    {52, "upgrade_city_for_defence",
     [](AIBTFactionOutputHandler& self,
        AIBTContext& context) { return self.UpgradeFacility(context, 10, "def_upgrade_citysize"); }},
    {53, "build_tower",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) { return self.BuildTower(context); }},
    {54, "upgrade_temple",
     [](AIBTFactionOutputHandler& self,
        AIBTContext& context) { return self.UpgradeFacility(context, 14, "def_upgrade_citytemple"); }},
    {55, "recruit_infantry",
     [](AIBTFactionOutputHandler& self,
        AIBTContext& context) { return self.RecruitLegion(context, 1, "recruit_unit_infantry"); }},
    {56, "recruit_cavalry",
     [](AIBTFactionOutputHandler& self,
        AIBTContext& context) { return self.RecruitLegion(context, 2, "recruit_unit_cavalry"); }},
    {57, "recruit_navy",
     [](AIBTFactionOutputHandler& self,
        AIBTContext& context) { return self.RecruitLegion(context, 3, "recruit_unit_navy"); }},
    {58, "recruit_archers",
     [](AIBTFactionOutputHandler& self,
        AIBTContext& context) { return self.RecruitLegion(context, 4, "recruit_unit_archer"); }},
    {59, "recruit_musketeers",
     [](AIBTFactionOutputHandler& self,
        AIBTContext& context) { return self.RecruitLegion(context, 5, "recruit_unit_musketeer"); }},
    {60, "recruit_artillery",
     [](AIBTFactionOutputHandler& self,
        AIBTContext& context) { return self.RecruitLegion(context, 6, "recruit_unit_artillery"); }},
    {61, "manage_province",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) { return self.ManageProvince(context); }},
    {62, "apply_tactic",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) { return self.ApplyTactic(context); }},
    {63, "assign_general",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) { return self.PlaceGeneral(context, false); }},
    {64, "join_general",
     [](AIBTFactionOutputHandler& self, AIBTContext& context) { return self.PlaceGeneral(context, true); }},
};

// Names come from the same table that Execute searches, so a code and its name are changed in one
// place.
const char* AIBTFactionOutputHandler::ActionName(int32_t code) { return CodeName(kActions, code); }

// Entry point for every action. A missing agent, an agent that is not a faction agent, one without
// a faction and an unknown code all give Failure. The context must really be an AIBTContext, as
// that cast is not checked.
EBTStatus AIBTFactionOutputHandler::Execute(int32_t code, BTContext& context) {
    auto& ai = static_cast<AIBTContext&>(context);
    auto* agent = dynamic_cast<AIBTAgentFaction*>(static_cast<AIBTAgent*>(ai.agent));
    if (agent == nullptr || agent->GetFaction() == nullptr) return EBTStatus::Failure;
    const SActionRow* row = FindCodeRow(kActions, code);
    return row != nullptr ? row->run(*this, ai) : EBTStatus::Failure;
}

// A vassal under slave order 2 follows the target it was given, ahead of its own choice. If no
// such target is set, the faction's own target applies, and that may be null.
CBattleFactionInfo* AIBTFactionOutputHandler::GetTargetFaction(const CBattleFactionInfo& faction) {
    if (faction.IsVassal() && faction.GetSlaveOrder() == 2) {
        if (CBattleFactionInfo* ordered = faction.GetSlaveTargetFaction()) return ordered;
    }
    return faction.GetTargetFaction();
}

// Sums all legions the faction reports, without the status 0 test that InPlay makes for units. A
// faction with no legions gives 0.
int AIBTFactionOutputHandler::GetFactionLegionPower(const CBattleFactionInfo& faction) {
    std::vector<CBattleLegionInfo*> legions;
    faction.GetLegions(&legions);
    int total = 0;
    for (const CBattleLegionInfo* legion : legions) total += GetLegionPower(*legion);
    return total;
}

// Averages the column and row of the first cell of each primary area the faction holds, then
// returns the area at that point. Division drops the fraction: cells (2,4) and (5,9) give (3,6).
// The area found there may belong to someone else. With no primary area held the point is (0,0),
// and the result is null if the cell does not exist.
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

// Adds up the collected power of the units that are members of this group now. Nothing is cached,
// so a unit assigned a moment ago already counts; the filling loop in SupplyGroups depends on that
// to know when to stop.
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

// Rebuilds the goal list from nothing, then runs sizing, group matching and unit assignment in
// that order. Hold goals come from own primary areas, take goals from enemy ones and defeat goals
// from enemy factions with legions. With no cached primary areas only default and defeat goals can
// arise.
void AIBTFactionOutputHandler::PlanGoals(AIBTContext& context) {
    AIBTAgentFaction& agent = AgentOf(context);
    CBattleFactionInfo& faction = *agent.GetFaction();
    const CBattleInfo& battle = faction.GetBattle();
    const float diagonal = MapDiagonal(battle);
    agent.goals.clear();
    CBattleAreaInfo* centre = GetFactionCentralArea(faction);

    // The cities next to the faction's land.
    std::set<const CBattleAreaInfo*> borderCities;
    // Walks every area the faction owns and collects the city areas of neighbours it does not own.
    // Ownership by an enemy is not tested here; the scoring loop looks into this set only for
    // hostile areas.
    std::vector<CBattleAreaInfo*> own;
    faction.GetAreas(own);
    for (const CBattleAreaInfo* area : own) {
        CBattleAreaInfo::TAreaList neighbours;
        area->GetNeighborAreasCached(neighbours);
        for (const CBattleAreaInfo* next : neighbours) {
            // Own neighbours are left out, so cities inside the faction's land do not count as
            // border cities unless a foreign area next to it belongs to them.
            if (next == nullptr || next->GetStatus() != 0 || next->GetFactionId() == faction.GetId())
                continue;
            if (const CBattleAreaInfo* city = next->GetCityArea()) borderCities.insert(city);
        }
    }

    // The score puts this goal far above the ordinary ones, where a hold goal reaches at most 305,
    // so the sort places it first and the cut in SizeGoals keeps it.
    if (agent.HasActiveUnitInStatusZeroArea()) agent.goals.push_back({99999.0f, kDefault, 0});
    const CBattleFactionInfo* target = GetTargetFaction(faction);
    for (const CBattleAreaInfo* area : m_primaryAreas) {
        if (area->GetStatus() != 0) continue;
        const CBattleFactionInfo* owner = area->GetFaction();
        const bool hostile = owner != nullptr && owner != &faction && faction.IsEnemyOf(*owner);
        // In Rogue mode an enemy area is a goal only while a legion stands on it.
        if (battle.GetMode() == EGameMode::kRogue && hostile && area->GetLegion() == nullptr) continue;
        // Enemy influence is scaled so that 1000 or more counts as 1; 250 gives 0.25. Without
        // influence maps it is 0, which lowers hold scores and raises take scores.
        const float influence = context.influenceMaps != nullptr
                                    ? std::clamp(static_cast<float>(context.influenceMaps->GetEnemyInfluence(
                                                     faction.GetId(), area->GetId())) /
                                                     1000.0f,
                                                 0.0f, 1.0f)
                                    : 0.0f;
        const CBattleBuildingInfo* building = area->GetBuilding();
        // An area without a building counts as strength 0, so it gets the full bonus for weakness:
        // 100 points when holding, 30 when taking.
        const float strength =
            building != nullptr ? std::clamp(building->GetStrengthRatio(), 0.0f, 1.0f) : 0.0f;
        float score = 0.0f;
        int32_t kind = 0;
        if (owner == &faction) {
            kind = kHoldArea;
            // Danger and damage raise the need to defend. Influence 0.25 and strength 0.8 give 5 +
            // 50 + 20 = 75.
            score = 5.0f + 200.0f * influence + 100.0f * (1.0f - strength);
        } else if (hostile) {
            kind = kTakeArea;
            // Nearness to the faction's centre, a shared border, low enemy influence and a weak
            // building all favour an attack. With nearness 0.6, a border city, influence 0.5 and
            // full strength the score is 5 + 30 + 20 + 10 + 0 = 65.
            score = 5.0f + 50.0f * Near(centre, area, diagonal);
            if (borderCities.contains(area)) score += 20.0f;
            score += 20.0f * (1.0f - influence) + 30.0f * (1.0f - strength);
            if (agent.GetProfile() != nullptr) {
                // Preference 5 scales attack goals in general and preference 4 those against the
                // current target on top of it. Hold goals are scaled by neither.
                score *= Preference(agent, 5);
                if (owner == target) score *= Preference(agent, 4);
            }
        }
        // Areas with no owner or with an owner that is not an enemy keep kind 0 and give no goal.
        // A preference of 0 also removes the goal here, as its score becomes 0.
        if (kind != 0 && score > 0.0f) agent.goals.push_back({score, kind, area->GetId()});
    }
    std::vector<CBattleFactionInfo*> factions;
    battle.GetFactions(factions);
    // Ordering by id makes the walk independent of the order in which the battle lists its
    // factions.
    std::sort(factions.begin(), factions.end(), [](const CBattleFactionInfo* a, const CBattleFactionInfo* b) {
        return a->GetId() < b->GetId();
    });
    for (const CBattleFactionInfo* other : factions) {
        // Called with null, GetLegions is used for its count alone; a faction without legions is
        // no defeat goal.
        if (other == &faction || !faction.IsEnemyOf(*other) || other->GetLegions(nullptr) < 1) continue;
        float score = 10.0f;
        if (agent.GetProfile() != nullptr) {
            score = 10.0f * Preference(agent, 5);
            if (other == target) score *= Preference(agent, 4);
        }
        if (score > 0.0f) agent.goals.push_back({score, kDefeatFaction, other->GetId()});
    }
    // Highest score first, because SizeGoals works from the front and drops the tail.
    std::sort(agent.goals.begin(), agent.goals.end(),
              [](const SAIGoal& a, const SAIGoal& b) { return a.score > b.score; });
    // The order of these three calls matters. Sizing shortens the goal list, matching then creates
    // groups for the remaining goals alone, and assignment needs both those groups and the
    // demands.
    SizeGoals(context);
    ReconcileGroups(agent);
    AssignUnits(context);
}

// Estimates the power each goal needs and keeps goals from the front until their sum exceeds the
// faction's own power. Demand i always belongs to goal i, and RecruitLegion uses one index for
// both lists.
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
        if (goal.kind == kDefeatFaction) {
            const CBattleFactionInfo* other = battle.GetFaction(goal.target);
            // The added 1 keeps the demand above zero for a faction that is missing or has no
            // power.
            demand = static_cast<float>(other != nullptr ? GetFactionLegionPower(*other) : 0) + 1.0f;
        } else if (goal.kind == kHoldArea || goal.kind == kTakeArea) {
            const CBattleAreaInfo* area = battle.GetArea(goal.target);
            const float influence = context.influenceMaps != nullptr
                                        ? static_cast<float>(context.influenceMaps->GetEnemyInfluence(
                                              faction.GetId(), goal.target))
                                        : 0.0f;
            const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
            if (goal.kind == kHoldArea) {
                // A hold demand starts from the raw enemy influence, not the clamped value used
                // for scores, and grows with damage. Influence 300 against a building at 100 of
                // 200 strength gives over = 1.5 * 300 + 100 = 550, so the demand is 300 + 550 + 1
                // = 851. Without a building it is 301.
                float threat = influence;
                if (building != nullptr) {
                    const float over =
                        (2.0f - building->GetStrengthRatio()) * threat +
                        static_cast<float>(building->GetMaxStrength() - building->GetStrength());
                    threat += std::max(over, 0.0f);
                }
                demand = threat + 1.0f;
            } else {
                // An attack asks for twice the enemy influence plus twice the building's strength:
                // influence 300 and strength 100 give 601 + 200 = 801.
                demand = 2.0f * influence + 1.0f;
                if (building != nullptr) demand += 2.0f * static_cast<float>(building->GetStrength());
            }
        }
        if (agent.GetProfile() != nullptr) {
            // Preference 6 divides the demand, so 2 halves it. At 0.001 or below the demand is
            // multiplied by 1000 instead, which avoids a division by zero.
            const float share = Preference(agent, 6);
            demand = share > 0.001f ? demand / share : demand * 1000.0f;
        }
        agent.demands.push_back({demand, {goal.kind, goal.target}});
        sum += demand;
        ++kept;
        // Tested after adding, so the goal that crosses the limit is kept. With 100 available and
        // demands of 40, 50, 30 and 20 the sums are 40, 90 and 120, and three goals remain.
        if (sum > available) break;
    }
    // Cuts the goals to the length of the demands, which keeps the two lists parallel.
    agent.goals.resize(kept);
}

// Makes the groups match the goals. A group stays only if it is committed and its goal is still
// listed; afterwards each goal without a group gets a new one. Goals and groups are matched by
// kind and target together.
void AIBTFactionOutputHandler::ReconcileGroups(AIBTAgentFaction& agent) {
    const auto isGoal = [&agent](const SAIGroupKey& key) {
        return std::any_of(agent.goals.begin(), agent.goals.end(), [&key](const SAIGoal& goal) {
            return goal.kind == key.kind && goal.target == key.target;
        });
    };
    // Groups to drop are gathered first and released after the walk, so the agent's group list is
    // not changed while it is being iterated.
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

// Finds the default group, or acquires it if there is none, and assigns to it the active units
// that are in play.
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

// The default group is filled first. Its units then have a membership, so SupplyGroups passes over
// them when it looks for free units.
void AIBTFactionOutputHandler::AssignUnits(AIBTContext& context) {
    AIBTAgentFaction& agent = AgentOf(context);
    if (agent.HasActiveUnitInStatusZeroArea()) FillDefaultGroup(agent);
    SupplyGroups(context);
}

// Gives free units to the groups by comparing shares: a group's part of the total demand against
// its part of the total unit power. Groups are served in goal order, so earlier goals choose from
// more free units.
void AIBTFactionOutputHandler::SupplyGroups(AIBTContext& context) {
    AIBTAgentFaction& agent = AgentOf(context);
    const CBattleInfo& battle = agent.GetFaction()->GetBattle();
    const float diagonal = MapDiagonal(battle);
    float sum = 0.0f;
    // The default goal's demand is part of this sum although the loop below skips it, so it lowers
    // the shares of the other goals a little.
    for (const SAIGoalDemand& demand : agent.demands) sum += demand.demand;
    const float available = UnitPowerTotal(context);
    const AIBTFactionInputHandler* inputs = InputsOf(context);
    if (inputs == nullptr) return;
    // A copy, so that sorting does not touch the list kept by the input handler.
    AIBTFactionInputHandler::TUnitPowers powers = inputs->GetUnitPowers();
    std::sort(powers.begin(), powers.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // Shares: a ratio of a zero total counts as fully met on neither side.
    const auto share = [](float part, float whole) {
        return whole != 0.0f ? part / whole : (part > 0.0f ? 1e30f : 0.0f);
    };

    for (const SAIGoalDemand& demand : agent.demands) {
        if (demand.goal.kind == kDefault) continue;
        AIBTAgentGroup* group = nullptr;
        for (const auto& candidate : agent.GetGroups()) {
            if (candidate->key == demand.goal) group = candidate.get();
        }
        if (group == nullptr) continue;
        const float wanted = share(demand.demand, sum);
        // A group that already has its share gets nothing, and units are not taken away from it.
        if (wanted <= share(GetGroupPower(context, *group), available)) continue;
        const CBattleAreaInfo* goalArea = demand.goal.kind == kTakeArea || demand.goal.kind == kHoldArea
                                              ? battle.GetArea(demand.goal.target)
                                              : nullptr;
        std::vector<std::pair<AIBTAgentUnit*, float>> candidates;
        for (const auto& [unit, power] : powers) {
            // Membership is looked up anew for each demand, because units given to an earlier
            // group are no longer free.
            if (!InPlay(*unit) || agent.FindMembership(unit) != nullptr) continue;
            float score = 0.0f;
            // For an area goal the nearer units score higher. A defeat goal has no single place,
            // so every unit scores the same 10.
            if (goalArea != nullptr) {
                score = 40.0f * Near(unit->GetLegion()->GetAreaLink(), goalArea, diagonal);
            } else if (demand.goal.kind == kDefeatFaction) {
                score = 10.0f;
            }
            candidates.emplace_back(unit, score);
        }
        // Sorted ascending because the best candidate is taken from the back, where removal is
        // cheap.
        std::sort(candidates.begin(), candidates.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        // Adds units until the group's share is above the wanted one. With a demand of 200 out of
        // 300 the wanted share is 0.67; units of 150 out of a total of 600 give 0.25, 0.5 and
        // 0.75, so three are assigned. If the total power is 0 the share stays 0 and all
        // candidates go to this group.
        while (!candidates.empty() && !(wanted < share(GetGroupPower(context, *group), available))) {
            agent.AssignUnit(candidates.back().first, group);
            candidates.pop_back();
        }
    }
}

// Ticks at most one group per call: the first unfinished one, after which it answers Running.
// Success comes only when every group is finished, or when there are none, so the action has to be
// run repeatedly.
EBTStatus AIBTFactionOutputHandler::RunGroups(AIBTContext& context) {
    AIBTAgentFaction& agent = AgentOf(context);
    for (const auto& group : agent.GetGroups()) {
        if (group->finished) continue;
        AIBTContext child = ChildContext(*group, context);
        const EBTStatus status = BTAgent::Tick(group.get(), child);
        // A group is finished when its tick returns neither Success nor Running. After a Success
        // the same group is ticked again on the next call, and later groups wait until it is
        // finished.
        if (status != EBTStatus::Success && status != EBTStatus::Running) group->finished = true;
        return EBTStatus::Running;
    }
    return EBTStatus::Success;
}

// Clears what the last run left on the groups and their members. Without it RunGroups would skip
// groups still marked finished and could answer Success without ticking one.
void AIBTFactionOutputHandler::ResetGroups(AIBTAgentFaction& agent) {
    for (const auto& group : agent.GetGroups()) {
        group->finished = false;
        for (AIBTAgentUnit* member : group->members) {
            member->done = false;
            member->taskState = AIBTAgentUnit::kTaskNew;
        }
    }
}

// Keeps the present target while it is an enemy and has not failed; otherwise scores the enemy
// factions by closeness and by how well their power matches a wanted level.
void AIBTFactionOutputHandler::UpdateTargetFaction(AIBTContext& context) {
    AIBTAgentFaction& agent = AgentOf(context);
    CBattleFactionInfo& faction = *agent.GetFaction();
    const CBattleInfo& battle = faction.GetBattle();
    // Filled once and then kept. Status and owner can change later, so the users of the list test
    // both on each pass. This happens before the early return below, so the cache is ready even
    // when the target stays the same.
    if (m_primaryAreas.empty()) {
        battle.FilterAreas([](const CBattleAreaInfo& area) { return area.IsPrimary(); }, &m_primaryAreas);
    }
    const CBattleFactionInfo* current = GetTargetFaction(faction);
    if (current != nullptr && !current->IsFailed() && faction.IsEnemyOf(*current)) return;

    const float diagonal = MapDiagonal(battle);
    const CBattleAreaInfo* centre = GetFactionCentralArea(faction);
    // The opponent strength looked for: preference 3 times own unit power, so 0.5 looks for
    // enemies half as strong.
    const float expected = Preference(agent, 3) * UnitPowerTotal(context);
    std::vector<CBattleFactionInfo*> factions;
    battle.GetFactions(factions);
    // With the strict comparison further down, the order by id means that of two equal scores the
    // lower id wins.
    std::sort(factions.begin(), factions.end(), [](const CBattleFactionInfo* a, const CBattleFactionInfo* b) {
        return a->GetId() < b->GetId();
    });
    const CBattleFactionInfo* best = nullptr;
    float bestScore = 0.0f;
    for (const CBattleFactionInfo* other : factions) {
        if (other == &faction || !faction.IsEnemyOf(*other)) continue;
        const CBattleAreaInfo* theirs = GetFactionCentralArea(*other);
        float closeness = 0.0f;
        if (centre != nullptr && theirs != nullptr) {
            closeness = std::clamp(
                1.0f - static_cast<float>(CBattleAreaInfo::GetAreaDistance(*centre, *theirs)) / diagonal,
                0.0f, 1.0f);
        }
        const float power = static_cast<float>(GetFactionLegionPower(*other));
        // A difference in either direction costs the same. With 100 expected, powers of 80 and 120
        // both give 0.8, and 200 or more gives 0. An expected power of 0 would divide by zero, so
        // everyone matches fully then.
        const float match =
            expected > 0.0f ? std::clamp(1.0f - std::fabs(power - expected) / expected, 0.0f, 1.0f) : 1.0f;
        // Closeness 0.5 and match 0.8 give 25 + 40 = 65; for a player's faction in Conquest mode
        // this becomes 81.25.
        float score = 50.0f * closeness + 50.0f * match;
        if (battle.GetMode() == EGameMode::kConquest && other->IsPlayer()) score *= 1.25f;
        if (score > bestScore) {
            bestScore = score;
            best = other;
        }
    }
    // Id 0 is stored when no enemy scored above 0, replacing a target that is no longer valid.
    faction.SetTargetFactionId(best != nullptr ? best->GetId() : 0);
}

// Success means that the controller accepted the end turn command.
EBTStatus AIBTFactionOutputHandler::EndTurn(AIBTContext& context) {
    CBattleGameController* controller = ControllerOf(*AgentOf(context).GetFaction());
    if (controller == nullptr) return EBTStatus::Failure;
    return controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*controller))
               ? EBTStatus::Success
               : EBTStatus::Failure;
}

// Returns a candidate list by its number. If the working memory holds no pointer in that slot yet,
// the input handler is asked for the value first, which is how the list gets filled. Null covers a
// bad number, a missing working memory and an empty list, so callers may index the result and draw
// from its size directly. The list is not owned by the caller.
const std::vector<CBattleAreaInfo*>* AIBTFactionOutputHandler::ReadList(AIBTContext& context, int list) {
    if (list < 1 || context.workingMemory == nullptr) return nullptr;
    if (context.workingMemory->Get(list).type != SAIValue::kPointer && context.inputHandler != nullptr) {
        context.inputHandler->GetValue(2, list, context);
    }
    const auto* areas = static_cast<const std::vector<CBattleAreaInfo*>*>(
        context.workingMemory->GetPointer(list, SAIValue::kAreaList));
    return areas == nullptr || areas->empty() ? nullptr : areas;
}

// Upgrades the facility in one randomly drawn candidate area. Any failure ends the action without
// trying another candidate, and the cost is booked only after the command was accepted.
EBTStatus AIBTFactionOutputHandler::UpgradeFacility(AIBTContext& context, int type, const char* node) {
    CBattleFactionInfo& faction = *AgentOf(context).GetFaction();
    CBattleGameController* controller = ControllerOf(faction);
    const std::vector<CBattleAreaInfo*>* list = ReadList(context, UpgradeList(type));
    if (controller == nullptr || list == nullptr) return EBTStatus::Failure;
    CBattleInfo& battle = faction.GetBattle();
    CBattleAreaInfo* area =
        (*list)[static_cast<size_t>(battle.GetRandom().Next(static_cast<int>(list->size())))];
    // The building is asked again for the facility, since the list holds areas only and the
    // command needs the facility setting itself.
    const SFacilitySetting* facility =
        area->GetBuilding() != nullptr ? area->GetBuilding()->FindFacilityOfType(type) : nullptr;
    if (facility == nullptr) return EBTStatus::Failure;
    if (!controller->TryPushCommand(
            std::make_unique<CBattleUpgradeFacilityCommand>(*controller, area, facility))) {
        return EBTStatus::Failure;
    }
    int coin = 0;
    int tech = 0;
    controller->GetFacilityUpgradeCost(area, facility, &coin, &tech);
    if (context.allocations != nullptr) {
        const CBattleFactionInfo* current = battle.GetCurrentFaction();
        const int id = current != nullptr ? current->GetId() : faction.GetId();
        // The last argument names the resource: 0 for coin and 2 for tech here, and 1 for food
        // when recruiting.
        context.allocations->Spend(id, node, static_cast<float>(coin), 0);
        context.allocations->Spend(id, node, static_cast<float>(tech), 2);
    }
    return EBTStatus::Success;
}

// Recruits in three stages: choose the area, choose a troop size, then choose a troop of that
// size. Candidate troops must be of the given kind, unlocked and affordable. The kind must lie in
// 1..6, as it indexes kRecruitHosts and selects lists 23..28.
EBTStatus AIBTFactionOutputHandler::RecruitLegion(AIBTContext& context, int kind, const char* node) {
    AIBTAgentFaction& agent = AgentOf(context);
    CBattleFactionInfo& faction = *agent.GetFaction();
    CBattleGameController* controller = ControllerOf(faction);
    const std::vector<CBattleAreaInfo*>* list = ReadList(context, 22 + kind);
    if (controller == nullptr || list == nullptr) return EBTStatus::Failure;
    CBattleInfo& battle = faction.GetBattle();
    const float diagonal = MapDiagonal(battle);

    // The area that serves the groups best, by its host facility and the groups' needs.
    CBattleAreaInfo* best = nullptr;
    // Only a score above 0 can win, so the action fails if no candidate has a host facility or a
    // group to serve.
    float bestScore = 0.0f;
    const float goals = static_cast<float>(agent.goals.size());
    for (CBattleAreaInfo* area : *list) {
        float score = 0.0f;
        if (const CBattleBuildingInfo* building = area->GetBuilding()) {
            // The first host type found decides, even if a later one has a higher level. For kind
            // 1 a facility of type 10 at level 3 gives 30, and type 21 is not looked at.
            for (int type : kRecruitHosts[kind - 1]) {
                if (const SFacilitySetting* facility = building->FindFacilityOfType(type)) {
                    score = 10.0f * static_cast<float>(facility->Level);
                    break;
                }
            }
        }
        for (const auto& group : agent.GetGroups()) {
            if (agent.goals.empty()) break;
            // Finds the goal this group serves. Its position is also its rank, since goals are
            // sorted by score, and it selects the matching demand.
            size_t index = 0;
            while (index < agent.goals.size() && !(agent.goals[index].kind == group->key.kind &&
                                                   agent.goals[index].target == group->key.target)) {
                ++index;
            }
            if (index >= agent.goals.size() || index >= agent.demands.size()) continue;
            const float demand = agent.demands[index].demand;
            const float power = GetGroupPower(context, *group);
            // The part of the demand the group already covers, at most 1. A demand of 0 counts as
            // covered and so adds no need.
            const float ratio = std::clamp(demand > 0.0f ? power / demand : 1.0f, 0.0f, 1.0f);
            // Squaring favours the top goals: among four goals the ranks 0 to 3 weigh 1, 0.5625,
            // 0.25 and 0.0625. A group at rank 1 that covers 0.4 of its demand adds 50 * 0.6 *
            // 0.5625 = 16.875.
            const float weight = std::pow((goals - static_cast<float>(index)) / goals, 2.0f);
            score += 50.0f * (1.0f - ratio) * weight;
            if (group->key.kind == kTakeArea || group->key.kind == kHoldArea) {
                const CBattleAreaInfo* target = battle.GetArea(group->key.target);
                if (target != nullptr) {
                    // Adds up to 50 points for being near the group's target area, weighted by
                    // rank but not by how much of the demand is covered.
                    score += 50.0f *
                             std::clamp(
                                 1.0f - static_cast<float>(CBattleAreaInfo::GetAreaDistance(*target, *area)) /
                                            diagonal,
                                 0.0f, 1.0f) *
                             weight;
                }
            }
        }
        if (score > bestScore) {
            bestScore = score;
            best = area;
        }
    }
    if (best == nullptr) return EBTStatus::Failure;

    // The conversion drops the fraction, so a preference below 0.1 gives a quality weight of 0.
    const int unitWeight = static_cast<int>(Preference(agent, 10) * 10.0f);
    const int typeWeight = static_cast<int>(Preference(agent, 11) * 30.0f);
    // When this fact is above 0, all three sizes are allowed and weigh the same, whatever the size
    // preferences say.
    const bool stock =
        context.inputHandler != nullptr && context.inputHandler->GetValue(3, 31, context) > 0.0f;
    std::vector<int> sizeWeights(3, 0);
    std::vector<SRecruitTroopSum> entries;
    std::vector<int> entrySizes;
    std::vector<SRecruitTroopSum> sums;
    for (int size = 1; size <= 3; ++size) {
        // Sizes 1, 2 and 3 read preferences 17, 18 and 19. The fraction is dropped, so 0.9 counts
        // as 0 and rules the size out unless stock is set.
        const int wanted = static_cast<int>(Preference(agent, 16 + size));
        if (wanted <= 0 && !stock) continue;
        controller->GetRecruitTroopSums(best, size, sums);
        bool any = false;
        for (const SRecruitTroopSum& sum : sums) {
            if (sum.troop == nullptr || sum.locked ||
                AIBTFactionInputHandler::RecruitKind(*sum.troop) != kind)
                continue;
            const auto& stockTable = faction.GetMercenaries();
            const auto held = stockTable.find(sum.troop->Id);
            // Mercenaries are paid from the faction's stock, which must hold at least as many as
            // the size. Other troops need coin, tech and food for the whole sum.
            const bool fromStock = sum.mercenary;
            const bool affordable =
                fromStock ? (held != stockTable.end() && held->second >= size)
                          : (faction.GetCoin() >= sum.cost.coin && faction.GetTech() >= sum.cost.tech &&
                             faction.GetFood() >= sum.cost.food);
            if (!affordable) continue;
            entries.push_back(sum);
            entrySizes.push_back(size);
            any = true;
        }
        // A size gets a weight only if it has an entry, so the size draw is not spent on one with
        // nothing to recruit. As entries is not empty below, at least one weight is positive.
        if (any) sizeWeights[static_cast<size_t>(size - 1)] = stock ? 1 : wanted;
    }
    if (entries.empty()) return EBTStatus::Failure;
    // The drawn index is one less than the size: index 1 means size 2.
    const int pickedSize = battle.GetRandom().PickWeighted(sizeWeights) + 1;
    std::vector<int> weights;
    for (size_t i = 0; i < entries.size(); ++i) {
        int weight = 0;
        // Entries of other sizes get weight 0 instead of being left out, so the drawn index still
        // fits entries and entrySizes.
        if (entrySizes[i] == pickedSize) {
            const STroopSetting& troop = *entries[i].troop;
            // With both preferences at 1 the weights are 30 and 10; TypeC 1 and Quality 2 give 30
            // + 20 + 10 = 60, and a mercenary entry 300. The constant 10 gives plain troops a
            // chance too.
            weight = troop.TypeC * typeWeight + unitWeight * troop.Quality + 10;
            if (entries[i].mercenary) weight *= 5;
        }
        weights.push_back(weight);
    }
    const int pick = battle.GetRandom().PickWeighted(weights);
    // A draw outside the entries fails, and so does an area where a legion already stands.
    if (pick < 0 || pick >= static_cast<int>(entries.size()) || best->GetLegion() != nullptr)
        return EBTStatus::Failure;
    const SRecruitTroopSum& chosen = entries[static_cast<size_t>(pick)];
    if (!controller->TryPushCommand(std::make_unique<CBattleCreateLegionCommand>(
            *controller, best, chosen.troop->Id, entrySizes[static_cast<size_t>(pick)],
            chosen.mercenary ? entrySizes[static_cast<size_t>(pick)] : 0))) {
        return EBTStatus::Failure;
    }
    if (context.allocations != nullptr) {
        context.allocations->Spend(faction.GetId(), node, static_cast<float>(chosen.cost.coin), 0);
        context.allocations->Spend(faction.GetId(), node, static_cast<float>(chosen.cost.tech), 2);
        context.allocations->Spend(faction.GetId(), node, static_cast<float>(chosen.cost.food), 1);
    }
    if (context.influenceMaps != nullptr) {
        // Read again after the push; if no legion stands there, zero power and reach are recorded.
        const CBattleLegionInfo* standing = best->GetLegion();
        context.influenceMaps->RecordChange(faction.GetId(), best->GetId(),
                                            standing != nullptr ? GetLegionPower(*standing) : 0,
                                            standing != nullptr ? GetLegionReach(*standing) : 0);
    }
    return EBTStatus::Success;
}

// Places the general whose id is in working memory slot 30. With join set it goes to an area from
// the query result in slot 34, otherwise to the area of a legion from slot 32. Both the id and a
// non-empty result must be there beforehand, or the action fails.
EBTStatus AIBTFactionOutputHandler::PlaceGeneral(AIBTContext& context, bool join) {
    CBattleFactionInfo& faction = *AgentOf(context).GetFaction();
    CBattleGameController* controller = ControllerOf(faction);
    if (controller == nullptr || context.workingMemory == nullptr) return EBTStatus::Failure;
    const SAIValue& general = context.workingMemory->Get(30);
    const SPQSQueryResult* result =
        join ? QueryResult<CBattleAreaInfo*>(context, 34) : QueryResult<CBattleLegionInfo*>(context, 32);
    if (general.type != SAIValue::kInt || result == nullptr || result->selected->GetCount() == 0) {
        return EBTStatus::Failure;
    }
    CBattleAreaInfo* area = nullptr;
    if (join) {
        // GetItem points at the stored item, which is itself a pointer, hence the extra
        // dereference. The first selected item is used.
        area = *static_cast<CBattleAreaInfo* const*>(result->selected->GetItem(0));
    } else {
        const CBattleLegionInfo* legion =
            *static_cast<CBattleLegionInfo* const*>(result->selected->GetItem(0));
        // A legion may have no area, in which case there is nowhere to place the general.
        area = legion != nullptr ? legion->GetAreaLink() : nullptr;
    }
    if (area == nullptr) return EBTStatus::Failure;
    const int id = general.payload.integer;
    const bool pushed =
        join ? controller->TryPushCommand(std::make_unique<CBattleJoinGeneralCommand>(*controller, area, id))
             : controller->TryPushCommand(
                   std::make_unique<CBattleAssignGeneralCommand>(*controller, area, id));
    return pushed ? EBTStatus::Success : EBTStatus::Failure;
}

// Manages at most one province per call: the first in table order that the faction has a primary
// area in, may manage and can pay for.
EBTStatus AIBTFactionOutputHandler::ManageProvince(AIBTContext& context) {
    CBattleFactionInfo& faction = *AgentOf(context).GetFaction();
    CBattleGameController* controller = ControllerOf(faction);
    if (controller == nullptr) return EBTStatus::Failure;
    // The provinces of the faction's primary areas in play, each once, in table order.
    std::set<const SProvinceSetting*> held;
    // Several primary areas may lie in one province; the set keeps it once.
    for (CBattleAreaInfo* area : m_primaryAreas) {
        if (area->GetStatus() != 0 || area->GetFactionId() != faction.GetId()) continue;
        if (const SProvinceSetting* province = area->GetProvinceSetting()) held.insert(province);
    }
    for (const SProvinceSetting* province :
         GetDataTable<SProvinceTable>(faction.GetBattle().GetData()).List) {
        if (!held.contains(province) || !CBattleManageProvinceCommand::CanManageProvince(faction, *province))
            continue;
        // The command is built before it is known to be affordable because it supplies the price
        // itself. One that costs too much is dropped and the next province is tried, but a refused
        // push ends the action.
        auto command = std::make_unique<CBattleManageProvinceCommand>(*controller, province->Id);
        if (command->GetCoinPrice() > faction.GetCoin()) continue;
        return controller->TryPushCommand(std::move(command)) ? EBTStatus::Success : EBTStatus::Failure;
    }
    return EBTStatus::Failure;
}

// Applies the first usable tactic in the order of the country's own list, at most one per call. A
// faction without a country fails.
EBTStatus AIBTFactionOutputHandler::ApplyTactic(AIBTContext& context) {
    CBattleFactionInfo& faction = *AgentOf(context).GetFaction();
    CBattleGameController* controller = ControllerOf(faction);
    if (controller == nullptr || faction.GetCountry() == nullptr) return EBTStatus::Failure;
    const auto& tactics = GetDataTable<STacticTable>(faction.GetBattle().GetData()).Map;
    for (int id : faction.GetCountry()->TacticIds) {
        // Ids 10000..10099 are passed over, as are ids that the tactic table does not contain.
        if ((id >= 10000 && id < 10100) || !tactics.contains(id)) continue;
        auto command = std::make_unique<CBattleApplyTacticCommand>(*controller, id);
        // A blocked or too costly tactic lets the search go on; once one is pushed, its result is
        // final.
        if (command->IsBlocked() || command->GetManaPrice() > faction.GetMana()) continue;
        return controller->TryPushCommand(std::move(command)) ? EBTStatus::Success : EBTStatus::Failure;
    }
    return EBTStatus::Failure;
}

// Shared last step of BuildBarracks and BuildTower: draws one of the areas of the city where this
// kind can stand and pushes the building command there. No such area means Failure.
EBTStatus AIBTFactionOutputHandler::PushBuilding(AIBTContext& context, CBattleAreaInfo& city,
                                                 const STerrainTypeSetting& kind, const char* node) {
    CBattleFactionInfo& faction = *AgentOf(context).GetFaction();
    CBattleGameController* controller = ControllerOf(faction);
    std::vector<CBattleAreaInfo*> stands;
    aibt::GetKindStandAreas(city, kind, stands);
    if (controller == nullptr || stands.empty()) return EBTStatus::Failure;
    CBattleInfo& battle = faction.GetBattle();
    CBattleAreaInfo* area =
        stands[static_cast<size_t>(battle.GetRandom().Next(static_cast<int>(stands.size())))];
    int coin = 0;
    int tech = 0;
    // This call also supplies the coin and tech price, so it comes before the push, while the area
    // is still unbuilt.
    const bool priced = controller->CanCreateBuilding(area, &kind, &coin, &tech);
    if (!controller->TryPushCommand(
            std::make_unique<CBattleCreateBuildingCommand>(*controller, area, &kind)) ||
        !priced) {
        return EBTStatus::Failure;
    }
    if (context.allocations != nullptr) {
        context.allocations->Spend(faction.GetId(), node, static_cast<float>(coin), 0);
        context.allocations->Spend(faction.GetId(), node, static_cast<float>(tech), 2);
    }
    return EBTStatus::Success;
}

// Draws a candidate city and leaves the exact place to PushBuilding. Types 21..25 read lists
// 12..16, so another type would read an unrelated list. Failure also covers a battle that has no
// building kind for the type.
EBTStatus AIBTFactionOutputHandler::BuildBarracks(AIBTContext& context, int type, const char* node) {
    CBattleFactionInfo& faction = *AgentOf(context).GetFaction();
    const std::vector<CBattleAreaInfo*>* list = ReadList(context, 12 + type - 21);
    const STerrainTypeSetting* kind = aibt::FindBarracksKind(faction.GetBattle(), type);
    if (list == nullptr || kind == nullptr) return EBTStatus::Failure;
    CRandom& random = faction.GetBattle().GetRandom();
    CBattleAreaInfo* city = (*list)[static_cast<size_t>(random.Next(static_cast<int>(list->size())))];
    return PushBuilding(context, *city, *kind, node);
}

// Draws the city first and then filters the tower kinds, because the required facility level is
// checked against that city. If no kind is left the action fails without trying another city.
EBTStatus AIBTFactionOutputHandler::BuildTower(AIBTContext& context) {
    CBattleFactionInfo& faction = *AgentOf(context).GetFaction();
    const std::vector<CBattleAreaInfo*>* list = ReadList(context, kTowerList);
    if (list == nullptr) return EBTStatus::Failure;
    const CBattleInfo& battle = faction.GetBattle();
    CRandom& random = faction.GetBattle().GetRandom();
    CBattleAreaInfo* city = (*list)[static_cast<size_t>(random.Next(static_cast<int>(list->size())))];
    std::vector<const STerrainTypeSetting*> kinds;
    aibt::GetBuildingKindsOfCategory(battle, 3, kinds);
    // Removes kinds that are barred, need a higher facility level or cost too much, and in
    // Conquest mode also ids 12600..12699. The remaining kinds are equally likely in the draw.
    std::erase_if(kinds, [&](const STerrainTypeSetting* kind) {
        return aibt::IsKindBarred(battle, *kind) ||
               (battle.GetMode() == EGameMode::kConquest && kind->Id >= 12600 && kind->Id <= 12699) ||
               !aibt::HasRequiredFacilityLevel(*city, *kind) || !aibt::CanPayKind(faction, *kind);
    });
    if (kinds.empty()) return EBTStatus::Failure;
    const STerrainTypeSetting* kind = kinds[static_cast<size_t>(random.Next(static_cast<int>(kinds.size())))];
    return PushBuilding(context, *city, *kind, "def_build_tower");
}
