// The building and legion layers' frame (update and draw) on the recording
// device over 200, 1,000 and 3,000 visible cells of the generated 100 x 80
// battle, in microseconds with the draw calls and primitives it made, beside
// a bare walk over the same visible lists in the same run (ratio).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchBattle.h"
#include "BenchViewMap.h"
#include "CBattleMap.h"
#include "CEntityCamera.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "GeneratedBattle.h"
#include "RegisterMapCreators.h"
#include "SceneHarness.h"
#include "displays/CBattleLegionDisplay.h"
#include "displays/CDisplayRefreshQueue.h"
#include "displays/CMapDisplayFactory.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "layers/CMapBuildingLayer.h"
#include "layers/CMapLegionLayer.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

// Compares the cost of updating and drawing eight map layers with that of merely walking the
// visible buildings and legions. CLayerBench sets up the recording device, the battle and the map
// that shows it, and StandingLayersFrame runs the layers over that view. Both spans are timed by
// hand inside one loop, so the benchmark's own time covers the two together and the counters tell
// them apart.
constexpr float kFrame = 1.0f / 60.0f;

// Changes process-wide state, the graphics instance and the current refresh queue, so one of these
// should live at a time. Members are destroyed in reverse order, which keeps bundle alive longer
// than the host that points at its data.
class CLayerBench {
public:
    battletest::CLargeBattleBundle bundle{"mf_bench_standing_layers"};
    battletest::CDataBattleHost host;
    knRecordingGraphics device;
    knGraphics* previous = nullptr;
    std::unique_ptr<CSceneHarness> harness;
    CMapDisplayFactory displays;
    CDisplayRefreshQueue queue;
    std::unique_ptr<CBattleInfo> battle;
    std::unique_ptr<CBenchViewMap> map;
    std::vector<ILayer*> layers;

    explicit CLayerBench(int cells) {
        host.data = &bundle.data;
        // Comes before the harness, so that the recording device is already in place when the
        // harness starts. The instance it replaces is kept for the destructor to put back.
        previous = knGraphics::SetInstance(&device);
        device.Init(CSceneHarness::kWidth, CSceneHarness::kHeight, 0, CSceneHarness::kWidth,
                    CSceneHarness::kHeight);
        device.SetLogging(false);
        harness =
            std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterMapCreators(factory); });
        CDisplayRefreshQueue::SetCurrent(&queue);
        battle = std::make_unique<CBattleInfo>(host, &displays);
        battle->BuildFromArgs(battletest::MakeLargeBattle());
        battle->PostLoad();
        // Works off what building and loading the battle left in the queue, so that it does not
        // fall into a timed frame.
        queue.Drain();
        map = std::make_unique<CBenchViewMap>();
        map->SetKernel(harness->GetKernel());
        // The map takes ownership of the layers and this list borrows them. Its order is the
        // update and draw order, so later layers are drawn after earlier ones.
        layers = {
            map->AddLayer(std::make_unique<CMapBuildingModelLayer>(map.get())),
            map->AddLayer(std::make_unique<CMapBuildingFlagLayer>(map.get())),
            map->AddLayer(std::make_unique<CMapLegionBottomLayer>(map.get())),
            map->AddLayer(std::make_unique<CMapLegionModelLayer>(map.get())),
            map->AddLayer(std::make_unique<CMapBuildingIconLayer>(map.get())),
            map->AddLayer(std::make_unique<CMapLegionTextLayer>(map.get())),
            map->AddLayer(std::make_unique<CMapBuildingTextLayer>(map.get())),
            map->AddLayer(std::make_unique<CMapLegionSpeakLayer>(map.get())),
        };
        map->Show(*battle, cells);
        if (auto* camera = dynamic_cast<CEntityCamera*>(harness->GetKernel()->GetCamera())) {
            camera->SetMapBounds(0.0f, 0.0f, 5500.0f, 3840.0f, 0.0f);
            camera->SetZoom(1.0f, false);
            camera->LookAt(true, 660.0f, 400.0f);
        }
    }
    ~CLayerBench() {
        // The map shows the battle, so it goes first. The queue is detached before its member is
        // destroyed, and the harness is torn down while the recording device is still installed.
        map.reset();
        battle.reset();
        CDisplayRefreshQueue::SetCurrent(nullptr);
        harness.reset();
        knGraphics::SetInstance(previous);
    }
};

void StandingLayersFrame(benchmark::State& state) {
    CLayerBench bench(static_cast<int>(state.range(0)));
    CKernel* kernel = bench.harness->GetKernel();
    using Clock = std::chrono::steady_clock;
    Clock::duration layers{};
    Clock::duration walk{};
    int drawCalls = 0;
    int primitives = 0;
    std::size_t touched = 0;
    for (auto _ : state) {
        // Clears the counts on each pass, so draw_calls and primitives describe the last frame and
        // not a sum.
        bench.device.ResetFrameStats();
        const auto start = Clock::now();
        for (ILayer* layer : bench.layers) {
            layer->OnUpdate(kernel, kFrame);
            layer->Render(kernel);
        }
        // Flushed inside the timed span, so that draws still batched are charged to the layers.
        bench.device.Flush();
        const auto middle = Clock::now();
        // The bare walk: each layer's pass over the lists it reads.
        for (std::size_t i = 0; i < bench.layers.size(); ++i) {
            for (CBattleBuildingInfo* building : bench.map->GetVisibleBuildings())
                touched += building->GetDisplay() != nullptr ? 1u : 0u;
            for (CBattleLegionInfo* legion : bench.map->GetVisibleLegions())
                touched += legion->GetDisplay() != nullptr ? 1u : 0u;
        }
        benchmark::DoNotOptimize(touched);
        const auto end = Clock::now();
        layers += middle - start;
        walk += end - middle;
        drawCalls = bench.device.GetDrawCalls();
        primitives = bench.device.GetPrimitives();
    }
    const double iterations = static_cast<double>(state.iterations());
    // 900 us of layers against 30 us of walk gives 30. A walk too short for the clock to register
    // gives 0, which avoids a division by zero.
    const double ratio =
        walk.count() > 0 ? static_cast<double>(layers.count()) / static_cast<double>(walk.count()) : 0.0;
    state.counters["layers_us"] = std::chrono::duration<double, std::micro>(layers).count() / iterations;
    state.counters["walk_us"] = std::chrono::duration<double, std::micro>(walk).count() / iterations;
    state.counters["layers_to_walk"] = ratio;
    state.counters["draw_calls"] = drawCalls;
    state.counters["primitives"] = primitives;
    state.counters["legions"] = static_cast<double>(bench.map->GetVisibleLegions().size());
    state.counters["buildings"] = static_cast<double>(bench.map->GetVisibleBuildings().size());
    char label[64];
    std::snprintf(label, sizeof(label), "layers/walk=%.0f", ratio);
    state.SetLabel(label);
}
BENCHMARK(StandingLayersFrame)->Arg(200)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
