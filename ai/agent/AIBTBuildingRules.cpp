/*
 * Answers, from the data tables and the battle's present state, which building kinds a faction may
 * put up, whether it can pay them and where in a city they fit. The functions keep no state of
 * their own; callers choose kinds first, drop the barred ones, and then test a city's slots, the
 * cost and the stand areas. Lookups go through FindRow, so a missing table row comes back as null
 * and each function decides what that means.
 */
#include "agent/AIBTBuildingRules.h"

#include <algorithm>

#include "data/MapTables.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"

namespace aibt {

namespace {

// Serves tables whose values are pointers, which lets null stand for an id without a row.
template <class Rows>
auto FindRow(const Rows& rows, int id) -> decltype(rows.begin()->second) {
    const auto found = rows.find(id);
    return found != rows.end() ? found->second : nullptr;
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Kinds are tried in table order and the first match wins; an owned facility id without a row is
// skipped and the search goes on.
const STerrainTypeSetting* FindBarracksKind(const CBattleInfo& battle, int facilityType) {
    const CDataSystem& data = battle.GetData();
    for (const STerrainTypeSetting* kind : GetDataTable<STerrainTypeTable>(data).List) {
        for (int id : kind->OwnedFacilityIds) {
            const SFacilitySetting* facility = FindRow(GetDataTable<SFacilityTable>(data).Map, id);
            if (facility != nullptr && facility->Type == facilityType && facility->Level == 1) return kind;
        }
    }
    return nullptr;
}

void GetBuildingKindsOfCategory(const CBattleInfo& battle, int category,
                                std::vector<const STerrainTypeSetting*>& out) {
    out.clear();
    for (const STerrainTypeSetting* kind : GetDataTable<STerrainTypeTable>(battle.GetData()).List) {
        if (kind->Func == category) out.push_back(kind);
    }
}

bool IsKindBarred(const CBattleInfo& battle, const STerrainTypeSetting& kind) {
    // A kind without a troop cannot be barred, and a battle whose stage has no row bars nothing.
    if (kind.TroopId <= 0) return false;
    const SStageSetting* stage =
        FindRow(GetDataTable<SStageTable>(battle.GetData()).Map, battle.GetRefStageId());
    return stage != nullptr && Contains(stage->BannedTroopIds, kind.TroopId);
}

bool IsCityBuildingSlotsFull(const CBattleAreaInfo& area) {
    const CBattleAreaInfo* seat = area.GetCityArea();
    // Without a seat there is no limit to compare with, so the city counts as full and callers
    // list nothing there.
    if (seat == nullptr) return true;
    return area.GetCityBuildings(nullptr) >= seat->GetCustomBuildingLimit();
}

bool CanPayKind(const CBattleFactionInfo& faction, const STerrainTypeSetting& kind) {
    if (kind.OwnedFacilityIds.empty()) return false;
    const CBattleInfo& battle = faction.GetBattle();
    const SFacilitySetting* first =
        FindRow(GetDataTable<SFacilityTable>(battle.GetData()).Map, kind.OwnedFacilityIds.front());
    if (first == nullptr) return false;
    const bool conquest = battle.GetMode() == EGameMode::kConquest;
    const int64_t coin = conquest ? first->CostCoinC : first->CostCoin;
    const int64_t tech = conquest ? first->CostTechC : first->CostTech;
    const int64_t percent = faction.GetProps().ExtraUpgradeFacilityCost;
    // The surcharge is rounded down by the integer division: a cost of 155 with 10 percent comes
    // to 155 + 1550 / 100 = 170. Coin and tech must each be enough.
    return faction.GetCoin() >= coin + coin * percent / 100 &&
           faction.GetTech() >= tech + tech * percent / 100;
}

bool HasRequiredFacilityLevel(const CBattleAreaInfo& area, const STerrainTypeSetting& kind) {
    if (kind.TroopId < 1) return true;
    const STroopSetting* troop =
        FindRow(GetDataTable<STroopTable>(area.GetBattle().GetData()).Map, kind.TroopId);
    const CBattleBuildingInfo* building = area.GetBuilding();
    if (troop == nullptr || building == nullptr) return false;
    for (int type : troop->HostFacilityTypes) {
        // One host facility of sufficient level is enough; the types are alternatives, not a list
        // that must be complete.
        const SFacilitySetting* facility = building->FindFacilityOfType(type);
        if (facility != nullptr && facility->Level >= troop->NeedFacilityLevel) return true;
    }
    return false;
}

void GetKindStandAreas(const CBattleAreaInfo& area, const STerrainTypeSetting& kind,
                       std::vector<CBattleAreaInfo*>& out) {
    // Emptied before the seat test, so a vector reused from the last city cannot keep that city's
    // areas.
    out.clear();
    if (area.GetCityArea() == nullptr) return;
    std::vector<CBattleAreaInfo*> city;
    area.GetBattle().GetCityAreas(area.GetCityId(), city);
    for (CBattleAreaInfo* candidate : city) {
        if (candidate->GetStatus() != 0 || candidate->GetBuilding() != nullptr ||
            candidate->GetLegion() != nullptr)
            continue;
        const bool stands = kind.BuildableTerrainTypes.empty() ||
                            std::any_of(kind.BuildableTerrainTypes.begin(), kind.BuildableTerrainTypes.end(),
                                        [candidate](int type) { return candidate->HasTerrainType(type); });
        if (stands) out.push_back(candidate);
    }
}

}  // namespace aibt
