// The area layers' drawing on the recording device: one frame of the
// disabled, locked, faction fill, highlight and faction border drawing over
// the areas of 200, 1,000 and 3,000 cells of a generated 100 x 80-cell
// battle (microseconds, draw records), beside a bare walk over the same
// areas and cells in the same run (ratio); and the outline meshes' DrawCell
// and DrawEdge in nanoseconds per call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchBattle.h"
#include "GeneratedBattle.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleGridDisplay.h"
#include "displays/CDisplayRefreshQueue.h"
#include "displays/CMapDisplayFactory.h"
#include "graphics/knGraphics.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "layers/CHexBandMesh.h"
#include "layers/CHexFillMesh.h"
#include "layers/CHexLineMesh.h"
#include "layers/CMapAreaFactionBorderLayer.h"
#include "layers/CMapAreaStatusLayers.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"

namespace {

// The recording device installed for one benchmark, keeping statistics only.
class CQuietDevice {
    knRecordingGraphics m_device;
    knGraphics* m_previous;

public:
    // SetInstance hands back the device it replaces, kept for the destructor. m_device is declared
    // first, so it is already built when its address is passed.
    CQuietDevice() : m_previous(knGraphics::SetInstance(&m_device)) {
        m_device.Init(1334, 750, 0, 1334, 750);
        m_device.SetLogging(false);
    }
    // Puts the earlier device back before m_device is destroyed, so the global pointer isn't left
    // on a dead object.
    ~CQuietDevice() { knGraphics::SetInstance(m_previous); }
    knRecordingGraphics& Get() { return m_device; }
};

void BM_AreaLayersFrame(benchmark::State& state) {
    const int wantedCells = static_cast<int>(state.range(0));
    battletest::CLargeBattleBundle bundle{"mf_bench_area_layers"};
    battletest::CDataBattleHost host;
    host.data = &bundle.data;
    CQuietDevice device;
    CMapDisplayFactory displays;
    CDisplayRefreshQueue queue;
    // The queue is made current before the battle is built, so that refreshes asked for during the
    // build land in it; the Drain below clears them before timing starts.
    CDisplayRefreshQueue::SetCurrent(&queue);
    CBattleInfo battle(host, &displays);
    battle.BuildFromArgs(battletest::MakeLargeBattle());
    battle.PostLoad();
    queue.Drain();

    // The areas in view: whole areas until the cells reach the count.
    std::vector<CBattleAreaInfo*> areas;
    int cells = 0;
    for (CBattleAreaInfo* area : battle.GetAreaList()) {
        // The check comes before the add, so the last area goes in whole and may overshoot: with
        // areas of 13 cells, a count of 200 takes 16 areas and 208 cells. The cells counter
        // reports the real number.
        if (cells >= wantedCells) break;
        areas.push_back(area);
        cells += static_cast<int>(area->GetCells().size());
    }
    CMapAreaDisabledLayer disabled(nullptr);
    CMapAreaLockedLayer locked(nullptr);
    CMapAreaFactionBorderLayer border(nullptr);

    using Clock = std::chrono::steady_clock;
    Clock::duration walk{};
    Clock::duration draw{};
    float sink = 0.0f;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const CBattleAreaInfo* area : areas) {
            for (const CBattleGridInfo* cell : area->GetCells()) {
                // A cell without a grid display is passed over. The sum exists to keep the reads:
                // with DoNotOptimize after the loop, the compiler can't drop the walk.
                if (const auto* grid = dynamic_cast<const CBattleGridDisplay*>(cell->GetDisplay()))
                    sink += grid->GetPosition()[2] + static_cast<float>(grid->GetEdgeCodes());
            }
        }
        const auto middle = Clock::now();
        for (const CBattleAreaInfo* area : areas) {
            for (const CBattleGridInfo* cell : area->GetCells())
                CMapAreaDisabledLayer::DrawDisabledCell(*cell);
            locked.DrawLockedArea(*area);
            CMapAreaFactionFillLayer::FillAreaWithFaction(*area, CMapAreaFactionFillLayer::kFillAlpha);
            border.DrawFactionBorder(*area, nullptr, border.GetPulse());
        }
        // Inside the timed part, so that drawing still held back is paid for by the frame that
        // asked for it.
        knGraphics::GetInstance()->Flush();
        const auto end = Clock::now();
        walk += middle - start;
        draw += end - middle;
    }
    benchmark::DoNotOptimize(sink);
    // The queue is a local, so the global pointer to it is cleared before it goes out of scope.
    CDisplayRefreshQueue::SetCurrent(nullptr);
    const double iterations = static_cast<double>(state.iterations());
    const double ratio =
        walk.count() > 0 ? static_cast<double>(draw.count()) / static_cast<double>(walk.count()) : 0.0;
    state.counters["cells"] = cells;
    state.counters["layers_us"] = std::chrono::duration<double, std::micro>(draw).count() / iterations;
    state.counters["walk_us"] = std::chrono::duration<double, std::micro>(walk).count() / iterations;
    state.counters["layers_to_walk"] = ratio;
    // The device is made anew for each run of this function, so its total covers this run alone
    // and divides into records per frame.
    state.counters["draw_records"] = static_cast<double>(device.Get().GetDrawCalls()) / iterations;
    char label[64];
    std::snprintf(label, sizeof(label), "layers/walk=%.1f", ratio);
    state.SetLabel(label);
}
BENCHMARK(BM_AreaLayersFrame)->Arg(200)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_FillDrawCell(benchmark::State& state) {
    CQuietDevice device;
    CHexFillMesh fill(nullptr, 2, 32.0f, 1.0f / 39.0f, 1.0f / 39.0f);
    // The registered arguments are two extremes: 0 sets no bit, 63 sets all six low bits.
    const unsigned mask = static_cast<unsigned>(state.range(0));
    float x = 0.0f;
    for (auto _ : state) {
        fill.DrawCell({x, 100.0f}, mask, 0u);
        // Moves 55 to the right per call: 91 steps reach 5005, the first value past 5000, and the
        // next call starts at 0 again, giving 92 positions.
        x = x > 5000.0f ? 0.0f : x + 55.0f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillDrawCell)->Arg(0)->Arg(63);

void BM_BandDrawEdge(benchmark::State& state) {
    CQuietDevice device;
    CHexBandMesh band(nullptr, 2, 20.0f, 16.0f, 0.0f);
    int d = 0;
    for (auto _ : state) {
        band.DrawEdge({100.0f, 100.0f}, d, 0);
        // Cycles through edges 0 to 5, so the time per call is a mean over the six rather than the
        // cost of one.
        d = (d + 1) % 6;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BandDrawEdge);

void BM_LineDrawEdge(benchmark::State& state) {
    CQuietDevice device;
    CHexLineMesh line(nullptr, 2, 32.0f, 1.0f, 3.0f, 1.0f);
    int d = 0;
    for (auto _ : state) {
        line.DrawEdge({100.0f, 100.0f}, d, 8);
        // The same cycle at the same point as for the band, so the two edge figures can be
        // compared.
        d = (d + 1) % 6;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LineDrawEdge);

}  // namespace
