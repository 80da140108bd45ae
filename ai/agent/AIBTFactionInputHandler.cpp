#include "agent/AIBTFactionInputHandler.h"

#include <algorithm>
#include <climits>
#include <string>

#include "agent/AIBTAgent.h"
#include "agent/AIBTBuildingRules.h"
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
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

using aibt::StoreBool;
using aibt::StoreFloat;
using aibt::StoreInt;
using aibt::StorePointer;

namespace {

constexpr float kUnknown = -1.0f;
constexpr int32_t kCategoryBudget = 1;
constexpr int32_t kCategoryList = 2;
constexpr int32_t kCategoryFact = 3;

// The budget node of each "rm" code 1..32 (28 has none).
constexpr const char* kBudgetNodes[] = {
    "gold_upgrade_citysize",       "gold_upgrade_citymarket",
    "gold_upgrade_citylumberyard", "gold_upgrade_town",
    "gold_upgrade_mine",           "food_upgrade_citysize",
    "food_upgrade_citybarn",       "food_upgrade_town",
    "food_upgrade_farm",           "food_upgrade_port",
    "tech_upgrade_cityschool",     "arm_build_infantry",
    "arm_build_cavalry",           "arm_build_archer",
    "arm_build_musketeer",         "arm_build_artillery",
    "arm_upgrade_infantry",        "arm_upgrade_cavalry",
    "arm_upgrade_archer",          "arm_upgrade_musketeer",
    "arm_upgrade_artillery",       "arm_upgrade_cityshipyard",
    "def_upgrade_citysize",        "def_build_tower",
    "def_upgrade_citytemple",      "recruit_unit_infantry",
    "recruit_unit_cavalry",        nullptr,
    "recruit_unit_archer",         "recruit_unit_musketeer",
    "recruit_unit_artillery",      "policy",
};

// The facility types of the upgrade lists 1..11 ("wm"; "bb" 48 reads type 31
// for list 9) and 17..21.
constexpr int kUpgradeTypes[] = {10, 18, 17, 13, 14, 16, 15, 30, 32, 33, 34};
constexpr int kUnitUpgradeTypes[] = {21, 22, 23, 24, 25};
// The host facility types of each recruit kind 1..6, in the order they decide.
const std::vector<int> kRecruitHosts[] = {{10, 21}, {22}, {15}, {23}, {24}, {25}};
constexpr int kNavyKind = 3;
// The building lists: barracks of facility types 21..25 in 12..16, towers in 22.
constexpr int kTowerList = 22;

// Working-memory keys of the lists and blackboard keys of the facts.
constexpr int32_t kUnitPowers = 29;
constexpr int32_t kFreeGeneral = 30;
constexpr int32_t kSoldierLegions = 31;
constexpr int32_t kQueryResult = 32;
constexpr int32_t kFreeBuildings = 33;
constexpr int32_t kHasFreeGeneral = 38;
constexpr int32_t kFreeGeneralHasTroops = 39;
constexpr int32_t kSoldierLegionsFact = 31;

// The faction played: the agent's.
CBattleFactionInfo* FactionOf(AIBTContext& context) {
    auto* agent = dynamic_cast<AIBTAgentFaction*>(static_cast<AIBTAgent*>(context.agent));
    return agent != nullptr ? agent->GetFaction() : nullptr;
}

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
        case kCategoryBudget:
            return ReadBudget(code, ai);
        case kCategoryList:
            return ReadList(code, ai);
        case kCategoryFact:
            return ReadFact(code, ai);
        default:
            return kUnknown;
    }
}

int AIBTFactionInputHandler::RecruitKind(const STroopSetting& troop) {
    return troop.RateA < troop.RateB ? troop.TypeB : troop.TypeA;
}

float AIBTFactionInputHandler::CollectUpgradeCandidates(AIBTContext& context, int type,
                                                        std::vector<CBattleAreaInfo*>& list) {
    list.clear();
    CBattleFactionInfo& faction = *FactionOf(context);
    auto* controller = dynamic_cast<CBattleGameController*>(&faction.GetBattle().GetHost());
    std::vector<CBattleAreaInfo*> areas;
    faction.GetAreas(areas);
    int considered = 0;
    for (CBattleAreaInfo* area : areas) {
        if (area == nullptr || area->GetStatus() != 0 || area->GetBuilding() == nullptr) continue;
        if (type <= 20 && !area->IsPrimary()) continue;
        const CBattleBuildingInfo& building = *area->GetBuilding();
        const SFacilitySetting* facility = building.FindFacilityOfType(type);
        if (facility == nullptr && type == 31) facility = building.FindFacilityOfType(32);
        if (facility == nullptr) continue;
        ++considered;
        int coin = 0;
        int tech = 0;
        if (controller != nullptr &&
            controller->GetFacilityUpgradeCost(area, facility, &coin, &tech) != nullptr &&
            faction.GetCoin() >= coin && faction.GetTech() >= tech) {
            list.push_back(area);
        }
    }
    return considered > 0 ? static_cast<float>(list.size()) / static_cast<float>(considered) : 0.0f;
}

