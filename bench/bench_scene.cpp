// Opening a screen: building its form and drawing the first frame, on the
// headless GLES2 device through the screen harness. The figure is the game's
// own work, to the frame handed to the driver; the driver's drawing of it
// (the software renderer's, on a GPU beside the game) is finished untimed,
// so it never runs into the next opening, and printed as driver_finish_ms.
//
// Goal: a screen of 1,000 elements opens in under 5 ms.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "CGuiManager.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "GameFolders.h"
#include "SceneHarness.h"
#include "graphics/knGraphics.h"
#include "util/CVarSet.h"

namespace {

// A form of `count` elements: rows of 25 images, each row an element.
std::string FormXml(const std::string& id, int count) {
    constexpr int kCells = 24;
    std::string xml = "<Form id=\"" + id + "\">\n";
    int made = 1;
    for (int r = 0; made < count; ++r) {
        xml += "  <Element id=\"row" + std::to_string(r) + "\" width=\"1300\" height=\"28\" margin=\"0," +
               std::to_string((r * 30) % 720) + ",0,0\">\n";
        ++made;
        for (int c = 0; c < kCells && made < count; ++c, ++made) {
            xml += "    <Image id=\"img" + std::to_string(c) + "\" image=\"ui_pnl_tips_1.png\" width=\"48\" height=\"24\" "
                   "margin=\"" + std::to_string(c * 52) + ",2,0,0\"/>\n";
        }
        xml += "  </Element>\n";
    }
    return xml + "</Form>\n";
}

void BM_OpenScreen(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    CSceneHarness harness({}, true);
    if (!harness.HasDevice()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    const std::filesystem::path folder = testsupport::GameTempRoot() / "mf_bench_scene";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "layout_bench.xml";
    const std::string id = "form_bench_" + std::to_string(count);
    std::ofstream(file) << "<Layouts>\n" << FormXml(id, count) << "</Layouts>\n";
    if (!CGuiManager::GetInstance()->LoadLayoutFile(file.string())) {
        state.SkipWithError("bench layout not read");
        return;
    }
    CVarSet arguments;
    CVarSet::AddString(arguments, id.c_str());
    // One opening to load the images.
    harness.Open(CSceneTestHost::kName, arguments);
    harness.GetManager()->CloseScene(CSceneTestHost::kName);
    harness.Wait(0.2f);
    double finishSeconds = 0.0;
    int drawCalls = 0;
    glFinish();
    for (auto _ : state) {
        harness.Open(CSceneTestHost::kName, arguments);
        harness.GetKernel()->Draw();
        state.PauseTiming();
        const auto finishStart = std::chrono::steady_clock::now();
        glFinish();
        finishSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - finishStart).count();
        drawCalls = knGraphics::GetInstance()->GetDrawCalls();
        harness.GetManager()->CloseScene(CSceneTestHost::kName);
        harness.Wait(0.2f);
        state.ResumeTiming();
    }
    state.counters["elements"] = count;
    state.counters["draw_calls"] = drawCalls;
    state.counters["driver_finish_ms"] =
        benchmark::Counter(finishSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenScreen)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
