// The game controller on an 800-area battle (map 9, 40 x 20 areas of four
// cells, 8 factions with a legion each): a march search across the map over
// the controller's area graph, beside a plain breadth-first walk of the same
// graph, and one full round in which all 8 factions end their turns, no AI.
#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BattleTables.h"
#include "CBattleFile.h"
#include "Game.pb.h"
#include "NullBattleDisplays.h"
#include "SealedBundle.h"
#include "base/knLog.h"
#include "command/BattleTurnCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/CWeightedGraph.h"
#include "data/CDataSystem.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

namespace pb = Game::ProtoBuf;

// The row stride of cell ids, which is wider than the 80 cells in use: x = 79, y = 1 gives 179. A
// stride below the field's width would make ids of neighbouring rows collide.
constexpr int kCols = 100;
constexpr int kAreaColumns = 40;
constexpr int kAreaRows = 20;
constexpr int kFactions = 8;

// Area ids start at 1 and run row by row: column 0 of row 1 is 41, and the last area, column 39 of
// row 19, is 800.
int AreaId(int column, int row) { return 1 + row * kAreaColumns + column; }

pb::BattleArgs MakeField() {
    pb::BattleArgs args;
    args.set_version(11);
    args.set_mapid(9);
    args.set_gameseed(1234);
    args.set_maxround(9999);
    // Measured in cells, not areas: each area is two cells wide and two high, so the field is 80
    // by 40.
    args.mutable_rect()->set_width(kAreaColumns * 2);
    args.mutable_rect()->set_height(kAreaRows * 2);
    for (int row = 0; row < kAreaRows; ++row) {
        for (int column = 0; column < kAreaColumns; ++column) args.add_areas()->set_id(AreaId(column, row));
    }
    for (int y = 0; y < kAreaRows * 2; ++y) {
        for (int x = 0; x < kAreaColumns * 2; ++x) {
            pb::BattleGridArgs* cell = args.add_grids();
            cell->set_id(x + y * kCols);
            // Halving the coordinates puts each 2 x 2 block of cells in one area: x = 5, y = 3
            // falls in column 2, row 1, which is area 43.
            cell->set_areaid(AreaId(x / 2, y / 2));
            // All cells get the same terrain in the first of four slots, so the ground is uniform
            // across the field.
            for (int terrain : {10000, 0, 0, 0}) cell->add_terrainids(terrain);
        }
    }
    for (int id = 1; id <= kFactions; ++id) {
        pb::BattleFactionArgs* faction = args.add_factions();
        faction->set_id(id);
        // The group id equals the faction id, so no two factions share a group.
        faction->set_groupid(id);
        if (id == 1) faction->set_isplayer(true);
        pb::BattleLegionArgs* legion = args.add_legions();
        legion->set_id(id);
        // Legions stand five columns apart, alternating between the top and the bottom row: legion
        // 1 is in area 1, legion 2 in column 5 of row 19, area 766.
        legion->set_areaid(AreaId((id - 1) * 5, (id - 1) % 2 == 0 ? 0 : kAreaRows - 1));
        legion->set_factionid(id);
        legion->set_strength(500);
        // This troop id must have a row in the Troop table that CControllerBench loads.
        legion->add_troops()->set_id(11101);
    }
    return args;
}

// Writes the generated field to a battle file and starts a controller on it. The controller is
// given the addresses of the data and the displays, so both have to outlive it.
class CControllerBench {
    CSealedBundle m_bundle{"mf_bench_controller"};

public:
    CDataSystem data;
    CNullBattleDisplays displays;
    std::unique_ptr<CBattleGameController> controller;

    CControllerBench() {
        std::vector<std::pair<std::string, std::string>> tables = battletest::StandardBattleTables();
        // Adds the troop rows the field refers to; Mobility and Strength are given here so that
        // the bench does not depend on the demo tables.
        tables.emplace_back("Troop", R"([{"Id": 11101, "Category": 1, "Mobility": 9, "Strength": 1000},
            {"Id": 41101, "Category": 2, "Strength": 500}])");
        LoadTablesInOrder(m_bundle, data, tables);
        const std::filesystem::path path = m_bundle.GetRoot() / "battle" / "bench.btlx";
        // The battle folder has to exist before the file is saved into it.
        std::filesystem::create_directories(path.parent_path());
        CBattleFile::SaveBattle(path.string(), MakeField());
        controller = std::make_unique<CBattleGameController>(&data, &displays);
        // Play begins only on a battle that started; the benchmarks check the battle they get back
        // and skip if the field is not there.
        if (controller->StartBattle(path.string(), 0, 0)) controller->BeginPlay();
    }
    ~CControllerBench() {
        // The controller goes first because it was built on data, which is shut down in the next
        // step.
        controller.reset();
        data.Exit(nullptr);
    }
    CBattleInfo* Battle() const { return controller->GetBattle(); }
};

