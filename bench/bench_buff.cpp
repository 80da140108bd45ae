// The buff engine: one full recomputation (reset, then both recomputation
// passes over every faction, area, building and legion) of a generated
// battle of 200 areas, 80 legions and 8 factions, each holding 10 buffs,
// beside the bare work of the same state: the same resets, comparisons and
// map updates written out by hand for as many objects.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchBattle.h"
#include "BattleTables.h"
#include "SealedBundle.h"
#include "base/knLog.h"
#include "buff/CBattleBuffableInfo.h"
#include "data/CDataSystem.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/CBattleInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/IBattleDisplay.h"
#include "model/IBattleHost.h"

namespace {

namespace pb = Game::ProtoBuf;

constexpr int kMapId = 9;  // 100 columns
constexpr int kMapCols = 100;
constexpr int kAreaColumns = 20;
constexpr int kAreaRows = 10;  // 200 areas of 2 x 2 cells
constexpr int kFactions = 8;
constexpr int kLegions = 80;
constexpr int kBuffsPerObject = 10;
constexpr int kFirstBuff = 10001;

// Ten buffs of both recomputation passes, with conditions and common results;
// a round count keeps the instances through every reset.
std::string BuffTable() {
    std::string xml = "<buffs>";
    for (int i = 0; i < kBuffsPerObject; ++i) {
        const int moment = i % 3 == 2 ? 1024 : 1;
        xml += "<buff id=\"" + std::to_string(kFirstBuff + i) + "\" moment=\"" + std::to_string(moment) +
               "\" round=\"9\"><conditions>"
               "<global field=\"Battle.CurrentRound\" rule=\"gte\" data=\"1\"/>"
               "<global field=\"ObjType\" rule=\"ne\" data=\"4\"/></conditions><results>"
               "<global func=\"Bases.TempData+\" args=\"1\"/>"
               "<global func=\"Bases.CodeBoost+\" args=\"" +
               std::to_string(i) +
               ",5\"/>"
               "<global func=\"Bases.TempVar+\" args=\"2\"/></results></buff>";
    }
    return xml + "</buffs>";
}

// The standard tables and the buff table, sealed into a bundle of the run's own.
class CBuffBundle {
    CSealedBundle m_bundle{"mf_bench_buff"};

public:
    CDataSystem data;

