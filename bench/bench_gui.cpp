// The GUI's hot paths: reading layout files, building forms and the
// per-frame layout pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "CElement.h"
#include "CGuiCreatorBase.h"
#include "CGuiManager.h"
#include "base/knLog.h"

namespace {

constexpr float kScreenWidth = 1334.0f;
constexpr float kScreenHeight = 750.0f;

// A form of `rows` rows of `cells` cells each, plus the form and the rows:
// rows x (cells + 1) + 1 elements.
std::string FormXml(const std::string& id, int rows, int cells) {
    std::string xml = "<Form id=\"" + id + "\">\n";
    for (int r = 0; r < rows; ++r) {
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
        path = std::filesystem::temp_directory_path() / "mf_bench_gui_layout.xml";
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<Layouts>\n" << layouts << "</Layouts>\n";
        CGuiManager::DestroyInstance();
        CGuiManager* manager = CGuiManager::GetInstance();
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
    for (int i = 0; layouts.size() < (1u << 20); ++i) layouts += FormXml("form_" + std::to_string(i), 10, 20);
    GuiBench bench(layouts);
    CGuiManager* manager = CGuiManager::GetInstance();
    for (auto _ : state) {
        manager->LoadLayouts();
        benchmark::DoNotOptimize(manager->GetLayoutCount());
    }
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
    for (int i = 0; i < 3; ++i) manager->LayoutForms(kScreenWidth, kScreenHeight);
    return form;
}

void BM_LayoutPassClean2000(benchmark::State& state) {
    GuiBench bench(FormXml("form_large", 40, 49));
    CleanForm();
    CGuiManager* manager = CGuiManager::GetInstance();
    for (auto _ : state) manager->LayoutForms(kScreenWidth, kScreenHeight);
}
BENCHMARK(BM_LayoutPassClean2000)->Unit(benchmark::kMicrosecond);

void BM_LayoutPassAfterOneChange2000(benchmark::State& state) {
    GuiBench bench(FormXml("form_large", 40, 49));
    CElement* form = CleanForm();
    CElement* cell = form->FindElement("row20")->FindElement("cell30");
    CGuiManager* manager = CGuiManager::GetInstance();
    float width = 60.0f;
    for (auto _ : state) {
        width = width == 60.0f ? 61.0f : 60.0f;
        cell->SetWidth(width);
        manager->LayoutForms(kScreenWidth, kScreenHeight);
    }
}
BENCHMARK(BM_LayoutPassAfterOneChange2000)->Unit(benchmark::kMicrosecond);

}  // namespace
