// Readers and lookups of the map, terrain, facility and geography tables.

#include "data/CDataSystem.h"
#include "data/DataStore.h"
#include "data/TableLoad.h"
#include "data/TableQuery.h"
#include "util/StringUtils.h"

namespace {

// Each entry ties a key in the JSON text to the field that takes its value, so a field without an
// entry gets nothing from the file through this list. A new file-backed field therefore needs both
// the struct member and a line here. The key text and the member are separate tokens, and the
// compiler does not check that they agree.
constexpr TMember<SMapSetting> kMapMembers[] = {
    {"GridRows", &SMapSetting::GridRows},       {"SeaWaveVisible", &SMapSetting::SeaWaveVisible},
    {"GroundId", &SMapSetting::GroundId},       {"GridCols", &SMapSetting::GridCols},
    {"GroundScale", &SMapSetting::GroundScale}, {"PixelHeight", &SMapSetting::PixelHeight},
    {"PixelWidth", &SMapSetting::PixelWidth},   {"Id", &SMapSetting::Id},
};

// ChildIds is left out on purpose of this list's job: it is derived from the ParentId of other
// rows once the whole table is in memory, not read from the file.
constexpr TMember<STerrainSetting> kTerrainMembers[] = {
    {"Layers", &STerrainSetting::Layers},
    {"Scale", &STerrainSetting::Scale},
    {"CityPhoto", &STerrainSetting::CityPhoto},
    {"HiddenModes", &STerrainSetting::HiddenModes},
    {"HiddenLayers", &STerrainSetting::HiddenLayers},
    {"Tag", &STerrainSetting::Tag},
    {"Skel", &STerrainSetting::Skel},
    {"UI_Icon", &STerrainSetting::UI_Icon},
    {"BD_Icon", &STerrainSetting::BD_Icon},
    {"TypeId", &STerrainSetting::TypeId},
    {"AnchorY", &STerrainSetting::AnchorY},
    {"AnchorX", &STerrainSetting::AnchorX},
    {"ParentId", &STerrainSetting::ParentId},
    {"BaseId", &STerrainSetting::BaseId},
    {"Icon", &STerrainSetting::Icon},
    {"Id", &STerrainSetting::Id},
    {"Styles", &STerrainSetting::Styles},
    {"NextId", &STerrainSetting::NextId},
    {"OffsetY", &STerrainSetting::OffsetY},
    {"OffsetX", &STerrainSetting::OffsetX},
};

// Terrains has no entry because it holds pointers to rows of another table, which a JSON value
// cannot supply.
constexpr TMember<STerrainTypeSetting> kTerrainTypeMembers[] = {
    {"Level", &STerrainTypeSetting::Level},
    {"Func", &STerrainTypeSetting::Func},
    {"TroopId", &STerrainTypeSetting::TroopId},
    {"DominancePower", &STerrainTypeSetting::DominancePower},
    {"IncomeCoinC", &STerrainTypeSetting::IncomeCoinC},
    {"IncomeFoodC", &STerrainTypeSetting::IncomeFoodC},
    {"IncomeTechC", &STerrainTypeSetting::IncomeTechC},
    {"IncomeCoin", &STerrainTypeSetting::IncomeCoin},
    {"Compatible", &STerrainTypeSetting::Compatible},
    {"CustomBuildingLimit", &STerrainTypeSetting::CustomBuildingLimit},
    {"ExtraCostMobility", &STerrainTypeSetting::ExtraCostMobility},
    {"Title", &STerrainTypeSetting::Title},
    {"OptionalFacilityIds", &STerrainTypeSetting::OptionalFacilityIds},
    {"IncomeMana", &STerrainTypeSetting::IncomeMana},
    {"Id", &STerrainTypeSetting::Id},
    {"IncomeTech", &STerrainTypeSetting::IncomeTech},
    {"BuildableTerrainTypes", &STerrainTypeSetting::BuildableTerrainTypes},
    {"IncomeFood", &STerrainTypeSetting::IncomeFood},
    {"BuffIds", &STerrainTypeSetting::BuffIds},
    {"IncomeManaC", &STerrainTypeSetting::IncomeManaC},
    {"OwnedFacilityIds", &STerrainTypeSetting::OwnedFacilityIds},
    {"BaseId", &STerrainTypeSetting::BaseId},
};

// BuffIdsC is read like the other fields, but the reader's rule may replace an empty result with
// the row's BuffIds.
constexpr TMember<SFacilitySetting> kFacilityMembers[] = {
    {"IncomeTechC", &SFacilitySetting::IncomeTechC},
    {"IncomeTech", &SFacilitySetting::IncomeTech},
    {"Type", &SFacilitySetting::Type},
    {"BuffIdsC", &SFacilitySetting::BuffIdsC},
    {"Icon", &SFacilitySetting::Icon},
    {"IncomeCoinC", &SFacilitySetting::IncomeCoinC},
    {"IncomeMana", &SFacilitySetting::IncomeMana},
    {"IncomeFood", &SFacilitySetting::IncomeFood},
    {"NextId", &SFacilitySetting::NextId},
    {"IncomeManaC", &SFacilitySetting::IncomeManaC},
    {"CostTechC", &SFacilitySetting::CostTechC},
    {"BuffIds", &SFacilitySetting::BuffIds},
    {"Strength", &SFacilitySetting::Strength},
    {"Id", &SFacilitySetting::Id},
    {"CostTech", &SFacilitySetting::CostTech},
    {"IncomeFoodC", &SFacilitySetting::IncomeFoodC},
    {"Level", &SFacilitySetting::Level},
    {"IncomeCoin", &SFacilitySetting::IncomeCoin},
    {"CostCoinC", &SFacilitySetting::CostCoinC},
    {"CostCoin", &SFacilitySetting::CostCoin},
};

constexpr TMember<SCitySetting> kCityMembers[] = {
    {"Id", &SCitySetting::Id},
    {"Nation", &SCitySetting::Nation},
};

constexpr TMember<SProvinceSetting> kProvinceMembers[] = {
    {"CityIds", &SProvinceSetting::CityIds},
    {"Id", &SProvinceSetting::Id},
    {"ProvinceNameId", &SProvinceSetting::ProvinceNameId},
    {"BuffIds", &SProvinceSetting::BuffIds},
    {"CostCoin", &SProvinceSetting::CostCoin},
    {"ConquestId", &SProvinceSetting::ConquestId},
};

// CountryId and ProvinceId of a city come straight from the file. ProvinceId is the link that the
// EmpireProvince reader later follows to gather cities under their province.
constexpr TMember<SEmpireCitySetting> kEmpireCityMembers[] = {
    {"InvasionType", &SEmpireCitySetting::InvasionType},
    {"StageIds", &SEmpireCitySetting::StageIds},
    {"ItemCountInfos", &SEmpireCitySetting::ItemCountInfos},
    {"Type", &SEmpireCitySetting::Type},
    {"GeometryId", &SEmpireCitySetting::GeometryId},
    {"Level", &SEmpireCitySetting::Level},
    {"LinkIds", &SEmpireCitySetting::LinkIds},
    {"ExpeditionId", &SEmpireCitySetting::ExpeditionId},
    {"TroopIds", &SEmpireCitySetting::TroopIds},
    {"Id", &SEmpireCitySetting::Id},
    {"CountryId", &SEmpireCitySetting::CountryId},
    {"ProvinceId", &SEmpireCitySetting::ProvinceId},
    {"UnlockType", &SEmpireCitySetting::UnlockType},
    {"ItemIds", &SEmpireCitySetting::ItemIds},
    {"InvasionStageIds", &SEmpireCitySetting::InvasionStageIds},
    {"PrincessId", &SEmpireCitySetting::PrincessId},
    {"InvasionCountry", &SEmpireCitySetting::InvasionCountry},
    {"CostGold", &SEmpireCitySetting::CostGold},
};

// Just these two fields come from the file. CityIds and HasType11City are worked out from the city
// table, and CountryId is written later by the country reader.
constexpr TMember<SEmpireProvinceSetting> kEmpireProvinceMembers[] = {
    {"Id", &SEmpireProvinceSetting::Id},
    {"GeometryId", &SEmpireProvinceSetting::GeometryId},
};

// "Color" has a rule of its own.
constexpr TMember<SEmpireCountrySetting> kEmpireCountryMembers[] = {
    {"MainLegionPresetIds", &SEmpireCountrySetting::MainLegionPresetIds},
    {"ProvinceIds", &SEmpireCountrySetting::ProvinceIds},
    {"ViceLegionPresetIds", &SEmpireCountrySetting::ViceLegionPresetIds},
    {"Income", &SEmpireCountrySetting::Income},
    {"Id", &SEmpireCountrySetting::Id},
    {"Nation", &SEmpireCountrySetting::Nation},
};

// The key buffids is in lower case here, matching the field, while the other tables use BuffIds.
constexpr TMember<SInvasionPointSetting> kInvasionPointMembers[] = {
    {"Id", &SInvasionPointSetting::Id},
    {"NeedScore", &SInvasionPointSetting::NeedScore},
    {"buffids", &SInvasionPointSetting::buffids},
};

constexpr TMember<SCountrySetting> kCountryMembers[] = {
    {"Illustrated", &SCountrySetting::Illustrated},
    {"AttrIds", &SCountrySetting::AttrIds},
    {"Tag", &SCountrySetting::Tag},
    {"TacticIds", &SCountrySetting::TacticIds},
    {"BuffIds", &SCountrySetting::BuffIds},
    {"Style", &SCountrySetting::Style},
    {"TroopIds", &SCountrySetting::TroopIds},
    {"Id", &SCountrySetting::Id},
    {"TerrainIds", &SCountrySetting::TerrainIds},
    {"Flag", &SCountrySetting::Flag},
};

}  // namespace

