// Factions: IsEnemyOf among 30 factions of a conquest (ns per call), and a
// turn start (BeginTurn of every faction) of the 8 factions of the generated
// 600-area battle against a plain walk over the same areas, in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchBattle.h"
#include "BattleTables.h"
#include "GeneratedBattle.h"
#include "SealedBundle.h"
#include "base/knLog.h"
#include "data/CDataSystem.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"

namespace {

namespace pb = Game::ProtoBuf;

// The tables of the generated battle and the relation rows of a conquest,
// sealed into a bundle of the run's own.
struct CFactionBundle : battletest::CLargeBattleBundle {
    CFactionBundle()
        : CLargeBattleBundle("mf_bench_faction",
                             {{"ConquestRelation", R"([{"Id": 1, "InitialAgreement": 2}, {"Id": 2}])"},
                              {"Country", R"([{"Id": 1}, {"Id": 2}, {"Id": 3}])"}}) {}
};

// 30 factions of a conquest in ten groups of three (a leader and two
// vassals) over three countries: the leaders' relations decide.
void BM_FactionIsEnemyOf(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    CFactionBundle bundle;
    battletest::CDataBattleHost host;
    host.data = &bundle.data;
    pb::BattleArgs args = battletest::MakeLargeBattle();
    args.set_gamemode(1);
    args.clear_factions();
    constexpr int kFactions = 30;
    for (int id = 1; id <= kFactions; ++id) {
        pb::BattleFactionArgs* faction = args.add_factions();
        faction->set_id(id);
        faction->set_groupid((id - 1) / 3 * 3 + 1);
        faction->set_countryid(id % 3 + 1);
    }
    CBattleInfo battle(host);
    battle.BuildFromArgs(args);
    battle.PostLoad();
    std::vector<CBattleFactionInfo*> factions;
    battle.GetFactions(factions);
    int enemies = 0;
    for (auto _ : state) {
        for (const CBattleFactionInfo* a : factions) {
            for (const CBattleFactionInfo* b : factions) enemies += a->IsEnemyOf(*b) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(enemies);
    state.SetItemsProcessed(state.iterations() * kFactions * kFactions);
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFactions * kFactions,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FactionIsEnemyOf);

int PlainWalk(const CBattleInfo& battle, const std::vector<CBattleFactionInfo*>& factions) {
    int sum = 0;
    for (const CBattleFactionInfo* faction : factions) {
        for (const CBattleAreaInfo* area : battle.GetAreaList()) {
            if (area->GetFactionId() == faction->GetId()) sum += area->GetId();
        }
    }
    return sum;
}

void BM_FactionTurnStartVsAreaWalk(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    CFactionBundle bundle;
    battletest::CDataBattleHost host;
    host.data = &bundle.data;
    pb::BattleArgs args = battletest::MakeLargeBattle();
    args.set_currentround(2);
    CBattleInfo battle(host);
    battle.BuildFromArgs(args);
    battle.PostLoad();
    battle.PrepareForPlay();
    std::vector<CBattleFactionInfo*> factions;
    battle.GetFactions(factions);
    using Clock = std::chrono::steady_clock;
    Clock::duration turns{};
    Clock::duration walks{};
    for (auto _ : state) {
        const auto start = Clock::now();
        for (CBattleFactionInfo* faction : factions) {
            // A fresh recomputation before each turn, as the round's refresh leaves it.
            faction->ResetBuffState();
            faction->BeginTurn();
        }
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(PlainWalk(battle, factions));
        const auto end = Clock::now();
        turns += middle - start;
        walks += end - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double ratio =
        walks.count() > 0 ? static_cast<double>(turns.count()) / static_cast<double>(walks.count()) : 0;
    state.counters["factions"] = static_cast<double>(factions.size());
    state.counters["turns_us"] = std::chrono::duration<double, std::micro>(turns).count() / iterations;
    state.counters["walk_us"] = std::chrono::duration<double, std::micro>(walks).count() / iterations;
    state.counters["turns_to_walk"] = ratio;
    char label[64];
    std::snprintf(label, sizeof(label), "turns/walk=%.1f", ratio);
    state.SetLabel(label);
}
BENCHMARK(BM_FactionTurnStartVsAreaWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
