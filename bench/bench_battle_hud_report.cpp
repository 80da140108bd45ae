// The battle HUD's report panel on the demo conquest: the computer's city
// report grown to 200 cities and the diplomacy report of 20 factions, each
// rebuilt row by row as the panel does when it is shown or its tab changes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "CEntityFactory.h"
#include "CSceneManager.h"
#include "RegisterMapCreators.h"
#include "RegisterScenes.h"
#include "SceneHarness.h"
#include "base/knLog.h"
#include "battle/hud/CBattleHudReport.h"
#include "battle/hud/CSceneBattleGame.h"
#include "controller/CBattleGameController.h"
#include "controls/CGroupRepeater.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/CVarSet.h"

namespace {

// Owns the opened screen together with the walls it adds to the battle. Callers test Ready()
// before any Grow method, since Walls(), GrowCities() and GrowFactions() use Battle() without a
// null check.
class CConquestHud {
public:
    std::unique_ptr<CSceneHarness> harness;
    CSceneBattleGame* hud = nullptr;
    CBattleGameController* controller = nullptr;
    // The walls of the added cities; unlinked before they go.
    std::vector<std::unique_ptr<CBattleBuildingInfo>> buildings;
    // Borrowed pointers: AddArea() takes each area over, and this list only remembers which ones
    // hold a link into buildings.
    std::vector<CBattleAreaInfo*> areas;

    CConquestHud() {
        kn::SetLogLevel(kn::LogLevel::Error);
        // The creator has to be registered before Open() asks for the screen by this name.
        SetScreenCreator(CSceneBattleGame::kName, [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CSceneBattleGame>>());
        });
        harness =
            std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterMapCreators(factory); });
        CVarSet arguments;
        CVarSet::AddString(arguments, "battle/battle2.btlx");
        CVarSet::AddInt(arguments, 2);
        hud = dynamic_cast<CSceneBattleGame*>(harness->Open(CSceneBattleGame::kName, arguments));
        controller = dynamic_cast<CBattleGameController*>(harness->GetKernel()->PeekBattleGameController());
        // Leaves the object half built when either cast fails; Ready() then reports false because
        // hud or Battle() is null.
        if (hud == nullptr || controller == nullptr) return;
        // Steps until the controller has started, giving up after 600 steps.
        harness->StepUntil([this] { return controller->IsStarted(); }, 600);
    }
    // The body runs before any member is destroyed, so the areas drop their raw links first and
    // then the walls they pointed to are freed.
    ~CConquestHud() {
        for (CBattleAreaInfo* area : areas) area->SetBuildingLink(nullptr);
        buildings.clear();
    }
    CBattleInfo* Battle() const { return controller != nullptr ? controller->GetBattle() : nullptr; }
    bool Ready() const { return hud != nullptr && Battle() != nullptr; }

    // Null when the facility table has no row 610, which makes GrowCities() fail before it adds
    // anything.
    const SFacilitySetting* Walls() const {
        const auto& rows = Battle()->GetData().GetFacilityTable().Map;
        const auto found = rows.find(610);
        return found != rows.end() ? found->second : nullptr;
    }
    // Walled primary areas of the computer faction up to the count of cities.
    bool GrowCities(int count) {
        CBattleInfo* battle = Battle();
        // One cell serves for every added building.
        CBattleGridInfo* cell = battle->GetGrid(130);
        const SFacilitySetting* walls = Walls();
        if (cell == nullptr || walls == nullptr) return false;
        for (int i = 0; i < count; ++i) {
            auto area = std::make_unique<CBattleAreaInfo>(*battle, 5000 + i, 2001);
            area->SetFactionId(2);
            area->SetPrimary(true);
            auto building = std::make_unique<CBattleBuildingInfo>(*battle, *cell);
            building->InstallFacility(*walls);
            CBattleAreaInfo* added = battle->AddArea(std::move(area));
            if (added == nullptr) return false;
            // Linked only once AddArea() has accepted the area. Moving the unique_ptr into the
            // vector afterwards leaves the building's address unchanged, so the link stays valid.
            added->SetBuildingLink(building.get());
            areas.push_back(added);
            buildings.push_back(std::move(building));
        }
        return true;
    }
    bool GrowFactions(int count) {
        CBattleInfo* battle = Battle();
        // Here count is the total to reach, not the number to add: with 3 factions present, a
        // count of 20 adds 17, with ids 10 to 26. Nothing is added when the map is already that
        // large.
        for (int i = 0; static_cast<int>(battle->GetFactionMap().size()) < count; ++i) {
            auto faction = std::make_unique<CBattleFactionInfo>(*battle, 10 + i);
            faction->SetCountryId(1 + i % 3);
            // The group id equals the faction's own id, so no two added factions share a group.
            faction->SetGroupId(10 + i);
            if (battle->AddFaction(std::move(faction)) == nullptr) return false;
        }
        return true;
    }
    // Gives 0 when the element is absent or is no repeater, so a zero "rows" counter shows that
    // the timed loop filled no list.
    int Rows(const char* list) const {
        const auto* rows = dynamic_cast<const CVGroupRepeater*>(hud->FindElement(list));
        return rows != nullptr ? static_cast<int>(rows->GetItems().size()) : 0;
    }
};

void BM_CityReport(benchmark::State& state) {
    CConquestHud demo;
    const int cities = static_cast<int>(state.range(0));
    // The order matters: Ready() short-circuits before GrowCities() dereferences the battle.
    if (!demo.Ready() || !demo.GrowCities(cities)) {
        state.SkipWithError("the demo conquest did not start");
        return;
    }
    // Selected once outside the loop, so the tab change is not part of the measured time.
    demo.hud->GetReport().SetTab(0);
    for (auto _ : state) demo.hud->GetReport().ShowCityReportFor(demo.Battle());
    state.counters["rows"] = demo.Rows("rpt_city_infos");
}
BENCHMARK(BM_CityReport)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_DiplomacyReport(benchmark::State& state) {
    CConquestHud demo;
    const int factions = static_cast<int>(state.range(0));
    if (!demo.Ready() || !demo.GrowFactions(factions)) {
        state.SkipWithError("the demo conquest did not start");
        return;
    }
    // Opening the screen and adding factions happen before the loop; only the rebuild is timed.
    for (auto _ : state) demo.hud->GetReport().RefreshDiplomacyReport();
    state.counters["rows"] = demo.Rows("rpt_diplomacy_infos");
}
BENCHMARK(BM_DiplomacyReport)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
