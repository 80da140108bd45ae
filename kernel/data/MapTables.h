/*
 * Defines the row types of the battle map, terrain, facility and geography tables, and the
 * containers that hold them. Each container pairs a pool that owns the rows with indexes that
 * point into it: a map by id, in several cases a list, and for terrain a map by icon. Most fields
 * come from JSON, while a few link or summarise rows and are filled by the readers. For the empire
 * tables this fixes a load order of cities, provinces, then countries, because each later step
 * reads the results of the one before.
 */
#pragma once

// Battle maps, terrain, facilities and the empire's geography.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/DataTableAccess.h"
#include "data/TableRows.h"

struct SMapSetting {
    int GridRows = 0;
    bool SeaWaveVisible = false;
    int GroundId = 0;
    int GridCols = 0;
    float GroundScale = 0.0f;
    float PixelHeight = 0.0f;
    float PixelWidth = 0.0f;
    int Id = 0;
};

// Terrain rows form a tree through ParentId and ChildIds. The file gives the upward link, and the
// reader derives the downward one.
struct STerrainSetting {
    std::vector<int> Layers;
    float Scale = 0.0f;  // not above 0 in the file reads as 1.0
    std::string CityPhoto;
    std::vector<int> HiddenModes;
    std::vector<int> HiddenLayers;
    int Tag = 0;
    std::string Skel;
    std::string UI_Icon;
    std::string BD_Icon;
    std::vector<int> ChildIds;  // rows whose ParentId is this row
    int TypeId = 0;
    float AnchorY = 0.0f;
    float AnchorX = 0.0f;
    // 0 means the row has no parent.
    int ParentId = 0;
    int BaseId = 0;
    std::string Icon;
    int Id = 0;
    std::vector<int> Styles;
    int NextId = 0;
    float OffsetY = 0.0f;
    float OffsetX = 0.0f;
};

struct STerrainTypeSetting {
    int Level = 0;
    int Func = 0;
    int TroopId = 0;
    int DominancePower = 0;
    int IncomeCoinC = 0;
    int IncomeFoodC = 0;
    int IncomeTechC = 0;
    int IncomeCoin = 0;
    bool Compatible = false;
    int CustomBuildingLimit = 0;
    int ExtraCostMobility = 0;
    std::string Title;
    // Non-owning pointers into the terrain table, so they are good only while that table keeps its
    // rows.
    std::vector<const STerrainSetting*> Terrains;  // rows whose TypeId is this row
    std::vector<int> OptionalFacilityIds;
    int IncomeMana = 0;
    int Id = 0;
    int IncomeTech = 0;
    std::vector<int> BuildableTerrainTypes;
    int IncomeFood = 0;
    std::vector<int> BuffIds;
    int IncomeManaC = 0;
    std::vector<int> OwnedFacilityIds;
    int BaseId = 0;
};

struct SFacilitySetting {
    int IncomeTechC = 0;
    int IncomeTech = 0;
    int Type = 0;
    std::vector<int> BuffIdsC;  // a copy of BuffIds when the file gives none
    std::string Icon;
    int IncomeCoinC = 0;
    int IncomeMana = 0;
    int IncomeFood = 0;
    int NextId = 0;
    int IncomeManaC = 0;
    int CostTechC = 0;
    std::vector<int> BuffIds;
    int Strength = 0;
    int Id = 0;
    int CostTech = 0;
    int IncomeFoodC = 0;
    int Level = 0;
    int IncomeCoin = 0;
    int CostCoinC = 0;
    int CostCoin = 0;
};

struct SCitySetting {
    int Id = 0;
    int Nation = 0;
};

struct SProvinceSetting {
    std::vector<int> CityIds;
    int Id = 0;
    int ProvinceNameId = 0;
    std::vector<int> BuffIds;
    int CostCoin = 0;
    int ConquestId = 0;
};

struct SEmpireCitySetting {
    int InvasionType = 0;
    std::vector<int> StageIds;
    std::vector<int> ItemCountInfos;
    // The value 11 matters to the loaders: it sets HasType11City on the city's province and,
    // through it, on the country.
    int Type = 0;
    int GeometryId = 0;
    int Level = 0;
    std::vector<int> LinkIds;
    int ExpeditionId = 0;
    std::vector<int> TroopIds;
    int Id = 0;
    int CountryId = 0;
    // A city whose value matches no EmpireProvince row appears in no CityIds list.
    int ProvinceId = 0;
    int UnlockType = 0;
    std::vector<int> ItemIds;
    std::vector<int> InvasionStageIds;
    int PrincessId = 0;
    std::vector<int> InvasionCountry;
    int CostGold = 0;
};