float AIBTFactionInputHandler::CollectRecruitCandidates(AIBTContext& context, int kind,
                                                        std::vector<CBattleAreaInfo*>& list) {
    list.clear();
    auto& agent = static_cast<AIBTAgentFaction&>(*static_cast<AIBTAgent*>(context.agent));
    CBattleFactionInfo& faction = *agent.GetFaction();
    auto* controller = dynamic_cast<CBattleGameController*>(&faction.GetBattle().GetHost());
    if (controller == nullptr || kind < 1 || kind > 6) return 0.0f;
    const bool anyStock = ReadFact(kSoldierLegionsFact, context) > 0.0f;
    std::vector<CBattleAreaInfo*> areas;
    faction.GetAreas(areas);
    int considered = 0;
    std::vector<SRecruitTroopSum> sums;
    for (CBattleAreaInfo* area : areas) {
        if (area->GetStatus() != 0 || area->GetBuilding() == nullptr) continue;
        const CBattleBuildingInfo& building = *area->GetBuilding();
        const bool hosts =
            std::any_of(kRecruitHosts[kind - 1].begin(), kRecruitHosts[kind - 1].end(),
                        [&building](int type) { return building.FindFacilityOfType(type) != nullptr; });
        if (!hosts) continue;
        ++considered;
        const CBattleLegionInfo* standing = area->GetLegion();
        if (kind == kNavyKind) {
            const CBattleTroopInfo* ship = standing != nullptr ? standing->GetTroop(1) : nullptr;
            const STroopSetting* setting = ship != nullptr ? ship->GetSetting() : nullptr;
            if (standing == nullptr || standing->GetFactionId() != faction.GetId() || setting == nullptr ||
                setting->Quality >= 1) {
                continue;
            }
        } else if (standing != nullptr) {
            continue;
        }
        bool listed = false;
        for (int size = 1; size <= 2 && !listed; ++size) {
            if (static_cast<int>(Preference(agent, 16 + size)) <= 0 && !anyStock) continue;
            controller->GetRecruitTroopSums(area, size, sums);
            for (const SRecruitTroopSum& sum : sums) {
                if (sum.troop == nullptr || sum.locked || RecruitKind(*sum.troop) != kind) continue;
                if (faction.GetCoin() >= sum.cost.coin && faction.GetTech() >= sum.cost.tech &&
                    faction.GetFood() >= sum.cost.food) {
                    listed = true;
                    break;
                }
            }
        }
        if (listed) list.push_back(area);
    }
    return considered > 0 ? static_cast<float>(list.size()) / static_cast<float>(considered) : 0.0f;
}

float AIBTFactionInputHandler::ReadCandidates(AIBTContext& context, int list, int type, bool recruit,
                                              int ratioKey) {
    std::vector<CBattleAreaInfo*>& areas = m_lists[static_cast<size_t>(list - 1)];
    const float ratio = recruit ? CollectRecruitCandidates(context, type, areas)
                                : CollectUpgradeCandidates(context, type, areas);
    StorePointer(*context.workingMemory, list, &areas, SAIValue::kAreaList);
    StoreFloat(*context.blackboard, ratioKey, ratio);
    return ratio;
}

float AIBTFactionInputHandler::CollectBarracksCandidates(AIBTContext& context, int type,
                                                         std::vector<CBattleAreaInfo*>& list) {
    list.clear();
    CBattleFactionInfo& faction = *FactionOf(context);
    const CBattleInfo& battle = faction.GetBattle();
    const STerrainTypeSetting* kind = aibt::FindBarracksKind(battle, type);
    if (kind == nullptr || aibt::IsKindBarred(battle, *kind)) return 0.0f;
    std::vector<CBattleAreaInfo*> areas;
    faction.GetAreas(areas);
    std::vector<CBattleAreaInfo*> stands;
    int considered = 0;
    for (CBattleAreaInfo* area : areas) {
        if (!area->IsPrimary() || area->GetStatus() != 0 || area->GetBuilding() == nullptr) continue;
        ++considered;
        if (aibt::IsCityBuildingSlotsFull(*area) || !aibt::CanPayKind(faction, *kind)) continue;
        aibt::GetKindStandAreas(*area, *kind, stands);
        if (!stands.empty()) list.push_back(area);
    }
    return considered > 0 ? static_cast<float>(list.size()) / static_cast<float>(considered) : 0.0f;
}

float AIBTFactionInputHandler::CollectTowerCandidates(AIBTContext& context,
                                                      std::vector<CBattleAreaInfo*>& list) {
    list.clear();
    CBattleFactionInfo& faction = *FactionOf(context);
    const CBattleInfo& battle = faction.GetBattle();
    std::vector<const STerrainTypeSetting*> kinds;
    aibt::GetBuildingKindsOfCategory(battle, 3, kinds);
    std::erase_if(kinds, [&](const STerrainTypeSetting* kind) {
        return aibt::IsKindBarred(battle, *kind) ||
               (battle.GetGameMode() == 1 && kind->Id >= 12600 && kind->Id <= 12699) ||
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
            if (!aibt::HasRequiredFacilityLevel(*area, *kind)) return false;
            aibt::GetKindStandAreas(*area, *kind, stands);
            return !stands.empty();
        });
        if (listed) list.push_back(area);
    }
    return considered > 0 ? static_cast<float>(list.size()) / static_cast<float>(considered) : 0.0f;
}

