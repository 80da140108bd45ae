// The battle model: build and save of a generated 100 x 80-cell, 600-area
// battle (parse, BuildFromArgs, PostLoad, SaveToArgs, serialise) against
// parse and serialise of the same BattleArgs alone, in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "BenchBattle.h"
#include "BattleTables.h"
#include "GeneratedBattle.h"
#include "NullBattleDisplays.h"
#include "SealedBundle.h"
#include "base/knLog.h"
#include "data/CDataSystem.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"

namespace {

namespace pb = Game::ProtoBuf;

std::string ModelRoundTrip(battletest::CDataBattleHost& host, CNullBattleDisplays& displays, const std::string& bytes) {
    pb::BattleArgs args;
    args.ParseFromString(bytes);
    CBattleInfo battle(host, &displays);
    battle.BuildFromArgs(args);
    battle.PostLoad();
    pb::BattleArgs saved;
    battle.SaveToArgs(&saved);
    return saved.SerializeAsString();
}

std::string RecordRoundTrip(const std::string& bytes) {
    pb::BattleArgs args;
    args.ParseFromString(bytes);
    return args.SerializeAsString();
}

void BM_BattleBuildAndSaveVsRecord(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    battletest::CLargeBattleBundle bundle{"mf_bench_battle"};
    battletest::CDataBattleHost host;
    host.data = &bundle.data;
    CNullBattleDisplays displays;
    const std::string bytes = battletest::MakeLargeBattle().SerializeAsString();
    if (ModelRoundTrip(host, displays, bytes) != bytes) {
        state.SkipWithError("the generated battle does not save back to the same bytes");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration model{};
    Clock::duration record{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(ModelRoundTrip(host, displays, bytes));
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(RecordRoundTrip(bytes));
        const auto end = Clock::now();
        model += middle - start;
        record += end - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double ratio =
        record.count() > 0 ? static_cast<double>(model.count()) / static_cast<double>(record.count()) : 0;
    state.counters["model_ms"] = std::chrono::duration<double, std::milli>(model).count() / iterations;
    state.counters["record_ms"] = std::chrono::duration<double, std::milli>(record).count() / iterations;
    state.counters["model_to_record"] = ratio;
    state.counters["bytes"] = static_cast<double>(bytes.size());
    char label[64];
    std::snprintf(label, sizeof(label), "model/record=%.1f", ratio);
    state.SetLabel(label);
}
BENCHMARK(BM_BattleBuildAndSaveVsRecord)->Unit(benchmark::kMillisecond);

// The generated battle grown to the lists' caps a load lets through: as many
// legions, factions, areas that own no cell or legions on no area as a record
// may hold (the last two are dropped by the load). Each build stays near
// linear in the count: compare the two sizes of each kind.
void BM_BuildAtTheCaps(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    battletest::CLargeBattleBundle bundle{"mf_bench_battle_caps"};
    battletest::CDataBattleHost host;
    host.data = &bundle.data;
    CNullBattleDisplays displays;
    const int kind = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    pb::BattleArgs args = battletest::MakeLargeBattle();
    const int areas = args.areas_size();
    if (kind == 0 || kind == 3) args.clear_legions();
    for (int i = 0; i < count; ++i) {
        if (kind == 0 || kind == 3) {
            pb::BattleLegionArgs* legion = args.add_legions();
            legion->set_id(i + 1);
            legion->set_areaid(kind == 0 ? args.areas(i % areas).id() : 900000 + i);
            legion->set_factionid(1 + i % battletest::kLargeFactions);
            legion->set_strength(500);
        } else if (kind == 1 && i >= args.factions_size()) {
            pb::BattleFactionArgs* faction = args.add_factions();
            faction->set_id(i + 1);
            faction->set_groupid(i + 1);
        } else if (kind == 2 && i >= areas) {
            args.add_areas()->set_id(900000 + i);
        }
    }
    const std::string bytes = args.SerializeAsString();
    for (auto _ : state) benchmark::DoNotOptimize(ModelRoundTrip(host, displays, bytes));
    state.counters["count"] = count;
}
BENCHMARK(BM_BuildAtTheCaps)
    ->ArgNames({"kind", "count"})
    ->ArgsProduct({{0, 3}, {4096, 16384}})
    ->Args({1, 32})
    ->Args({1, 128})
    ->Args({2, 4096})
    ->Args({2, 16384})
    ->Unit(benchmark::kMillisecond);

}  // namespace
