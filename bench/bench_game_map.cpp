// The game map's frame on the demo battle with an idle (paused) controller,
// in microseconds per frame, beside the battle map base's own frame on the
// same map in the same run (ratio).
#include <benchmark/benchmark.h>

#include <memory>

#include "CBattleGameMap.h"
#include "CEntityFactory.h"
#include "CSceneManager.h"
#include "RegisterMapCreators.h"
#include "RegisterScenes.h"
#include "SceneHarness.h"
#include "battle/CMapBattleScreen.h"
#include "controller/CBattleGameController.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The program's battle screen on the demo battle, its controller paused.
class CDemoMap {
public:
    std::unique_ptr<CSceneHarness> harness;
    CBattleGameMap* map = nullptr;

    CDemoMap() {
        SetScreenCreator("SceneBattleGame", [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CMapBattleScreen>>());
        });
        harness =
            std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterMapCreators(factory); });
        auto* screen = dynamic_cast<CMapBattleScreen*>(harness->Open("SceneBattleGame"));
        map = screen != nullptr ? screen->GetMap() : nullptr;
        auto* controller =
            dynamic_cast<CBattleGameController*>(harness->GetKernel()->GetBattleGameController());
        if (controller != nullptr) controller->SetPaused(true);
    }
};

void GameMapFrame(benchmark::State& state) {
    CDemoMap demo;
    if (demo.map == nullptr) {
        state.SkipWithError("the demo battle did not start");
        return;
    }
    CKernel* kernel = demo.harness->GetKernel();
    for (auto _ : state) demo.map->OnUpdate(kernel, kFrame);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GameMapFrame)->Unit(benchmark::kMicrosecond);

void BattleMapBaseFrame(benchmark::State& state) {
    CDemoMap demo;
    if (demo.map == nullptr) {
        state.SkipWithError("the demo battle did not start");
        return;
    }
    CKernel* kernel = demo.harness->GetKernel();
    for (auto _ : state) demo.map->CBattleMap::OnUpdate(kernel, kFrame);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BattleMapBaseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
