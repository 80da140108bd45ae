/*
 * Turns a category and a code from a faction's tree into one float. GetValue finds the row in one
 * of three tables (budgets, lists, facts) and runs it; the row works out the value from the
 * faction, its battle and the agent's preferences. Lists live in this handler's own vectors, with
 * pointers to them in working memory, while facts are stored by value in the blackboard, so later
 * reads in the tick reuse them. Reading a list also stores its share as a fact, and reading the
 * share fills the list. The vectors and the two stores must therefore be reset together.
 */
#include "agent/AIBTFactionInputHandler.h"

#include <algorithm>
#include <climits>
#include <string>

#include "agent/AIBTAgent.h"
#include "agent/AIBTBuildingRules.h"
#include "agent/AIBTCodeTable.h"
#include "agent/AIBTContext.h"
#include "agent/AIBTValues.h"
#include "allocation/AIAllocations.h"
#include "controller/CBattleGameController.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "domain/BTPrefSet.h"
#include "influence/AILegionQuantities.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

using aibt::StoreBool;
using aibt::StoreFloat;
using aibt::StoreInt;
using aibt::StorePointer;

namespace {

// The reading given when there is no faction agent, no store, no row for the code or no readable
// stored value.
constexpr float kUnknown = -1.0f;
constexpr int32_t kCategoryBudget = 1;
constexpr int32_t kCategoryList = 2;
constexpr int32_t kCategoryFact = 3;

// The facility types of the upgrade lists 1..11 ("wm"; "bb" 48 reads type 31
// for list 9) and 17..21.
constexpr int kUpgradeTypes[] = {10, 18, 17, 13, 14, 16, 15, 30, 32, 33, 34};
// Indexed two ways: by list - 17 for upgrades and by list - 12 for new barracks, so lists 14 and
// 19 both use type 23. Reordering it changes both.
constexpr int kUnitUpgradeTypes[] = {21, 22, 23, 24, 25};
// The host facility types of each recruit kind 1..6, in the order they decide.
const std::vector<int> kRecruitHosts[] = {{10, 21}, {22}, {15}, {23}, {24}, {25}};
// The one recruit kind that needs a legion standing on the area; the others need the area empty.
constexpr int kNavyKind = 3;
// The building lists: barracks of facility types 21..25 in 12..16, towers in 22.
constexpr int kTowerList = 22;

// Working-memory keys of the lists and blackboard keys of the facts.
constexpr int32_t kUnitPowers = 29;
// Keys of the two stores are separate: 30 here is a working-memory key, while 30 in the blackboard
// is game_mode.
constexpr int32_t kFreeGeneral = 30;
constexpr int32_t kSoldierLegions = 31;
constexpr int32_t kQueryResult = 32;
constexpr int32_t kFreeBuildings = 33;
constexpr int32_t kHasFreeGeneral = 38;
constexpr int32_t kFreeGeneralHasTroops = 39;
// A blackboard key, and so the fact in row 31 of kFacts, not the list that working memory keeps
// under the same number.
constexpr int32_t kSoldierLegionsFact = 31;

// The faction played: the agent's.
CBattleFactionInfo* FactionOf(AIBTContext& context) {
    // Gives null for a null agent or an agent of another level, which GetValue uses as its entry
    // test. The inner cast is unchecked and needs the agent to be an AIBTAgent.
    auto* agent = dynamic_cast<AIBTAgentFaction*>(static_cast<AIBTAgent*>(context.agent));
    return agent != nullptr ? agent->GetFaction() : nullptr;
}

// Brings a stored fact back to the float a row would have returned: a bool becomes 1 or 0 and an
// int is converted. Types without a number, such as pointers, read as kUnknown.
float ReadBack(const SAIValue& value) {
    switch (value.type) {
        case SAIValue::kBool:
            return value.payload.boolean ? 1.0f : 0.0f;
        case SAIValue::kInt:
            return static_cast<float>(value.payload.integer);
        case SAIValue::kFloat:
            return value.payload.real;
        default:
            return kUnknown;
    }
}

// Casts without a check. The rows may use it because GetValue has already turned away a context
// whose agent is no faction agent.
AIBTAgentFaction& AgentOf(AIBTContext& context) {
    return static_cast<AIBTAgentFaction&>(*static_cast<AIBTAgent*>(context.agent));
}

// The faction's food this round: its income, its upkeep and its store.
struct SFood {
    int income;
    int upkeep;
    int stock;
};

SFood FoodOf(const CBattleFactionInfo& faction) {
    return {faction.GetIncomeFood(true), faction.GetFoodUpkeep(), faction.GetFood()};
}

// A legion without a link to an area, or on an area whose status is not 0, does not count.
bool StandsInPlay(const CBattleLegionInfo* legion) {
    return legion != nullptr && legion->GetAreaLink() != nullptr && legion->GetAreaLink()->GetStatus() == 0;
}

}  // namespace

