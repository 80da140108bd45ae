// The legions of the generated 600-area battle: the price of one step
// (GetMoveCost) over every neighbour of every area, with its legion or the
// nearest legion of the map doing the stepping.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "BattleTables.h"
#include "GeneratedBattle.h"
#include "NullBattleDisplays.h"
#include "SealedBundle.h"
#include "base/knLog.h"
#include "data/CDataSystem.h"
#include "model/CBattleAreaInfo.h"
#include "model/CBattleInfo.h"
#include "model/CBattleLegionInfo.h"
#include "model/IBattleHost.h"

namespace {

namespace pb = Game::ProtoBuf;

class CLegionBundle {
    CSealedBundle m_bundle{"mf_bench_legion"};

public:
    CDataSystem data;

    CLegionBundle() {
        std::vector<std::pair<std::string, std::string>> tables = battletest::StandardBattleTables();
        for (auto& table : battletest::LargeBattleTables()) tables.push_back(std::move(table));
        LoadTablesInOrder(m_bundle, data, tables);
    }
    ~CLegionBundle() { data.Exit(nullptr); }
};

class CBenchHost : public IBattleHost {
public:
    CDataSystem* data = nullptr;
    CDataSystem* GetDataSystem() override { return data; }
};

struct SStep {
    CBattleLegionInfo* legion;
    CBattleAreaInfo* from;
    CBattleAreaInfo* to;
};

void BM_LegionMoveCost(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    CLegionBundle bundle;
    CBenchHost host;
    host.data = &bundle.data;
    CNullBattleDisplays displays;
    CBattleInfo battle(host, &displays);
    battle.BuildFromArgs(battletest::MakeLargeBattle());
    battle.PostLoad();
    CBattleLegionInfo* walker = nullptr;
    for (CBattleAreaInfo* area : battle.GetAreaList()) {
        area->RefreshTerrainTypes();
        if (walker == nullptr) walker = area->GetLegion();
    }
    if (walker == nullptr) {
        state.SkipWithError("the generated battle has no legion");
        return;
    }
    std::vector<SStep> steps;
    for (CBattleAreaInfo* area : battle.GetAreaList()) {
        CBattleLegionInfo* legion = area->GetLegion() != nullptr ? area->GetLegion() : walker;
        legion->SetMobility(12);
        for (CBattleAreaInfo* next : area->GetNeighborAreas()) steps.push_back({legion, area, next});
    }
    for (auto _ : state) {
        for (const SStep& step : steps)
            benchmark::DoNotOptimize(step.legion->GetMoveCost(*step.from, *step.to));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(steps.size()));
    // Seconds per call, shown with its SI prefix ("25n" is 25 ns).
    state.counters["per_call"] =
        benchmark::Counter(static_cast<double>(steps.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["steps"] = static_cast<double>(steps.size());
}
BENCHMARK(BM_LegionMoveCost)->Unit(benchmark::kMicrosecond);

}  // namespace
