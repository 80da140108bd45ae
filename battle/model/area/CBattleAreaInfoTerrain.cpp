// Terrain types, main building, incomes, city level and buildings, the
// fortress spread, troop levels and what may be built on an area.
#include <algorithm>
#include <cstdint>

#include "data/MapTables.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

// These two and the bare 2 and 3 in GetCityBuildings are values of STerrainTypeSetting::Func. A
// type whose Func is 0 can never become the main building of an area.
constexpr int kCityFunc = 1;
constexpr int kOutpostFunc = 5;

// The columns of one resource: the plain ones, the conquest ("C") ones and
// the props percent.
struct SIncomeColumns {
    int STerrainTypeSetting::*terrain;
    int STerrainTypeSetting::*terrainC;
    int SFacilitySetting::*facility;
    int SFacilitySetting::*facilityC;
    int BattleAreaProps::*percent;
};

// The values index kIncomeColumns, so they must follow the order of its rows.
enum : int { kCoin = 0, kTech = 1, kFood = 2, kMana = 3 };

// GetIncome picks a row by position without a range check. A new resource needs its enumerator and
// its row at the same place.
constexpr SIncomeColumns kIncomeColumns[] = {
    {&STerrainTypeSetting::IncomeCoin, &STerrainTypeSetting::IncomeCoinC, &SFacilitySetting::IncomeCoin,
     &SFacilitySetting::IncomeCoinC, &BattleAreaProps::ExtraCoinIncome},
    {&STerrainTypeSetting::IncomeTech, &STerrainTypeSetting::IncomeTechC, &SFacilitySetting::IncomeTech,
     &SFacilitySetting::IncomeTechC, &BattleAreaProps::ExtraTechIncome},
    {&STerrainTypeSetting::IncomeFood, &STerrainTypeSetting::IncomeFoodC, &SFacilitySetting::IncomeFood,
     &SFacilitySetting::IncomeFoodC, &BattleAreaProps::ExtraFoodIncome},
    {&STerrainTypeSetting::IncomeMana, &STerrainTypeSetting::IncomeManaC, &SFacilitySetting::IncomeMana,
     &SFacilitySetting::IncomeManaC, &BattleAreaProps::ExtraManaIncome},
};

// Gives null for an id the table does not hold; callers test for that.
const STerrainTypeSetting* FindType(const CDataSystem& data, int typeId) {
    const auto found = GetDataTable<STerrainTypeTable>(data).Map.find(typeId);
    return found != GetDataTable<STerrainTypeTable>(data).Map.end() ? found->second : nullptr;
}

// Two lookups in a row, terrain id to type id to type. A miss in either gives null.
const STerrainTypeSetting* TypeOfTerrain(const CDataSystem& data, int terrainId) {
    const auto found = GetDataTable<STerrainTable>(data).Map.find(terrainId);
    return found != GetDataTable<STerrainTable>(data).Map.end() ? FindType(data, found->second->TypeId)
                                                                : nullptr;
}

// The result stays 64 bits wide so that callers can go on calculating before they narrow it.
int64_t ClampToInt(int64_t value) { return std::clamp<int64_t>(value, INT32_MIN, INT32_MAX); }

}  // namespace

// Looks in the list that RefreshTerrainTypes last built, so a change of cells or buildings shows
// only after that has run. Entries are read without a null test, and the refresh adds none that
// are null.
bool CBattleAreaInfo::HasTerrainType(int typeId) const {
    return std::any_of(m_terrainTypes.begin(), m_terrainTypes.end(),
                       [typeId](const STerrainTypeSetting* type) { return type->Id == typeId; });
}

