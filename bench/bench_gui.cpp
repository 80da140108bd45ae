// The GUI's hot paths: reading layout files, building forms and the
// per-frame layout pass.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CElement.h"
#include "CGuiCreatorBase.h"
#include "CGuiManager.h"
#include "GameFolders.h"
#include "PackedBundle.h"
#include "base/knLog.h"
#include "font/knFontManager.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "image/CImageResource.h"
#include "resource/ResourceSystemMT.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

namespace {

// Times the GUI from layout text to finished frame: parsing, building, layout passes and
// scrolling. All of it goes through the single CGuiManager, which GuiBench sets up with a
// generated layout file and WidgetBench with the packed demo layout, fonts and a recording device.
// Each fixture destroys the manager before and after use, so no two may be alive together. Where
// two costs are compared, both are clocked within one run, and the library's time column then
// covers both.
constexpr float kScreenWidth = 1334.0f;
constexpr float kScreenHeight = 750.0f;

// A form of `rows` rows of `cells` cells each, plus the form and the rows:
// rows x (cells + 1) + 1 elements.
std::string FormXml(const std::string& id, int rows, int cells) {
    std::string xml = "<Form id=\"" + id + "\">\n";
    for (int r = 0; r < rows; ++r) {
        // Rows are 40 high and 44 apart, cells 60 wide and 64 apart, which leaves gaps of 4. Row 2
        // starts at 88 and cell 3 at 192.
        xml += "  <Element id=\"row" + std::to_string(r) + "\" height=\"40\" margin=\"0," +
               std::to_string(r * 44) + ",0,0\" resizeWByChildren=\"true\">\n";
        for (int c = 0; c < cells; ++c) {
            xml += "    <Element id=\"cell" + std::to_string(c) + "\" width=\"60\" height=\"30\" margin=\"" +
                   std::to_string(c * 64) + ",5,0,0\" color=\"255,255,255,255\" halign=\"left\"/>\n";
        }
        xml += "  </Element>\n";
    }
    return xml + "</Form>\n";
}

// A manager with the built-in registry and one layout file holding the text.
class GuiBench {
public:
    std::filesystem::path path;

    explicit GuiBench(const std::string& layouts) {
        kn::SetLogLevel(kn::LogLevel::Error);
        path = testsupport::GameTempRoot() / "mf_bench_gui_layout.xml";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before LoadLayouts reads it.
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<Layouts>\n" << layouts << "</Layouts>\n";
        // Starts from a new manager, so that layouts and elements of an earlier benchmark do not
        // carry over.
        CGuiManager::DestroyInstance();
        CGuiManager* manager = CGuiManager::GetInstance();
        // Creator, scale, screen size and file list are all set before the layouts are loaded.
        manager->SetCreator(CGuiCreatorBase::GetInstance());
        CGuiManager::SetContentScale(1.0f);
        manager->SetScreenSize(static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight));
        manager->SetLayoutFiles({path.string()});
        manager->LoadLayouts();
    }
    ~GuiBench() {
        CGuiManager::DestroyInstance();
        std::filesystem::remove(path);
    }
};

void BM_ParseLayoutFile1MB(benchmark::State& state) {
    std::string layouts;
    // Adds forms of 211 elements, each with an id of its own, until the text reaches 1 MiB.
    for (int i = 0; layouts.size() < (1u << 20); ++i) layouts += FormXml("form_" + std::to_string(i), 10, 20);
    GuiBench bench(layouts);
    CGuiManager* manager = CGuiManager::GetInstance();
    for (auto _ : state) {
        // The constructor has already loaded the file once, so the loop times repeated loads into
        // a manager that is set up.
        manager->LoadLayouts();
        benchmark::DoNotOptimize(manager->GetLayoutCount());
    }
    // Uses the size on disk, which includes the XML header and the outer tag.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(bench.path)));
}
BENCHMARK(BM_ParseLayoutFile1MB)->Unit(benchmark::kMillisecond);

void BM_BuildForm500(benchmark::State& state) {
    // 20 rows of 24 cells: 501 elements.
    GuiBench bench(FormXml("form_big", 20, 24));
    CGuiManager* manager = CGuiManager::GetInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager->CreateLayout("form_big"));
        // Deleting is not timed, but it must happen each round, or the forms would pile up in the
        // manager.
        state.PauseTiming();
        manager->DeleteAllChildren(true);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 501);
}
BENCHMARK(BM_BuildForm500)->Unit(benchmark::kMicrosecond);

