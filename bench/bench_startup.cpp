// Start-up as a player meets it: the game itself run headless in a process of
// its own, timed by the steps it traces ("startup <step> <ns>", see the app's
// start-up trace) from the moment it is executed. Five starts each, the
// median printed beside the spread (the slowest less the fastest start).
// Each step is printed as <step>_ms after the exec: main entered, the GL
// driver ready (loaded on a thread of its own beside the kernel's start),
// the kernel started, the logo's first frame, and on into the battle.
//
// A frame's step is stamped once the frame is finished (the driver done
// drawing it), not when the game has only asked for it.
//
// Goals: exec to the logo's first frame 100 ms; from the logo's exit to the
// demo battle's first finished frame, less the cover fade (0.4 s of game time
// between the logo's exit and the cover complete), 300 ms.
//
// Then a change of screens in one process, through the loading screen into
// the demo battle and a battle of 600 areas, with the frames drawn.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BattleTables.h"
#include "BenchSmoke.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "GeneratedBattle.h"
#include "PackedBundle.h"
#include "RegisterCreators.h"
#include "SceneHarness.h"
#include "SealedBundle.h"
#include "data/CDataSystem.h"
#include "file/knFileUtils.h"
#include "online/CSceneLoading.h"
#include "online/CSceneLogo.h"
#include "util/CVarSet.h"

extern char** environ;

namespace {

// Seconds on the monotonic clock the game's trace uses.
double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One start of the game: each traced step's time in seconds after the exec.
struct SStart {
    std::map<std::string, double> steps;
    std::string error;

    double Between(const char* from, const char* to) const {
        const auto a = steps.find(from);
        const auto b = steps.find(to);
        return a == steps.end() || b == steps.end() ? -1.0 : b->second - a->second;
    }
};

// Runs the game headless in a new data folder until the cover over the
// battle is gone (or it ends), then stops it.
SStart RunGame() {
    SStart start;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mf_bench_startup_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        start.error = "no pipe";
        return start;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The logo leads into the demo battle when the command line names it.
    std::vector<std::string> args = {MF_MARCHFIELD, "--headless", "--battle",   "battle1",
                                     "--frames",    "2000",       "--data-dir", folder.string()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    setenv("MF_STARTUP_TRACE", "1", 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    pid_t child = 0;
    const double exec = Now();
    const int spawned = posix_spawn(&child, MF_MARCHFIELD, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        start.error = "the game did not start";
        return start;
    }
    FILE* in = fdopen(pipeFds[0], "r");
    char line[512];
    while (in != nullptr && std::fgets(line, sizeof line, in) != nullptr) {
        char step[64];
        long long ns = 0;
        if (std::sscanf(line, "startup %63s %lld", step, &ns) != 2) continue;
        start.steps[step] = static_cast<double>(ns) * 1e-9 - exec;
        if (std::string(step) == "uncovered") break;
    }
    kill(child, SIGTERM);
    if (in != nullptr) std::fclose(in);
    int status = 0;
    waitpid(child, &status, 0);
    std::filesystem::remove_all(folder);
    if (!start.steps.contains("uncovered")) start.error = "the game ended before the battle showed";
    return start;
}

// Every step's time after the exec in milliseconds, and the stretches between them.
void Report(benchmark::State& state, const SStart& start) {
    for (const auto& [step, seconds] : start.steps) state.counters[step + "_ms"] = seconds * 1000.0;
    state.counters["sheets_to_battle_built_ms"] = start.Between("covered", "battle-built") * 1000.0;
    state.counters["battle_first_draw_ms"] = start.Between("battle-built", "battle-frame") * 1000.0;
    state.counters["cover_fade_ms"] = start.Between("logo-left", "covered") * 1000.0;
}

double Spread(const std::vector<double>& values) {
    if (values.empty()) return 0.0;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

// Starts per figure; the short pass makes one.
const int kStarts = IsBenchSmoke() ? 1 : 5;

// Goal 100 ms: from the exec to the logo's first finished frame.
void BM_ExecToLogoFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const SStart start = RunGame();
        if (!start.error.empty()) {
            state.SkipWithError(start.error.c_str());
            return;
        }
        state.SetIterationTime(start.steps.at("logo-frame"));
        Report(state, start);
    }
}
BENCHMARK(BM_ExecToLogoFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kStarts)
    ->ComputeStatistics("spread", Spread);

// Goal 300 ms: from the cover complete (the logo's exit less the cover fade)
// to the demo battle's first finished frame.
void BM_LogoExitToBattleFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const SStart start = RunGame();
        if (!start.error.empty()) {
            state.SkipWithError(start.error.c_str());
            return;
        }
        state.SetIterationTime(start.Between("covered", "battle-frame"));
        Report(state, start);
    }
}
BENCHMARK(BM_LogoExitToBattleFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kStarts)
    ->ComputeStatistics("spread", Spread);

void RegisterGame(CEntityFactory& factory) { RegisterCreators(factory); }

// Steps and draws the game's frames until the loading screen is done.
void StepUntilChanged(CSceneHarness& harness) {
    CSceneManager* scenes = harness.GetManager();
    while (scenes->GetModalScene() != nullptr) {
        harness.Step();
        harness.GetKernel()->Draw();
    }
}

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
        StepUntilChanged(harness);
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
        StepUntilChanged(harness);
        if (harness.GetKernel()->GetEntity("BattleGameMap") == nullptr) {
            state.SkipWithError("the large battle did not start");
            return;
        }
    }
}
BENCHMARK(BM_ChangeSceneIntoALargeBattle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
