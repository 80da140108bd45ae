// The map displays: one refresh of every display of a generated 100 x 80-cell,
// 600-area battle through the refresh queue (areas, cells with their edges,
// buildings, legions, troops, factions), beside the model's own refresh walk
// that queues them, in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "BenchBattle.h"
#include "BattleTables.h"
#include "GeneratedBattle.h"
#include "SealedBundle.h"
#include "data/CDataSystem.h"
#include "displays/CDisplayRefreshQueue.h"
#include "displays/CMapDisplayFactory.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"

namespace {

void BM_RefreshAllDisplays(benchmark::State& state) {
    battletest::CLargeBattleBundle bundle{"mf_bench_map_displays"};
    battletest::CDataBattleHost host;
    host.data = &bundle.data;
    CMapDisplayFactory displays;
    CDisplayRefreshQueue queue;
    CDisplayRefreshQueue::SetCurrent(&queue);
    CBattleInfo battle(host, &displays);
    battle.BuildFromArgs(battletest::MakeLargeBattle());
    battle.PostLoad();
    queue.Drain();

    using Clock = std::chrono::steady_clock;
    Clock::duration walk{};
    Clock::duration refresh{};
    std::size_t queued = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        battle.Refresh();
        const auto middle = Clock::now();
        queued = queue.GetSize();
        queue.Drain();
        const auto end = Clock::now();
        walk += middle - start;
        refresh += end - middle;
    }
    CDisplayRefreshQueue::SetCurrent(nullptr);
    const double iterations = static_cast<double>(state.iterations());
    const double ratio =
        walk.count() > 0 ? static_cast<double>(refresh.count()) / static_cast<double>(walk.count()) : 0;
    state.counters["displays_ms"] = std::chrono::duration<double, std::milli>(refresh).count() / iterations;
    state.counters["model_walk_ms"] = std::chrono::duration<double, std::milli>(walk).count() / iterations;
    state.counters["displays_to_walk"] = ratio;
    state.counters["queued"] = static_cast<double>(queued);
    char label[64];
    std::snprintf(label, sizeof(label), "displays/walk=%.1f", ratio);
    state.SetLabel(label);
}
BENCHMARK(BM_RefreshAllDisplays)->Unit(benchmark::kMillisecond);

}  // namespace
