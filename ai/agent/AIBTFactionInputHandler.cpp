#include "agent/AIBTFactionInputHandler.h"

#include <algorithm>
#include <climits>
#include <string>

#include "agent/AIBTAgent.h"
#include "agent/AIBTContext.h"
#include "allocation/AIAllocations.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "domain/BTPrefSet.h"
#include "influence/AILegionQuantities.h"
#include "model/CBattleAreaInfo.h"
#include "model/CBattleBuildingInfo.h"
#include "model/CBattleFactionInfo.h"
#include "model/CBattleInfo.h"
#include "model/CBattleLegionInfo.h"

namespace {

constexpr float kUnknown = -1.0f;
constexpr int32_t kCategoryBudget = 1;
constexpr int32_t kCategoryList = 2;
constexpr int32_t kCategoryFact = 3;

// The budget node of each "rm" code 1..32 (28 has none).
constexpr const char* kBudgetNodes[] = {
    "gold_upgrade_citysize",   "gold_upgrade_citymarket", "gold_upgrade_citylumberyard",
    "gold_upgrade_town",       "gold_upgrade_mine",       "food_upgrade_citysize",
    "food_upgrade_citybarn",   "food_upgrade_town",       "food_upgrade_farm",
    "food_upgrade_port",       "tech_upgrade_cityschool", "arm_build_infantry",
    "arm_build_cavalry",       "arm_build_archer",        "arm_build_musketeer",
    "arm_build_artillery",     "arm_upgrade_infantry",    "arm_upgrade_cavalry",
    "arm_upgrade_archer",      "arm_upgrade_musketeer",   "arm_upgrade_artillery",
    "arm_upgrade_cityshipyard", "def_upgrade_citysize",   "def_build_tower",
    "def_upgrade_citytemple",  "recruit_unit_infantry",   "recruit_unit_cavalry",
    nullptr,                   "recruit_unit_archer",     "recruit_unit_musketeer",
    "recruit_unit_artillery",  "policy",
};

// Working-memory keys of the lists and blackboard keys of the facts.
constexpr int32_t kUnitPowers = 29;
constexpr int32_t kFreeGeneral = 30;
constexpr int32_t kSoldierLegions = 31;
constexpr int32_t kQueryResult = 32;
constexpr int32_t kFreeBuildings = 33;
constexpr int32_t kHasFreeGeneral = 38;
constexpr int32_t kFreeGeneralHasTroops = 39;

// The faction played: the agent's.
CBattleFactionInfo* FactionOf(AIBTContext& context) {
    auto* agent = dynamic_cast<AIBTAgentFaction*>(static_cast<AIBTAgent*>(context.agent));
    return agent != nullptr ? agent->GetFaction() : nullptr;
}

float ReadBack(const SAIValue& value) {
    switch (value.type) {
        case SAIValue::kBool: return value.payload.boolean ? 1.0f : 0.0f;
        case SAIValue::kInt: return static_cast<float>(value.payload.integer);
        case SAIValue::kFloat: return value.payload.real;
        default: return kUnknown;
    }
}

float StoreBool(AIBlackboard& board, int32_t key, bool value) {
    SAIValue::Payload payload;
    payload.boolean = value;
    board.Set(key, SAIValue::kBool, payload);
    return value ? 1.0f : 0.0f;
}

float StoreInt(AIBlackboard& board, int32_t key, int32_t value) {
    SAIValue::Payload payload;
    payload.integer = value;
    board.Set(key, SAIValue::kInt, payload);
    return static_cast<float>(value);
}

float StoreFloat(AIBlackboard& board, int32_t key, float value) {
    SAIValue::Payload payload;
    payload.real = value;
    board.Set(key, SAIValue::kFloat, payload);
    return value;
}

void StorePointer(AIBlackboard& board, int32_t key, void* value) {
    SAIValue::Payload payload;
    payload.pointer = value;
    board.Set(key, SAIValue::kPointer, payload);
}

bool StandsInPlay(const CBattleLegionInfo* legion) {
    return legion != nullptr && legion->GetAreaLink() != nullptr && legion->GetAreaLink()->GetStatus() == 0;
}

}  // namespace

float AIBTFactionInputHandler::Preference(const AIBTAgentFaction& agent, int32_t key, float absent) {
    const BTPrefSet* profile = agent.GetProfile();
    const SBTPref* entry = profile != nullptr ? profile->FindByKey(key) : nullptr;
    return entry != nullptr ? entry->value : absent;
}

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