// The budget nodes ("rm"): each reads the unspent share of its node, named by the row.
const AIBTFactionInputHandler::SReadRow AIBTFactionInputHandler::kBudgets[] = {
    {1, "gold_upgrade_citysize", &ReadBudget},
    {2, "gold_upgrade_citymarket", &ReadBudget},
    {3, "gold_upgrade_citylumberyard", &ReadBudget},
    {4, "gold_upgrade_town", &ReadBudget},
    {5, "gold_upgrade_mine", &ReadBudget},
    {6, "food_upgrade_citysize", &ReadBudget},
    {7, "food_upgrade_citybarn", &ReadBudget},
    {8, "food_upgrade_town", &ReadBudget},
    {9, "food_upgrade_farm", &ReadBudget},
    {10, "food_upgrade_port", &ReadBudget},
    {11, "tech_upgrade_cityschool", &ReadBudget},
    {12, "arm_build_infantry", &ReadBudget},
    {13, "arm_build_cavalry", &ReadBudget},
    {14, "arm_build_archer", &ReadBudget},
    {15, "arm_build_musketeer", &ReadBudget},
    {16, "arm_build_artillery", &ReadBudget},
    {17, "arm_upgrade_infantry", &ReadBudget},
    {18, "arm_upgrade_cavalry", &ReadBudget},
    {19, "arm_upgrade_archer", &ReadBudget},
    {20, "arm_upgrade_musketeer", &ReadBudget},
    {21, "arm_upgrade_artillery", &ReadBudget},
    {22, "arm_upgrade_cityshipyard", &ReadBudget},
    {23, "def_upgrade_citysize", &ReadBudget},
    {24, "def_build_tower", &ReadBudget},
    {25, "def_upgrade_citytemple", &ReadBudget},
    {26, "recruit_unit_infantry", &ReadBudget},
    {27, "recruit_unit_cavalry", &ReadBudget},
    {29, "recruit_unit_archer", &ReadBudget},
    {30, "recruit_unit_musketeer", &ReadBudget},
    {31, "recruit_unit_artillery", &ReadBudget},
    {32, "policy", &ReadBudget},
};

// The lists ("wm"), kept here and pointed to from working memory: the
// facilities that can grow (1..11, 17..21), the room for barracks (12..16) and
// towers (22), the cities that can recruit (23..28), then the army's lists.
const AIBTFactionInputHandler::SReadRow AIBTFactionInputHandler::kLists[] = {
    {1, "city_can_grow", &ReadListOfCode},
    {2, "market_can_grow", &ReadListOfCode},
    {3, "barn_can_grow", &ReadListOfCode},
    {4, "school_can_grow", &ReadListOfCode},
    {5, "temple_can_grow", &ReadListOfCode},
    {6, "lumberyard_can_grow", &ReadListOfCode},
    {7, "shipyard_can_grow", &ReadListOfCode},
    {8, "town_can_grow", &ReadListOfCode},
    {9, "mine_can_grow", &ReadListOfCode},
    {10, "farm_can_grow", &ReadListOfCode},
    {11, "port_can_grow", &ReadListOfCode},
    {12, "infantry_barracks_room", &ReadListOfCode},
    {13, "cavalry_barracks_room", &ReadListOfCode},
    {14, "archer_barracks_room", &ReadListOfCode},
    {15, "musketeer_barracks_room", &ReadListOfCode},
    {16, "artillery_barracks_room", &ReadListOfCode},
    {17, "barracks_can_grow", &ReadListOfCode},
    {18, "cavalry_barracks_can_grow", &ReadListOfCode},
    {19, "archer_barracks_can_grow", &ReadListOfCode},
    {20, "musketeer_barracks_can_grow", &ReadListOfCode},
    {21, "artillery_barracks_can_grow", &ReadListOfCode},
    {22, "tower_room", &ReadListOfCode},
    {23, "infantry_recruits", &ReadListOfCode},
    {24, "cavalry_recruits", &ReadListOfCode},
    {25, "navy_recruits", &ReadListOfCode},
    {26, "archer_recruits", &ReadListOfCode},
    {27, "musketeer_recruits", &ReadListOfCode},
    {28, "artillery_recruits", &ReadListOfCode},
    {kUnitPowers, "unit_powers",
     [](AIBTFactionInputHandler& self, AIBTContext& context, int32_t code) {
         // A pointer under the key means the powers were gathered earlier in the tick. The total
         // itself is not stored, so it is added up again from the kept pairs.
         if (context.workingMemory->Get(code).type == SAIValue::kPointer) {
             float total = 0.0f;
             for (const auto& [unit, power] : self.m_unitPowers) total += power;
             return total;
         }
         const float total = self.CollectUnitPowers(AgentOf(context));
         StorePointer(*context.workingMemory, code, &self.m_unitPowers, SAIValue::kUnitPowers);
         return total;
     }},
    {kFreeGeneral, "free_general",
     [](AIBTFactionInputHandler& self, AIBTContext& context, int32_t code) {
         // The type is tested, not the value: a search that found nobody stores the int 0, which
         // counts as done and is not repeated.
         if (context.workingMemory->Get(code).type != SAIValue::kInt)
             self.FindFreeGenerals(context, *AgentOf(context).GetFaction());
         return static_cast<float>(context.workingMemory->Get(code).payload.integer);
     }},
    {kSoldierLegions, "legions_without_general",
     [](AIBTFactionInputHandler& self, AIBTContext& context, int32_t code) {
         // The list is gathered once and then answered from the vector as long as working memory
         // holds the pointer.
         if (context.workingMemory->Get(code).type != SAIValue::kPointer) {
             self.m_soldierLegions.clear();
             std::vector<CBattleLegionInfo*> legions;
             AgentOf(context).GetFaction()->GetLegions(&legions);
             for (CBattleLegionInfo* legion : legions) {
                 if (legion->GetGeneralInfo() == nullptr && StandsInPlay(legion))
                     self.m_soldierLegions.push_back(legion);
             }
             // What is stored is the address of a member vector, so readers see its present
             // content, including a later clear.
             StorePointer(*context.workingMemory, code, &self.m_soldierLegions, SAIValue::kLegionList);
         }
         return static_cast<float>(self.m_soldierLegions.size());
     }},
    // Written by the tree's query, never read here.
    {kQueryResult, "query_result", [](AIBTFactionInputHandler&, AIBTContext&, int32_t) { return kUnknown; }},
    {kFreeBuildings, "free_buildings",
     [](AIBTFactionInputHandler& self, AIBTContext& context, int32_t code) {
         if (context.workingMemory->Get(code).type != SAIValue::kPointer) {
             self.m_freeBuildings.clear();
             std::vector<CBattleAreaInfo*> areas;
             AgentOf(context).GetFaction()->GetAreas(areas);
             for (CBattleAreaInfo* area : areas) {
                 const CBattleBuildingInfo* building = area->GetBuilding();
                 const STerrainTypeSetting* setting = building != nullptr ? building->GetSetting() : nullptr;
                 // An area qualifies when it is in status 0, has no legion on it, and its building
                 // has a setting with function code 1 or 2.
                 if (area->GetStatus() == 0 && area->GetLegion() == nullptr && setting != nullptr &&
                     (setting->Func == 1 || setting->Func == 2)) {
                     self.m_freeBuildings.push_back(area);
                 }
             }
             StorePointer(*context.workingMemory, code, &self.m_freeBuildings, SAIValue::kAreaList);
         }
         return static_cast<float>(self.m_freeBuildings.size());
     }},
};

