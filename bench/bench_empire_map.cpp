// One frame of the demo empire map at full zoom-out on the recording device:
// every ground and sea tile, the provinces, the country flags and names
// (microseconds of CPU time, draw calls and vertices per frame).
#include <benchmark/benchmark.h>

#include "CEntityCamera.h"
#include "PackedBundle.h"
#include "data/CDataSystem.h"
#include "empire/CEntityEmpire.h"
#include "empire/map/CPolyMapLayerArea.h"
#include "empire/map/CPolyMapLayerBackground.h"
#include "empire/map/SPolyMapWorld.h"
#include "graphics/knGraphics.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "systems/CCommonRes.h"

namespace {

// Draws the whole empire map frame after frame into a recording device and reports the cost and
// the draw statistics. The layers share one SPolyMapWorld, which points at the tables, the empire,
// the atlases and the camera, so these must be set up before the layers and outlive them. Loading
// and the first updates happen before the loop, so only drawing is timed.
void BM_EmpireMapFrameZoomedOut(benchmark::State& state) {
    CPackedBundle bundle;
    knRecordingGraphics device;
    // The earlier device is kept and put back on both ways out, since this one is a local.
    knGraphics* previous = knGraphics::SetInstance(&device);
    device.Init(1334, 750, 0, 1334, 750);
    device.CreateDefaultShaders();
    device.SetLogging(false);
    CDataSystem data;
    if (!data.Init(nullptr)) {
        state.SkipWithError("the packed demo tables did not load");
        knGraphics::SetInstance(previous);
        return;
    }
    CCommonRes res;
    res.LoadAtlases();
    CEntityEmpire empire;
    empire.SetData(&data);
    empire.MakeKnown(CEntityEmpire::kFirstCity);
    CEntityCamera camera;
    // Below the threshold: the provinces' view.
    camera.SetStrategicZoom(2.0f);
    SPolyMapWorld world;
    world.data = &data;
    world.empire = &empire;
    world.res = &res;
    world.camera = &camera;
    CPolyMapLayerBackground ground(world);
    CPolyMapLayerArea area(world);
    ground.OnCreate(nullptr);
    area.OnCreate(nullptr);
    ground.LoadTiles();
    area.LoadResources();
    // Runs 1.2 seconds of updates in advance, so whatever the layer does in its first ticks stays
    // out of the timed frames.
    for (int tick = 0; tick < 12; ++tick) area.OnUpdate(nullptr, 0.1f);
    int drawCalls = 0;
    int primitives = 0;
    for (auto _ : state) {
        // Reset for each frame, so the counters reported after the loop describe the last frame
        // and not a running total.
        device.ResetFrameStats();
        device.BeginFrame(true);
        // The bounds are inclusive, hence the minus one; the range spans all columns and rows.
        ground.DrawTiles(0, ground.GetColumns() - 1, 0, ground.GetRows() - 1);
        area.Draw(nullptr);
        device.EndFrame();
        drawCalls = device.GetDrawCalls();
        primitives = device.GetPrimitives();
        device.ClearLog();
    }
    state.counters["draw_calls"] = drawCalls;
    state.counters["primitives"] = primitives;
    state.counters["tiles"] = ground.GetCellCount();
    // Layers and atlases are released while the recording device is still the current one.
    area.ReleaseResources();
    area.OnRelease(nullptr);
    ground.ReleaseTiles();
    res.ReleaseAll();
    data.Exit(nullptr);
    knGraphics::SetInstance(previous);
}
BENCHMARK(BM_EmpireMapFrameZoomedOut)->Unit(benchmark::kMicrosecond);

}  // namespace