// A 2,001-element form laid out until clean.
CElement* CleanForm() {
    CGuiManager* manager = CGuiManager::GetInstance();
    CElement* form = manager->CreateLayout("form_large");
    // One pass can leave work for the next, so three are run before the tree counts as clean.
    for (int i = 0; i < 3; ++i) manager->LayoutForms(kScreenWidth, kScreenHeight);
    return form;
}

void BM_LayoutPassClean2000(benchmark::State& state) {
    // 40 rows of 49 cells make 40 x 50 + 1 = 2,001 elements.
    GuiBench bench(FormXml("form_large", 40, 49));
    CleanForm();
    CGuiManager* manager = CGuiManager::GetInstance();
    for (auto _ : state) manager->LayoutForms(kScreenWidth, kScreenHeight);
}
BENCHMARK(BM_LayoutPassClean2000)->Unit(benchmark::kMicrosecond);

// One cell's width changed and a pass, frame after frame, beside clean
// passes of the same tree timed in the same run.
void BM_LayoutPassAfterOneChange2000(benchmark::State& state) {
    GuiBench bench(FormXml("form_large", 40, 49));
    CElement* form = CleanForm();
    // Looked up once before the loop, so that the search is not part of the measured pass.
    CElement* cell = form->FindElement("row20")->FindElement("cell30");
    CGuiManager* manager = CGuiManager::GetInstance();
    float width = 60.0f;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) {
        // Switches between 60 and 61, so each pass meets a real change. Both values are exact as
        // floats, so the comparison is reliable.
        width = width == 60.0f ? 61.0f : 60.0f;
        cell->SetWidth(width);
        manager->LayoutForms(kScreenWidth, kScreenHeight);
    }
    const auto changed = Clock::now() - start;
    // Settles what the last width change left behind, so that the passes timed next start from a
    // clean tree.
    for (int i = 0; i < 3; ++i) manager->LayoutForms(kScreenWidth, kScreenHeight);
    constexpr int kCleanPasses = 2000;
    const auto cleanStart = Clock::now();
    // A fixed number of passes, independent of the iteration count the library chose, hence the
    // separate divisor.
    for (int i = 0; i < kCleanPasses; ++i) manager->LayoutForms(kScreenWidth, kScreenHeight);
    const auto clean = Clock::now() - cleanStart;
    const double changedUs =
        std::chrono::duration<double, std::micro>(changed).count() / static_cast<double>(state.iterations());
    const double cleanUs = std::chrono::duration<double, std::micro>(clean).count() / kCleanPasses;
    state.counters["changed_us"] = changedUs;
    state.counters["clean_us"] = cleanUs;
    // Shows what a single change costs relative to an idle pass: 30 us against 10 us gives 3.0.
    state.counters["changed_to_clean"] = cleanUs > 0.0 ? changedUs / cleanUs : 0.0;
}
BENCHMARK(BM_LayoutPassAfterOneChange2000)->Unit(benchmark::kMicrosecond);

// The demo layout's "form_widgets" from the packed bundle beside a form of as
// many plain elements, on the recording device.
class WidgetBench {
public:
    std::filesystem::path plainPath;
    std::unique_ptr<knRecordingGraphics> device = std::make_unique<knRecordingGraphics>();
    int elements = 0;
    // Stays false when the constructor returns early; a benchmark must check it before using the
    // fixture.
    bool ok = false;

    // Counts the element itself and, by recursion, all its descendants, so a leaf gives 1.
    static int CountTree(const CElement& element) {
        int n = 1;
        for (const auto& child : element.GetChildren()) n += CountTree(*child);
        return n;
    }

