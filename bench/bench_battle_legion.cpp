// The legions of the generated 600-area battle: the price of one step
// (GetMoveCost) over every neighbour of every area, with its legion or the
// nearest legion of the map doing the stepping; one hit of a legion on its
// neighbour with the moment's buffs, and the damage formula alone.
#include <benchmark/benchmark.h>

#include <memory>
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
#include "model/legion/BattleCombat.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/CBattleInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "model/IBattleHost.h"

namespace {

namespace pb = Game::ProtoBuf;

struct SStep {
    CBattleLegionInfo* legion;
    CBattleAreaInfo* from;
    CBattleAreaInfo* to;
};

// The generated battle, built and set up for play.
struct SLargeBattle {
    battletest::CLargeBattleBundle bundle{"mf_bench_legion"};
    battletest::CDataBattleHost host;
    CNullBattleDisplays displays;
    std::unique_ptr<CBattleInfo> battle;

    SLargeBattle() {
        host.data = &bundle.data;
        battle = std::make_unique<CBattleInfo>(host, &displays);
        battle->BuildFromArgs(battletest::MakeLargeBattle());
        battle->PostLoad();
        for (CBattleAreaInfo* area : battle->GetAreaList()) area->RefreshTerrainTypes();
    }
    // A legion and a neighbouring legion of another faction; false when none.
    bool FindPair(CBattleLegionInfo** attacker, CBattleLegionInfo** defender) const {
        for (CBattleAreaInfo* area : battle->GetAreaList()) {
            CBattleLegionInfo* legion = area->GetLegion();
            if (legion == nullptr || legion->GetActiveTroop() == nullptr) continue;
            for (CBattleAreaInfo* next : area->GetNeighborAreas()) {
                CBattleLegionInfo* other = next->GetLegion();
                if (other == nullptr || other->GetActiveTroop() == nullptr ||
                    other->GetFactionId() == legion->GetFactionId())
                    continue;
                *attacker = legion;
                *defender = other;
                return true;
            }
        }
        return false;
    }
};

void BM_LegionMoveCost(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    battletest::CLargeBattleBundle bundle{"mf_bench_legion"};
    battletest::CDataBattleHost host;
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

SBuffResult DamageResult() {
    SBuffResult result;
    result.Func = "CauseDamage=";
    result.Type = IBuffableObject::kObjLegion;
    result.FirstArg = 100;
    result.Args = {100};
    return result;
}

// One hit as a buff deals it: the props of both areas snapshotted, moment 32
// on both legions, the critical draw and the damage, the props restored.
void BM_LegionAttackResolution(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    SLargeBattle large;
    CBattleLegionInfo* attacker = nullptr;
    CBattleLegionInfo* defender = nullptr;
    if (!large.FindPair(&attacker, &defender)) {
        state.SkipWithError("the generated battle has no two hostile neighbours");
        return;
    }
    const SBuffResult hit = DamageResult();
    const int strength = defender->GetStrength();
    for (auto _ : state) {
        benchmark::DoNotOptimize(defender->ExecuteBuffResult(hit, attacker));
        defender->SetStrength(strength);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LegionAttackResolution)->Unit(benchmark::kMicrosecond);

// The damage formula alone, both sides with their buffs already applied.
void BM_DamageFormula(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    SLargeBattle large;
    CBattleLegionInfo* attacker = nullptr;
    CBattleLegionInfo* defender = nullptr;
    if (!large.FindPair(&attacker, &defender)) {
        state.SkipWithError("the generated battle has no two hostile neighbours");
        return;
    }
    CBattleTroopInfo& troop = *attacker->GetActiveTroop();
    CBattleTroopInfo* target = defender->GetActiveTroop();
    for (auto _ : state) benchmark::DoNotOptimize(ComputeDamage(troop, target, false, 1.0f));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DamageFormula)->Unit(benchmark::kNanosecond);

}  // namespace
