// The game map's whole stack of 51 layers per frame (update and draw) on the
// recording device: the demo battle and the generated 100 x 80 battle with
// 200, 1,000 and 3,000 cells in view (their areas, legions, buildings and
// annotations listed too), in the normal and the strategic view, in
// microseconds with the draw records it made, beside a bare walk over the
// visible lists once per layer (ratio); a dense view of a 40 x 25 block of
// the generated battle (1,000 cells with their legions, plates, generals' speeches
// and annotations) against its goals of 1 ms of CPU and 50 draw calls a
// frame; and on llvmpipe at 1334 x 750 the demo battle's frame in
// milliseconds beside a frame that only clears and finishes. All in one run.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchBattle.h"
#include "BenchViewMap.h"
#include "CBattleGameMap.h"
#include "CEntityCamera.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "CMapNamedLayer.h"
#include "GeneratedBattle.h"
#include "RegisterMapCreators.h"
#include "RegisterScenes.h"
#include "SceneHarness.h"
#include "battle/CMapBattleScreen.h"
#include "controller/CBattleController.h"
#include "controller/CBattleGameController.h"
#include "displays/CBattleLegionDisplay.h"
#include "displays/CDisplayRefreshQueue.h"
#include "displays/CMapDisplayFactory.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "layers/CMapAreaLayer.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The view's layers as the game map's refresh sets them, the strategic view
// in its display mode 2 (arrows, marked legions, building plates).
void ShowView(CBattleMap& map, bool strategic) {
    CBattleGameMap::SetStrategicView(strategic);
    map.SetLayerState("MapGridHexaLayer", !strategic);
    CBattleGameMap::ShowViewLayers(map, strategic, 2);
}

// The benchmark's view map with the game map's stack.
class CViewMap final : public CBenchViewMap {
public:
    using CBenchViewMap::CBenchViewMap;

    void BuildLayers() override {
        for (const CBattleGameMap::SLayerRow& row : CBattleGameMap::GetLayerRows()) {
            std::unique_ptr<CMapLayer> layer = row.create != nullptr ? row.create(this) : nullptr;
            if (!layer) layer = std::make_unique<CMapNamedLayer>(this, row.name);
            AddLayer(std::move(layer));
        }
    }
};

// One frame of the stack and the bare walk, timed apart, with the records.
struct SStackTimes {
    std::chrono::steady_clock::duration layers{};
    std::chrono::steady_clock::duration walk{};
    int drawCalls = 0;
    int primitives = 0;
    std::size_t touched = 0;
};

void StackFrame(CKernel* kernel, const CBattleMap& map, const std::vector<ILayer*>& layers,
                knRecordingGraphics& device, SStackTimes& times) {
    using Clock = std::chrono::steady_clock;
    device.ResetFrameStats();
    const auto start = Clock::now();
    for (ILayer* layer : layers) {
        layer->OnUpdate(kernel, kFrame);
        layer->Render(kernel);
    }
    device.Flush();
    const auto middle = Clock::now();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        for (CBattleGridInfo* cell : map.GetVisibleCells())
            times.touched += cell->GetArea() != nullptr ? 1u : 0u;
        for (CBattleLegionInfo* legion : map.GetVisibleLegions())
            times.touched += legion->GetDisplay() != nullptr ? 1u : 0u;
        for (CBattleBuildingInfo* building : map.GetVisibleBuildings())
            times.touched += building->GetDisplay() != nullptr ? 1u : 0u;
    }
    benchmark::DoNotOptimize(times.touched);
    const auto end = Clock::now();
    times.layers += middle - start;
    times.walk += end - middle;
    times.drawCalls = device.GetDrawCalls();
    times.primitives = device.GetPrimitives();
}

void Report(benchmark::State& state, const SStackTimes& times, const CBattleMap& map, std::size_t layers) {
    const double iterations = static_cast<double>(state.iterations());
    const double ratio = times.walk.count() > 0 ? static_cast<double>(times.layers.count()) /
                                                      static_cast<double>(times.walk.count())
                                                : 0.0;
    state.counters["layers_us"] =
        std::chrono::duration<double, std::micro>(times.layers).count() / iterations;
    state.counters["walk_us"] = std::chrono::duration<double, std::micro>(times.walk).count() / iterations;
    state.counters["layers_to_walk"] = ratio;
    state.counters["draw_calls"] = times.drawCalls;
    state.counters["primitives"] = times.primitives;
    state.counters["cells"] = static_cast<double>(map.GetVisibleCells().size());
    state.counters["layers"] = static_cast<double>(layers);
    char label[64];
    std::snprintf(label, sizeof(label), "layers/walk=%.0f", ratio);
    state.SetLabel(label);
}