// The facts ("bb"), kept in the agent's blackboard for the tick; 40..67 are
// the listed shares of the lists 1..28.
const AIBTFactionInputHandler::SReadRow AIBTFactionInputHandler::kFacts[] = {
    {0, "is_new_round",
     [](AIBTFactionInputHandler&, AIBTContext& context, int32_t code) {
         AIBTAgentFaction& agent = AgentOf(context);
         const int round = agent.GetFaction()->GetBattle().GetCurrentRound();
         // Reading this fact has a side effect: the agent's round is brought up to date. With
         // lastRound 4 in round 5 it stores true, and repeated reads in the tick get that stored
         // true; once the blackboard is unset, the next read finds 5 equal to 5 and gives false.
         const bool changed = round != agent.lastRound;
         agent.lastRound = round;
         return StoreBool(*context.blackboard, code, changed);
     }},
    {1, "groups_stale",
     [](AIBTFactionInputHandler&, AIBTContext& context, int32_t code) {
         AIBTAgentFaction& agent = AgentOf(context);
         // A group is served when a goal in the agent's present plan has the same kind and target;
         // the goal's score plays no part.
         const auto served = [&agent](const SAIGroupKey& key) {
             return std::any_of(agent.goals.begin(), agent.goals.end(), [&key](const SAIGoal& goal) {
                 return goal.kind == key.kind && goal.target == key.target;
             });
         };
         bool stale = false;
         for (const auto& group : agent.GetGroups()) {
             // State 0 never makes the groups stale. State 3 does so when no goal matches the
             // group's key, and other states do so whether or not a goal matches. One such group
             // is enough.
             if (group->state != 0 && (group->state != 3 || !served(group->key))) stale = true;
         }
         return StoreBool(*context.blackboard, code, stale);
     }},
    {2, "group_under_way",
     [](AIBTFactionInputHandler&, AIBTContext& context, int32_t code) {
         const auto& groups = AgentOf(context).GetGroups();
         return StoreBool(
             *context.blackboard, code,
             std::any_of(groups.begin(), groups.end(), [](const auto& group) { return group->state == 3; }));
     }},
    {3, "group_unfinished",
     [](AIBTFactionInputHandler&, AIBTContext& context, int32_t code) {
         // A faction without groups reads as false here, since there is nothing unfinished.
         const auto& groups = AgentOf(context).GetGroups();
         return StoreBool(
             *context.blackboard, code,
             std::any_of(groups.begin(), groups.end(), [](const auto& group) { return !group->finished; }));
     }},
    {4, "unit_without_group",
     [](AIBTFactionInputHandler&, AIBTContext& context, int32_t code) {
         AIBTAgentFaction& agent = AgentOf(context);
         bool loose = false;
         for (const auto& unit : agent.GetUnits()) {
             // Units whose legion is not in play are left out, so they do not keep this fact true.
             if (StandsInPlay(unit->GetLegion()) && agent.FindMembership(unit.get()) == nullptr) loose = true;
         }
         return StoreBool(*context.blackboard, code, loose);
     }},
    {30, "game_mode",
     [](AIBTFactionInputHandler&, AIBTContext& context, int32_t code) {
         return StoreInt(*context.blackboard, code, AgentOf(context).GetFaction()->GetBattle().GetGameMode());
     }},
    {31, "defend_own_land",
     [](AIBTFactionInputHandler&, AIBTContext& context, int32_t code) {
         AIBTAgentFaction& agent = AgentOf(context);
         // The preference is cut to a whole number first, so 0.9 counts as 0 and turns the fact
         // off; a missing entry does the same. The search over the areas runs only when the
         // preference passes.
         return StoreBool(
             *context.blackboard, code,
             static_cast<int>(Preference(agent, 16, 0.0f)) > 0 && HasEnemyOnOwnArea(*agent.GetFaction()));
     }},
    {32, "food_pressure",
     [](AIBTFactionInputHandler&, AIBTContext& context, int32_t code) {
         const SFood food = FoodOf(*AgentOf(context).GetFaction());
         // Upkeep per unit of income: upkeep 30 with income 60 gives 0.5. An income of 0 would
         // divide by zero, so it reads as a fixed 10, whatever the upkeep.
         return StoreFloat(
             *context.blackboard, code,
             food.income == 0 ? 10.0f : static_cast<float>(food.upkeep) / static_cast<float>(food.income));
     }},
    {33, "income_weight",
     [](AIBTFactionInputHandler&, AIBTContext& context, int32_t code) {
         return StoreFloat(*context.blackboard, code, Preference(AgentOf(context), 7));
     }},
    {34, "food_rounds",
     [](AIBTFactionInputHandler&, AIBTContext& context, int32_t code) {
         const SFood food = FoodOf(*AgentOf(context).GetFaction());
         // Whole rounds the income and store can cover: (50 + 200) / 100 gives 2, as the integer
         // division drops the rest. With no upkeep the food never runs out, hence the largest int.
         return StoreInt(*context.blackboard, code,
                         food.upkeep <= 0 ? INT_MAX : (food.income + food.stock) / food.upkeep);
     }},
    {35, "reserve_weight",
     [](AIBTFactionInputHandler&, AIBTContext& context, int32_t code) {
         return StoreFloat(*context.blackboard, code, Preference(AgentOf(context), 8));
     }},
    {36, "food_score",
     [](AIBTFactionInputHandler&, AIBTContext& context, int32_t code) {
         const AIBTAgentFaction& agent = AgentOf(context);
         const SFood food = FoodOf(*agent.GetFaction());
         // The fallback is 100 here, not the 10 of food_pressure, so a faction without income
         // takes the worst ratio the clamp below allows.
         const float ratio =
             food.income == 0 ? 100.0f : static_cast<float>(food.upkeep) / static_cast<float>(food.income);
         const float rounds =
             food.upkeep <= 0 ? 100.0f : static_cast<float>((food.income + food.stock) / food.upkeep);
         // Two weighted parts: preference 7 times one minus the upkeep ratio, and preference 8
         // times the rounds in hundredths. With both weights 1, upkeep 30, income 60 and store
         // 240, the ratio is 0.5 and the rounds are 10, giving 0.5 + 0.1 = 0.6. An upkeep above
         // the income makes the first part negative for a positive weight.
         const float value = Preference(agent, 7) * (1.0f - std::clamp(ratio, 0.0f, 100.0f)) +
                             Preference(agent, 8) * std::clamp(rounds, 0.0f, 100.0f) * 0.01f;
         return StoreFloat(*context.blackboard, code, value);
     }},
    {37, "uses_generals",
     [](AIBTFactionInputHandler&, AIBTContext& context, int32_t code) {
         return StoreBool(*context.blackboard, code, Preference(AgentOf(context), 9) != 0.0f);
     }},
    {kHasFreeGeneral, "has_free_general", &ReadFreeGenerals},
    {kFreeGeneralHasTroops, "free_general_has_troops", &ReadFreeGenerals},

    {40, "city_ratio", &ReadListShare},
    {41, "market_ratio", &ReadListShare},
    {42, "barn_ratio", &ReadListShare},
    {43, "school_ratio", &ReadListShare},
    {44, "temple_ratio", &ReadListShare},
    {45, "lumberyard_ratio", &ReadListShare},
    {46, "shipyard_ratio", &ReadListShare},
    {47, "town_ratio", &ReadListShare},
    {48, "mine_ratio", &ReadListShare},
    {49, "farm_ratio", &ReadListShare},
    {50, "port_ratio", &ReadListShare},
    {51, "infantry_barracks_room_ratio", &ReadListShare},
    {52, "cavalry_barracks_room_ratio", &ReadListShare},
    {53, "archer_barracks_room_ratio", &ReadListShare},
    {54, "musketeer_barracks_room_ratio", &ReadListShare},
    {55, "artillery_barracks_room_ratio", &ReadListShare},
    {56, "infantry_barracks_ratio", &ReadListShare},
    {57, "cavalry_barracks_ratio", &ReadListShare},
    {58, "archer_barracks_ratio", &ReadListShare},
    {59, "musketeer_barracks_ratio", &ReadListShare},
    {60, "artillery_barracks_ratio", &ReadListShare},
    {61, "tower_room_ratio", &ReadListShare},
    {62, "infantry_ratio", &ReadListShare},
    {63, "cavalry_ratio", &ReadListShare},
    {64, "navy_ratio", &ReadListShare},
    {65, "archer_ratio", &ReadListShare},
    {66, "musketeer_ratio", &ReadListShare},
    {67, "artillery_ratio", &ReadListShare},
};

