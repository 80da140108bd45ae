// The battle HUD on the demo battle and on a generated conquest of 200 areas,
// 20 factions and 60 legions: its time per observer event (one row per event
// kind it answers) and the share of the computer factions' turns that the
// HUD's observer takes (the same turns played with and without it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BattleTables.h"
#include "CBattleGameMap.h"
#include "CEntityFactory.h"
#include "CSceneManager.h"
#include "CScenePlaceholder.h"
#include "GeneratedBattle.h"
#include "PackedBundle.h"
#include "RegisterMapCreators.h"
#include "RegisterScenes.h"
#include "SceneHarness.h"
#include "SealedBundle.h"
#include "base/knLog.h"
#include "battle/hud/CSceneBattleGame.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "data/CDataSystem.h"
#include "file/knFileUtils.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/CVarSet.h"

namespace {

using Clock = std::chrono::steady_clock;

namespace pb = Game::ProtoBuf;

constexpr int kConquestAreaBands = 8;
constexpr int kConquestRows = 32;
constexpr int kConquestFactions = 20;
constexpr int kConquestLegions = 60;

// The generated large battle cut to its first 8 bands of 25 areas (rows 0-31)
// as a conquest: 20 factions side by side, legions on two areas held of every
// five, 60 in all; no goals, events, caches or river courses.
pb::BattleArgs MakeConquestBattle() {
    pb::BattleArgs args = battletest::MakeLargeBattle();
    args.set_gamemode(1);
    args.mutable_rect()->set_height(kConquestRows);
    const int cells = battletest::kLargeCols * kConquestRows;
    args.mutable_areas()->DeleteSubrange(
        kConquestAreaBands * battletest::kLargeAreaColumns,
        args.areas_size() - kConquestAreaBands * battletest::kLargeAreaColumns);
    args.mutable_grids()->DeleteSubrange(cells, args.grids_size() - cells);
    pb::BattleArgs cut;
    for (const pb::BattleBuildingArgs& building : args.buildings()) {
        if (building.gridid() < cells) *cut.add_buildings() = building;
    }
    for (const pb::BattlePassageArgs& passage : args.passages()) {
        if (passage.srcgridid() < cells && passage.targridid() < cells) *cut.add_passages() = passage;
    }
    args.mutable_buildings()->Swap(cut.mutable_buildings());
    args.mutable_passages()->Swap(cut.mutable_passages());
    args.clear_battlerivernodes();
    args.clear_events();
    args.clear_goals();
    args.set_hascitycaches(false);
    args.clear_cityfactioncaches();
    args.clear_cityborderdistancecaches();

    args.clear_factions();
    for (int id = 1; id <= kConquestFactions; ++id) {
        pb::BattleFactionArgs* faction = args.add_factions();
        faction->set_id(id);
        faction->set_groupid(id);
        faction->set_countryid(id % 3 + 1);
        if (id == 1) faction->set_isplayer(true);
        faction->set_coin(1000);
    }
    args.clear_legions();
    args.clear_aidlegions();
    int legionId = 0;
    for (int index = 0; index < args.areas_size(); ++index) {
        pb::BattleAreaArgs* area = args.mutable_areas(index);
        const int column = index % battletest::kLargeAreaColumns;
        if (!area->has_factionid()) continue;
        area->set_factionid(column * kConquestFactions / battletest::kLargeAreaColumns + 1);
        if (index % 5 >= 2 || legionId >= kConquestLegions) continue;
        pb::BattleLegionArgs* legion = args.add_legions();
        legion->set_id(++legionId);
        legion->set_areaid(area->id());
        legion->set_factionid(area->factionid());
        pb::BattleTroopArgs* land = legion->add_troops();
        land->set_id(legionId % 2 == 0 ? 11101 : 11201);
        land->set_level(legionId % 2 + 1);
        legion->add_troops()->set_id(41101);
    }
    args.set_lastlegionid(legionId);
    // Not begun: the first round starts with the player.
    args.clear_currentround();
    args.clear_currentfactionid();
    return args;
}

// The maps, terrains, cities and relations the generated battle needs, sealed
// into a bundle and read into the harness's kernel in place of the demo's;
// the troops, generals and items stay the game's own.
class CConquestTables {
    CSealedBundle m_bundle{"mf_bench_battle_hud"};

public:
    std::string path;

    explicit CConquestTables(CDataSystem& data) {
        std::vector<std::pair<std::string, std::string>> tables = battletest::StandardBattleTables();
        for (auto& table : battletest::LargeBattleTables()) tables.push_back(std::move(table));
        tables.emplace_back("ConquestRelation", R"([{"Id": 1, "InitialAgreement": 2}, {"Id": 2}])");
        tables.emplace_back("Country", R"([{"Id": 1}, {"Id": 2}, {"Id": 3}])");
        const std::set<std::string> kept = {"Troop", "TroopLevel", "General", "Item"};
        std::set<std::string> written;
        for (const auto& [table, json] : tables) {
            m_bundle.WriteTable(table, json);
            written.insert(table);
        }
        CPackedBundle::Use(m_bundle.GetRoot().string());
        for (const CDataSystem::STableEntry& entry : CDataSystem::GetJsonTables()) {
            if (written.contains(entry.name) && kept.count(entry.name) == 0) ReloadTable(data, entry.name);
        }
        CPackedBundle::Use(CPackedBundle::GetRoot());
        path = (m_bundle.GetRoot() / "conquest.btlx").string();
        std::ofstream(path, std::ios::binary) << MakeConquestBattle().SerializeAsString();
        // Read by its path from beside the packed bundle.
        knFileUtils::GetInstance()->AllowFile(path);
    }
};

// The game's battle screen at the player's first turn: on the demo battle, or
// with conquest set on the generated conquest.
class CDemoHud {
public:
    std::unique_ptr<CSceneHarness> harness;
    std::unique_ptr<CConquestTables> tables;
    CSceneBattleGame* hud = nullptr;
    CBattleGameController* controller = nullptr;