    WidgetBench() {
        kn::SetLogLevel(kn::LogLevel::Error);
        const std::filesystem::path res = CPackedBundle::GetRoot();
        if (!std::filesystem::exists(res / "layout" / "layout.xml")) return;
        CPackedBundle::Use(res.string());
        // The device is installed and has its shaders before the fonts and the manager are
        // initialised.
        knGraphics::SetInstance(device.get());
        device->SetLogging(false);
        device->Init(static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight), 0,
                     static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight));
        device->CreateDefaultShaders();
        knFontManager::GetInstance().LoadFontResource("font_resource.xml", "en");
        CGuiManager::DestroyInstance();
        CGuiManager* manager = CGuiManager::GetInstance();
        manager->Init(static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight), {}, {"layout.xml"},
                      nullptr, "en", CGuiCreatorBase::GetInstance(), 1.0f);
        CElement* form = manager->CreateLayout("form_widgets");
        if (form == nullptr) return;
        // The sheets the form's images wait for, loaded once for every later build.
        for (int i = 0; i < 8 && !form->IsReady(); ++i) {
            // At most eight turns of both update steps, ending as soon as the form is ready, so a
            // missing image cannot hang the setup.
            ResourceSystemMT::GetInstance()->UpdateMT(0.0f);
            ResourceSystemMT::GetInstance()->Update(0.0f);
        }
        // Counted on the built form, so children that the widgets make for themselves are
        // included.
        elements = CountTree(*form);
        plainPath = testsupport::GameTempRoot() / "mf_bench_gui_plain.xml";
        std::string xml = "<?xml version=\"1.0\"?>\n<Layouts><Form id=\"form_plain\">";
        // Starts at 1 because the form is itself an element; both trees then have the same number
        // of elements.
        for (int i = 1; i < elements; ++i) {
            xml += "<Element width=\"40\" height=\"40\" margin=\"" + std::to_string(i * 8 % 1200) + "," +
                   std::to_string(i * 8 / 1200 * 48) + ",0,0\"/>";
        }
        std::ofstream(plainPath) << xml << "</Form></Layouts>\n";
        manager->LoadLayoutFile(plainPath.string());
        // The widget form is left in the manager: BM_FrameWidgetForm looks it up, while the other
        // users delete it first.
        ok = form->IsReady() && !manager->FindLayout("form_plain").IsNull();
    }
    ~WidgetBench() {
        // The manager and the fonts are torn down while the device is still alive; the device is a
        // member and goes only after this body.
        CGuiManager::GetInstance()->Shutdown();
        CGuiManager::DestroyInstance();
        knFontManager::GetInstance().Clear();
        knGraphics::SetInstance(nullptr);
        CPackedBundle::Use("");
        // The path is still empty if the constructor gave up before writing the plain form.
        if (!plainPath.empty()) std::filesystem::remove(plainPath);
    }

    // One frame as the kernel runs it: update, layout, late update, draw.
    void Frame() {
        CGuiManager* manager = CGuiManager::GetInstance();
        // LateUpdate follows the layout pass and so sees this frame's positions, and Render comes
        // last, inside the device's frame.
        device->BeginFrame(true);
        manager->Update(0.016f);
        manager->LayoutForms(kScreenWidth, kScreenHeight);
        manager->LateUpdate(0.016f);
        manager->Render();
        device->EndFrame();
    }
};

using Clock = std::chrono::steady_clock;

// Takes the summed times of all iterations, reports the mean of each side in microseconds and the
// ratio of the sums under the given name. Sums of 600 us and 400 us give 1.50; a plain time of
// zero gives 0 in place of a division by zero.
void ReportRatio(benchmark::State& state, const char* name, Clock::duration widgets, Clock::duration plain,
                 int elements) {
    const double ratio =
        plain.count() > 0 ? static_cast<double>(widgets.count()) / static_cast<double>(plain.count()) : 0.0;
    const double iterations = static_cast<double>(state.iterations());
    state.counters["widgets_us"] =
        std::chrono::duration<double, std::micro>(widgets).count() / (iterations > 0 ? iterations : 1);
    state.counters["plain_us"] =
        std::chrono::duration<double, std::micro>(plain).count() / (iterations > 0 ? iterations : 1);
    state.counters[name] = ratio;
    char label[80];
    std::snprintf(label, sizeof(label), "%d elements, widgets/plain=%.2f", elements, ratio);
    state.SetLabel(label);
}

// Both forms built in turn within one run, so the ratio compares like with like.
void BM_BuildWidgetForm(benchmark::State& state) {
    WidgetBench bench;
    if (!bench.ok) {
        state.SkipWithError("the packed bundle with the demo layout is missing");
        return;
    }
    CGuiManager* manager = CGuiManager::GetInstance();
    // Removes the form built by the fixture, so the first timed build starts from an empty manager
    // like the later ones.
    manager->DeleteAllChildren(true);
    Clock::duration widgets{}, plain{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(manager->CreateLayout("form_widgets"));
        // One reading ends the widget build and starts the plain one, so no time is lost between
        // them.
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(manager->CreateLayout("form_plain"));
        const auto end = Clock::now();
        widgets += middle - start;
        plain += end - middle;
        state.PauseTiming();
        manager->DeleteAllChildren(true);
        state.ResumeTiming();
    }
    ReportRatio(state, "build_ratio", widgets, plain, bench.elements);
}
BENCHMARK(BM_BuildWidgetForm)->Unit(benchmark::kMicrosecond);