// The order of the resulting list is the main building's type first, then the types of plain
// buildings, then at most two types taken from the cells' terrain layers. Income, the building
// limit and the buildable terrains are all worked out from this list.
void CBattleAreaInfo::RefreshTerrainTypes() {
    m_terrainTypes.clear();
    // This also keeps the centre calculation from dividing by a cell count of zero.
    if (m_cells.empty()) {
        return;
    }
    const CDataSystem& data = m_battle.GetData();
    // The centre is the mean of the cell centres, cut to whole pixels, and is left alone when
    // m_centerDir is not 0. Cells (1, 0), (2, 0) and (1, 1) have centres (27.5, 0), (82.5, 0) and
    // (55, 48), which gives (55, 16).
    if (m_centerDir == 0) {
        double x = 0.0;
        double y = 0.0;
        for (const CBattleGridInfo* cell : m_cells) {
            x += cell->GetCenter().X;
            y += cell->GetCenter().Y;
        }
        const double count = static_cast<double>(m_cells.size());
        m_centerPos = {static_cast<int>(ClampToInt(static_cast<int64_t>(x / count))),
                       static_cast<int>(ClampToInt(static_cast<int64_t>(y / count)))};
    }

    m_building = nullptr;
    // The loop runs over a copy of the cell list, so a call inside it may change m_cells without
    // breaking the iteration.
    for (CBattleGridInfo* cell : std::vector<CBattleGridInfo*>(m_cells)) {
        CBattleBuildingInfo* building = cell->GetBuilding();
        const STerrainTypeSetting* type = building != nullptr ? building->GetSetting() : nullptr;
        if (type == nullptr) continue;
        // An area keeps one building with a non-zero Func: the first in cell order becomes the
        // main one and later ones are removed from the battle. Cell order therefore decides which
        // survives.
        if (type->Func != 0) {
            if (m_building != nullptr) {
                m_battle.RemoveBuilding(cell->GetId());
            } else {
                m_building = building;
                building->Refresh();
                // Goes to the front because plain buildings on earlier cells may already have
                // added their types.
                m_terrainTypes.insert(m_terrainTypes.begin(), type);
            }
        } else if (!HasTerrainType(type->Id)) {
            m_terrainTypes.push_back(type);
        }
    }

    // This is true for an empty list, so an area without buildings takes its ground types. A
    // single incompatible building type keeps all of them out.
    const bool compatible = std::all_of(m_terrainTypes.begin(), m_terrainTypes.end(),
                                        [](const STerrainTypeSetting* type) { return type->Compatible; });
    if (compatible) {
        std::vector<const STerrainTypeSetting*> candidates;
        for (const CBattleGridInfo* cell : m_cells) {
            for (int layer = 0; layer < CBattleGridInfo::kLayerCount; ++layer) {
                const STerrainTypeSetting* type = TypeOfTerrain(data, cell->GetTerrain(layer));
                // Candidates are gathered cell by cell and, within a cell, from layer 0 upwards,
                // each type once. That order matters because only the first two are looked at
                // below.
                if (type != nullptr &&
                    std::find(candidates.begin(), candidates.end(), type) == candidates.end()) {
                    candidates.push_back(type);
                }
            }
        }
        const std::size_t taken = std::min<std::size_t>(candidates.size(), 2);
        for (std::size_t i = 0; i < taken; ++i) {
            // The plain ground type counts only when it is the sole candidate. Candidates {ground,
            // A, B} add just A, since ground uses up one of the two places; {A, B, ground} adds A
            // and B; {ground} adds ground.
            if (candidates.size() >= 2 && candidates[i]->Id == kGroundType) continue;
            m_terrainTypes.push_back(candidates[i]);
        }
    }

    // Summed in 64 bits so that large table values cannot overflow before the clamp.
    int64_t limit = 0;
    for (const STerrainTypeSetting* type : m_terrainTypes) limit += type->CustomBuildingLimit;
    m_customBuildingLimit = static_cast<int>(ClampToInt(limit));

    if (!m_battle.IsEditorMode()) {
        if (m_building != nullptr && m_building->FindFacilityOfType(kProtectorFacilityType) != nullptr) {
            m_coveredAreas.clear();
            for (CBattleAreaInfo* neighbor : GetNeighborAreas()) {
                // The neighbour's m_protector and this area's m_coveredAreas are the two ends of
                // one link and are written together, here and in SpreadFortress.
                neighbor->m_protector = this;
                m_coveredAreas.insert(neighbor);
            }
            m_battle.NoteAreaLinksUsed();
        } else if (m_building == nullptr && m_legion != nullptr && m_legion->IsGarrison()) {
            // A garrison legion drops to zero strength once its area has no main building. The
            // editor skips this and the links above.
            m_legion->SetStrength(0);
        }
    }
    m_battle.GetHost().SetRefreshRequested();
}

// The two percents compound and do not add up: a sum of 100 with 20 percent total and 50 percent
// for the resource gives 120, then 180. Each division drops the fraction, so 15 with 10 percent
// becomes 16. A negative result is returned as 0, and `which` must be one of the four enumerators.
int CBattleAreaInfo::GetIncome(int which) const {
    if (m_props.IgnoreFunc) {
        return 0;
    }
    const SIncomeColumns& columns = kIncomeColumns[which];
    const bool conquest = m_battle.GetMode() == EGameMode::kConquest;
    int64_t x = 0;
    for (const STerrainTypeSetting* type : m_terrainTypes)
        x += type->*(conquest ? columns.terrainC : columns.terrain);
    if (m_building != nullptr) {
        std::vector<const SFacilitySetting*> facilities;
        m_building->GetFacilities(facilities);
        for (const SFacilitySetting* facility : facilities) {
            x += facility->*(conquest ? columns.facilityC : columns.facility);
        }
    }
    // Clamping before each percent step keeps the next product, an int-sized value times a
    // percent, within 64 bits.
    x = ClampToInt(x);
    x = ClampToInt(x + x * m_props.ExtraTotalIncome / 100);
    x = ClampToInt(x + x * (m_props.*columns.percent) / 100);
    return static_cast<int>(std::max<int64_t>(x, 0));
}