const std::vector<CBattleAreaInfo*>* AIBTFactionInputHandler::GetList(int n) const {
    return n >= 1 && n <= kListCount ? &m_lists[static_cast<size_t>(n - 1)] : nullptr;
}

void AIBTFactionInputHandler::ResetCache() {
    for (auto& list : m_lists) list.clear();
    m_unitPowers.clear();
    m_soldierLegions.clear();
    m_freeBuildings.clear();
}

float AIBTFactionInputHandler::GetValue(int32_t category, int32_t code, BTContext& context) {
    auto& ai = static_cast<AIBTContext&>(context);
    if (FactionOf(ai) == nullptr || ai.workingMemory == nullptr || ai.blackboard == nullptr) return kUnknown;
    switch (category) {
        case kCategoryBudget: return ReadBudget(code, ai);
        case kCategoryList: return ReadList(code, ai);
        case kCategoryFact: return ReadFact(code, ai);
        default: return kUnknown;
    }
}

float AIBTFactionInputHandler::ReadBudget(int32_t code, AIBTContext& context) {
    if (code < 1 || code > 32 || kBudgetNodes[code - 1] == nullptr) return kUnknown;
    // The budget of the faction whose turn it is.
    CBattleFactionInfo* faction = FactionOf(context);
    const CBattleFactionInfo* current = faction->GetBattle().GetCurrentFaction();
    const int32_t id = current != nullptr ? current->GetId() : faction->GetId();
    const AIFactionAllocation* record = context.allocations != nullptr ? context.allocations->Find(id) : nullptr;
    if (record == nullptr) return 0.0f;
    const std::string name = kBudgetNodes[code - 1];
    float least = 1.0f;
    for (int resource = 0; resource < 3; ++resource) {
        const float left = record->GetValue(name, AIFactionAllocation::kLeftShare, resource);
        if (left < 0.0f) return kUnknown;
        least = std::min(least, left);
    }
    return least;
}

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

void AIBTFactionInputHandler::FindFreeGenerals(AIBTContext& context, CBattleFactionInfo& faction) {
    int32_t first = 0;
    bool hasTroops = false;
    if (!faction.IsPlayer()) {
        for (const auto& general : faction.GetGeneralList()) {
            if (general->Locked) continue;
            first = general->Args.id();
            const auto& settings = faction.GetBattle().GetData().GetGeneralTable().Map;
            const auto setting = settings.find(first);
            hasTroops = setting != settings.end() && !setting->second->JoinTroopIds.empty();
            break;
        }
    }
    StoreInt(*context.workingMemory, kFreeGeneral, first);
    StoreBool(*context.blackboard, kHasFreeGeneral, first != 0);
    StoreBool(*context.blackboard, kFreeGeneralHasTroops, first != 0 && hasTroops);
}

float AIBTFactionInputHandler::ReadList(int32_t code, AIBTContext& context) {
    auto& agent = static_cast<AIBTAgentFaction&>(*static_cast<AIBTAgent*>(context.agent));
    CBattleFactionInfo& faction = *agent.GetFaction();
    SAIValue& cached = context.workingMemory->Get(code);
    switch (code) {
        case kUnitPowers: {
            if (cached.type == SAIValue::kPointer) {
                float total = 0.0f;
                for (const auto& [unit, power] : m_unitPowers) total += power;
                return total;
            }
            const float total = CollectUnitPowers(agent);
            StorePointer(*context.workingMemory, code, &m_unitPowers);
            return total;
        }
        case kFreeGeneral:
            if (cached.type != SAIValue::kInt) FindFreeGenerals(context, faction);
            return static_cast<float>(context.workingMemory->Get(code).payload.integer);
        case kSoldierLegions:
            if (cached.type != SAIValue::kPointer) {
                m_soldierLegions.clear();
                std::vector<CBattleLegionInfo*> legions;
                faction.GetLegions(&legions);
                for (CBattleLegionInfo* legion : legions) {
                    if (legion->GetGeneralInfo() == nullptr && StandsInPlay(legion)) m_soldierLegions.push_back(legion);
                }
                StorePointer(*context.workingMemory, code, &m_soldierLegions);
            }
            return static_cast<float>(m_soldierLegions.size());
        case kQueryResult:
            return kUnknown;
        case kFreeBuildings:
            if (cached.type != SAIValue::kPointer) {
                m_freeBuildings.clear();
                std::vector<CBattleAreaInfo*> areas;
                faction.GetAreas(areas);
                for (CBattleAreaInfo* area : areas) {
                    const CBattleBuildingInfo* building = area->GetBuilding();
                    const STerrainTypeSetting* setting = building != nullptr ? building->GetSetting() : nullptr;
                    if (area->GetStatus() == 0 && area->GetLegion() == nullptr && setting != nullptr &&
                        (setting->Func == 1 || setting->Func == 2)) {
                        m_freeBuildings.push_back(area);
                    }
                }
                StorePointer(*context.workingMemory, code, &m_freeBuildings);
            }
            return static_cast<float>(m_freeBuildings.size());
        default:
            // The candidate lists 1..28 need the controller's cost rules.
            return kUnknown;
    }
}