// The table type in angle brackets selects the reader, so each table has its own specialization
// that names its file, its member list and its container in the store.
template <>
void CDataSystem::ReadTable<SMapTable>() {
    ReadPlainTable<SMapSetting>(ReadDataFile("json/MapSettings.json"), kMapMembers, m_store->mapTable);
}

template <>
void CDataSystem::ReadTable<STerrainTable>() {
    // Written as a negated comparison so that zero, negative numbers and NaN all end up as 1.0.
    // For example 0.0 and -2.0 become 1.0, while 0.5 is kept.
    auto rules = [](const rapidjson::Document&, int, STerrainSetting& row) {
        if (!(row.Scale > 0.0f)) row.Scale = 1.0f;
    };
    // The general loader is used instead of ReadPlainTable because each stored row must also be
    // entered in ByIcon.
    ReadTableText<STerrainSetting>(ReadDataFile("json/TerrainSettings.json"), kTerrainMembers, rules,
                                   [this](std::unique_ptr<STerrainSetting> row) {
                                       // The unique_ptr is moved away here, so the code below must
                                       // work through the returned pointer and not through row.
                                       STerrainSetting* setting =
                                           InsertRow(m_store->terrainTable, std::move(row));
                                       // Rows without an Icon are kept out, since they would
                                       // otherwise all compete for the single empty key. Assigning
                                       // through the index operator lets a later row replace an
                                       // earlier one with the same Icon.
                                       if (!setting->Icon.empty())
                                           m_store->terrainTable.ByIcon[setting->Icon] = setting;
                                   });
    // A parent Id that names no row is skipped.
    for (const auto& [id, setting] : m_store->terrainTable.Map) {
        // Linking is a second pass because a child may stand before its parent in the file. A
        // ParentId of 0 means no parent, so a row with Id 0 cannot gain children this way.
        if (setting->ParentId == 0) continue;
        // If row 5 has ParentId 2, row 2 receives 5 in its ChildIds. The order of ChildIds follows
        // the iteration order of Map, which need not be the order of the file.
        if (STerrainSetting* parent = FindRow(m_store->terrainTable.Map, setting->ParentId)) {
            parent->ChildIds.push_back(setting->Id);
        }
    }
}