// An agent without a profile and a profile without the key are treated alike: both give the
// caller's fallback.
float AIBTFactionInputHandler::Preference(const AIBTAgentFaction& agent, int32_t key, float absent) {
    const BTPrefSet* profile = agent.GetProfile();
    const SBTPref* entry = profile != nullptr ? profile->FindByKey(key) : nullptr;
    return entry != nullptr ? entry->value : absent;
}

// Looks at all areas of the faction whatever their status, and stops at the first enemy; a legion
// without a faction is passed over.
bool AIBTFactionInputHandler::HasEnemyOnOwnArea(const CBattleFactionInfo& faction) {
    std::vector<CBattleAreaInfo*> areas;
    faction.GetAreas(areas);
    for (const CBattleAreaInfo* area : areas) {
        const CBattleLegionInfo* legion = area->GetLegion();
        if (legion == nullptr) continue;
        const CBattleFactionInfo* owner = legion->GetFaction();
        if (owner != nullptr && faction.IsEnemyOf(*owner)) return true;
    }
    return false;
}

// List numbers start at 1 while the array starts at 0; a number out of range gives null.
const std::vector<CBattleAreaInfo*>* AIBTFactionInputHandler::GetList(int n) const {
    return n >= 1 && n <= kListCount ? &m_lists[static_cast<size_t>(n - 1)] : nullptr;
}