// One layout-and-draw frame of each form alone, in turn.
void BM_FrameWidgetForm(benchmark::State& state) {
    WidgetBench bench;
    if (!bench.ok) {
        state.SkipWithError("the packed bundle with the demo layout is missing");
        return;
    }
    CGuiManager* manager = CGuiManager::GetInstance();
    // Already built by the fixture, so only the plain form has to be created here.
    CElement* widgetsForm = manager->FindElement("form_widgets");
    CElement* plainForm = manager->CreateLayout("form_plain");
    // Lets both forms settle while visible, so that their first layout is not timed.
    for (int i = 0; i < 3; ++i) bench.Frame();
    Clock::duration widgets{}, plain{};
    for (auto _ : state) {
        // Only one form is visible in each timed frame. The switches fall outside the two clocked
        // spans, but the layout work they cause falls inside.
        plainForm->SetVisible(false);
        widgetsForm->SetVisible(true);
        const auto start = Clock::now();
        bench.Frame();
        const auto middle = Clock::now();
        widgetsForm->SetVisible(false);
        plainForm->SetVisible(true);
        const auto again = Clock::now();
        bench.Frame();
        const auto end = Clock::now();
        widgets += middle - start;
        plain += end - again;
    }
    ReportRatio(state, "frame_ratio", widgets, plain, bench.elements);
}
BENCHMARK(BM_FrameWidgetForm)->Unit(benchmark::kMicrosecond);

// A vertical viewer over a repeater of 2,000 rows, laid out until clean.
const char* kFlingLayout = R"(<Form id="form_fling">
  <ScrollViewer id="sv" scrollmode="vertical" width="300" height="600">
    <Repeater id="rows" itemwidth="300" itemheight="40" width="300" itemcount="2000">
      <Element width="280" height="36"><Element width="100" height="20" margin="8,8,0,0"/></Element>
    </Repeater>
  </ScrollViewer>
</Form>)";

// One fling frame of the viewer (the content moved by its offset, no new
// layout) beside one frame that moves the same content by SetPosition.
void BM_FlingFrame2000Rows(benchmark::State& state) {
    GuiBench bench(kFlingLayout);
    CGuiManager* manager = CGuiManager::GetInstance();
    manager->CreateLayout("form_fling");
    // The cast is unchecked and relies on "sv" being the ScrollViewer in kFlingLayout.
    auto* viewer = static_cast<CScrollViewer*>(manager->FindElement("sv"));
    CElement* rows = manager->FindElement("rows");
    for (int i = 0; i < 3; ++i) manager->LayoutForms(kScreenWidth, kScreenHeight);
    // The 2,000 rows of 40 make 80,000 units, so this brings the content to about the middle, far
    // from either end.
    viewer->ScrollBy({0.0f, 40000.0f}, true);
    manager->LayoutForms(kScreenWidth, kScreenHeight);
    CScrollInertia* inertia = viewer->GetInertia();
    Clock::duration fling{}, moved{};
    float direction = 1.0f;
    for (auto _ : state) {
        // Turning round each frame keeps the content near the middle however many iterations are
        // run.
        direction = -direction;
        // Set again each round, because the glide was stopped in the previous one.
        inertia->speed = 3000.0f;
        inertia->dirX = 0.0f;
        inertia->dirY = direction;
        const auto start = Clock::now();
        manager->Update(0.016f);
        manager->LayoutForms(kScreenWidth, kScreenHeight);
        const auto middle = Clock::now();
        // Ends the glide so that the second half is moved by SetPosition alone. The position is
        // read before the clock restarts.
        inertia->Stop();
        const knVec2 at = rows->GetPosition();
        const auto again = Clock::now();
        rows->SetPosition(at.x, at.y + direction);
        manager->Update(0.016f);
        manager->LayoutForms(kScreenWidth, kScreenHeight);
        const auto end = Clock::now();
        fling += middle - start;
        moved += end - again;
    }
    const double iterations = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["fling_us"] = std::chrono::duration<double, std::micro>(fling).count() / iterations;
    state.counters["set_position_us"] = std::chrono::duration<double, std::micro>(moved).count() / iterations;
    // Below 1, a fling frame is cheaper than a frame that moves the content by SetPosition.
    state.counters["fling_ratio"] =
        moved.count() > 0 ? static_cast<double>(fling.count()) / static_cast<double>(moved.count()) : 0.0;
}
BENCHMARK(BM_FlingFrame2000Rows)->Unit(benchmark::kMicrosecond);

