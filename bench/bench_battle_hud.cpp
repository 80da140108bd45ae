// The battle HUD on the demo battle: its time per observer event (one row per
// event kind it answers) and the share of a computer faction's turn that the
// HUD's observer takes (the same turn played with and without it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "CBattleGameMap.h"
#include "CEntityFactory.h"
#include "CSceneManager.h"
#include "RegisterMapCreators.h"
#include "RegisterScenes.h"
#include "SceneHarness.h"
#include "base/knLog.h"
#include "controller/CBattleGameController.h"
#include "hud/CSceneBattleGame.h"
#include "model/CBattleFactionInfo.h"
#include "model/CBattleInfo.h"

namespace {

using Clock = std::chrono::steady_clock;

// The game's battle screen on the demo battle, at the player's first turn.
class CDemoHud {
public:
    std::unique_ptr<CSceneHarness> harness;
    CSceneBattleGame* hud = nullptr;
    CBattleGameController* controller = nullptr;

    CDemoHud() {
        kn::SetLogLevel(kn::LogLevel::Error);
        SetScreenCreator(CSceneBattleGame::kName, [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CSceneBattleGame>>());
        });
        harness =
            std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterMapCreators(factory); });
        hud = dynamic_cast<CSceneBattleGame*>(harness->Open(CSceneBattleGame::kName));
        controller = dynamic_cast<CBattleGameController*>(harness->GetKernel()->PeekBattleGameController());
        if (hud == nullptr || controller == nullptr) return;
        harness->StepUntil([this] { return controller->IsStarted(); }, 600);
    }
    bool Ready() const {
        return hud != nullptr && controller != nullptr && controller->GetBattle() != nullptr;
    }
};

// Events whose data is the player's faction or nothing.
void HudEvent(benchmark::State& state) {
    CDemoHud demo;
    if (!demo.Ready()) {
        state.SkipWithError("the demo battle did not start");
        return;
    }
    const int event = static_cast<int>(state.range(0));
    CBattleFactionInfo* player = demo.controller->GetBattle()->GetPlayerFaction();
    void* data = event == 4 ? demo.hud->GetMap()->GetCurrentTool() : static_cast<void*>(player);
    // The round notice would pile up: the player's turn events run as another side's.
    if (event == 6) data = nullptr;
    for (auto _ : state) demo.hud->OnNotify(event, data);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(HudEvent)->Arg(4)->Arg(5)->Arg(7)->Arg(9)->Arg(10)->Arg(29)->Unit(benchmark::kMicrosecond);

// The computer turns that follow the player's end of turn, with the HUD
// observing and without it; the counter "hud_share" is the difference's
// fraction of the turn (goal: under 5 %).
void HudShareOfComputerTurns(benchmark::State& state) {
    double with = 0.0;
    double without = 0.0;
    for (auto _ : state) {
        for (const bool observing : {true, false}) {
            CDemoHud demo;
            if (!demo.Ready()) {
                state.SkipWithError("the demo battle did not start");
                return;
            }
            if (!observing) demo.controller->RemoveObserver(demo.hud);
            CBattleInfo* battle = demo.controller->GetBattle();
            demo.controller->SetAutoFinish(true);
            const auto start = Clock::now();
            demo.harness->StepUntil(
                [&] {
                    return battle->GetStatus() >= 20 ||
                           (battle->GetCurrentFaction() == battle->GetPlayerFaction() &&
                            !demo.controller->IsAutoFinish() && !demo.controller->IsInputBlocked());
                },
                20000);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            (observing ? with : without) += seconds;
            if (!observing) demo.controller->AddObserver(demo.hud);
        }
        state.SetIterationTime(with);
    }
    state.counters["hud_share"] = with > 0.0 ? (with - without) / with : 0.0;
}
BENCHMARK(HudShareOfComputerTurns)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