void BM_MarchSearchAcrossTheMap(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    CControllerBench bench;
    CBattleInfo* battle = bench.Battle();
    // Also compares the area count with 800, since a smaller field would give a search time that
    // means something else.
    if (battle == nullptr || battle->GetAreaList().size() != kAreaColumns * kAreaRows) {
        state.SkipWithError("the field did not load");
        return;
    }
    // Legion 1 stands in area 1, the top left corner, and the target is area 800 in the opposite
    // corner, so the path spans the whole field.
    CBattleAreaInfo* from = battle->GetLegion(1)->GetAreaLink();
    CBattleAreaInfo* to = battle->GetArea(AreaId(kAreaColumns - 1, kAreaRows - 1));
    CPassOption option(from);
    // Lives outside the loop: SearchAreas fills it and TracePath then reads the path out of it, so
    // the two calls must stay in this order.
    AreaSearchContext context;
    context.option = &option;
    std::size_t reached = 0;
    for (auto _ : state) {
        SearchAreas(battle, from->GetId(), 1 << 20, bench.controller->GetGraph(), context);
        const std::vector<int> path = TracePath(context, from->GetId(), to->GetId());
        benchmark::DoNotOptimize(path.data());
        // Kept for the counter after the loop, which shows how many areas have a cost and so how
        // much ground the search covered.
        reached = context.costs.size();
    }
    state.counters["areas"] = static_cast<double>(reached);
}
BENCHMARK(BM_MarchSearchAcrossTheMap)->Unit(benchmark::kMicrosecond);

// The floor under the search: every area once, no costs, over the same graph.
void BM_BreadthFirstWalk(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    CControllerBench bench;
    CBattleInfo* battle = bench.Battle();
    if (battle == nullptr) {
        state.SkipWithError("the field did not load");
        return;
    }
    IWeightedGraph& graph = bench.controller->GetGraph();
    const int start = battle->GetLegion(1)->GetAreaLink()->GetId();
    // Maps each area to the one it was reached from. The start maps to itself, which marks it as
    // seen before the walk begins.
    std::unordered_map<int, int> seen;
    std::deque<int> open;
    std::vector<int> neighbors;
    for (auto _ : state) {
        seen.clear();
        open.assign(1, start);
        seen[start] = start;
        while (!open.empty()) {
            const int at = open.front();
            open.pop_front();
            // The same vector is passed in for each area, so its storage can be reused.
            graph.GetNeighbors(at, neighbors);
            for (int next : neighbors) {
                // emplace inserts nothing and returns false when the area is already known, so an
                // area enters the queue once even if several neighbours lead to it. This is also
                // what ends the walk.
                if (seen.emplace(next, at).second) open.push_back(next);
            }
        }
        benchmark::DoNotOptimize(seen.size());
    }
    state.counters["areas"] = static_cast<double>(seen.size());
}
BENCHMARK(BM_BreadthFirstWalk)->Unit(benchmark::kMicrosecond);

// Every faction ends its turn in order, through the queue and the state machine.
void BM_FullRoundOfEndTurns(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    CControllerBench bench;
    CBattleGameController& controller = *bench.controller;
    CBattleInfo* battle = bench.Battle();
    if (battle == nullptr || battle->GetCurrentFaction() == nullptr) {
        state.SkipWithError("the field did not start");
        return;
    }
    for (auto _ : state) {
        // Eight end-turn commands make one iteration, so the reported time is for a full round and
        // not for a single turn.
        for (int turn = 0; turn < kFactions; ++turn) {
            // Remembered before the command is pushed, since the change of the current faction is
            // the sign that the turn has passed on.
            const CBattleFactionInfo* current = battle->GetCurrentFaction();
            controller.TryPushCommand(std::make_unique<CBattleEndTurnCommand>(controller));
            // The pushed command is worked off by the updates. The limit of 64 frames, about one
            // second of game time, keeps a turn that does not pass on from hanging the benchmark.
            for (int frame = 0; frame < 64 && battle->GetCurrentFaction() == current; ++frame) {
                controller.UpdateState(0.016f);
            }
        }
    }
    // Rises with the iterations when the turns really pass, which makes it a check on the loop
    // above.
    state.counters["round"] = static_cast<double>(battle->GetCurrentRound());
}
BENCHMARK(BM_FullRoundOfEndTurns)->Unit(benchmark::kMicrosecond);

}  // namespace