// A vertical viewer of 600 units over 2,000 rows of 40, each a framed image
// and a caption, as a screen's long list holds them.
const char* kLongListLayout = R"(<?xml version="1.0"?>
<Layouts><Form id="form_long_list">
  <ScrollViewer id="sv" scrollmode="vertical" width="400" height="600" margin="100,60,0,0">
    <Repeater id="rows" itemwidth="400" itemheight="40" width="400" itemcount="2000">
      <Image id="bg" image="border_1.png" drawmode="stretch" width="396" height="36"/>
      <Image id="icon" image="ui_pnl_tips_1.png" drawmode="stretch" width="32" height="32" margin="4,2,0,0"/>
      <Label id="caption" string="Widgets" font="font_text_5o" width="300" height="36" margin="48,0,0,0"/>
    </Repeater>
  </ScrollViewer>
</Form></Layouts>
)";

// One whole frame of the long list while it glides (goal: at most 1 ms): the
// update that moves its content, the layout pass, the late update and the
// draw, as the kernel runs them, on the recording device.
void BM_ScrollFrame2000Rows(benchmark::State& state) {
    WidgetBench bench;
    if (!bench.ok) {
        state.SkipWithError("the packed bundle with the demo layout is missing");
        return;
    }
    const std::filesystem::path path = testsupport::GameTempRoot() / "mf_bench_gui_long_list.xml";
    std::ofstream(path) << kLongListLayout;
    CGuiManager* manager = CGuiManager::GetInstance();
    // Clears the fixture's widget form, so the frames contain the long list only.
    manager->DeleteAllChildren(true);
    // Adds this file to the layouts already loaded, so fonts, images and device from the fixture
    // stay in use.
    manager->LoadLayoutFile(path.string());
    CElement* form = manager->CreateLayout("form_long_list");
    // The viewer is searched for only if the form was built; null in either case leads to the skip
    // below.
    auto* viewer = form != nullptr ? static_cast<CScrollViewer*>(manager->FindElement("sv")) : nullptr;
    if (viewer == nullptr) {
        std::filesystem::remove(path);
        state.SkipWithError("the long list was not built");
        return;
    }
    // Waits for the images, up to eight turns, so that loading does not fall into the measured
    // frames.
    for (int i = 0; i < 8 && !form->IsReady(); ++i) {
        ResourceSystemMT::GetInstance()->UpdateMT(0.0f);
        ResourceSystemMT::GetInstance()->Update(0.0f);
    }
    for (int i = 0; i < 3; ++i) bench.Frame();
    // Goes to about the middle of the 80,000 units, which leaves room to glide both ways.
    viewer->ScrollBy({0.0f, 40000.0f}, true);
    bench.Frame();
    CScrollInertia* inertia = viewer->GetInertia();
    // Flipped at frames 200, 400 and so on, so the list swings about its starting point and each
    // stretch brings new rows into view.
    float direction = 1.0f;
    int frames = 0;
    Clock::duration spent{};
    for (auto _ : state) {
        // A glide of a few rows a frame, turned round before it nears an end.
        if (++frames % 200 == 0) direction = -direction;
        // Restored before each frame, so a glide that slows down does not make later frames
        // cheaper than the first ones.
        inertia->speed = 3000.0f;
        inertia->dirX = 0.0f;
        inertia->dirY = direction;
        const auto start = Clock::now();
        bench.Frame();
        spent += Clock::now() - start;
    }
    const double iterations = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
    // Taken from the local clock, which covers Frame alone and not the setting of the inertia.
    state.counters["frame_us"] = std::chrono::duration<double, std::micro>(spent).count() / iterations;
    manager->DeleteAllChildren(true);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ScrollFrame2000Rows)->Unit(benchmark::kMicrosecond);

// The demo list: a viewer over twenty rows, each built from a template through a placeholder.
void BM_BuildTwentyRowList(benchmark::State& state) {
    GuiBench bench(R"(<Form id="form_list">
  <ScrollViewer id="sv" scrollmode="vertical" scrollbars="true" autohide="true" width="200" height="200">
    <Repeater id="rows" itemwidth="200" itemheight="40" width="200" itemcount="20">
      <PlaceHolder id="row" templateid="tpl_row" width="200" height="40"><Element id="caption" width="150"/></PlaceHolder>
    </Repeater>
  </ScrollViewer>
</Form>
<Template id="tpl_row">
  <Group id="bg" width="196" height="36" margin="2,2,0,0"/>
  <Element id="caption" width="180" height="36" margin="12,2,0,0"/>
</Template>)");
    CGuiManager* manager = CGuiManager::GetInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager->CreateLayout("form_list"));
        // As with the large form, the list is removed outside the timed part, so each build starts
        // with no other form present.
        state.PauseTiming();
        manager->DeleteAllChildren(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildTwentyRowList)->Unit(benchmark::kMicrosecond);

}  // namespace