template <>
void CDataSystem::ReadTable<STerrainTypeTable>() {
    ReadPlainTable<STerrainTypeSetting>(ReadDataFile("json/TerrainTypeSettings.json"), kTerrainTypeMembers,
                                        m_store->terrainTypeTable);
}

template <>
void CDataSystem::ReadTable<SFacilityTable>() {
    // Code that reads BuffIdsC needs no fallback of its own. With BuffIds {3, 4} and an empty
    // BuffIdsC the row ends with {3, 4} in both, while a BuffIdsC of {9} stays as it is. The
    // vector is copied, so a later change to BuffIds does not reach BuffIdsC.
    auto rules = [](const rapidjson::Document&, int, SFacilitySetting& row) {
        if (row.BuffIdsC.empty()) row.BuffIdsC = row.BuffIds;
    };
    ReadPlainTable<SFacilitySetting>(ReadDataFile("json/FacilitySettings.json"), kFacilityMembers,
                                     m_store->facilityTable, rules);
}

template <>
void CDataSystem::ReadTable<SCityTable>() {
    // Every parsed file ends with the neutral city 0, which takes the key 0.
    if (ReadPlainTable<SCitySetting>(ReadDataFile("json/CitySettings.json"), kCityMembers,
                                     m_store->cityTable)) {
        // A default-built row already has Id 0 and Nation 0, so no field needs setting. When the
        // read above reports failure, this row is not added either.
        InsertRow(m_store->cityTable, std::make_unique<SCitySetting>());
    }
}

template <>
void CDataSystem::ReadTable<SProvinceTable>() {
    ReadPlainTable<SProvinceSetting>(ReadDataFile("json/ProvinceSettings.json"), kProvinceMembers,
                                     m_store->provinceTable);
}

// This table has to be filled before the EmpireProvince table, whose reader walks its List to find
// the cities of each province.
template <>
void CDataSystem::ReadTable<SEmpireCityTable>() {
    ReadPlainTable<SEmpireCitySetting>(ReadDataFile("json/EmpireCitySettings.json"), kEmpireCityMembers,
                                       m_store->empireCityTable);
}