int CBattleAreaInfo::GetIncomeCoin() const { return GetIncome(kCoin); }
int CBattleAreaInfo::GetIncomeTech() const { return GetIncome(kTech); }
int CBattleAreaInfo::GetIncomeFood() const { return GetIncome(kFood); }
int CBattleAreaInfo::GetIncomeMana() const { return GetIncome(kMana); }

// Reads the building on the first cell of the city's seat, not the seat's m_building. A missing
// link on the way, or a building that is not a city, gives 0.
int CBattleAreaInfo::GetCityLevel() const {
    const CBattleAreaInfo* seat = GetCityArea();
    const CBattleGridInfo* first = seat != nullptr ? seat->GetFirstCell() : nullptr;
    const CBattleBuildingInfo* building = first != nullptr ? first->GetBuilding() : nullptr;
    const STerrainTypeSetting* type = building != nullptr ? building->GetSetting() : nullptr;
    return type != nullptr && type->Func == kCityFunc ? type->Level : 0;
}

// Pass null to get only the count. A given list is emptied even when the area has no city, and
// afterwards its size equals the returned count. Only main buildings are looked at, so an area
// adds at most one.
int CBattleAreaInfo::GetCityBuildings(std::vector<CBattleBuildingInfo*>* out) const {
    if (out != nullptr) out->clear();
    if (m_city == nullptr) {
        return 0;
    }
    std::vector<CBattleAreaInfo*> areas;
    m_battle.GetCityAreas(m_city->Id, areas);
    int count = 0;
    for (const CBattleAreaInfo* area : areas) {
        CBattleBuildingInfo* building = area->m_building;
        const STerrainTypeSetting* type = building != nullptr ? building->GetSetting() : nullptr;
        if (type == nullptr || (type->Func != 2 && type->Func != 3)) continue;
        ++count;
        if (out != nullptr) out->push_back(building);
    }
    return count;
}

// Covers the neighbour areas and puts an outpost on those that lack one. It does nothing unless
// the main building has the protector facility and the terrain table holds an outpost of the same
// level.
void CBattleAreaInfo::SpreadFortress() {
    const SFacilitySetting* fortress =
        m_building != nullptr ? m_building->FindFacilityOfType(kProtectorFacilityType) : nullptr;
    if (fortress == nullptr) {
        return;
    }
    const CDataSystem& data = m_battle.GetData();
    const STerrainSetting* outpost = nullptr;
    for (const STerrainSetting* terrain : GetDataTable<STerrainTable>(data).List) {
        const STerrainTypeSetting* type = FindType(data, terrain->TypeId);
        // The first match in table order wins; a facility of level 2 looks for an outpost type of
        // level 2.
        if (type != nullptr && type->Func == kOutpostFunc && type->Level == fortress->Level) {
            outpost = terrain;
            break;
        }
    }
    // Leaving here, before the links are cleared, keeps the existing coverage when no outpost
    // fits.
    if (outpost == nullptr) {
        return;
    }
    m_coveredAreas.clear();
    m_battle.NoteAreaLinksUsed();
    const TAreaList neighbors = GetNeighborAreas();
    for (CBattleAreaInfo* neighbor : neighbors) {
        neighbor->m_protector = this;
        m_coveredAreas.insert(neighbor);
        if (CBattleBuildingInfo* main = neighbor->m_building; main != nullptr) {
            const STerrainTypeSetting* type = main->GetSetting();
            // An outpost already standing stays, whatever its level, but its area is still linked
            // to this one by the lines above.
            if (type != nullptr && type->Func == kOutpostFunc) continue;
            m_battle.RemoveBuilding(main->GetCell().GetId());
            // Works out the neighbour's m_building again after the removal, before the new
            // building is placed.
            neighbor->RefreshTerrainTypes();
        }
        CBattleGridInfo* first = neighbor->GetFirstCell();
        // The main building is tested again on each pass because its strength is read below, after
        // calls that change buildings.
        if (first == nullptr || m_building == nullptr) continue;
        CBattleBuildingInfo* built = CBattleBuildingInfo::Create(m_battle, *first);
        built->SetTerrain(outpost->Id);
        built->SetDefStrengthPercent(m_building->GetDefStrengthPercent());
        built->SetCurStrengthPercent(m_building->GetCurStrengthPercent());
        // Terrain and strength percents are set before this call, and the type refresh comes after
        // it, so the neighbour picks up a finished outpost as its main building. The outpost
        // starts with the fortress's percents: at 50 percent current strength, it also begins at
        // 50.
        built->EnsureInited();
        neighbor->RefreshTerrainTypes();
        neighbor->Refresh(false);
    }
}