// The vectors are emptied but stay where they are, so pointers already in working memory remain
// valid and lead to empty lists. If working memory is not unset as well, a list read finds its
// pointer, skips the gathering and returns 0.
void AIBTFactionInputHandler::ResetCache() {
    for (auto& list : m_lists) list.clear();
    m_unitPowers.clear();
    m_soldierLegions.clear();
    m_freeBuildings.clear();
}

// The entry for all reads. The context must really be an AIBTContext, since the cast is unchecked,
// and the rows rely on the tests made here for the faction and both stores.
float AIBTFactionInputHandler::GetValue(int32_t category, int32_t code, BTContext& context) {
    auto& ai = static_cast<AIBTContext&>(context);
    if (FactionOf(ai) == nullptr || ai.workingMemory == nullptr || ai.blackboard == nullptr) return kUnknown;
    if (category == kCategoryFact) {
        const SAIValue& cached = ai.blackboard->Get(code);
        // Facts are answered from the blackboard before a row is looked up, so a fact's row runs
        // only while its key is unset. Lists do their own test inside the rows, and budgets are
        // worked out at each read.
        if (cached.type != SAIValue::kUnset) return ReadBack(cached);
    }
    const SReadRow* row = FindRow(category, code);
    return row != nullptr ? row->run(*this, ai, code) : kUnknown;
}

// GetValue and InputName both look codes up here, so the name check and the reading agree on which
// codes exist.
const AIBTFactionInputHandler::SReadRow* AIBTFactionInputHandler::FindRow(int32_t category, int32_t code) {
    switch (category) {
        case kCategoryBudget:
            return FindCodeRow(kBudgets, code);
        case kCategoryList:
            return FindCodeRow(kLists, code);
        case kCategoryFact:
            return FindCodeRow(kFacts, code);
        default:
            return nullptr;
    }
}

const char* AIBTFactionInputHandler::InputName(int32_t category, int32_t code) {
    const SReadRow* row = FindRow(category, code);
    return row != nullptr ? row->name : nullptr;
}

// The type with the higher rate decides: rates 3 and 5 give TypeB, while equal rates give TypeA.
int AIBTFactionInputHandler::RecruitKind(const STroopSetting& troop) {
    return troop.RateA < troop.RateB ? troop.TypeB : troop.TypeA;
}

// Fills the list with the areas whose facility of the type can be upgraded and paid for now, and
// returns their share of the areas that have such a facility: 1 payable out of 4 gives 0.25, and
// none at all gives 0.
float AIBTFactionInputHandler::CollectUpgradeCandidates(AIBTContext& context, int type,
                                                        std::vector<CBattleAreaInfo*>& list) {
    list.clear();
    CBattleFactionInfo& faction = *FactionOf(context);
    // With a host that is no CBattleGameController no cost can be asked, so the list stays empty
    // and the share is 0.
    auto* controller = dynamic_cast<CBattleGameController*>(&faction.GetBattle().GetHost());
    std::vector<CBattleAreaInfo*> areas;
    faction.GetAreas(areas);
    int considered = 0;
    for (CBattleAreaInfo* area : areas) {
        if (area == nullptr || area->GetStatus() != 0 || area->GetBuilding() == nullptr) continue;
        // Types up to 20 are looked for on primary areas alone; higher types, such as the
        // barracks' 21 to 25, count on other areas too.
        if (type <= 20 && !area->IsPrimary()) continue;
        const CBattleBuildingInfo& building = *area->GetBuilding();
        const SFacilitySetting* facility = building.FindFacilityOfType(type);
        // For type 31 an area without that facility is tried again with type 32, so either one
        // lets it count.
        if (facility == nullptr && type == 31) facility = building.FindFacilityOfType(32);
        if (facility == nullptr) continue;
        // Counted before the cost is known, so facilities that cannot be paid for lower the share.
        ++considered;
        int coin = 0;
        int tech = 0;
        // The order of the tests matters: coin and tech are compared only after the controller has
        // returned a cost, and a null result keeps the area off the list.
        if (controller != nullptr &&
            controller->GetFacilityUpgradeCost(area, facility, &coin, &tech) != nullptr &&
            faction.GetCoin() >= coin && faction.GetTech() >= tech) {
            list.push_back(area);
        }
    }
    return considered > 0 ? static_cast<float>(list.size()) / static_cast<float>(considered) : 0.0f;
}

