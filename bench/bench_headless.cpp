// The game's own headless host, from the logo into the demo battle: its
// peak memory after 300 and after 3,000 frames (goal: at most 120 MB, flat with
// the frame count) and the first frames that show the battle (goal: no
// stall, the first within a few ordinary frames). One whole run, as the
// program makes it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "HeadlessHost.h"
#include "PackedBundle.h"
#include "RegisterCreators.h"
#include "base/knLog.h"
#include "online/CSceneLogo.h"
#include "ports/ISceneManager.h"

namespace {

// The process's peak resident memory so far, in megabytes (VmHWM).
double PeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        long kilobytes = 0;
        if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kilobytes) == 1)
            return static_cast<double>(kilobytes) / 1024.0;
    }
    return 0.0;
}

// The battle shows: its map exists and the loading screen has gone.
bool BattleShown() {
    CKernel* kernel = CKernel::PeekInstance();
    if (kernel == nullptr || kernel->GetEntity("BattleGameMap") == nullptr) return false;
    ISceneManager* scenes = kernel->GetSceneManager();
    return scenes != nullptr && scenes->FindScene("SceneLoading") == nullptr;
}

void BM_HeadlessRunIntoTheBattle(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    // What the program's main sets up before its host runs.
    CPackedBundle bundle;
    CEntityFactory::GetInstance().Clear();
    RegisterCreators(CEntityFactory::GetInstance());
    // The short pass only shows the run still reaches the battle.
    const int frames = IsBenchSmoke() ? 400 : 3000;
    constexpr int kBattleFrames = 30;
    // The logo leads into the demo battle, as "--battle battle1" names it.
    CSceneLogo::SetFirstBattle("battle/battle1.btlx", 1);
    for (auto _ : state) {
        double at300 = 0.0;
        int battleFrame = -1;
        std::vector<double> battle;
        std::vector<double> before;
        const int result = RunHeadless(frames, "", [&](int frame, double seconds) {
            if (frame == 299) at300 = PeakResidentMegabytes();
            if (battleFrame < 0 && BattleShown()) battleFrame = frame;
            if (battleFrame >= 0 && static_cast<int>(battle.size()) < kBattleFrames) {
                battle.push_back(seconds * 1000.0);
            } else if (battleFrame < 0) {
                before.push_back(seconds * 1000.0);
            }
        });
        if (result != 0 || battleFrame < 0 || battle.empty()) {
            state.SkipWithError("the headless run did not reach the battle");
            return;
        }
        std::sort(before.begin(), before.end());
        state.counters["peak_rss_mb_300"] = at300;
        if (frames == 3000) state.counters["peak_rss_mb_3000"] = PeakResidentMegabytes();
        state.counters["first_battle_frame_ms"] = battle.front();
        state.counters["worst_battle_frame_ms"] = *std::max_element(battle.begin(), battle.end());
        // An ordinary frame of the start, for scale.
        state.counters["median_start_frame_ms"] = before.empty() ? 0.0 : before[before.size() / 2];
    }
}
BENCHMARK(BM_HeadlessRunIntoTheBattle)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