// The generated battle under its own controller on the recording device.
class CGeneratedStack {
public:
    battletest::CLargeBattleBundle bundle{"mf_bench_layer_stack"};
    knRecordingGraphics device;
    knGraphics* previous = nullptr;
    std::unique_ptr<CSceneHarness> harness;
    CMapDisplayFactory displays;
    CDisplayRefreshQueue queue;
    std::unique_ptr<CBattleController> controller;
    std::unique_ptr<CViewMap> map;
    std::vector<ILayer*> layers;

    // The generated battle with grid annotations on every ninth cell: order
    // arrows and fight marks on the three annotation layers.
    static Game::ProtoBuf::BattleArgs Args() {
        Game::ProtoBuf::BattleArgs args = battletest::MakeLargeBattle();
        for (int cell = 5; cell < battletest::kLargeCols * battletest::kLargeRows; cell += 9) {
            Game::ProtoBuf::BattleAnnotationArgs* annotation = args.add_annotations();
            annotation->set_gridid(cell);
            const bool arrow = (cell / 9) % 2 == 0;
            annotation->set_backicon(arrow ? "anno_arrow" : "anno_fight_red");
            annotation->set_zorder((cell / 9) % 3);
            if (arrow) annotation->set_curvature(40);
        }
        return args;
    }

    CGeneratedStack(int cells, bool strategic) {
        previous = knGraphics::SetInstance(&device);
        device.Init(CSceneHarness::kWidth, CSceneHarness::kHeight, 0, CSceneHarness::kWidth,
                    CSceneHarness::kHeight);
        device.SetLogging(false);
        harness =
            std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterMapCreators(factory); });
        CDisplayRefreshQueue::SetCurrent(&queue);
        controller = std::make_unique<CBattleController>(&bundle.data, &displays);
        auto battle = std::make_unique<CBattleInfo>(*controller, &displays);
        battle->BuildFromArgs(Args());
        battle->PostLoad();
        controller->SetBattle(std::move(battle));
        queue.Drain();
        map = std::make_unique<CViewMap>(controller.get());
        map->SetKernel(harness->GetKernel());
        map->BuildLayers();
        map->GetLayers(layers);
        if (auto* camera = dynamic_cast<CEntityCamera*>(harness->GetKernel()->GetCamera())) {
            camera->SetMapBounds(0.0f, 0.0f, 5500.0f, 3840.0f, 0.0f);
            camera->SetZoom(strategic ? 0.2f : 1.0f, false);
            camera->LookAt(true, 660.0f, 400.0f);
        }
        ShowView(*map, strategic);
        map->Show(*controller->GetBattle(), cells);
    }
    ~CGeneratedStack() {
        CBattleGameMap::SetStrategicView(false);
        map.reset();
        controller.reset();
        CDisplayRefreshQueue::SetCurrent(nullptr);
        harness.reset();
        knGraphics::SetInstance(previous);
    }
};

