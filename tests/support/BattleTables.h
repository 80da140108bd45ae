/*
 * Builds the battle tests' settings as pairs of a table's name and its JSON text, a fresh list on
 * each call, so a caller can append its own tables without touching another's. Rows point at each
 * other by id across the tables: each Terrain row's TypeId names a TerrainType row, and a type may
 * name in turn a troop, facilities or the types that can be built on it. A province lists its
 * cities by id and shares its ConquestId with a stage. An id changed in one table therefore has to
 * be changed wherever another table names it.
 */
#pragma once

// The settings tables of the battle tests, fuzz targets and benchmarks, as JSON texts.

#include <string>
#include <utility>
#include <vector>

namespace battletest {

// The tables most cases use: maps of 30 x 20 (id 7), 100 x 80 (id 9) and the
// default map 100 (40 x 30); ground, sea, river, hills, forest and a swamp of
// negative income; towns and cities, a market, a walled fort that garrisons
// its area, an outpost, a wall that keeps the cells' terrain out and camps;
// facilities with and without the fortress type 11; three cities, provinces,
// a stage and troops.
inline std::vector<std::pair<std::string, std::string>> StandardBattleTables() {
    // To follow one chain: terrain 1080100 has type 10801, which names troop 31101 and the
    // facilities 612 and 611, in that order. Facility 612 is of type 10 and comes first, 611 of
    // type 11 second, so code that looks at the first entry alone finds no fortress there. City 1
    // stands in both provinces and city 3 in neither; only province 1 shares ConquestId 5 with the
    // stage. Many rows leave fields out, as type 10100 has no income at all, so cases also run
    // over absent fields. The raw strings end at the first bracket followed by a quote, which no
    // JSON text here may contain.
    return {{"Map", R"([
        {"Id": 7, "GridCols": 30, "GridRows": 20, "GroundScale": 2.0},
        {"Id": 9, "GridCols": 100, "GridRows": 80, "GroundScale": 1.0},
        {"Id": 100, "GridCols": 40, "GridRows": 30, "GroundScale": 1.0}])"},
            {"Terrain", R"([
        {"Id": 10000, "TypeId": 10000, "Layers": [0]},
        {"Id": 1010200, "TypeId": 10100, "Layers": [0]},
        {"Id": 1090000, "TypeId": 10900, "Layers": [0]},
        {"Id": 1030000, "TypeId": 10300, "Layers": [1]},
        {"Id": 1020000, "TypeId": 10200, "Layers": [1]},
        {"Id": 1091000, "TypeId": 10902, "Layers": [1]},
        {"Id": 1050100, "TypeId": 10501, "Layers": [2]},
        {"Id": 1050200, "TypeId": 10502, "Layers": [2]},
        {"Id": 1060100, "TypeId": 10601, "Layers": [2]},
        {"Id": 1080100, "TypeId": 10801, "Layers": [2]},
        {"Id": 1070200, "TypeId": 10702, "Layers": [2]},
        {"Id": 1070100, "TypeId": 10701, "Layers": [2]},
        {"Id": 1095000, "TypeId": 10950, "Layers": [2]},
        {"Id": 1210100, "TypeId": 12101, "Layers": [2]},
        {"Id": 1230100, "TypeId": 12301, "Layers": [2]},
        {"Id": 1250301, "TypeId": 12503, "Layers": [2]}])"},
            {"TerrainType", R"([
        {"Id": 10000, "Func": 0, "Level": 1, "Compatible": true, "IncomeCoin": 2, "IncomeFood": 3,
         "IncomeCoinC": 1, "BuildableTerrainTypes": []},
        {"Id": 10100, "Func": 0, "Compatible": true},
        {"Id": 10900, "Func": 0, "Compatible": true, "ExtraCostMobility": 1},
        {"Id": 10300, "Func": 0, "Compatible": true, "IncomeCoin": 1, "IncomeTech": 1, "ExtraCostMobility": 1},
        {"Id": 10200, "Func": 0, "Compatible": true, "IncomeFood": 1, "ExtraCostMobility": 2},
        {"Id": 10902, "Func": 0, "Compatible": true, "IncomeCoin": -5},
        {"Id": 10501, "Func": 1, "Level": 1, "Compatible": true, "IncomeCoin": 10, "IncomeCoinC": 100,
         "CustomBuildingLimit": 1, "BuildableTerrainTypes": [10000]},
        {"Id": 10502, "Func": 1, "Level": 2, "Compatible": false, "IncomeCoin": 10, "IncomeCoinC": 7,
         "IncomeTech": 4, "IncomeTechC": 40, "CustomBuildingLimit": 2},
        {"Id": 10601, "Func": 2, "Level": 1, "Compatible": true, "IncomeCoin": 5},
        {"Id": 10801, "Func": 3, "Level": 1, "Compatible": true, "TroopId": 31101,
         "OwnedFacilityIds": [612, 611]},
        {"Id": 10702, "Func": 5, "Level": 2, "Compatible": true},
        {"Id": 10701, "Func": 5, "Level": 1, "Compatible": true},
        {"Id": 10950, "Func": 0, "Compatible": false},
        {"Id": 12101, "Func": 2, "Compatible": true},
        {"Id": 12301, "Func": 2, "Compatible": true},
        {"Id": 12503, "Func": 2, "Compatible": true}])"},
            {"Facility", R"([
        {"Id": 601, "Type": 1, "Level": 1, "IncomeCoin": 12, "IncomeCoinC": 1, "IncomeFood": 6},
        {"Id": 602, "Type": 2, "Level": 1, "IncomeCoin": 8, "IncomeCoinC": 2, "IncomeTechC": 3},
        {"Id": 611, "Type": 11, "Level": 1},
        {"Id": 612, "Type": 10, "Level": 1, "Strength": 300}])"},
            {"City", R"([{"Id": 1, "Nation": 1}, {"Id": 2, "Nation": 1}, {"Id": 3, "Nation": 2}])"},
            {"Province", R"([
        {"Id": 1, "ConquestId": 5, "CityIds": [1, 2]},
        {"Id": 2, "ConquestId": 0, "CityIds": [1]}])"},
            {"Stage", R"([{"Id": 1, "ConquestId": 5, "TroopBaseLevel": 3, "TroopBaseLevelP": 2}])"},
            {"Troop", R"([
        {"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 2, "RateA": 1.0, "RateB": 2.0},
        {"Id": 11201, "Category": 1, "TypeA": 3, "TypeB": 4, "RateA": 1.0, "RateB": 1.0},
        {"Id": 31101, "Category": 3, "TypeA": 1, "TypeB": 1},
        {"Id": 41101, "Category": 2, "TypeA": 2, "TypeB": 1}])"},
            {"Item", R"([{"Id": 1001, "Category": 0}])"},
            {"RogueRelic", R"([{"Id": 5550102, "Type": 1, "Level": 2}])"},
            {"ChallConquestBuff", R"([{"Id": 71, "IsPlayer": 1}])"}};
}

}  // namespace battletest
