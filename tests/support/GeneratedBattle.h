#pragma once

// A large generated battle for the round-trip tests and the benchmark: map 9
// (100 x 80 cells), 600 areas in 25 columns of 4 cells and 24 bands of 3 or 4
// rows, 300 cities with their seats and buildings, 8 factions, legions on half
// the areas, passages, river courses, events, goals, caches, pack and relics.
// The record is in the form the model writes (every list in its saved order,
// no field at its default), so a save gives back the same bytes.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Game.pb.h"

namespace battletest {

constexpr int kLargeMapId = 9;
constexpr int kLargeCols = 100;
constexpr int kLargeRows = 80;
constexpr int kLargeAreaColumns = 25;
constexpr int kLargeAreaBands = 24;
constexpr int kLargeFactions = 8;

// Rows where each band of areas starts: eight bands of 4 rows, then 3 rows each.
inline int LargeBandStart(int band) { return band < 8 ? band * 4 : 32 + (band - 8) * 3; }

inline int LargeAreaId(int column, int band) { return 1000 + band * kLargeAreaColumns + column; }

// The City table of the large battle: cities 1..300.
inline std::string LargeCityTable() {
    std::string json = "[";
    for (int city = 1; city <= 300; ++city) {
        json += (city > 1 ? "," : "") + std::string("{\"Id\": ") + std::to_string(city) +
                ", \"Nation\": " + std::to_string(city % 3) + "}";
    }
    return json + "]";
}

// The troop levels 0..4 of the large battle's land troops and its generals 1001..1400.
inline std::string LargeTroopLevelTable() {
    std::string json = "[";
    for (int troop : {11101, 11201}) {
        for (int level = 0; level <= 4; ++level) {
            json += (json.size() > 1 ? "," : "") + std::string("{\"Id\": ") +
                    std::to_string(troop * 100 + level) + ", \"TroopId\": " + std::to_string(troop) +
                    ", \"Level\": " + std::to_string(level) + "}";
        }
    }
    return json + "]";
}

inline std::string LargeGeneralTable() {
    std::string json = "[";
    for (int id = 1001; id <= 1400; ++id) {
        json += (id > 1001 ? "," : "") + std::string("{\"Id\": ") + std::to_string(id) + ", \"Level\": 1}";
    }
    return json + "]";
}

// The tables the large battle adds to the standard ones.
inline std::vector<std::pair<std::string, std::string>> LargeBattleTables() {
    return {
        {"City", LargeCityTable()},
        {"TroopLevel", LargeTroopLevelTable()},
        {"General", LargeGeneralTable()},
        // The pack's items and its piece.
        {"Item", R"([{"Id": 1001, "Category": 0}, {"Id": 1002, "Category": 0}, {"Id": 1003, "Category": 0},
                     {"Id": 5001, "Category": 1}])"},
        {"Equipment", R"([{"Id": 5001, "Pos": 0}])"}};
}

