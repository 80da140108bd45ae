// Start-up: from the kernel's start to the logo's first drawn frame, and a
// change of screens through the loading screen into the demo battle and a
// battle of 600 areas, with and without the battle file read under the
// cover. Headless GLES2 device.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BattleTables.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "CSceneLoading.h"
#include "CSceneLogo.h"
#include "CSceneManager.h"
#include "GeneratedBattle.h"
#include "PackedBundle.h"
#include "RegisterCreators.h"
#include "SceneHarness.h"
#include "SealedBundle.h"
#include "data/CDataSystem.h"
#include "file/knFileUtils.h"
#include "util/CVarSet.h"

namespace {

void RegisterGame(CEntityFactory& factory) { RegisterCreators(factory); }

// Goal: 250 ms (the median of five runs).
void BM_StartToFirstLogoFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto harness = std::make_unique<CSceneHarness>(&RegisterGame, true);
        if (!harness->HasDevice()) {
            state.SkipWithError("no headless EGL context");
            return;
        }
        CSceneManager* scenes = harness->GetManager();
        // The logo joins the stack on the first frame and draws on the next.
        while (scenes->GetStack().empty()) harness->Step();
        harness->Step();
        harness->GetKernel()->Draw();
        // The harness's shutdown is not part of the start.
        state.PauseTiming();
        harness.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstLogoFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// ChangeScene until the loading screen is done (state 4); range 1 preloads the battle.
void BM_ChangeSceneIntoTheBattle(benchmark::State& state) {
    const bool preload = state.range(0) != 0;
    CSceneHarness harness(&RegisterGame, true);
    if (!harness.HasDevice()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    if (!preload) CSceneLoading::SetPreloader(nullptr);
    CSceneManager* scenes = harness.GetManager();
    for (auto _ : state) {
        CVarSet arguments;
        CVarSet::AddString(arguments, CSceneLogo::kDefaultBattle);
        CVarSet::AddInt(arguments, 1);
        CVarSet::AddInt(arguments, 0);
        scenes->ChangeScene("SceneBattleGame", arguments, 2);
        while (scenes->GetModalScene() != nullptr) harness.Step();
    }
}
BENCHMARK(BM_ChangeSceneIntoTheBattle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same into the generated battle of 600 areas, its tables read into the kernel's data.
void BM_ChangeSceneIntoALargeBattle(benchmark::State& state) {
    const bool preload = state.range(0) != 0;
    CSceneHarness harness(&RegisterGame, true);
    if (!harness.HasDevice()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    CSealedBundle bundle("mf_bench_startup");
    std::set<std::string> written;
    std::vector<std::pair<std::string, std::string>> tables = battletest::StandardBattleTables();
    for (auto& table : battletest::LargeBattleTables()) tables.push_back(std::move(table));
    for (const auto& [table, json] : tables) {
        bundle.WriteTable(table, json);
        written.insert(table);
    }
    CPackedBundle::Use(bundle.GetRoot().string());
    for (const CDataSystem::STableEntry& entry : CDataSystem::GetJsonTables()) {
        if (written.contains(entry.name)) ReloadTable(*harness.GetKernel()->GetDataSystem(), entry.name);
    }
    CPackedBundle::Use(CPackedBundle::GetRoot());
    const std::string path = (bundle.GetRoot() / "large.btlx").string();
    std::ofstream(path, std::ios::binary) << battletest::MakeLargeBattle().SerializeAsString();
    // Read by its path from beside the packed bundle.
    knFileUtils::GetInstance()->AllowFile(path);
    if (!preload) CSceneLoading::SetPreloader(nullptr);
    CSceneManager* scenes = harness.GetManager();
    for (auto _ : state) {
        CVarSet arguments;
        CVarSet::AddString(arguments, path.c_str());
        CVarSet::AddInt(arguments, 1);
        CVarSet::AddInt(arguments, 0);
        scenes->ChangeScene("SceneBattleGame", arguments, 2);
        while (scenes->GetModalScene() != nullptr) harness.Step();
        if (harness.GetKernel()->GetEntity("BattleGameMap") == nullptr) {
            state.SkipWithError("the large battle did not start");
            return;
        }
    }
}
BENCHMARK(BM_ChangeSceneIntoALargeBattle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