// Fills the list with the areas where at least one troop of the kind can be recruited and paid for
// now, and returns their share of the areas with a host facility. Occupied or unaffordable areas
// still count in the divisor.
float AIBTFactionInputHandler::CollectRecruitCandidates(AIBTContext& context, int kind,
                                                        std::vector<CBattleAreaInfo*>& list) {
    list.clear();
    auto& agent = static_cast<AIBTAgentFaction&>(*static_cast<AIBTAgent*>(context.agent));
    CBattleFactionInfo& faction = *agent.GetFaction();
    auto* controller = dynamic_cast<CBattleGameController*>(&faction.GetBattle().GetHost());
    // The range test also protects the index kind - 1 into kRecruitHosts.
    if (controller == nullptr || kind < 1 || kind > 6) return 0.0f;
    // Reads fact 31, whose row is defend_own_land: true when preference 16 is at least 1 and an
    // enemy legion stands on an own area. Going through GetValue uses the stored fact or works it
    // out and stores it.
    const bool anyStock = GetValue(kCategoryFact, kSoldierLegionsFact, context) > 0.0f;
    std::vector<CBattleAreaInfo*> areas;
    faction.GetAreas(areas);
    int considered = 0;
    std::vector<SRecruitTroopSum> sums;
    for (CBattleAreaInfo* area : areas) {
        if (area->GetStatus() != 0 || area->GetBuilding() == nullptr) continue;
        const CBattleBuildingInfo& building = *area->GetBuilding();
        // Any one of the host types is enough; kind 1, for example, accepts type 10 or type 21.
        const bool hosts =
            std::any_of(kRecruitHosts[kind - 1].begin(), kRecruitHosts[kind - 1].end(),
                        [&building](int type) { return building.FindFacilityOfType(type) != nullptr; });
        if (!hosts) continue;
        ++considered;
        const CBattleLegionInfo* standing = area->GetLegion();
        if (kind == kNavyKind) {
            const CBattleTroopInfo* ship = standing != nullptr ? standing->GetTroop(1) : nullptr;
            const STroopSetting* setting = ship != nullptr ? ship->GetSetting() : nullptr;
            // The navy kind needs an own legion on the area whose troop 1 has a setting with a
            // quality below 1; an empty area is passed over.
            if (standing == nullptr || standing->GetFactionId() != faction.GetId() || setting == nullptr ||
                setting->Quality >= 1) {
                continue;
            }
        } else if (standing != nullptr) {
            continue;
        }
        bool listed = false;
        for (int size = 1; size <= 2 && !listed; ++size) {
            // Sizes 1 and 2 are allowed by preferences 17 and 18, each of which must be at least 1
            // after the cut to a whole number. When anyStock is true both sizes are tried
            // regardless.
            if (static_cast<int>(Preference(agent, 16 + size)) <= 0 && !anyStock) continue;
            controller->GetRecruitTroopSums(area, size, sums);
            for (const SRecruitTroopSum& sum : sums) {
                if (sum.troop == nullptr || sum.locked || RecruitKind(*sum.troop) != kind) continue;
                // Coin, tech and food must each cover the cost of this one troop; costs are not
                // added up over several recruits.
                if (faction.GetCoin() >= sum.cost.coin && faction.GetTech() >= sum.cost.tech &&
                    faction.GetFood() >= sum.cost.food) {
                    // One payable troop settles the area: the flag also ends the loop over sizes,
                    // so an area enters the list once.
                    listed = true;
                    break;
                }
            }
        }
        if (listed) list.push_back(area);
    }
    return considered > 0 ? static_cast<float>(list.size()) / static_cast<float>(considered) : 0.0f;
}

// Gathers the list anew at each call and then records both results, the list's address in working
// memory and its share in the blackboard. Whether a kept list may be reused is for the callers to
// decide.
float AIBTFactionInputHandler::ReadCandidates(AIBTContext& context, int list, int type, bool recruit,
                                              int ratioKey) {
    std::vector<CBattleAreaInfo*>& areas = m_lists[static_cast<size_t>(list - 1)];
    const float ratio = recruit ? CollectRecruitCandidates(context, type, areas)
                                : CollectUpgradeCandidates(context, type, areas);
    StorePointer(*context.workingMemory, list, &areas, SAIValue::kAreaList);
    StoreFloat(*context.blackboard, ratioKey, ratio);
    return ratio;
}