inline Game::ProtoBuf::BattleArgs MakeLargeBattle() {
    namespace pb = Game::ProtoBuf;
    uint32_t state = 12345;
    const auto next = [&state](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    };

    pb::BattleArgs args;
    args.set_version(11);
    args.set_gameseed(987654321);
    args.set_rootseed(42);
    args.set_mapid(kLargeMapId);
    args.set_difficulty(2);
    pb::RectangleArgs* rect = args.mutable_rect();
    rect->set_width(kLargeCols);
    rect->set_height(kLargeRows);
    args.set_refstageid(1);
    args.set_score(77);
    args.set_weather(1);
    args.set_cointofoodrate(1.5f);

    for (int id = 1; id <= kLargeFactions; ++id) {
        pb::BattleFactionArgs* faction = args.add_factions();
        faction->set_id(id);
        faction->set_groupid(id <= 2 ? 1 : id);
        if (id == 1) faction->set_isplayer(true);
        faction->set_coin(1000 * id);
        faction->add_tempbuffids(20000 + id);
    }

    // Areas in id order: a city for every second area, its seat the even column.
    for (int band = 0; band < kLargeAreaBands; ++band) {
        for (int column = 0; column < kLargeAreaColumns; ++column) {
            pb::BattleAreaArgs* area = args.add_areas();
            const int id = LargeAreaId(column, band);
            const int index = band * kLargeAreaColumns + column;
            area->set_id(id);
            area->set_cityid(index / 2 + 1);
            const int owner = (column * kLargeFactions) / kLargeAreaColumns + 1;
            if (index % 7 != 3) area->set_factionid(owner);
            const int top = LargeBandStart(band);
            pb::PointArgs* center = area->mutable_centerpos();
            center->set_x(column * 4 * 55 + 82);
            center->set_y(top * 48 + 60);
            if (index % 2 == 0) area->set_primary(true);
            if (index % 50 == 0) area->set_iskey(true);
            if (index % 11 == 0) area->set_symbol(2);
            if (index % 13 == 0) area->set_embattleprivilege(index % 3);
            if (index % 17 == 0) {
                pb::BattleBuffArgs* buff = area->add_buffs();
                buff->set_id(30000 + index);
                buff->set_round(2);
            }
            if (index % 23 == 0) area->add_treasureitemids(1001);
        }
    }

    // Cells in id order, each in the area of its block; sea along the bottom
    // rows, hills and forest here and there.
    for (int row = 0; row < kLargeRows; ++row) {
        int band = kLargeAreaBands - 1;
        while (LargeBandStart(band) > row) --band;
        for (int col = 0; col < kLargeCols; ++col) {
            pb::BattleGridArgs* cell = args.add_grids();
            if (col + row * kLargeCols != 0) cell->set_id(col + row * kLargeCols);
            cell->set_areaid(LargeAreaId(col / 4, band));
            const bool sea = row >= kLargeRows - 2;
            const int roll = next(10);
            cell->add_terrainids(sea ? 1010200 : 10000);
            cell->add_terrainids(!sea && roll == 0 ? 1030000 : (!sea && roll == 1 ? 1020000 : 0));
            cell->add_terrainids(0);
            cell->add_terrainids(0);
            if (roll == 2) {
                for (int layer = 0; layer < 4; ++layer) {
                    pb::PointArgs* offset = cell->add_terrainoffsets();
                    if (layer == 1) offset->set_x(3);
                    if (layer == 1) offset->set_y(-2);
                }
            }
        }
    }

    // River courses of the record.
    for (int course = 0; course < 20; ++course) {
        pb::BattleRiverNodeArgs* nodes = args.add_battlerivernodes();
        for (int node = 0; node < 5; ++node) {
            pb::RiverNodeArgs* point = nodes->add_nodes();
            point->set_x(200 + course * 250 + node * 10);
            point->set_y(100 + node * 300);
            point->set_w(20 + node);
        }
    }

    // Legions on half the areas, in id order, with land troop and ship.
    int legionId = 0;
    for (const pb::BattleAreaArgs& area : args.areas()) {
        if (area.id() % 2 != 0 || !area.has_factionid()) continue;
        pb::BattleLegionArgs* legion = args.add_legions();
        legion->set_id(++legionId);
        legion->set_areaid(area.id());
        legion->set_factionid(area.factionid());
        pb::BattleTroopArgs* land = legion->add_troops();
        land->set_id(legionId % 2 == 0 ? 11101 : 11201);
        if (legionId % 5 != 0) land->set_level(legionId % 5);
        legion->add_troops()->set_id(41101);
        if (legionId % 4 == 0) {
            pb::BattleGeneralArgs* general = legion->mutable_general();
            general->set_id(1000 + legionId);
            // Five slots, every one written, empty ones as id 0.
            for (int slot = 0; slot < 5; ++slot) general->add_equipments()->set_id(0);
        }
        if (legionId % 9 == 0) legion->set_morale(60);
    }
    for (int aid = 0; aid < 5; ++aid) {
        pb::BattleLegionArgs* legion = args.add_aidlegions();
        legion->set_id(++legionId);
        legion->set_factionid(1);
        legion->set_isaid(true);
        legion->add_troops()->set_id(11101);
    }

    // Buildings on the first cell of every seat, in cell order (which is area order).
    for (int band = 0; band < kLargeAreaBands; ++band) {
        for (int column = 0; column < kLargeAreaColumns; ++column) {
            if ((band * kLargeAreaColumns + column) % 2 != 0) continue;
            pb::BattleBuildingArgs* building = args.add_buildings();
            const int cell = column * 4 + LargeBandStart(band) * kLargeCols;
            if (cell != 0) building->set_gridid(cell);
            building->set_terrainid(column % 4 == 0 ? 1050100 : 1050200);
            building->add_facilityids(601);
            if (column % 8 == 0) building->add_facilityids(602);
        }
    }

    // Passages between distinct pairs of cells.
    for (int i = 0; i < 50; ++i) {
        pb::BattlePassageArgs* passage = args.add_passages();
        passage->set_srcgridid(i * 150 + 1);
        passage->set_targridid(i * 150 + 5);
        if (i % 3 == 0) passage->set_curvature(40);
        if (i % 5 == 0) passage->set_style(2);
        if (i % 2 == 0) passage->set_taroffsety(6);
    }

    for (int i = 1; i <= 12; ++i) {
        pb::BattleEventArgs* event = args.add_events();
        event->set_id(i * 10);
        event->set_title("event_" + std::to_string(i));
        event->add_conditions()->set_fieldid(i);
    }
    for (int i = 1; i <= 6; ++i) {
        pb::BattleGoalArgs* goal = args.add_goals();
        goal->set_id(i);
        goal->set_condition(i * 10);
        if (i % 2 == 0) goal->set_difficulty(3);
    }

    args.set_hascitycaches(true);
    for (int city = 1; city <= 300; ++city) {
        pb::IntIntArgs* owner = args.add_cityfactioncaches();
        owner->set_value1(city);
        owner->set_value2(city % kLargeFactions + 1);
    }
    for (int city = 1; city < 300; ++city) {
        pb::IntIntArgs* distance = args.add_cityborderdistancecaches();
        distance->set_value1(city * 100000 + city + 1);
        distance->set_value2(city % 9 + 1);
    }
    for (int item : {1001, 1002, 1003}) {
        pb::ItemArgs* stack = args.add_packitems();
        stack->set_id(item);
        stack->set_count(item - 990);
    }
    args.add_packequips()->set_id(5001);
    pb::RogueRelicArgs* relic = args.add_roguerelics();
    relic->set_type(1);
    relic->set_level(2);
    relic->set_exp(15);

    args.set_lastlegionid(legionId);
    args.set_maxround(30);
    args.set_currentround(4);
    args.set_currentfactionid(3);
    args.set_initedcamerascale(0.75f);
    args.mutable_initedcamerapos()->set_x(1200);
    args.mutable_initedcamerapos()->set_y(900);
    return args;
}

}  // namespace battletest