    explicit CDemoHud(bool conquest = false) {
        kn::SetLogLevel(kn::LogLevel::Error);
        SetScreenCreator(CSceneBattleGame::kName, [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CSceneBattleGame>>());
        });
        harness =
            std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterMapCreators(factory); });
        CVarSet arguments;
        if (conquest) {
            tables = std::make_unique<CConquestTables>(*harness->GetKernel()->GetDataSystem());
            CVarSet::AddString(arguments, tables->path.c_str());
        }
        hud = dynamic_cast<CSceneBattleGame*>(harness->Open(CSceneBattleGame::kName, arguments));
        controller = dynamic_cast<CBattleGameController*>(harness->GetKernel()->PeekBattleGameController());
        if (hud == nullptr || controller == nullptr) return;
        harness->StepUntil([this] { return controller->IsStarted(); }, 600);
        WaitPlayerTurn();
    }
    bool Ready() const {
        return hud != nullptr && controller != nullptr && controller->GetBattle() != nullptr &&
               controller->GetBattle()->GetStatus() < 20;
    }
    // Frames until the player may act (the round notice closed by back) or the battle ends.
    void WaitPlayerTurn() {
        harness->StepUntil(
            [this] {
                if (auto* notice = dynamic_cast<CScenePlaceholder*>(harness->Top())) {
                    notice->OnBack(harness->GetKernel());
                    return false;
                }
                const CBattleInfo* battle = controller->GetBattle();
                return battle == nullptr || battle->GetStatus() >= 20 ||
                       (battle->GetCurrentFaction() == battle->GetPlayerFaction() &&
                        !controller->IsAutoFinish() && !controller->IsInputBlocked() &&
                        controller->GetPendingCount() == 0 && controller->GetCurrentCommand() == nullptr &&
                        harness->Top() == hud);
            },
            40000);
    }
};

// Events whose data is the player's faction or nothing.
void HudEvent(benchmark::State& state) {
    CDemoHud demo(state.range(1) != 0);
    if (!demo.Ready()) {
        state.SkipWithError("the battle did not start");
        return;
    }
    const int event = static_cast<int>(state.range(0));
    CBattleFactionInfo* player = demo.controller->GetBattle()->GetPlayerFaction();
    void* data = event == BattleEvent::kToolChanged ? demo.hud->GetMap()->GetCurrentTool()
                                                    : static_cast<void*>(player);
    // The round notice would pile up: the player's turn events run as another side's.
    if (event == BattleEvent::kTurnBegan) data = nullptr;
    for (auto _ : state) demo.hud->OnNotify(event, data);
    state.SetItemsProcessed(state.iterations());
}
// Second argument 1: the generated conquest.
BENCHMARK(HudEvent)
    ->ArgsProduct({{BattleEvent::kToolChanged, BattleEvent::kNewRound, BattleEvent::kZoomedOutChanged,
                    BattleEvent::kAutoModeChanged, BattleEvent::kAutoFinishChanged,
                    BattleEvent::kCoinChanged},
                   {0, 1}})
    ->ArgNames({"event", "conquest"})
    ->Unit(benchmark::kMicrosecond);

// The computer turns that follow the player's end of turn, with the HUD
// observing and without it; the counter "hud_share" is the difference's
// fraction of the turn (goal: under 5 %).
void HudShareOfComputerTurns(benchmark::State& state) {
    double with = 0.0;
    double without = 0.0;
    for (auto _ : state) {
        for (const bool observing : {true, false}) {
            CDemoHud demo(state.range(0) != 0);
            if (!demo.Ready()) {
                state.SkipWithError("the battle did not start");
                return;
            }
            if (!observing) demo.controller->RemoveObserver(demo.hud);
            CBattleInfo* battle = demo.controller->GetBattle();
            const int round = battle->GetCurrentRound();
            demo.controller->SetAutoFinish(true);
            const auto start = Clock::now();
            demo.WaitPlayerTurn();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (battle->GetStatus() < 20 && battle->GetCurrentRound() == round) {
                state.SkipWithError("the computers' turns did not come round to the player");
                return;
            }
            state.counters["areas"] = static_cast<double>(battle->GetAreaList().size());
            state.counters["factions"] = static_cast<double>(battle->GetFactionMap().size());
            state.counters["legions"] = static_cast<double>(battle->GetLegionMap().size());
            (observing ? with : without) += seconds;
            if (!observing) demo.controller->AddObserver(demo.hud);
        }
        state.SetIterationTime(with);
    }
    state.counters["hud_share"] = with > 0.0 ? (with - without) / with : 0.0;
}
BENCHMARK(HudShareOfComputerTurns)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("conquest")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
