// Text: layout and wrap of a long mixed Latin and CJK text with markup, and
// the first preparation of CJK glyphs by an outline font (recording device,
// no GL).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "file/knFileUtilsLinux.h"
#include "font/knFontFreeType.h"
#include "font/knFontManager.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "text/knText.h"

namespace {

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCjkFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// A device and a bundle folder with a font table over copies of the system
// fonts (font tables name bundle files).
class CTextBench {
    std::filesystem::path m_dir;

public:
    knRecordingGraphics device;

    CTextBench() {
        char pattern[] = "/tmp/mf_bench_text_XXXXXX";
        m_dir = mkdtemp(pattern);
        knFileUtilsLinux::SetBundleRoot(m_dir.string());
        std::filesystem::copy_file(kLatinFont, m_dir / "latin.ttf");
        std::filesystem::copy_file(kCjkFont, m_dir / "cjk.ttf");
        std::ofstream(m_dir / "font_resource.xml")
            << "<FontResource><PHONE><SD><Font name=\"text\" ext=\"ttf\" size=\"22\" file=\"latin\""
            << " fallback=\"cjk.ttf\"/></SD></PHONE></FontResource>";
        device.SetLogging(false);
        knGraphics::SetInstance(&device);
        device.Init(1334, 750, 0, 1334, 750);
        device.CreateDefaultShaders();
        knFontManager::GetInstance().LoadFontResource("font_resource.xml", "en");
    }
    ~CTextBench() {
        knFontManager::GetInstance().Clear();
        knGraphics::SetInstance(nullptr);
        knFileUtilsLinux::SetBundleRoot("");
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
};

// About 1,000 characters: Latin words, CJK runs with punctuation, colour
// spans and line breaks.
std::string MixedText() {
    const std::string pieces[] = {
        "The army marches at dawn, ",           "大军将于黎明出发。",     "[#ff4040#Attack +25%] ",
        "士兵们整装待发，将军骑马走在最前面！", "Supply lines hold.[br]", "旗帜在风中飘扬，鼓声震天。",
    };
    std::string text;
    int characters = 0;
    for (int i = 0; characters < 1000; ++i) {
        const std::string& piece = pieces[i % 6];
        text += piece;
        for (const unsigned char c : piece) characters += (c & 0xC0) != 0x80;
    }
    return text;
}

void BM_LayoutAndWrapMixedText(benchmark::State& state) {
    CTextBench bench;
    const std::string text = MixedText();
    knText label;
    label.SetFont("text");
    label.SetTextWrapped(text.c_str(), 400.0f);  // the glyphs exist from here on
    for (auto _ : state) {
        label.SetTextWrapped(text.c_str(), 400.0f);
        benchmark::DoNotOptimize(label.GetLineCount());
    }
    state.counters["lines"] = label.GetLineCount();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LayoutAndWrapMixedText)->Unit(benchmark::kMicrosecond);

void BM_PrepareCjkGlyphsFirstTime(benchmark::State& state) {
    CTextBench bench;
    std::u16string text;
    for (char16_t c = 0x4E00; text.size() < 500; ++c) text.push_back(c);
    for (auto _ : state) {
        state.PauseTiming();
        auto font = std::make_unique<knFontFreeType>(0);
        font->Open("cjk.ttf", 22.0f);
        state.ResumeTiming();
        font->PrepareGlyphs(text);
        benchmark::DoNotOptimize(font->GetGlyphCount());
        state.PauseTiming();
        font.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_PrepareCjkGlyphsFirstTime)->Unit(benchmark::kMicrosecond);

}  // namespace