// Lists the primary areas whose city can take a new barracks of the facility type. The result
// names the city's primary area, not the spots to build on; those are only tested for existence.
float AIBTFactionInputHandler::CollectBarracksCandidates(AIBTContext& context, int type,
                                                         std::vector<CBattleAreaInfo*>& list) {
    list.clear();
    CBattleFactionInfo& faction = *FactionOf(context);
    const CBattleInfo& battle = faction.GetBattle();
    const STerrainTypeSetting* kind = aibt::FindBarracksKind(battle, type);
    // An unknown or barred kind leaves the list empty and the share 0 before an area is looked at.
    if (kind == nullptr || aibt::IsKindBarred(battle, *kind)) return 0.0f;
    std::vector<CBattleAreaInfo*> areas;
    faction.GetAreas(areas);
    std::vector<CBattleAreaInfo*> stands;
    int considered = 0;
    for (CBattleAreaInfo* area : areas) {
        if (!area->IsPrimary() || area->GetStatus() != 0 || area->GetBuilding() == nullptr) continue;
        ++considered;
        // The area has already been counted, so a full city or an empty purse pulls the share down
        // instead of leaving the city out.
        if (aibt::IsCityBuildingSlotsFull(*area) || !aibt::CanPayKind(faction, *kind)) continue;
        aibt::GetKindStandAreas(*area, *kind, stands);
        if (!stands.empty()) list.push_back(area);
    }
    return considered > 0 ? static_cast<float>(list.size()) / static_cast<float>(considered) : 0.0f;
}

// Like the barracks search, but with several kinds to choose from: a city is listed when at least
// one of the kinds left over fits it.
float AIBTFactionInputHandler::CollectTowerCandidates(AIBTContext& context,
                                                      std::vector<CBattleAreaInfo*>& list) {
    list.clear();
    CBattleFactionInfo& faction = *FactionOf(context);
    const CBattleInfo& battle = faction.GetBattle();
    std::vector<const STerrainTypeSetting*> kinds;
    aibt::GetBuildingKindsOfCategory(battle, 3, kinds);
    // Bars, mode and cost do not depend on the city, so the kinds are thinned out once before the
    // loop. In conquest mode the ids 12600 to 12699, both ends included, are dropped.
    std::erase_if(kinds, [&](const STerrainTypeSetting* kind) {
        return aibt::IsKindBarred(battle, *kind) ||
               (battle.GetMode() == EGameMode::kConquest && kind->Id >= 12600 && kind->Id <= 12699) ||
               !aibt::CanPayKind(faction, *kind);
    });
    if (kinds.empty()) return 0.0f;
    std::vector<CBattleAreaInfo*> areas;
    faction.GetAreas(areas);
    std::vector<CBattleAreaInfo*> stands;
    int considered = 0;
    for (CBattleAreaInfo* area : areas) {
        if (!area->IsPrimary() || area->GetStatus() != 0 || area->GetBuilding() == nullptr) continue;
        ++considered;
        if (aibt::IsCityBuildingSlotsFull(*area)) continue;
        const bool listed = std::any_of(kinds.begin(), kinds.end(), [&](const STerrainTypeSetting* kind) {
            // The facility level is tested before the stand areas, which saves gathering the
            // city's areas for a kind it cannot host.
            if (!aibt::HasRequiredFacilityLevel(*area, *kind)) return false;
            aibt::GetKindStandAreas(*area, *kind, stands);
            return !stands.empty();
        });
        if (listed) list.push_back(area);
    }
    return considered > 0 ? static_cast<float>(list.size()) / static_cast<float>(considered) : 0.0f;
}

// The building counterpart of ReadCandidates, with the same two results stored. It takes list 22
// or 12 to 16; another number would index outside the type table, as list - 12 picks the type (14
// gives index 2, type 23).
float AIBTFactionInputHandler::ReadBuildCandidates(AIBTContext& context, int list, int ratioKey) {
    std::vector<CBattleAreaInfo*>& areas = m_lists[static_cast<size_t>(list - 1)];
    const float ratio = list == kTowerList
                            ? CollectTowerCandidates(context, areas)
                            : CollectBarracksCandidates(context, kUnitUpgradeTypes[list - 12], areas);
    StorePointer(*context.workingMemory, list, &areas, SAIValue::kAreaList);
    StoreFloat(*context.blackboard, ratioKey, ratio);
    return ratio;
}

float AIBTFactionInputHandler::ReadBudget(AIBTFactionInputHandler&, AIBTContext& context, int32_t code) {
    // The budget of the faction whose turn it is.
    CBattleFactionInfo* faction = FactionOf(context);
    const CBattleFactionInfo* current = faction->GetBattle().GetCurrentFaction();
    // Falls back to the agent's own faction when the battle has no current one.
    const int32_t id = current != nullptr ? current->GetId() : faction->GetId();
    const AIFactionAllocation* record =
        context.allocations != nullptr ? context.allocations->Find(id) : nullptr;
    // A missing record reads as nothing left to spend, which differs from the kUnknown given for a
    // negative share below.
    if (record == nullptr) return 0.0f;
    // The name is not null here because the row that led to this method is in the same table; a
    // code from elsewhere would break the string's construction.
    const std::string name = CodeName(kBudgets, code);
    float least = 1.0f;
    for (int resource = 0; resource < 3; ++resource) {
        const float left = record->GetValue(name, AIFactionAllocation::kLeftShare, resource);
        if (left < 0.0f) return kUnknown;
        // The scarcest of the three resources decides: shares of 0.8, 0.3 and 0.5 give 0.3.
        // Starting at 1 also keeps the result from going above 1.
        least = std::min(least, left);
    }
    return least;
}

