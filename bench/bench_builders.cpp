// The screen builders' hot paths: sorting a large general list and filling a
// long reward list, through the screen harness with the demo tables.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "CKernel.h"
#include "SceneHarness.h"
#include "builders/GeneralSort.h"
#include "builders/RewardBuilders.h"
#include "data/CDataSystem.h"
#include "data/SBag.h"
#include "data/TroopTables.h"
#include "profile/CBankGeneralInfo.h"
#include "util/CVarSet.h"

namespace {

// The benchmark argument is handed to the sort as its option, so each of the values 0 to 13 is
// timed on its own over the same thousand generals.
void BM_SortGenerals(benchmark::State& state) {
    const int option = static_cast<int>(state.range(0));
    CSceneHarness harness;
    const CDataSystem& data = *harness.GetKernel()->GetDataSystem();
    std::vector<int> ids;
    for (const auto& [id, row] : data.GetGeneralTable().Map) ids.push_back(id);
    // The ids are picked below with a modulo by ids.size(), which would divide by zero on an empty
    // table.
    if (ids.empty()) {
        state.SkipWithError("no demo generals");
        return;
    }
    // Owns the generals for the whole run; the list that gets sorted holds bare pointers into it.
    std::vector<std::unique_ptr<CBankGeneralInfo>> owned;
    for (int i = 0; i < 1000; ++i) {
        owned.push_back(std::make_unique<CBankGeneralInfo>(data, ids[static_cast<size_t>(i) % ids.size()]));
        // Levels repeat from 1 to 30 and each seventh general is a favourite, so there are many
        // ties: i = 0 and i = 30 both get level 1.
        owned.back()->SetLevel(1 + i % 30);
        owned.back()->SetFav(i % 7 == 0);
    }
    std::vector<CBankGeneralInfo*> list;
    for (auto _ : state) {
        // The list is refilled in its unsorted order outside the timing, since a second pass would
        // otherwise sort an already sorted list.
        state.PauseTiming();
        list.clear();
        for (const auto& general : owned) list.push_back(general.get());
        state.ResumeTiming();
        PublicMethod::SortGenerals(list, option, true, true);
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SortGenerals)->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);

void BM_FillRewardList(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    CSceneHarness harness;
    CVarSet arguments;
    CVarSet::AddString(arguments, "form_reward_demo");
    harness.Open(CSceneTestHost::kName, arguments);
    CElement* panel = harness.Find("gbox_reward_panel");
    if (panel == nullptr) {
        state.SkipWithError("no reward panel");
        return;
    }
    SBag bag;
    const int items[] = {1201, 1401, 5101, 5102, 5103};
    // Cycles through the five ids with a rising second argument: i = 7 adds items[2], 5101, with
    // 8.
    for (int i = 0; i < cells; ++i) bag.AddByType(items[i % 5], 1 + i);
    for (auto _ : state) {
        PublicMethod::FillRewardList(harness.GetKernel(), panel, &bag);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(BM_FillRewardList)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