void GeneratedStackFrame(benchmark::State& state) {
    CGeneratedStack bench(static_cast<int>(state.range(0)), state.range(1) != 0);
    CKernel* kernel = bench.harness->GetKernel();
    SStackTimes times;
    for (auto _ : state) StackFrame(kernel, *bench.map, bench.layers, bench.device, times);
    Report(state, times, *bench.map, bench.layers.size());
}
BENCHMARK(GeneratedStackFrame)
    ->ArgNames({"cells", "strategic"})
    ->ArgsProduct({{200, 1000, 3000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A screen's worth of the generated battle at the zoom that shows 1,000
// cells: every legion, plate and annotation of the 40 x 25 block, every
// general speaking, in the normal view.
void DenseViewFrame(benchmark::State& state) {
    constexpr int kColumns = 40;
    constexpr int kRows = 25;
    CGeneratedStack bench(0, false);
    const CBattleInfo& battle = *bench.controller->GetBattle();
    if (auto* camera = dynamic_cast<CEntityCamera*>(bench.harness->GetKernel()->GetCamera())) {
        camera->SetMinZoom(0.1f);
        camera->SetZoom(camera->GetViewWidth() / (kColumns * 55.0f), false);
        camera->LookAt(true, kColumns * 55.0f * 0.5f, kRows * 48.0f * 0.5f);
    }
    bench.map->ShowBlock(battle, 0, 0, kColumns, kRows);
    int speaking = 0;
    for (CBattleLegionInfo* legion : bench.map->GetVisibleLegions()) {
        const CBattleGeneralInfo* general = legion->GetGeneralInfo();
        auto* display =
            general != nullptr ? dynamic_cast<CBattleGeneralDisplay*>(general->GetDisplay()) : nullptr;
        if (display != nullptr && display->TryStartSpeech("Forward!")) ++speaking;
    }
    CKernel* kernel = bench.harness->GetKernel();
    SStackTimes times;
    for (auto _ : state) StackFrame(kernel, *bench.map, bench.layers, bench.device, times);
    Report(state, times, *bench.map, bench.layers.size());
    const double frameMs = std::chrono::duration<double, std::milli>(times.layers).count() /
                           static_cast<double>(state.iterations());
    state.counters["frame_ms"] = frameMs;
    state.counters["legions"] = static_cast<double>(bench.map->GetVisibleLegions().size());
    state.counters["plates"] = static_cast<double>(bench.map->GetVisibleBuildings().size());
    state.counters["annotations"] = static_cast<double>(bench.map->GetVisibleAnnotations().size());
    state.counters["speaking"] = speaking;
    char label[96];
    std::snprintf(label, sizeof(label), "cpu %.3f ms (goal 1), %d draw calls (goal 50)", frameMs,
                  times.drawCalls);
    state.SetLabel(label);
}
BENCHMARK(DenseViewFrame)->Unit(benchmark::kMicrosecond);

// The battle screen's creator, set before a harness is made.
void UseBattleScreen() {
    SetScreenCreator("SceneBattleGame", [] {
        return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CMapBattleScreen>>());
    });
}

// The program's battle screen on the demo battle, its controller paused.
void OpenDemo(CSceneHarness& harness, CBattleGameMap*& map) {
    auto* screen = dynamic_cast<CMapBattleScreen*>(harness.Open("SceneBattleGame"));
    map = screen != nullptr ? screen->GetMap() : nullptr;
    if (auto* controller =
            dynamic_cast<CBattleGameController*>(harness.GetKernel()->GetBattleGameController()))
        controller->SetPaused(true);
    for (int i = 0; i < 30; ++i) harness.Step();
}

void DemoStackFrame(benchmark::State& state) {
    knRecordingGraphics device;
    knGraphics* previous = knGraphics::SetInstance(&device);
    device.Init(CSceneHarness::kWidth, CSceneHarness::kHeight, 0, CSceneHarness::kWidth,
                CSceneHarness::kHeight);
    device.SetLogging(false);
    UseBattleScreen();
    {
        CSceneHarness harness([](CEntityFactory& factory) { RegisterMapCreators(factory); });
        CBattleGameMap* map = nullptr;
        OpenDemo(harness, map);
        if (map == nullptr) {
            state.SkipWithError("the demo battle did not start");
        } else {
            CKernel* kernel = harness.GetKernel();
            // The lists in view of the battle's own camera, then the view.
            map->CBattleMap::OnUpdate(kernel, kFrame);
            ShowView(*map, state.range(0) != 0);
            std::vector<ILayer*> layers;
            map->GetLayers(layers);
            SStackTimes times;
            for (auto _ : state) StackFrame(kernel, *map, layers, device, times);
            Report(state, times, *map, layers.size());
        }
        CBattleGameMap::SetStrategicView(false);
    }
    knGraphics::SetInstance(previous);
}
BENCHMARK(DemoStackFrame)->ArgName("strategic")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// On llvmpipe: the kernel's own draw of the demo battle, finished, beside a
// frame that only clears and finishes.
void DemoFrameOnLlvmpipe(benchmark::State& state) {
    UseBattleScreen();
    CSceneHarness harness([](CEntityFactory& factory) { RegisterMapCreators(factory); }, true);
    if (!harness.HasDevice()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    CBattleGameMap* map = nullptr;
    OpenDemo(harness, map);
    if (map == nullptr) {
        state.SkipWithError("the demo battle did not start");
        return;
    }
    // Binds the screen's framebuffer, as every later frame uses it.
    harness.Screenshot();
    CKernel* kernel = harness.GetKernel();
    const bool clearOnly = state.range(0) != 0;
    for (auto _ : state) {
        if (clearOnly) {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        } else {
            kernel->Update(kFrame);
            kernel->Draw();
        }
        glFinish();
    }
}
BENCHMARK(DemoFrameOnLlvmpipe)->ArgName("clear_only")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
