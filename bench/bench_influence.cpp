// The influence maps over the generated 600-area battle: a full rebuild from
// every legion, and the incremental update after one march; the march
// benchmark also reports a rebuild's time and how many times faster it is.
#include <benchmark/benchmark.h>

#include <chrono>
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
#include "influence/AIInfluenceMaps.h"
#include "influence/AILegionQuantities.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/CBattleInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/IBattleHost.h"

namespace {

// The standard troops with fighting values, so that every legion spreads.
constexpr const char* kTroops = R"([
    {"Id": 11101, "Category": 1, "MaxAttack": 30, "Defence": 20, "Mobility": 4, "MaxRange": 2, "Strength": 1000},
    {"Id": 11201, "Category": 1, "MaxAttack": 20, "Defence": 10, "Mobility": 7, "MaxRange": 1, "Strength": 1000},
    {"Id": 31101, "Category": 3, "MaxAttack": 10, "Defence": 40, "Mobility": 1, "Strength": 1000},
    {"Id": 41101, "Category": 2, "MaxAttack": 5, "Defence": 5, "Mobility": 4, "Strength": 1000}])";

// Loads the standard and large battle tables into a data system, with the troop rows replaced by
// ones that have fighting values. SInfluenceBattle builds its battle and influence maps on this
// data, and both benchmarks work through that fixture: one repeats full rebuilds, the other moves
// a single legion to and fro.
class CInfluenceBundle {
    // Declared before the data system, so it is constructed first and destroyed last.
    CSealedBundle m_bundle{"mf_bench_influence"};

public:
    CDataSystem data;

    CInfluenceBundle() {
        std::vector<std::pair<std::string, std::string>> tables = battletest::StandardBattleTables();
        for (auto& table : battletest::LargeBattleTables()) tables.push_back(std::move(table));
        for (auto& table : tables) {
            // Replaced in the list before loading, so the data system receives only these troop
            // rows.
            if (table.first == "Troop") table.second = kTroops;
        }
        LoadTablesInOrder(m_bundle, data, tables);
    }
    ~CInfluenceBundle() { data.Exit(nullptr); }
};

// Members are destroyed in reverse order: the maps go before the battle they were built from, and
// the battle before its displays, host and data.
struct SInfluenceBattle {
    CInfluenceBundle bundle;
    battletest::CDataBattleHost host;
    CNullBattleDisplays displays;
    std::unique_ptr<CBattleInfo> battle;
    std::unique_ptr<AIInfluenceMaps> maps;

    SInfluenceBattle() {
        // The host needs its data pointer before the battle is constructed on it.
        host.data = &bundle.data;
        battle = std::make_unique<CBattleInfo>(host, &displays);
        battle->BuildFromArgs(battletest::MakeLargeBattle());
        battle->PostLoad();
        for (CBattleAreaInfo* area : battle->GetAreaList()) area->RefreshTerrainTypes();
        // Strengths are raised before the maps exist, so the first full update already sees every
        // legion at its maximum.
        for (const auto& entry : battle->GetLegionMap()) entry.second->SetStrength(entry.second->GetMaxStrength());
        maps = std::make_unique<AIInfluenceMaps>(*battle);
        std::vector<CBattleFactionInfo*> factions;
        battle->GetFactions(factions);
        // The returned map is ignored; the call is made so that each faction's map has been
        // requested before the full update below.
        for (CBattleFactionInfo* faction : factions) maps->GetFactionMap(faction->GetId());
        maps->Update(true);
    }
    // A legion with an empty neighbour in play; false when none.
    bool FindMarch(CBattleLegionInfo** legion, CBattleAreaInfo** to) const {
        for (CBattleAreaInfo* area : battle->GetAreaList()) {
            CBattleLegionInfo* here = area->GetLegion();
            // A legion without power is passed over, since its march would record zero at both
            // ends.
            if (here == nullptr || GetLegionPower(*here) == 0) continue;
            for (CBattleAreaInfo* next : area->GetNeighborAreas()) {
                // The first match in list order wins, and the outputs are written only then; on
                // false they keep the caller's values.
                if (next->GetLegion() != nullptr || next->GetStatus() != 0) continue;
                *legion = here;
                *to = next;
                return true;
            }
        }
        return false;
    }
    // Records the two areas' states, marches and brings the maps up to date.
    void March(CBattleLegionInfo& legion, CBattleAreaInfo& to) const {
        CBattleAreaInfo* from = legion.GetArea();
        // Both records must come before SetArea(): they describe the areas as they were, the old
        // one with the legion's power and reach, the new one with zeros because it must be empty.
        maps->RecordChange(legion.GetFactionId(), from->GetId(), GetLegionPower(legion), GetLegionReach(legion));
        maps->RecordChange(legion.GetFactionId(), to.GetId(), 0, 0);
        legion.SetArea(&to);
        maps->Update(false);
    }
};

void BM_InfluenceFullUpdate(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    SInfluenceBattle large;
    // Passing true asks for a full rebuild each time, although nothing in the battle changes
    // between iterations.
    for (auto _ : state) large.maps->Update(true);
    state.counters["legions"] = static_cast<double>(large.battle->GetLegionMap().size());
}
BENCHMARK(BM_InfluenceFullUpdate)->Unit(benchmark::kMicrosecond);

// One march per iteration, back and forth between the same two areas.
void BM_InfluenceIncrementalUpdate(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    SInfluenceBattle large;
    CBattleLegionInfo* legion = nullptr;
    CBattleAreaInfo* to = nullptr;
    if (!large.FindMarch(&legion, &to)) {
        state.SkipWithError("the generated battle has no legion that can march");
        return;
    }
    // Kept now because the legion's area changes with the first march, and the way back needs the
    // original one.
    CBattleAreaInfo* home = legion->GetArea();

    using TClock = std::chrono::steady_clock;
    constexpr int kFullRuns = 10;
    const TClock::time_point fullStart = TClock::now();
    // These rebuilds run before the benchmark loop, so they stay out of its reported time. The
    // mean is taken over ten: 5,000 us in total gives 500 us each.
    for (int run = 0; run < kFullRuns; ++run) large.maps->Update(true);
    const double fullUs = std::chrono::duration<double, std::micro>(TClock::now() - fullStart).count() / kFullRuns;

    bool out = true;
    const TClock::time_point start = TClock::now();
    for (auto _ : state) {
        // The target alternates, so the legion always enters the area it has just left, or the
        // empty neighbour at first, which keeps March()'s zero record for the destination true.
        large.March(*legion, out ? *to : *home);
        out = !out;
    }
    const double incrementalUs = std::chrono::duration<double, std::micro>(TClock::now() - start).count() /
                                 static_cast<double>(state.iterations());
    state.counters["full_us"] = fullUs;
    state.counters["incremental_us"] = incrementalUs;
    // A rebuild of 500 us against a march of 5 us reports 100; the test avoids a division by zero.
    state.counters["full_over_incremental"] = incrementalUs > 0.0 ? fullUs / incrementalUs : 0.0;
}
BENCHMARK(BM_InfluenceIncrementalUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