float AIBTFactionInputHandler::ReadBuildCandidates(AIBTContext& context, int list, int ratioKey) {
    std::vector<CBattleAreaInfo*>& areas = m_lists[static_cast<size_t>(list - 1)];
    const float ratio = list == kTowerList
                            ? CollectTowerCandidates(context, areas)
                            : CollectBarracksCandidates(context, kUnitUpgradeTypes[list - 12], areas);
    StorePointer(*context.workingMemory, list, &areas, SAIValue::kAreaList);
    StoreFloat(*context.blackboard, ratioKey, ratio);
    return ratio;
}

float AIBTFactionInputHandler::ReadBudget(int32_t code, AIBTContext& context) {
    if (code < 1 || code > 32 || kBudgetNodes[code - 1] == nullptr) return kUnknown;
    // The budget of the faction whose turn it is.
    CBattleFactionInfo* faction = FactionOf(context);
    const CBattleFactionInfo* current = faction->GetBattle().GetCurrentFaction();
    const int32_t id = current != nullptr ? current->GetId() : faction->GetId();
    const AIFactionAllocation* record =
        context.allocations != nullptr ? context.allocations->Find(id) : nullptr;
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
            const auto& settings = GetDataTable<SGeneralTable>(faction.GetBattle().GetData()).Map;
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
            StorePointer(*context.workingMemory, code, &m_unitPowers, SAIValue::kUnitPowers);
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
                    if (legion->GetGeneralInfo() == nullptr && StandsInPlay(legion))
                        m_soldierLegions.push_back(legion);
                }
                StorePointer(*context.workingMemory, code, &m_soldierLegions, SAIValue::kLegionList);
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
                    const STerrainTypeSetting* setting =
                        building != nullptr ? building->GetSetting() : nullptr;
                    if (area->GetStatus() == 0 && area->GetLegion() == nullptr && setting != nullptr &&
                        (setting->Func == 1 || setting->Func == 2)) {
                        m_freeBuildings.push_back(area);
                    }
                }
                StorePointer(*context.workingMemory, code, &m_freeBuildings, SAIValue::kAreaList);
            }
            return static_cast<float>(m_freeBuildings.size());
        default: {
            int type = 0;
            bool recruit = false;
            int ratioKey = 0;
            if (code >= 1 && code <= 11) {
                type = kUpgradeTypes[code - 1];
                ratioKey = 39 + code;
            } else if (code >= 17 && code <= 21) {
                type = kUnitUpgradeTypes[code - 17];
                ratioKey = 39 + code;
            } else if (code >= 23 && code <= 28) {
                type = code - 22;
                recruit = true;
                ratioKey = 39 + code;
            } else if ((code >= 12 && code <= 16) || code == kTowerList) {
                if (cached.type != SAIValue::kPointer) ReadBuildCandidates(context, code, code + 39);
                return static_cast<float>(m_lists[static_cast<size_t>(code - 1)].size());
            } else {
                return kUnknown;
            }
            if (cached.type != SAIValue::kPointer) ReadCandidates(context, code, type, recruit, ratioKey);
            return static_cast<float>(m_lists[static_cast<size_t>(code - 1)].size());
        }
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
                if (StandsInPlay(unit->GetLegion()) && agent.FindMembership(unit.get()) == nullptr)
                    loose = true;
            }
            return StoreBool(board, code, loose);
        }
        case 30:
            return StoreInt(board, code, battle.GetGameMode());
        case 31:
            return StoreBool(board, code,
                             static_cast<int>(Preference(agent, 16, 0.0f)) > 0 && HasEnemyOnOwnArea(faction));
        case 32:
            return StoreFloat(board, code,
                              income == 0 ? 10.0f : static_cast<float>(upkeep) / static_cast<float>(income));
        case 33:
            return StoreFloat(board, code, Preference(agent, 7));
        case 34:
            return StoreInt(board, code, upkeep <= 0 ? INT_MAX : (income + faction.GetFood()) / upkeep);
        case 35:
            return StoreFloat(board, code, Preference(agent, 8));
        case 36: {
            const float ratio =
                income == 0 ? 100.0f : static_cast<float>(upkeep) / static_cast<float>(income);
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
            if (code >= 40 && code <= 50) {
                // Key 48 reads type 31 (with its type-32 stand-in) into list 9.
                const int list = code - 39;
                return ReadCandidates(context, list, code == 48 ? 31 : kUpgradeTypes[list - 1], false, code);
            }
            if (code >= 56 && code <= 60)
                return ReadCandidates(context, code - 39, kUnitUpgradeTypes[code - 56], false, code);
            if (code >= 62 && code <= 67) return ReadCandidates(context, code - 39, code - 61, true, code);
            if ((code >= 51 && code <= 55) || code == kTowerList + 39)
                return ReadBuildCandidates(context, code - 39, code);
            return kUnknown;
    }
}