float AIBTFactionInputHandler::ReadFact(int32_t code, AIBTContext& context) {
    auto& agent = static_cast<AIBTAgentFaction&>(*static_cast<AIBTAgent*>(context.agent));
    CBattleFactionInfo& faction = *agent.GetFaction();
    AIBlackboard& board = *context.blackboard;
    const SAIValue& cached = board.Get(code);
    if (cached.type != SAIValue::kUnset) return ReadBack(cached);
    const CBattleInfo& battle = faction.GetBattle();
    const int income = faction.GetIncomeFood(true);
    const int upkeep = faction.GetFoodUpkeep();
    switch (code) {
        case 0: {
            const bool changed = battle.GetCurrentRound() != agent.lastRound;
            agent.lastRound = battle.GetCurrentRound();
            return StoreBool(board, code, changed);
        }
        case 1: {
            const auto served = [&agent](const SAIGroupKey& key) {
                return std::any_of(agent.goals.begin(), agent.goals.end(), [&key](const SAIGoal& goal) {
                    return goal.kind == key.kind && goal.target == key.target;
                });
            };
            bool stale = false;
            for (const auto& group : agent.GetGroups()) {
                if (group->state != 0 && (group->state != 3 || !served(group->key))) stale = true;
            }
            return StoreBool(board, code, stale);
        }
        case 2:
        case 3: {
            bool found = false;
            for (const auto& group : agent.GetGroups()) {
                if (code == 2 ? group->state == 3 : !group->finished) found = true;
            }
            return StoreBool(board, code, found);
        }
        case 4: {
            bool loose = false;
            for (const auto& unit : agent.GetUnits()) {
                if (StandsInPlay(unit->GetLegion()) && agent.FindMembership(unit.get()) == nullptr) loose = true;
            }
            return StoreBool(board, code, loose);
        }
        case 30:
            return StoreInt(board, code, battle.GetGameMode());
        case 31:
            return StoreBool(board, code,
                             static_cast<int>(Preference(agent, 16, 0.0f)) > 0 && HasEnemyOnOwnArea(faction));
        case 32:
            return StoreFloat(board, code, income == 0 ? 10.0f : static_cast<float>(upkeep) / static_cast<float>(income));
        case 33:
            return StoreFloat(board, code, Preference(agent, 7));
        case 34:
            return StoreInt(board, code, upkeep <= 0 ? INT_MAX : (income + faction.GetFood()) / upkeep);
        case 35:
            return StoreFloat(board, code, Preference(agent, 8));
        case 36: {
            const float ratio = income == 0 ? 100.0f : static_cast<float>(upkeep) / static_cast<float>(income);
            const float rounds =
                upkeep <= 0 ? 100.0f : static_cast<float>((income + faction.GetFood()) / upkeep);
            const float value = Preference(agent, 7) * (1.0f - std::clamp(ratio, 0.0f, 100.0f)) +
                                Preference(agent, 8) * std::clamp(rounds, 0.0f, 100.0f) * 0.01f;
            return StoreFloat(board, code, value);
        }
        case 37:
            return StoreBool(board, code, Preference(agent, 9) != 0.0f);
        case kHasFreeGeneral:
        case kFreeGeneralHasTroops:
            FindFreeGenerals(context, faction);
            return ReadBack(board.Get(code));
        default:
            // The candidate ratios 40..67 need the controller's cost rules.
            return kUnknown;
    }
}