// Keeps a pair of unit and power for each unit whose legion is in play and returns the sum. The
// unit pointers are borrowed from the agent, which owns the units, so the pairs must not be used
// after a unit is removed.
float AIBTFactionInputHandler::CollectUnitPowers(AIBTAgentFaction& agent) {
    m_unitPowers.clear();
    float total = 0.0f;
    for (const auto& unit : agent.GetUnits()) {
        if (!StandsInPlay(unit->GetLegion())) continue;
        const float power = static_cast<float>(GetLegionPower(*unit->GetLegion()));
        m_unitPowers.emplace_back(unit.get(), power);
        total += power;
    }
    return total;
}

// Finds the first unlocked general and writes the result to three places at once: the id to
// working memory and two facts to the blackboard. For a player's faction the search is skipped and
// the stored values are 0 and false.
void AIBTFactionInputHandler::FindFreeGenerals(AIBTContext& context, CBattleFactionInfo& faction) {
    int32_t first = 0;
    bool hasTroops = false;
    if (!faction.IsPlayer()) {
        for (const auto& general : faction.GetGeneralList()) {
            if (general->Locked) continue;
            first = general->Args.id();
            const auto& settings = GetDataTable<SGeneralTable>(faction.GetBattle().GetData()).Map;
            const auto setting = settings.find(first);
            // Tells whether the general's setting names any troops that join; a general without a
            // setting counts as having none.
            hasTroops = setting != settings.end() && !setting->second->JoinTroopIds.empty();
            // The search ends with the first unlocked general even if he brings no troops; later
            // ones are not compared.
            break;
        }
    }
    // All three are stored even when nobody was found, so a later read of any of them finds its
    // value set.
    StoreInt(*context.workingMemory, kFreeGeneral, first);
    StoreBool(*context.blackboard, kHasFreeGeneral, first != 0);
    StoreBool(*context.blackboard, kFreeGeneralHasTroops, first != 0 && hasTroops);
}

// Serves the area lists 1 to 28 and returns the number of areas, not the share. A list is gathered
// only when working memory has no pointer for it yet.
float AIBTFactionInputHandler::ReadListOfCode(AIBTFactionInputHandler& self, AIBTContext& context,
                                              int32_t code) {
    const bool kept = context.workingMemory->Get(code).type == SAIValue::kPointer;
    if ((code >= 12 && code <= 16) || code == kTowerList) {
        // The share's fact key is the list number plus 39: list 12 goes with fact 51 and list 22
        // with fact 61.
        if (!kept) self.ReadBuildCandidates(context, code, code + 39);
    } else if (!kept) {
        const bool recruit = code >= 23;
        // Three ranges, three sources: code 5 takes upgrade type 14, code 19 takes unit type 23,
        // and code 26 becomes recruit kind 4. Codes 12 to 16 and 22 were dealt with above, so code
        // - 17 stays within the table.
        const int type = code <= 11 ? kUpgradeTypes[code - 1]
                         : recruit  ? code - 22
                                    : kUnitUpgradeTypes[code - 17];
        self.ReadCandidates(context, code, type, recruit, 39 + code);
    }
    return static_cast<float>(self.m_lists[static_cast<size_t>(code - 1)].size());
}

float AIBTFactionInputHandler::ReadListShare(AIBTFactionInputHandler& self, AIBTContext& context,
                                             int32_t code) {
    // Undoes the offset of 39, so fact 40 belongs to list 1. The list is gathered afresh, but
    // GetValue comes here only while the fact is unset; since a list read stores the fact too,
    // whichever of the two is read first does the work. For list 9 that order also decides the
    // type: a list read uses 32, a share read 31.
    const int list = code - 39;
    if ((list >= 12 && list <= 16) || list == kTowerList)
        return self.ReadBuildCandidates(context, list, code);
    // Key 48 reads type 31 (with its type-32 stand-in) into list 9.
    if (list <= 11)
        return self.ReadCandidates(context, list, code == 48 ? 31 : kUpgradeTypes[list - 1], false, code);
    // Lists 12 to 16 have left by now, so what reaches this line is 17 to 21 and the index runs
    // from 0 to 4.
    if (list <= 21) return self.ReadCandidates(context, list, kUnitUpgradeTypes[list - 17], false, code);
    // What remains is 23 to 28, giving recruit kinds 1 to 6; fact 67 means list 28 and kind 6.
    return self.ReadCandidates(context, list, list - 22, true, code);
}

float AIBTFactionInputHandler::ReadFreeGenerals(AIBTFactionInputHandler& self, AIBTContext& context,
                                                int32_t code) {
    // One search stores both general facts, so the second of the two rows is normally answered
    // from the blackboard without running.
    self.FindFreeGenerals(context, *AgentOf(context).GetFaction());
    return ReadBack(context.blackboard->Get(code));
}
