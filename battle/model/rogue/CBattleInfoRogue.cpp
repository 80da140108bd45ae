#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/knLog.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "model/rogue/BattleRogueRules.h"

namespace {

constexpr int kKeyCityTerrain = 1100503;
constexpr int kRogueCityTerrain = 1110102;
constexpr int kPlainCityTerrain = 1110101;
constexpr int kSeaType = 10100;
constexpr int kNearCapital = 5;
constexpr int kGuardTroop = 40101;
constexpr int kTreasureCategory = 6;
constexpr int kEliteBuff = 400100;
constexpr int kAmbushBuff = 400120;
constexpr int kAmbushEventBase = 200000;
constexpr std::array<int, 6> kNations = {1, 2, 4, 8, 16, 32};
constexpr std::array<int, 20> kFarCityTerrains = {
    1110101, 1110101, 1110101, 1110101, 1110101, 1110101, 1110201, 1110201, 1110201, 1110201,
    1110201, 1110301, 1110301, 1110301, 1110301, 1100401, 1100402, 1100403, 1100501, 1100502};

struct SRogueMarks {
    bool rogue = false;
    int nation = 0;
    std::set<int> placedGenerals;
};

CBattleBuildingInfo* FirstBuilding(const CBattleAreaInfo& area) {
    const auto& cells = area.GetCells();
    return cells.empty() ? nullptr : cells.front()->GetBuilding();
}

bool InRange(const std::vector<int>& range, int roll) {
    return range.size() >= 2 && range[0] <= roll && roll <= range[1];
}

bool HasSea(const CBattleAreaInfo& area) { return area.HasTerrainType(kSeaType); }

// A terrain the tables lack would leave a building without type, lost at the
// next save; the building keeps its own instead.
void SetRogueTerrain(CBattleInfo& battle, CBattleBuildingInfo& building, int terrainId) {
    if (!GetDataTable<STerrainTable>(battle.GetData()).Map.contains(terrainId)) {
        if (battle.TraceOnce("rogue terrain " + std::to_string(terrainId))) {
            KN_LOG_WARNING("Battle: rogue terrain %d missing", terrainId);
        }
        return;
    }
    building.SetTerrain(terrainId);
}

}  // namespace