// Second step of a chain: cities first, then provinces, then countries. If the cities were not
// loaded yet, the loop below would find nothing and leave CityIds empty and HasType11City false in
// the provinces.
template <>
void CDataSystem::ReadTable<SEmpireProvinceTable>() {
    ReadPlainTable<SEmpireProvinceSetting>(ReadDataFile("json/EmpireProvinceSettings.json"),
                                           kEmpireProvinceMembers, m_store->empireProvinceTable);
    // A city naming no province is left out.
    for (const SEmpireCitySetting* city : m_store->empireCityTable.List) {
        SEmpireProvinceSetting* province = FindRow(m_store->empireProvinceTable.Map, city->ProvinceId);
        if (province == nullptr) continue;
        // Cities 1 and 2 that both name province 4 give it CityIds {1, 2}, in the order of the
        // city List.
        province->CityIds.push_back(city->Id);
        // The flag is only ever raised in this loop, so one city of Type 11 is enough and the
        // cities after it cannot reset it.
        if (city->Type == 11) province->HasType11City = true;
    }
}

// Last step of the chain. It needs the EmpireProvince rows with their HasType11City already
// settled, and it also writes back into those rows, so loading countries changes the province
// table.
template <>
void CDataSystem::ReadTable<SEmpireCountryTable>() {
    // Provinces that the EmpireProvince table lacks are skipped.
    auto rules = [this](const rapidjson::Document& doc, int index, SEmpireCountrySetting& row) {
        // The file holds the color as text while the row holds a packed number, so it is taken
        // from the document by row index and converted here instead of through the member list.
        row.Color = ParseHexColor(JsonGetItemString(doc, index, "Color", ""), false);
        // Both ProvinceIds and Id of the row are used from here on, so the rule depends on the
        // listed members having been filled before it runs.
        for (int provinceId : row.ProvinceIds) {
            SEmpireProvinceSetting* province = FindRow(m_store->empireProvinceTable.Map, provinceId);
            if (province == nullptr) continue;
            // If two countries list the same province, the one handled last stays in CountryId.
            province->CountryId = row.Id;
            // The flag climbs two levels: a city of Type 11 marks its province, and that province
            // marks the country. A country shares in it even when a later country takes over the
            // province's CountryId.
            if (province->HasType11City) row.HasType11City = true;
        }
    };
    ReadPlainTable<SEmpireCountrySetting>(ReadDataFile("json/EmpireCountrySettings.json"),
                                          kEmpireCountryMembers, m_store->empireCountryTable, rules);
}

template <>
void CDataSystem::ReadTable<SInvasionPointTable>() {
    ReadPlainTable<SInvasionPointSetting>(ReadDataFile("json/InvasionPointSettings.json"),
                                          kInvasionPointMembers, m_store->invasionPointTable);
}

template <>
void CDataSystem::ReadTable<SCountryTable>() {
    ReadPlainTable<SCountrySetting>(ReadDataFile("json/CountrySettings.json"), kCountryMembers,
                                    m_store->countryTable);
}

// ---- Lookups ----

void CDataSystem::GetInvasionBuffIds(int score, std::vector<int>& out) const {
    // A score of 0 or less gives no buffs, even from a point whose NeedScore is 0.
    if (score <= 0) return;
    for (const auto& [id, point] : m_store->invasionPointTable.Map) {
        // Points add up: every point reached contributes, not just the highest. With points
        // needing 10, 20 and 30 that carry {1}, {2, 3} and {4}, a score of 25 appends 1, 2 and 3.
        // Reaching NeedScore exactly counts. Existing content of out is kept, and an id carried by
        // two points appears twice.
        if (point->NeedScore <= score) out.insert(out.end(), point->buffids.begin(), point->buffids.end());
    }
}

// The filter accepts every row. The pointers refer to rows owned by the table, so the caller must
// not delete them.
void CDataSystem::GetAllInvasionPoints(std::vector<const SInvasionPointSetting*>& out) const {
    Collect(m_store->invasionPointTable.Map, out, [](const SInvasionPointSetting*) { return true; });
}

// ---- Lookups over the data system ----

void GetInvasionBuffIds(const CDataSystem& data, int score, std::vector<int>& out) {
    // The free function adds no logic, so a change of behaviour belongs in the member function
    // that it calls.
    data.GetInvasionBuffIds(score, out);
}

// Forwards to the member of the same name, and the pointers it hands out are still owned by the
// table.
void GetAllInvasionPoints(const CDataSystem& data, std::vector<const SInvasionPointSetting*>& out) {
    data.GetAllInvasionPoints(out);
}
