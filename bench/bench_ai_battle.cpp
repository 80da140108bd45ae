// The AI over whole battles: generated battles of 50, 200, 600 and 1,000 areas
// with 8 factions on the demo tables, played by the AI on every side. A round is
// every faction's turn; the time is the median of rounds 2 to 10, with the
// thread's processor time beside it, the AI's own share, the areas each side
// holds after round 10 (a faster AI that plays worse is no gain) and the
// process's peak memory. Beside it, on
// the 600-area battle: a full influence update, the AI's path search across
// the map and one legion's turn through its tree and queries.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BattleGenerator.h"
#include "CBattleHarness.h"
#include "CEntityAI.h"
#include "agent/AIStepCounts.h"
#include "base/knLog.h"
#include "buff/SBuffChain.h"
#include "controller/CBattleGameController.h"
#include "controller/CWeightedGraph.h"
#include "data/CDataSystem.h"
#include "domain/AIBTDomain.h"
#include "domain/BTNodeFactory.h"
#include "influence/AIInfluenceMaps.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using Clock = std::chrono::steady_clock;

// The calling thread's own processor time in milliseconds: beside the wall
// time it tells a busy machine's waits from the round's own work.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

constexpr int kSizes[] = {50, 200, 600, 1000};

// The generated battles, the demo data with their rows and the demo trees, made once.
struct SBattles {
    battletest::CGeneratedBattleBundle bundle;
    CDataSystem data;
    AIBTDomain domain;
    bool ready = false;

    static std::vector<std::pair<std::string, Game::ProtoBuf::BattleArgs>> Make() {
        std::vector<std::pair<std::string, Game::ProtoBuf::BattleArgs>> battles;
        for (int areas : kSizes) {
            battles.emplace_back("bench_" + std::to_string(areas), battletest::GenerateBattle(areas, 8, 17));
        }
        return battles;
    }
    SBattles() : bundle(Make()) {
        kn::SetLogLevel(kn::LogLevel::Error);
        RegisterPQSFactories(domain);
        const BTNodeFactory factory;
        ready = data.Init(nullptr) && domain.load(factory, "config/def_bt.xml");
    }
    ~SBattles() { data.Exit(nullptr); }

    std::string PathOf(int areas) const {
        for (std::size_t i = 0; i < std::size(kSizes); ++i) {
            if (kSizes[i] == areas) return bundle.GetPath(i);
        }
        return {};
    }
};

SBattles& Battles() {
    static SBattles battles;
    return battles;
}

double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Five runs of each size, the frames stepped within the frame budget as the
// map steps unattended turns. A round is the AI's work summed over its frames
// (the median of rounds 2 to 10 of each run: the best of the five beside
// their spread); the worst frame is the most AI work of one frame in any run.
// Above the round limit of its size (best run) or the frame budget (worst
// frame of all runs) the program says so; it fails only with
// MF_BENCH_ENFORCE=1, since a shared or slower machine moves the figures.
constexpr int kRuns = 5;
constexpr double kFrameLimitMs = 30.0;
// The round limits by battle size.
constexpr struct {
    int areas;
    double roundMs;
} kRoundLimits[] = {{600, 25.0}, {1000, 50.0}};
bool g_overLimit = false;

void BM_AIRound(benchmark::State& state) {
    SBattles& battles = Battles();
    const int areas = static_cast<int>(state.range(0));
    if (!battles.ready) {
        state.SkipWithError("the demo data or trees did not load");
        return;
    }
    std::vector<double> roundMs;
    std::vector<double> cpuMs;
    std::vector<double> aiMs;
    std::vector<double> worstFrames;
    std::vector<double> buffMs;
    std::vector<double> buffObjects;
    std::vector<SHarnessFaction> factions;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            SHarnessOptions options;
            options.seed = static_cast<uint32_t>(1 + run);
            options.fastFrames = true;
            CBattleHarnessGame game(battles.data, battles.domain, battles.PathOf(areas), options);
            if (!game.IsStarted() || !game.PlayRound()) {
                state.SkipWithError("the battle did not play its first round");
                return;
            }
            std::vector<double> rounds;
            std::vector<double> cpu;
            std::vector<double> ai;
            std::vector<double> buff;
            std::vector<double> objects;
            for (int round = 2; round <= 10; ++round) {
                const SBuffChain& chain = game.GetController()->GetBattle()->GetBuffChain();
                const double buffFrom = chain.RefreshSeconds;
                const int64_t objectsFrom = chain.RefreshedObjects;
                const Clock::time_point from = Clock::now();
                const double cpuFrom = ThreadCpuMs();
                const double aiFrom = game.GetAISeconds();
                const bool on = game.PlayRound();
                rounds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - from).count());
                cpu.push_back(ThreadCpuMs() - cpuFrom);
                ai.push_back((game.GetAISeconds() - aiFrom) * 1000.0);
                if (!on) break;
                buff.push_back((chain.RefreshSeconds - buffFrom) * 1000.0);
                objects.push_back(static_cast<double>(chain.RefreshedObjects - objectsFrom));
            }
            buffMs.push_back(Median(buff));
            buffObjects.push_back(Median(objects));
            roundMs.push_back(Median(rounds));
            cpuMs.push_back(Median(cpu));
            aiMs.push_back(Median(ai));
            const SHarnessRun played = game.Finish();
            worstFrames.push_back(played.worstFrameAiMs);
            factions = played.factions;
        }
        state.SetIterationTime(*std::min_element(aiMs.begin(), aiMs.end()) / 1000.0);
    }
    std::sort(roundMs.begin(), roundMs.end());
    std::sort(aiMs.begin(), aiMs.end());
    std::sort(worstFrames.begin(), worstFrames.end());
    state.counters["ai_ms_per_round_best"] = aiMs.front();
    state.counters["ai_ms_per_round_median"] = Median(aiMs);
    state.counters["ai_ms_per_round_worst"] = aiMs.back();
    // The wall time of a round: its frames, each stepped up to the budget.
    state.counters["wall_ms_per_round_best"] = roundMs.front();
    state.counters["cpu_ms_per_round_best"] = *std::min_element(cpuMs.begin(), cpuMs.end());
    // The buff refreshes' share of the round: their time and the objects they reset.
    state.counters["buff_refresh_ms_per_round"] = Median(buffMs);
    state.counters["buff_objects_per_round"] = Median(buffObjects);
    state.counters["worst_ai_frame_ms"] = worstFrames.back();
    state.counters["worst_ai_frame_median_ms"] = Median(worstFrames);
    state.counters["peak_MB"] = PeakMegabytes();
    for (const SHarnessFaction& faction : factions) {
        state.counters["areas_" + std::to_string(faction.id)] = faction.areas;
    }
    for (const auto& limit : kRoundLimits) {
        if (limit.areas != areas) continue;
        // The least disturbed of the runs for the round; the worst of all for the frame.
        if (aiMs.front() > limit.roundMs || worstFrames.back() > kFrameLimitMs) {
            g_overLimit = true;
            std::fprintf(stderr,
                         "%d areas: AI round %.1f ms at best (limit %.0f), worst AI frame %.1f ms (limit %.0f)\n",
                         areas, aiMs.front(), limit.roundMs, worstFrames.back(), kFrameLimitMs);
        }
    }
}
BENCHMARK(BM_AIRound)
    ->Arg(50)
    ->Arg(200)
    ->Arg(600)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A started 600-area battle, in its first round, with the AI built.