void CBattleInfo::RogueRandomize() {
    CBattleFactionInfo* player = GetFaction(1);
    CBattleFactionInfo* enemy = GetFaction(2);
    std::vector<CBattleAreaInfo*> primaries;
    GetPrimaryAreas(&primaries);
    if (player == nullptr || enemy == nullptr || primaries.empty()) return;
    CDataSystem& data = GetData();
    CRandom& random = m_random;
    std::map<const CBattleAreaInfo*, SRogueMarks> marks;

    OrderRogueCandidates(primaries, random);
    CBattleAreaInfo* capital = primaries.front();
    player->SetCapitalId(capital->GetId());
    if (CBattleBuildingInfo* building = FirstBuilding(*capital)) {
        SetRogueTerrain(*this, *building, kKeyCityTerrain);
        const CBattleGridInfo* cell = capital->GetCells().front();
        for (int direction = 0; direction < CBattleGridInfo::kDirectionCount; ++direction) {
            const CBattleGridInfo* next = cell->GetNeighbor(direction);
            if (next == nullptr || next->GetArea() == nullptr) continue;
            next->GetArea()->SetEmbattlePrivilege(direction == 1 ? 1 : direction == 4 ? 2 : 0);
        }
    }

    // Cities: key cities far off, alternating rogue and plain cities next door.
    const CBattleGoalInfo* keyGoal = FindGoalByCondition(11);
    const int keyCities = keyGoal != nullptr ? keyGoal->GetParameterX() * 2 : 0;
    int keyMade = 0;
    bool nextNeighbourRogue = true;
    for (std::size_t i = 1; i < primaries.size(); ++i) {
        CBattleAreaInfo* area = primaries[i];
        CBattleBuildingInfo* building = FirstBuilding(*area);
        if (building == nullptr) continue;
        if (GetCityBorderDistance(area->GetCityId(), capital->GetCityId()) > 1) {
            if (keyMade < keyCities) {
                SetRogueTerrain(*this, *building, kKeyCityTerrain);
                area->SetKey(true);
                ++keyMade;
            } else {
                SetRogueTerrain(*this, *building,
                                kFarCityTerrains[static_cast<std::size_t>(random.Next(20))]);
            }
        } else {
            SetRogueTerrain(*this, *building, nextNeighbourRogue ? kRogueCityTerrain : kPlainCityTerrain);
            if (nextNeighbourRogue) marks[area].rogue = true;
            nextNeighbourRogue = !nextNeighbourRogue;
        }
        if (const STerrainTypeSetting* type = building->GetSetting()) {
            for (int roll = 0; type->Level > 1 && roll < type->Level / 2; ++roll) {
                const int r = random.NextRange(1, 20);
                std::vector<const SItemSetting*> items;
                GetItemSettings(data, items, [r](const SItemSetting* item) {
                    return item->Category == kTreasureCategory && InRange(item->DropRngs, r);
                });
                if (!items.empty()) {
                    area->AddTreasureItem(
                        items[static_cast<std::size_t>(random.Next(static_cast<int>(items.size())))]);
                }
            }
            building->SetMaxLevel(type->Level);
        }
    }

    // Pools by nation.
    std::map<int, std::vector<const STroopSetting*>> troopPools;
    std::map<int, std::vector<const SGeneralSetting*>> generalPools;
    std::vector<const STroopSetting*> allTroops;
    const auto& troops = GetDataTable<STroopTable>(data).List;
    const auto& generals = GetDataTable<SGeneralTable>(data).List;
    for (const int nation : kNations) {
        for (const STroopSetting* troop : troops) {
            if (troop->Quality > 0 && troop->Nation == nation) troopPools[nation].push_back(troop);
        }
        for (const SGeneralSetting* general : generals) {
            if (general->CanRogue && general->Nation == nation) generalPools[nation].push_back(general);
        }
        for (const STroopSetting* troop : troops) {
            if (troop->Quality > 0 && troop->Nation > 0) allTroops.push_back(troop);
        }
    }
    for (std::size_t i = 1; i < primaries.size() && !allTroops.empty(); ++i) {
        marks[primaries[i]].nation =
            allTroops[static_cast<std::size_t>(random.Next(static_cast<int>(allTroops.size())))]->Nation;
    }

    // Legions: clear the capital's surroundings, guard cities, lay ambushes.
    std::vector<CBattleLegionInfo*> legions;
    GetAllLegions(&legions);
    std::vector<int> legionIds;
    legionIds.reserve(legions.size());
    for (const CBattleLegionInfo* legion : legions) legionIds.push_back(legion->GetId());
    for (const int legionId : legionIds) {
        CBattleLegionInfo* legion = GetLegion(legionId);
        if (legion == nullptr || legion->GetAreaLink() == nullptr) continue;
        CBattleAreaInfo* home = legion->GetAreaLink();
        if (!home->IsPrimary() && CBattleAreaInfo::GetAreaDistance(*home, *capital) <= kNearCapital) {
            RemoveLegion(legionId);
            continue;
        }
        if (home->GetCityId() == capital->GetCityId()) continue;
        bool created = false;
        const std::vector<CBattleAreaInfo*> neighbours = home->GetNeighborAreas();
        for (CBattleAreaInfo* other : neighbours) {
            if (CBattleAreaInfo::GetAreaDistance(*other, *capital) <= kNearCapital ||
                other->GetLegion() != nullptr || other->HasTerrainType(kSeaType) ||
                other->GetCityId() != home->GetCityId()) {
                continue;
            }
            if (!random.Chance(home->IsPrimary() ? 30 : 10)) continue;
            CBattleLegionInfo* guard = CBattleLegionInfo::Create(*this, TakeNewLegionId(), false);
            guard->SetArea(other);
            guard->AddTroop(kGuardTroop);
            created = true;
        }
        if (home->IsPrimary()) continue;
        if (!created) {
            const CBattleGridInfo* cell = home->GetCells().empty() ? nullptr : home->GetCells().front();
            const CBattleAreaInfo* cityArea = home->GetCityArea();
            const bool ambushGround =
                cell != nullptr && (cell->HasTerrainType(10400) || cell->HasTerrainType(10500));
            if (ambushGround && cityArea != nullptr &&
                CBattleAreaInfo::GetAreaDistance(*home, *cityArea) > 1 && random.Chance(50)) {
                legion->SetAmbush(true);
            } else {
                RemoveLegion(legionId);
            }
        }
        if (random.Chance(10)) {
            if (CBattleLegionInfo* kept = GetLegion(legionId)) kept->SetExtraBuffId(kEliteBuff);
        }
    }

    std::array<std::vector<const STroopSetting*>, 3> shipPools;
    for (const STroopSetting* troop : troops) {
        if (troop->TypeA == 3 && troop->Quality >= 1 && troop->Quality <= 3) {
            shipPools[static_cast<std::size_t>(troop->Quality - 1)].push_back(troop);
        }
    }

    // Areas city by city, the primary area first.
    std::vector<CBattleAreaInfo*> ordered = m_areaList;
    std::stable_sort(ordered.begin(), ordered.end(), [](const CBattleAreaInfo* a, const CBattleAreaInfo* b) {
        if (a->GetCityId() != b->GetCityId()) return a->GetCityId() < b->GetCityId();
        return a->IsPrimary() && !b->IsPrimary();
    });
    for (CBattleAreaInfo* area : ordered) {
        if (area->GetCityId() == 0) continue;
        CBattleAreaInfo* city = GetPrimaryArea(area->GetCityId());
        if (city == nullptr) continue;
        SRogueMarks& cityMarks = marks[city];
        const int l = cityMarks.rogue ? 0 : city->GetCityLevel() + (city->IsKey() ? 1 : 0);
        if (city == capital) {
            area->SetFactionId(player->GetId());
            continue;
        }
        area->SetFactionId(enemy->GetId());
        if (!HasSea(*area) && area->GetEmbattlePrivilege() < 0 && area->GetTreasureItems().empty()) {
            int ambushes = 0;
            for (const CBattleAreaInfo* other : area->GetNeighborAreas()) {
                if (other->GetLegion() != nullptr && other->GetLegion()->IsAmbush()) ++ambushes;
            }
            if (random.Chance(ambushes * 10 + 1)) {
                std::vector<const SItemSetting*> items;
                GetItemSettings(data, items, [&random](const SItemSetting* item) {
                    const int roll = random.NextRange(1, 100);
                    return item->Category == kTreasureCategory && InRange(item->DropRngs, roll);
                });
                if (!items.empty()) {
                    const int count = std::min(random.NextRange(1, l), static_cast<int>(items.size()));
                    for (int n = 0; n < count; ++n) {
                        area->AddTreasureItem(
                            items[static_cast<std::size_t>(random.Next(static_cast<int>(items.size())))]);
                    }
                }
            }
        }
        CBattleLegionInfo* legion = area->GetLegion();
        const std::vector<const STroopSetting*>& pool = troopPools[cityMarks.nation];
        if (legion == nullptr || pool.empty()) continue;
        if (CBattleTroopInfo* first = legion->GetTroop(0)) {
            first->SetTroopId(pool[static_cast<std::size_t>(random.Next(static_cast<int>(pool.size())))]->Id);
        }
        if (area->IsPrimary() || legion->IsAmbush() || random.Chance(l * 10 + 20)) {
            const SGeneralSetting* picked =
                PickRogueGeneral(generalPools[cityMarks.nation], cityMarks.placedGenerals, random);
            if (picked != nullptr) {
                if (CBattleGeneralInfo* general = legion->CreateGeneral(picked->Id)) {
                    general->EnsureInited();
                    general->SetInited(true);
                }
                // The ship follows the general's third advantage; a value
                // outside the three pools leaves the ship as it is.
                const int shipIndex = picked->Advantages.size() >= 3 ? picked->Advantages[2] / 2 : -1;
                if (shipIndex >= 0 && shipIndex < 3 &&
                    !shipPools[static_cast<std::size_t>(shipIndex)].empty()) {
                    const auto& ships = shipPools[static_cast<std::size_t>(shipIndex)];
                    const int shipId =
                        ships[static_cast<std::size_t>(random.Next(static_cast<int>(ships.size())))]->Id;
                    if (legion->GetTroopCount() < 2) {
                        legion->AddTroop(shipId);
                    } else if (CBattleTroopInfo* ship = legion->GetTroop(1)) {
                        ship->SetTroopId(shipId);
                    }
                } else {
                    KN_LOG_WARNING("Battle: rogue general %d has no ship pool", picked->Id);
                }
            }
            legion->SetSize(std::clamp(area->IsPrimary() ? 3 : 2, 1, 3));
        }
        if (area->IsPrimary()) {
            legion->SetAIAttitude(2);
            legion->SetAIStrategy(3, false);
        } else {
            legion->SetAIAttitude(1);
            legion->SetAIStrategy(5, false);
            const CBattleTroopInfo* first = legion->GetTroop(0);
            const int typeA =
                first != nullptr && first->GetSetting() != nullptr ? first->GetSetting()->TypeA : 0;
            legion->SetWarningRange(typeA + l / 4 + 2);
        }
        legion->SetTargetArea(area);
        legion->SetFactionId(area->GetFactionId());
        if (city->IsKey()) {
            legion->SetDefStrengthPercent(250);
            legion->SetDefDamagePercent(150);
        } else if (legion->IsAmbush()) {
            legion->SetDefStrengthPercent(160);
            legion->SetDefDamagePercent(120);
        } else {
            legion->SetDefStrengthPercent(100);
            legion->SetDefDamagePercent(100);
        }
        const int level = std::clamp(l * 5, 1, 30);
        legion->SetLevel(level);
        const int size = legion->GetSize();
        legion->SetScore(static_cast<int>(std::pow(2.0, level / 5) * (level + 5) * size * size));
        if (!area->IsPrimary()) {
            legion->SetDir((city->GetCenterPos().Y < area->GetCenterPos().Y ? 2 : 0) +
                           (area->GetCenterPos().X < city->GetCenterPos().X ? 1 : 0));
        }
    }

    // Ambushes wait out of sight until the player comes near.
    const std::vector<CBattleAreaInfo*> areas = m_areaList;
    for (CBattleAreaInfo* area : areas) {
        CBattleLegionInfo* legion = area->GetLegion();
        if (legion == nullptr || !legion->IsAmbush() || legion->IsAidLegion() ||
            legion->GetFactionId() != area->GetFactionId()) {
            continue;
        }
        const int legionId = legion->GetId();
        if (!m_host.WithdrawToWaiting(*legion, *area)) continue;
        for (CBattleAreaInfo* other : area->GetNeighborAreas()) other->SetTeamId(-area->GetId());
        auto event = std::make_unique<CBattleEventInfo>(*this, area->GetId() + kAmbushEventBase);
        event->NewCondition(2, area->GetId(), 230, 0, 0);
        event->NewCondition(2, -area->GetId(), 210, 0, player->GetId());
        event->NewResult(2, area->GetId(), 221, legionId, 0);
        event->NewResult(2, area->GetId(), 200, kAmbushBuff, 0);
        AddEvent(std::move(event));
    }

    player->SetPlayer(true);
    m_playerFaction = player;
}
