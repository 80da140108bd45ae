// The battle map's lists of what is in view: RefreshVisibleObjects on
// generated square grids of 50, 150 and 300 cells a side with a full-screen
// view in the middle, beside a plain walk over the same cells that only tests
// the rectangle, in the same run (ratio). Goal: under 1 ms at 150 x 150.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BattleTables.h"
#include "CBattleMap.h"
#include "Game.pb.h"
#include "NullBattleDisplays.h"
#include "SealedBundle.h"
#include "base/knLog.h"
#include "controller/CBattleController.h"
#include "data/CDataSystem.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleGridInfo.h"

namespace {

namespace pb = Game::ProtoBuf;

// One map row per size; the map id is the side.
std::string SquareMapTable() {
    std::string json = "[";
    for (int side : {50, 150, 300}) {
        // The comma goes before each row except the first, so 50 has to stay the smallest side and
        // the first in the list.
        json += (side > 50 ? "," : "") + std::string("{\"Id\": ") + std::to_string(side) +
                ", \"GridCols\": " + std::to_string(side) + ", \"GridRows\": " + std::to_string(side) +
                ", \"GroundScale\": 1.0}";
    }
    return json + "]";
}

// Loads the standard battle tables with the Map table swapped for the square maps. The sealed
// bundle is declared before the data system, so it is destroyed after it.
class CMapBundle {
    CSealedBundle m_bundle{"mf_bench_map"};

public:
    CDataSystem data;

    CMapBundle() {
        std::vector<std::pair<std::string, std::string>> tables = battletest::StandardBattleTables();
        for (auto& [name, json] : tables) {
            // Only the text is replaced, so the tables keep the order in which LoadTablesInOrder
            // receives them.
            if (name == "Map") json = SquareMapTable();
        }
        LoadTablesInOrder(m_bundle, data, tables);
    }
    // Exit runs in the destructor's body, while both members still exist.
    ~CMapBundle() { data.Exit(nullptr); }
};

// Areas of 3 x 2 cells, a legion on every fourth.
pb::BattleArgs MakeSquareBattle(int side) {
    pb::BattleArgs args;
    args.set_version(11);
    args.set_gameseed(1);
    // The side doubles as the map id, so it must be one of the sides that have a row in
    // SquareMapTable.
    args.set_mapid(side);
    args.mutable_rect()->set_width(side);
    args.mutable_rect()->set_height(side);
    pb::BattleFactionArgs* faction = args.add_factions();
    faction->set_id(1);
    faction->set_isplayer(true);
    // Rounded up, so a side that 3 does not divide gets a narrower last area: 50 cells give 52 / 3
    // = 17 areas across, the last one 2 cells wide.
    const int across = (side + 2) / 3;
    // Area ids count from 1, row by row. With a side of 50, the cell at column 49, row 49 falls in
    // area 1 + 24 * 17 + 16 = 425, the last one.
    const auto areaId = [across](int column, int row) { return 1 + (row / 2) * across + column / 3; };
    for (int row = 0; row < side; row += 2) {
        for (int column = 0; column < side; column += 3) {
            pb::BattleAreaArgs* area = args.add_areas();
            area->set_id(areaId(column, row));
            area->set_factionid(1);
            area->mutable_centerpos()->set_x(column * 55 + 55);
            area->mutable_centerpos()->set_y(row * 48 + 24);
        }
    }
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            pb::BattleGridArgs* cell = args.add_grids();
            // The first cell leaves its id unset. The others carry column + row * side, so with a
            // side of 50 column 3 of row 2 is 103.
            if (column + row * side != 0) cell->set_id(column + row * side);
            cell->set_areaid(areaId(column, row));
            cell->add_terrainids(10000);
        }
    }
    int legionId = 0;
    for (const pb::BattleAreaArgs& area : args.areas()) {
        // Area ids run without gaps, so 425 areas at a side of 50 give 106 legions.
        if (area.id() % 4 != 0) continue;
        pb::BattleLegionArgs* legion = args.add_legions();
        legion->set_id(++legionId);
        legion->set_areaid(area.id());
        legion->set_factionid(1);
        legion->add_troops()->set_id(11101);
    }
    return args;
}

class CBenchMap : public CBattleMap {
public:
    using CBattleMap::CBattleMap;
    std::string GetName() const override { return "BattleBenchMap"; }
};

// The cells of a 1334 x 750 view at zoom 1 with the map's two-cell margins.
CBattleMap::SGridRect FullScreenRect(int side) {
    // Integer division gives 24 + 5 = 29 columns and 15 + 5 = 20 rows. On a side of 150 the
    // rectangle runs from column 60, row 65 to column 89, row 85. The clamps below matter only for
    // grids smaller than the view.
    const int columns = 1334 / 55 + 5;
    const int rows = 750 / 48 + 5;
    const int column = std::max(0, (side - columns) / 2);
    const int row = std::max(0, (side - rows) / 2);
    return {column, row, std::min(side - 1, column + columns), std::min(side - 1, row + rows)};
}

void BM_RefreshVisibleObjectsVsPlainWalk(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    const int side = static_cast<int>(state.range(0));
    CMapBundle bundle;
    CNullBattleDisplays displays;
    // Declared after the bundle and the displays it is given pointers to, so it is destroyed
    // before them.
    CBattleController controller(&bundle.data, &displays);
    auto battle = std::make_unique<CBattleInfo>(controller, &displays);
    battle->BuildFromArgs(MakeSquareBattle(side));
    battle->PostLoad();
    // Taken before the move below, which hands over the pointer and leaves the battle object where
    // it is.
    const CBattleInfo& model = *battle;
    controller.SetBattle(std::move(battle));
    // An incomplete grid would make the timings meaningless, so the model must hold side * side
    // cells, 22,500 at 150.
    if (model.GetGridCols() != side || model.GetGridMap().size() != static_cast<size_t>(side) * side) {
        state.SkipWithError("the generated battle did not build");
        return;
    }
    CBenchMap map(&controller);
    // Set once, so each pass refreshes the lists for the same rectangle.
    map.SetVisibleRect(FullScreenRect(side));

    using Clock = std::chrono::steady_clock;
    Clock::duration lists{};
    Clock::duration walk{};
    for (auto _ : state) {
        const auto start = Clock::now();
        map.RefreshVisibleObjects();
        benchmark::DoNotOptimize(map.GetVisibleAreas().data());
        const auto middle = Clock::now();
        size_t inside = 0;
        const CBattleMap::SGridRect& rect = map.GetVisibleRect();
        // Visits the whole grid, not just the cells in view, so the work grows with the square of
        // the side.
        for (const auto& [id, cell] : model.GetGridMap())
            inside += rect.Contains(cell->GetColumn(), cell->GetRow());
        benchmark::DoNotOptimize(inside);
        const auto end = Clock::now();
        // The benchmark's own time covers both parts together; these two sums keep them apart for
        // the counters.
        lists += middle - start;
        walk += end - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["lists_us"] = std::chrono::duration<double, std::micro>(lists).count() / iterations;
    state.counters["walk_us"] = std::chrono::duration<double, std::micro>(walk).count() / iterations;
    // Above 1 the refresh costs more than the walk; 0 stands for a walk too short to measure.
    state.counters["ratio"] = walk.count() > 0 ? static_cast<double>(lists.count()) / walk.count() : 0.0;
    state.counters["areas"] = static_cast<double>(map.GetVisibleAreas().size());
}

BENCHMARK(BM_RefreshVisibleObjectsVsPlainWalk)->Arg(50)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