    CBuffBundle() {
        LoadTablesInOrder(m_bundle, data, battletest::StandardBattleTables());
        m_bundle.WriteSealed("def_buffs.xml", BuffTable());
        data.LoadBuffSettings();
    }
    ~CBuffBundle() { data.Exit(nullptr); }
    CBuffBundle(const CBuffBundle&) = delete;
    CBuffBundle& operator=(const CBuffBundle&) = delete;
};

int AreaId(int column, int row) { return 1 + row * kAreaColumns + column; }

pb::BattleArgs MakeBuffBattle() {
    pb::BattleArgs args;
    args.set_version(11);
    args.set_mapid(kMapId);
    args.set_gameseed(1234);
    args.mutable_rect()->set_width(kAreaColumns * 2);
    args.mutable_rect()->set_height(kAreaRows * 2);
    for (int id = 1; id <= kFactions; ++id) {
        pb::BattleFactionArgs* faction = args.add_factions();
        faction->set_id(id);
        faction->set_groupid(id);
        if (id == 1) faction->set_isplayer(true);
    }
    for (int index = 0; index < kAreaColumns * kAreaRows; ++index) {
        pb::BattleAreaArgs* area = args.add_areas();
        area->set_id(index + 1);
        area->set_factionid(index % kFactions + 1);
    }
    for (int row = 0; row < kAreaRows * 2; ++row) {
        for (int column = 0; column < kAreaColumns * 2; ++column) {
            pb::BattleGridArgs* cell = args.add_grids();
            cell->set_id(column + row * kMapCols);
            cell->set_areaid(AreaId(column / 2, row / 2));
            for (int terrain : {10000, 0, 0, 0}) cell->add_terrainids(terrain);
        }
    }
    // Legions on two areas of every five.
    int legionId = 0;
    for (int index = 0; index < kAreaColumns * kAreaRows && legionId < kLegions; ++index) {
        if (index % 5 >= 2) continue;
        pb::BattleLegionArgs* legion = args.add_legions();
        legion->set_id(++legionId);
        legion->set_areaid(index + 1);
        legion->set_factionid(index % kFactions + 1);
        legion->add_troops()->set_id(11101);
    }
    return args;
}

void GiveBuffs(CBattleBuffableInfo& holder) {
    for (int i = 0; i < kBuffsPerObject; ++i) holder.InsertBuff(kFirstBuff + i, 0);
}

// What the buffs leave on one object, kept in the containers the engine uses.
struct SBareState {
    int tempData = 0;
    std::map<int, int> tempVars;
    std::map<int, int> codeBoosts;
    std::set<int> applied;
};

// The recompute's effect with nothing between the operations: reset, then per
// buff the two condition comparisons and the three results.
int BareRecompute(std::vector<SBareState>& objects, int round, int objType) {
    int applied = 0;
    for (SBareState& object : objects) {
        object.tempData = 0;
        object.tempVars.clear();
        object.codeBoosts.clear();
        object.applied.clear();
    }
    for (SBareState& object : objects) {
        for (int i = 0; i < kBuffsPerObject; ++i) {
            if (!(round >= 1) || !(objType != 4)) continue;
            object.tempData += 1;
            object.codeBoosts[i] += 5;
            object.tempVars[kFirstBuff + i] += 2;
            ++applied;
        }
    }
    benchmark::DoNotOptimize(applied);
    return applied;
}

void BM_BuffFullRecompute(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    CBuffBundle bundle;
    battletest::CDataBattleHost host;
    host.data = &bundle.data;
    CBattleInfo battle(host, nullptr);
    battle.BuildFromArgs(MakeBuffBattle());
    battle.PostLoad();
    if (battle.GetAreaList().size() != kAreaColumns * kAreaRows ||
        battle.GetLegionMap().size() != static_cast<std::size_t>(kLegions) ||
        battle.GetFactionMap().size() != static_cast<std::size_t>(kFactions)) {
        state.SkipWithError("the generated battle did not build whole");
        return;
    }
    for (const auto& [id, faction] : battle.GetFactionMap()) GiveBuffs(*faction);
    for (CBattleAreaInfo* area : battle.GetAreaList()) GiveBuffs(*area);
    for (const auto& [id, legion] : battle.GetLegionMap()) GiveBuffs(*legion);
    battle.SetCurrentFaction(battle.GetFaction(1));
    battle.SetCurrentRound(2);
    battle.ClearDirtyObjects();

    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{}, bareTime{};
    int objects = battle.RefreshBuffs(true);
    std::vector<SBareState> bare(static_cast<std::size_t>(objects));
    bool bareFirst = false;
    for (auto _ : state) {
        const auto timeBare = [&] {
            const auto start = Clock::now();
            BareRecompute(bare, 2, 2);
            bareTime += Clock::now() - start;
        };
        if (bareFirst) timeBare();
        const auto start = Clock::now();
        objects = battle.RefreshBuffs(true);
        engineTime += Clock::now() - start;
        if (!bareFirst) timeBare();
        bareFirst = !bareFirst;
    }
    // Every object with buffs applied all ten.
    if (battle.GetArea(1)->GetTempData() != kBuffsPerObject) {
        state.SkipWithError("the buffs did not apply");
        return;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double engineUs = std::chrono::duration<double, std::micro>(engineTime).count() / iterations;
    const double bareUs = std::chrono::duration<double, std::micro>(bareTime).count() / iterations;
    state.counters["objects"] = objects;
    state.counters["recompute_us"] = engineUs;
    state.counters["bare_us"] = bareUs;
    state.counters["recompute_to_bare"] = bareUs > 0 ? engineUs / bareUs : 0;
    char label[96];
    std::snprintf(label, sizeof(label), "recompute=%.0f us, %.1f x bare (names looked up per call: 5.0 x)",
                  engineUs, bareUs > 0 ? engineUs / bareUs : 0.0);
    state.SetLabel(label);
}
BENCHMARK(BM_BuffFullRecompute)->Unit(benchmark::kMicrosecond);

}  // namespace