// Adds a base level, which depends on the game mode and the side, to the bonuses of the faction
// and of this area. Without a faction argument the area's own faction is used; if there is none
// either, the result is 0.
int CBattleAreaInfo::GetTroopExtraLevel(const STroopSetting& troop, const CBattleFactionInfo* faction) const {
    if (faction == nullptr) faction = GetFaction();
    if (faction == nullptr) {
        return 0;
    }
    const CDataSystem& data = m_battle.GetData();
    const auto stageFound = GetDataTable<SStageTable>(data).Map.find(m_battle.GetRefStageId());
    // An unknown stage gives both base levels as 0 and does not stop the calculation.
    const SStageSetting* stage =
        stageFound != GetDataTable<SStageTable>(data).Map.end() ? stageFound->second : nullptr;
    const int stageBase = stage != nullptr ? stage->TroopBaseLevel : 0;
    const int stagePlayer = stage != nullptr ? stage->TroopBaseLevelP : 0;
    const IBattleHost& host = m_battle.GetHost();

    int64_t base = 0;
    const EGameMode mode = m_battle.GetMode();
    if (mode == EGameMode::kRogue) {
        base = 0;
    } else if (mode == EGameMode::kExpedition) {
        if (faction->IsPlayer()) {
            // The level comes from the general of the legion on this area, even when the caller
            // passed another faction. No legion, no general or a negative answer from the host all
            // end as base 0.
            const int general = m_legion != nullptr ? m_legion->GetGeneralId() : 0;
            const int level = general != 0 ? host.GetExpeditionTroopLevel(general) : -1;
            base = level >= 0 ? level : 0;
        } else {
            base = stageBase;
        }
    } else if (faction->IsPlayer()) {
        const int level = host.GetPlayerTroopLevel(troop.Id);
        const bool plainConquest =
            mode == EGameMode::kConquest && !m_battle.HasChallengeOptions() && m_battle.GetDomain() != 1;
        // A negative level from the host falls back to the stage's player level. Conquest without
        // challenge options, outside domain 1, uses the stage's level even if the host has one:
        // host 7 and stage 3 give 3.
        base = level < 0 || plainConquest ? stagePlayer : level;
    } else {
        base = stageBase;
    }

    // The type with the higher rate counts, and a tie goes to TypeA: rates 40 and 60 pick TypeB,
    // 50 and 50 pick TypeA.
    const int type = troop.RateA < troop.RateB ? troop.TypeB : troop.TypeA;
    const auto levelOf = [](const std::map<int, int>& levels, int key) {
        const auto found = levels.find(key);
        return found != levels.end() ? static_cast<int64_t>(found->second) : 0;
    };
    // `base` is 64 bits wide and stands first, so the whole sum is done in 64 bits.
    const int64_t level = base + faction->GetTroopExtraLevel() + faction->GetExtraTroopLevel() +
                          faction->GetExtraTroopIdLevel(troop.Id) +
                          levelOf(m_props.ExtraTroopIdLevels, troop.Id) +
                          faction->GetExtraTroopTypeLevel(type) + levelOf(m_props.ExtraTroopTypeLevels, type);
    // A sum of 33 gives 30, and penalties that bring it to -2 give 0.
    return static_cast<int>(std::clamp<int64_t>(level, 0, 30));
}

// A terrain fits when the area has at least one of the types its own type can be built on; a type
// with an empty list never fits. The area's types include those of its buildings, so a terrain can
// depend on a building. The result keeps table order.
void CBattleAreaInfo::GetBuildableTerrains(std::vector<const STerrainSetting*>& out) const {
    out.clear();
    const CDataSystem& data = m_battle.GetData();
    for (const STerrainSetting* terrain : GetDataTable<STerrainTable>(data).List) {
        const STerrainTypeSetting* type = FindType(data, terrain->TypeId);
        if (type == nullptr) continue;
        const bool fits = std::any_of(type->BuildableTerrainTypes.begin(), type->BuildableTerrainTypes.end(),
                                      [this](int typeId) { return HasTerrainType(typeId); });
        if (fits) out.push_back(terrain);
    }
}