struct SStartedBattle {
    CBattleHarnessGame game;
    SStartedBattle() : game(Battles().data, Battles().domain, Battles().PathOf(600), SHarnessOptions()) {}
    bool Ready() const { return Battles().ready && game.IsStarted() && game.GetAI() != nullptr; }
};

void BM_InfluenceUpdate(benchmark::State& state) {
    SStartedBattle started;
    AIInfluenceMaps* maps = started.Ready() ? started.game.GetAI()->GetInfluenceMaps() : nullptr;
    if (maps == nullptr) {
        state.SkipWithError("no influence maps");
        return;
    }
    for (auto _ : state) maps->Update(true);
}
BENCHMARK(BM_InfluenceUpdate)->Unit(benchmark::kMicrosecond);

void BM_PathSearchAcrossTheMap(benchmark::State& state) {
    SStartedBattle started;
    if (!started.Ready()) {
        state.SkipWithError("the battle did not start");
        return;
    }
    CBattleGameController& controller = *started.game.GetController();
    CBattleInfo* battle = controller.GetBattle();
    const CBattleLegionInfo* legion = battle->GetLegionMap().begin()->second.get();
    CBattleAreaInfo* from = legion->GetAreaLink();
    const int to = battle->GetAreaList().back()->GetId() == from->GetId() ? battle->GetAreaList().front()->GetId()
                                                                         : battle->GetAreaList().back()->GetId();
    AIWeightedGraph graph(battle);
    AIPassOption option(*battle, from->GetId(), to);
    option.SetAllFlags();
    std::size_t steps = 0;
    for (auto _ : state) {
        AreaSearchContext context;
        context.option = &option;
        benchmark::DoNotOptimize(FindGraphPath(battle, graph, from->GetId(), to, context));
        steps = TracePath(context, from->GetId(), to).size();
    }
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_PathSearchAcrossTheMap)->Unit(benchmark::kMicrosecond);

// The planning steps from one legion to every area of the map in one search,
// as a group weighs its members against its candidates.
void BM_StepCountsToEveryArea(benchmark::State& state) {
    SStartedBattle started;
    if (!started.Ready()) {
        state.SkipWithError("the battle did not start");
        return;
    }
    CBattleInfo* battle = started.game.GetController()->GetBattle();
    CBattleLegionInfo* legion = battle->GetLegionMap().begin()->second.get();
    CBattleAreaInfo* from = legion->GetAreaLink();
    const std::vector<CBattleAreaInfo*>& areas = battle->GetAreaList();
    AIStepCounts counts;
    for (auto _ : state) benchmark::DoNotOptimize(counts.Search(*battle, *from, *legion, areas));
    state.counters["steps_to_last"] = counts.StepsTo(*areas.back());
}
BENCHMARK(BM_StepCountsToEveryArea)->Unit(benchmark::kMicrosecond);

// One legion's turn: its task, its target and the attack, march or skill
// queries of its tree; the commands it pushes are dropped unrun.
void BM_LegionTurnQueries(benchmark::State& state) {
    SStartedBattle started;
    if (!started.Ready()) {
        state.SkipWithError("the battle did not start");
        return;
    }
    CBattleGameController& controller = *started.game.GetController();
    std::vector<CBattleLegionInfo*> legions;
    for (const auto& [id, legion] : controller.GetBattle()->GetLegionMap()) legions.push_back(legion.get());
    if (legions.empty()) {
        state.SkipWithError("no legions");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        started.game.GetAI()->StepLegion(*legions[next]);
        next = (next + 1) % legions.size();
        state.PauseTiming();
        controller.ClearCommands(true);
        state.ResumeTiming();
    }
    state.counters["legions"] = static_cast<double>(legions.size());
}
BENCHMARK(BM_LegionTurnQueries)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_overLimit) {
        std::fprintf(stderr, "bench_ai_battle: the 600-area round or frame is over its limit\n");
        const char* enforce = std::getenv("MF_BENCH_ENFORCE");
        if (enforce != nullptr && std::strcmp(enforce, "1") == 0) return 1;
    }
    return 0;
}
