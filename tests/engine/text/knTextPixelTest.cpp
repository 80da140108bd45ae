/*
 * Draws text through the real GL device on a headless EGL context, reads the frame back and judges
 * it by counting pixels. The base fixture loads the shader programs from the game's content and
 * then points the bundle root at a temporary directory, where each test puts its own font table
 * and faces. The content fixture builds on that and moves the root again, to the packed build
 * output, so the shipped fonts and string tables are drawn. The bundle root, the graphics instance
 * and the font manager are process-wide, so TearDown has to undo them after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "engine/text/TextTestSupport.h"
#include "file/knFileUtilsLinux.h"
#include "font/knFont.h"
#include "font/knFontFreeType.h"
#include "font/knFontManager.h"
#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "graphics/knGlobalUniforms.h"
#include "support/SkipOrFail.h"
#include "text/knStringTable.h"
#include "text/knText.h"
#include "util/StringUtils.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 96;

struct SBox {
    int left, top, right, bottom;  // right and bottom excluded
};

// Text drawn on the surfaceless EGL context and read back.
class knTextPixelTest : public ::testing::Test {
protected:
    knEglContext m_context;
    // Declared after the context so that, even without TearDown, the device would be destroyed
    // first, while the context still exists.
    std::unique_ptr<knGL2Graphics> m_device;
    std::filesystem::path m_dir;

    void SetUp() override {
        // A skip here leaves m_device null and m_dir empty, and TearDown still runs after it,
        // hence its two guards.
        if (!m_context.CreateHeadless(kWidth, kHeight)) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_context.GetError());
        }
        char pattern[] = "/tmp/mf_text_pixels_XXXXXX";
        // mkdtemp replaces the X characters in the array itself, so the pattern must be a writable
        // buffer and holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_device = std::make_unique<knGL2Graphics>();
        m_device->SetScreenFramebuffer(m_context.GetFramebuffer());
        // The instance is a plain pointer into m_device, which keeps ownership; TearDown sets it
        // back to null before the device is freed.
        knGraphics::SetInstance(m_device.get());
        // The shader sources of the game.
        knFileUtilsLinux::SetBundleRoot(testsupport::SourceDir() + "/content");
        m_device->Init(kWidth, kHeight, 0, kWidth, kHeight);
        // The label programs load when first asked for: from there too.
        for (const knGraphics::DefaultProgram program : {knGraphics::kLabelNormal, knGraphics::kLabelOutline})
            ASSERT_NE(m_device->GetDefaultProgramId(program), 0);
        // From here on files are found in the test's own directory. Moving this above the program
        // loads would make them look for shader sources where there are none.
        knFileUtilsLinux::SetBundleRoot(m_dir.string());
    }

    void TearDown() override {
        if (m_device) {
            // Fonts are cleared while the device and the context are still alive, then shaders,
            // then the device itself. The manager is a singleton, so fonts left in it would also
            // carry over into the next test.
            knFontManager::GetInstance().Clear();
            m_device->DestroyShaders();
            m_device->Shutdown();
            knGraphics::SetInstance(nullptr);
            m_device.reset();
        }
        knSetGlobalUniformCallback(nullptr);
        m_context.Destroy();
        knFileUtilsLinux::SetBundleRoot("");
        std::error_code ignored;
        // The overload with an error code doesn't throw, so a failed clean-up can't turn into a
        // test failure.
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
    }

    // The font table names bundle files only: a face of the system, copied
    // into the bundle; answers its name there.
    std::string SystemFace(const std::string& stem) {
        const std::string file = stem + ".ttf";
        // copy_file reports an error if the target exists, so a face that is asked for twice is
        // copied only once.
        if (!std::filesystem::exists(m_dir / file))
            std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/" + file, m_dir / file);
        return stem;
    }

    void LoadFonts(const std::string& descriptions) {
        texttest::WriteFile(m_dir / "font_resource.xml",
                            "<FontResource><PHONE><SD>" + descriptions + "</SD></PHONE></FontResource>");
        // A failed ASSERT returns from this helper alone and not from the test that called it.
        ASSERT_TRUE(knFontManager::GetInstance().LoadFontResource("font_resource.xml", "en"));
    }

    // The lit pixels (any channel above 64) inside and outside the box.
    void CountInk(const SBox& box, int& inside, int& outside) {
        std::vector<uint8_t> pixels;
        // The counters are reset only after the read succeeds; callers start them at values of
        // their own.
        ASSERT_TRUE(m_context.ReadPixels(0, 0, kWidth, kHeight, pixels));
        inside = outside = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Four bytes a pixel, row after row: the pixel at x 5, y 2 starts at byte (2 * 320
                // + 5) * 4 = 2580. Row 0 is taken as the top, to match the text coordinates.
                const uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
                if (p[0] <= 64 && p[1] <= 64 && p[2] <= 64) continue;
                const bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                ++(in ? inside : outside);
            }
        }
    }

    void Draw(knText& text, float x, float y) {
        m_device->BeginFrame(true);
        text.DrawText(0, x, y);
        m_device->EndFrame();
    }

    // The text's box, widened by a pixel for antialiasing.
    static SBox BoxOf(const knText& text, float x, float y) {
        // The right and bottom edges add 2 because the cast drops the fraction and the edge itself
        // is excluded. With x 20 and a width of 170.5 the box ends at 190 + 2 = 192, so column 191
        // is the last one inside.
        return {static_cast<int>(x) - 1, static_cast<int>(y) - 1,
                static_cast<int>(x + text.GetLineWidth(0, true)) + 2,
                static_cast<int>(y + text.GetHeight()) + 2};
    }
};

TEST_F(knTextPixelTest, MarchfieldLeavesInkInItsBoxOnly) {
    LoadFonts(std::string(R"(<Font name="latin" ext="ttf" size="32" file=")") + SystemFace("DejaVuSans") +
              R"("/>)");
    knText text;
    text.SetFont("latin");
    ASSERT_NE(text.GetFont(), nullptr);
    text.SetText("Marchfield");
    ASSERT_EQ(text.GetGlyphs().size(), 10u);
    Draw(text, 20, 30);
    const SBox box = BoxOf(text, 20, 30);
    EXPECT_GT(box.right - box.left, 120);
    int inside = 0, outside = 0;
    CountInk(box, inside, outside);
    // Ten letters cover a good part of their box and nothing outside it.
    EXPECT_GT(inside, (box.right - box.left) * (box.bottom - box.top) / 10);
    EXPECT_EQ(outside, 0);

    // The 'M' is at the left end; the right quarter still has the 'd'.
    int leftInk = 0, rightInk = 0, ignored = 0;
    // The same count on a narrow strip: everything beyond these 20 columns goes into the counter
    // that is ignored.
    CountInk({box.left, box.top, box.left + 20, box.bottom}, leftInk, ignored);
    CountInk({box.right - 20, box.top, box.right, box.bottom}, rightInk, ignored);
    EXPECT_GT(leftInk, 30);
    EXPECT_GT(rightInk, 30);
}

TEST_F(knTextPixelTest, OutlineAndColourShowInTheirPixels) {
    LoadFonts(std::string(
                  R"(<Font name="title" ext="ttf" size="40" outline="2" defaultcolor="255,0,0,255" file=")") +
              SystemFace("DejaVuSans-Bold") + R"("/>)");
    knText text;
    text.SetFont("title");
    // The markup colours only the first H; the second falls back to the default colour of the font
    // entry, which is red.
    text.SetText("[#00ff00#H]H");
    Draw(text, 10, 10);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(m_context.ReadPixels(0, 0, kWidth, kHeight, pixels));
    // The first H is green, the second red.
    const float split = 10 + text.GetGlyphs()[0]->advance;
    // The split lies one advance of the first glyph to the right of the drawing position. A
    // strongly coloured pixel on the other glyph's side counts as wrong.
    int green = 0, red = 0, wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            // The wide gap between 200 and 60 leaves out blended edge pixels and the dark outline,
            // which belong to neither colour.
            if (p[0] > 200 && p[1] < 60) ++(x >= split ? red : wrong);
            if (p[1] > 200 && p[0] < 60) ++(x < split ? green : wrong);
        }
    }
    EXPECT_GT(green, 50);
    EXPECT_GT(red, 50);
    EXPECT_EQ(wrong, 0);
}

TEST_F(knTextPixelTest, OutlineDrawsADarkRimOverALightGround) {
    LoadFonts(std::string(
                  R"(<Font name="title" ext="ttf" size="40" outline="2" defaultcolor="255,0,0,255" file=")") +
              SystemFace("DejaVuSans-Bold") + R"("/>)");
    knText text;
    text.SetFont("title");
    text.SetText("HH");
    m_device->BeginFrame(true);
    // The white ground fills the whole target, so dark pixels can only come from the rim: the red
    // face of the letters keeps its first channel high. On a black ground the rim couldn't be told
    // apart.
    m_device->RenderRect(0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight), 0xffffffffu, 2);
    text.DrawText(0, 10, 10);
    m_device->EndFrame();
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(m_context.ReadPixels(0, 0, kWidth, kHeight, pixels));
    int dark = 0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        if (pixels[i] < 80 && pixels[i + 1] < 80 && pixels[i + 2] < 80) ++dark;
    }
    // The rim needs the texel size of the glyph page in the outline program.
    EXPECT_GT(dark, 50);
}

// The game's own fonts and string tables, as the build packs them.
class knTextContentPixelTest : public knTextPixelTest {
protected:
    void SetUp() override {
        knTextPixelTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to look for it
        // before going on.
        if (IsSkipped()) return;
        if (!std::filesystem::exists(testsupport::BinaryDir() + "/res/font_resource.xml")) {
            MF_SKIP_OR_FAIL("the content is not built (target mf_content)");
        }
        knFileUtilsLinux::SetBundleRoot(testsupport::BinaryDir());
    }
};

// One process a language: each lays out and draws its sample with the fonts
// the content names for it.
class knTextLanguagePixelTest : public knTextContentPixelTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(knTextLanguagePixelTest, TheLanguageLaysOutAndDraws) {
    const char* language = GetParam();
    knStringTable strings;
    ASSERT_TRUE(strings.Load((std::string("stringtable_") + language + ".ini").c_str(), true));
    // A missing key would read as its own name and be drawn all the same, so its presence is
    // checked before the text is used.
    ASSERT_TRUE(strings.HasString("text_sample"));
    ASSERT_TRUE(knFontManager::GetInstance().LoadFontResource("font_resource.xml", language));
    knText text;
    text.SetFont("font_normal");
    // HasChar is asked of the FreeType font, so the cast also demands that this font entry isn't
    // of another kind, such as an image sheet.
    auto* font = dynamic_cast<knFontFreeType*>(text.GetFont());
    ASSERT_NE(font, nullptr);
    // The names of other languages are included because each language's font has to show them as
    // well, not just its own sample.
    for (const char* key : {"text_sample", "language_name", "language_cn", "language_ko", "language_ja"}) {
        const char* value = strings.GetString(key);
        char16_t units[256];
        // The size is given in bytes, 512 for 256 units, and the loop below relies on the
        // terminating zero.
        Utf8ToUtf16(value, units, sizeof(units));
        for (const char16_t* c = units; *c != 0; ++c)
            EXPECT_TRUE(font->HasChar(*c)) << key << " U+" << std::hex << int(*c);
    }
    // Drawn at x 10 and wrapped at 320 - 20 = 300, the text keeps a margin of 10 pixels on both
    // sides.
    text.SetTextWrapped(strings.GetString("text_sample"), kWidth - 20);
    for (const knGlyph* glyph : text.GetGlyphs()) ASSERT_NE(glyph, nullptr);
    Draw(text, 10, 10);
    const SBox box = BoxOf(text, 10, 10);
    int inside = 0, outside = 0;
    // Two more pixels on each side than BoxOf allows, for glyphs that reach a little beyond their
    // advance or line.
    CountInk({box.left - 2, box.top - 2, box.right + 2, box.bottom + 2}, inside, outside);
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    text.SetFont("");
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, knTextLanguagePixelTest,
                         ::testing::Values("en", "cn", "tw", "ja", "ko"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The value becomes the suffix of the test name, which may hold only
                             // letters, digits and underscores and must be unique.
                             return std::string(info.param);
                         });

TEST_F(knTextContentPixelTest, FightNumbersDrawFromTheGeneratedSheet) {
    ASSERT_TRUE(knFontManager::GetInstance().LoadFontResource("font_resource.xml", "en"));
    knText text;
    text.SetFont("font_fight_num");
    ASSERT_NE(text.GetFont(), nullptr);
    text.SetText("-1234");
    for (const knGlyph* glyph : text.GetGlyphs()) {
        ASSERT_NE(glyph, nullptr);
        // An image on each glyph shows that the digits and the minus sign come from a picture
        // sheet.
        EXPECT_NE(glyph->image, nullptr);
    }
    EXPECT_GT(text.GetLineHeight(), 30);
    text.SetColor(knPackColour(255, 255, 0, 255));
    Draw(text, 10, 10);
    const SBox box = BoxOf(text, 10, 10);
    int inside = 0, outside = 0;
    CountInk(box, inside, outside);
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
}

}  // namespace