struct SEmpireProvinceSetting {
    // Written by the EmpireCountry reader, not by the province's own reader, so it stays 0 until
    // countries are loaded and also when no country lists the province.
    int CountryId = 0;         // the EmpireCountry that lists this province
    std::vector<int> CityIds;  // EmpireCity rows of this province, in their list order
    int Id = 0;
    int GeometryId = 0;
    // True when at least one city in CityIds has Type 11.
    bool HasType11City = false;
};

struct SEmpireCountrySetting {
    std::vector<int> MainLegionPresetIds;
    std::vector<int> ProvinceIds;
    std::vector<int> ViceLegionPresetIds;
    uint32_t Color = 0;  // bytes r, g, b, a in memory order; alpha always 255
    int Income = 0;
    int Id = 0;
    // True when at least one province found through ProvinceIds has its own HasType11City set.
    bool HasType11City = false;
    int Nation = 0;
};

struct SInvasionPointSetting {
    int Id = 0;
    // Lowest score that earns the buffids; an equal score is enough.
    int NeedScore = 0;
    std::vector<int> buffids;
};

struct SCountrySetting {
    bool Illustrated = false;
    std::vector<int> AttrIds;
    int Tag = 0;
    std::vector<int> TacticIds;
    std::vector<int> BuffIds;
    int Style = 0;
    std::vector<int> TroopIds;
    int Id = 0;
    std::vector<int> TerrainIds;
    int Flag = 0;
};

// ---- Containers ----

struct SMapTable {
    // Owned keeps the rows alive, and Map holds plain pointers to the same rows. Removing a row
    // from the pool alone would leave the index dangling.
    TRowPool<SMapSetting> Owned;
    TIdMap<SMapSetting> Map;
};

struct STerrainTable {
    TRowPool<STerrainSetting> Owned;
    TIdMap<STerrainSetting> Map;
    // Gives a sequence to walk, where Map serves the search by Id.
    TRowList<STerrainSetting> List;
    std::map<std::string, STerrainSetting*> ByIcon;  // rows with a non-empty Icon; the later row wins
};

struct STerrainTypeTable {
    TRowPool<STerrainTypeSetting> Owned;
    TIdMap<STerrainTypeSetting> Map;
    TRowList<STerrainTypeSetting> List;
};

struct SFacilityTable {
    TRowPool<SFacilitySetting> Owned;
    TIdMap<SFacilitySetting> Map;
};

struct SCityTable {
    TRowPool<SCitySetting> Owned;
    TIdMap<SCitySetting> Map;
    TRowList<SCitySetting> List;
};

struct SProvinceTable {
    TRowPool<SProvinceSetting> Owned;
    TIdMap<SProvinceSetting> Map;
    TRowList<SProvinceSetting> List;
};

struct SEmpireCityTable {
    TRowPool<SEmpireCitySetting> Owned;
    TIdMap<SEmpireCitySetting> Map;
    // The EmpireProvince reader walks this list, so its order decides the order of CityIds.
    TRowList<SEmpireCitySetting> List;
};

struct SEmpireProvinceTable {
    TRowPool<SEmpireProvinceSetting> Owned;
    // Searched by the country reader, which also changes the rows it finds.
    TIdMap<SEmpireProvinceSetting> Map;
    TRowList<SEmpireProvinceSetting> List;
};

struct SEmpireCountryTable {
    TRowPool<SEmpireCountrySetting> Owned;
    TIdMap<SEmpireCountrySetting> Map;
    TRowList<SEmpireCountrySetting> List;
};

struct SInvasionPointTable {
    TRowPool<SInvasionPointSetting> Owned;
    // An ordered map, unlike the TIdMap of the other tables here. Its order is the order in which
    // GetInvasionBuffIds appends buff ids.
    TOrderedMap<SInvasionPointSetting> Map;
};

struct SCountryTable {
    TRowPool<SCountrySetting> Owned;
    TIdMap<SCountrySetting> Map;
};

// ---- Lookups over the data system ----

void GetInvasionBuffIds(const CDataSystem& data, int score, std::vector<int>& out);
// Pointers placed in out belong to the table and end with its rows.
void GetAllInvasionPoints(const CDataSystem& data, std::vector<const SInvasionPointSetting*>& out);
