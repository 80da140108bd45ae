/*
 * Checks the rasteriser that turns a string into a bitmap with a power-of-two texture around the
 * canvas. The size and placement rules are tested as plain arithmetic, without any font. The
 * fixture then copies system fonts into a temporary bundle under the names the rasteriser resolves
 * to, and its tests compare the ink found in the drawn bitmaps with the box, the alignment and the
 * line height.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/text/TextTestSupport.h"
#include "file/knFileUtilsLinux.h"
#include "font/knTextRasteriser.h"

namespace {

using Bitmap = knTextRasteriser::SBitmap;

// The ink of a bitmap: the box of pixels with coverage above 64.
struct SInk {
    // The start values are an inverted box, so the first lit pixel replaces all four. Right and
    // bottom are excluded edges: a single pixel at 5, 7 gives 5, 7, 6, 8.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool Any() const { return right >= 0; }
};

SInk InkOf(const Bitmap& bitmap) {
    SInk ink;
    // The scan covers the whole texture and not just the canvas, so ink that strays into the
    // padding widens the box and fails the checks against width and height.
    for (int y = 0; y < bitmap.textureHeight; ++y) {
        for (int x = 0; x < bitmap.textureWidth; ++x) {
            // Byte 3 of each pixel is the alpha, which holds the coverage.
            if (bitmap.pixels[(static_cast<std::size_t>(y) * bitmap.textureWidth + x) * 4 + 3] <= 64)
                continue;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    return ink;
}

// The bundled fonts in a bundle of their own.
class knTextRasteriserTest : public ::testing::Test {
protected:
    std::filesystem::path m_dir;

    void SetUp() override {
        char pattern[] = "/tmp/mf_text_raster_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        std::filesystem::create_directories(m_dir / "font");
        // The target names matter: ResolveFontFile answers paths of the form font/name.ttf,
        // relative to the bundle root set below.
        std::filesystem::copy_file(texttest::kLatinFont, m_dir / "font" / "dejavu_sans.ttf");
        std::filesystem::copy_file(texttest::kMonoFont, m_dir / "font" / "dejavu_sans_mono.ttf");
        std::filesystem::copy_file(texttest::kCjkFont, m_dir / "font" / "droid_sans_fallback.ttf");
        knFileUtilsLinux::SetBundleRoot(m_dir.string());
    }

    void TearDown() override {
        knFileUtilsLinux::SetBundleRoot("");
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    static Bitmap Draw(const char* text, const char* font, uint8_t alignment, int boxWidth, int boxHeight) {
        Bitmap bitmap;
        // EXPECT is used because the function returns a value, and a fatal assertion is allowed
        // only in void functions. The size is fixed at 20 pixels, on which the line height of 23.3
        // in the tests below depends.
        EXPECT_TRUE(knTextRasteriser::Rasterise(text, font, 20.0f, alignment, boxWidth, boxHeight, bitmap))
            << text;
        return bitmap;
    }
};

}  // namespace

TEST(knTextRasteriserSizes, CanvasAndTextureFollowTheBox) {
    struct Row {
        float textWidth, textHeight;
        int boxWidth, boxHeight;
        int width, height, textureWidth, textureHeight;
    };
    const Row rows[] = {
        {100.3f, 20.0f, 0, 0, 101, 20, 128, 32},  // unbounded: the text rounded up
        {10.0f, 10.0f, 50, 30, 50, 30, 64, 32},   // a larger box is the canvas
        {60.2f, 10.0f, 50, 0, 61, 10, 64, 16},    // a box narrower than the text is not
        {50.0f, 23.3f, 50, 20, 50, 24, 64, 32},   // equal to the rounded width: the text's
        {0.4f, 0.4f, 0, 0, 1, 1, 1, 1},           // a size of 1 stays 1
    };
    for (const Row& row : rows) {
        int width = 0;
        int height = 0;
        // Each axis is settled separately, and a box size of 0 means unbounded. A text of 50.0 by
        // 23.3 in a box of 50 by 20 keeps the width of 50, but its height becomes 24, since 23.3
        // rounded up exceeds 20.
        knTextRasteriser::CanvasSize(row.textWidth, row.textHeight, row.boxWidth, row.boxHeight, width,
                                     height);
        EXPECT_EQ(width, row.width) << row.textWidth;
        EXPECT_EQ(height, row.height) << row.textHeight;
        EXPECT_EQ(knTextRasteriser::PowerOfTwoAtLeast(width), row.textureWidth) << row.textWidth;
        EXPECT_EQ(knTextRasteriser::PowerOfTwoAtLeast(height), row.textureHeight) << row.textHeight;
    }
}

TEST(knTextRasteriserSizes, VerticalPlacementByTheUpperBits) {
    struct Row {
        uint8_t alignment;
        int boxHeight;
        float textHeight;
        float offset;
    };
    // Bits 0x20 centre and 0x10 puts the text at the bottom, which also wins when both are set;
    // the low bits don't matter here. Centring drops the fraction, (100 - 23) / 2 = 38.5 giving
    // 38, while the bottom keeps it, 100 - 23.5 = 76.5. Text taller than the box, or a box without
    // a height, starts at 0.
    const Row rows[] = {
        {0x00, 100, 23.0f, 0.0f},  {0x01, 100, 23.0f, 0.0f},  {0x20, 100, 23.0f, 38.0f},
        {0x22, 100, 24.0f, 38.0f}, {0x10, 100, 23.5f, 76.5f}, {0x30, 100, 23.5f, 76.5f},
        {0x20, 20, 23.0f, 0.0f},   {0x10, 0, 23.0f, 0.0f},
    };
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(knTextRasteriser::VerticalOffset(row.alignment, row.boxHeight, row.textHeight),
                        row.offset)
            << int(row.alignment) << " " << row.boxHeight;
    }
}

TEST_F(knTextRasteriserTest, DrawsPremultipliedWhiteInsideTheCanvas) {
    Bitmap out;
    EXPECT_FALSE(knTextRasteriser::Rasterise("", "dejavu_sans", 20.0f, 0, 0, 0, out));
    EXPECT_FALSE(knTextRasteriser::Rasterise(nullptr, "dejavu_sans", 20.0f, 0, 0, 0, out));
    // Sizes no texture can hold are refused, not allocated.
    EXPECT_FALSE(knTextRasteriser::Rasterise("Hello", "dejavu_sans", 1e30f, 0, 0, 0, out));
    EXPECT_FALSE(knTextRasteriser::Rasterise("Hello", "dejavu_sans", 20.0f, 0, 1 << 30, 20, out));
    // Here the font size and the box are ordinary; it is the single unwrapped line of 600 wide
    // letters that grows too large.
    EXPECT_FALSE(
        knTextRasteriser::Rasterise(std::string(600, 'W').c_str(), "dejavu_sans", 20.0f, 0, 0, 0, out));

    const Bitmap bitmap = Draw("Hello", "font/dejavu_sans.ttf", 0, 0, 0);
    EXPECT_GT(bitmap.width, 40);
    EXPECT_LT(bitmap.width, 70);
    EXPECT_EQ(bitmap.height, 24);  // one line of DejaVu Sans at 20 pixels, rounded up
    EXPECT_EQ(bitmap.textureWidth, knTextRasteriser::PowerOfTwoAtLeast(bitmap.width));
    EXPECT_EQ(bitmap.textureHeight, 32);
    // Fatal, because InkOf and the loop below index the pixels by the texture size.
    ASSERT_EQ(bitmap.pixels.size(), std::size_t(bitmap.textureWidth) * bitmap.textureHeight * 4);
    const SInk ink = InkOf(bitmap);
    ASSERT_TRUE(ink.Any());
    EXPECT_LE(ink.right, bitmap.width);
    EXPECT_LE(ink.bottom, bitmap.height);
    EXPECT_LE(ink.left, 3);
    EXPECT_GE(ink.right, bitmap.width - 3);
    for (std::size_t i = 0; i < bitmap.pixels.size(); i += 4) {
        const uint8_t* p = &bitmap.pixels[i];
        // Premultiplied white has the same value in all four bytes: half coverage is 128, 128,
        // 128, 128, where straight alpha would keep 255 in the colours.
        ASSERT_TRUE(p[0] == p[3] && p[1] == p[3] && p[2] == p[3]) << i / 4;
    }
}

TEST_F(knTextRasteriserTest, AlignsInsideTheBox) {
    const SInk left = InkOf(Draw("Hi", "dejavu_sans", 0x00, 200, 100));
    const SInk right = InkOf(Draw("Hi", "dejavu_sans", 0x01, 200, 100));
    const SInk centred = InkOf(Draw("Hi", "dejavu_sans", 0x22, 200, 100));
    const SInk bottom = InkOf(Draw("Hi", "dejavu_sans", 0x10, 200, 100));
    EXPECT_LE(left.left, 3);
    EXPECT_GE(right.right, 197);
    EXPECT_NEAR((centred.left + centred.right) / 2.0, 100.0, 3.0);
    EXPECT_LE(left.top, 8);
    // The tolerance is wider than across because "Hi" has no descender, so its ink sits off the
    // middle of the line that is being centred.
    EXPECT_NEAR((centred.top + centred.bottom) / 2.0, 50.0, 6.0);
    EXPECT_GE(bottom.bottom, 92);
    // Alignment may only move the ink, not change its width.
    EXPECT_EQ(right.right - right.left, left.right - left.left);
}

TEST_F(knTextRasteriserTest, WrapsAtWordsAndCutsToTheBoxHeight) {
    const Bitmap one = Draw("one two three", "dejavu_sans", 0, 0, 0);
    const Bitmap wrapped = Draw("one two three", "dejavu_sans", 0, 60, 0);
    EXPECT_GT(one.width, 100);
    EXPECT_EQ(wrapped.width, 60);
    EXPECT_EQ(wrapped.height, 70);  // three lines of 23.3 pixels
    // The ink must also stay within the narrower box, which the canvas width alone wouldn't prove.
    EXPECT_LE(InkOf(wrapped).right, 60);
    // A word longer than the box breaks inside.
    EXPECT_GT(Draw("abcdefghijklmnop", "dejavu_sans", 0, 40, 0).height, 40);
    // Lines the box height cannot hold are dropped; one line always stays.
    EXPECT_EQ(Draw("a\nb\nc", "dejavu_sans", 0, 0, 0).height, 70);
    // Two lines take 46.6 pixels and fit into 50, a third would need 69.9. The canvas then takes
    // the box height of 50, not the 47 of the text.
    EXPECT_EQ(Draw("a\nb\nc", "dejavu_sans", 0, 0, 50).height, 50);
    // Not even one line fits into 20, so the remaining line sets the height: 23.3 rounded up to
    // 24.
    EXPECT_EQ(Draw("a\nb\nc", "dejavu_sans", 0, 0, 20).height, 24);
}

TEST_F(knTextRasteriserTest, PicksTheNamedBundledFontOrTheDefault) {
    // The directory and the extension of the request are dropped and only the base name is
    // matched; a name that isn't bundled falls back to the default font.
    EXPECT_EQ(knTextRasteriser::ResolveFontFile("fonts/dejavu_sans_mono.otf"), "font/dejavu_sans_mono.ttf");
    EXPECT_EQ(knTextRasteriser::ResolveFontFile("Helvetica"), "font/dejavu_sans.ttf");
    EXPECT_EQ(knTextRasteriser::ResolveFontFile(""), "font/dejavu_sans.ttf");
    const Bitmap sans = Draw("iiii", "dejavu_sans", 0, 0, 0);
    const Bitmap mono = Draw("iiii", "dejavu_sans_mono", 0, 0, 0);
    EXPECT_NE(sans.width, mono.width);
    // Comparing the pixels, and not just the width, shows that the unknown name really drew with
    // the default font.
    EXPECT_EQ(Draw("iiii", "Helvetica", 0, 0, 0).pixels, sans.pixels);
    // Characters the font lacks come from the fallback font.
    const Bitmap han = Draw("\xE4\xB8\xAD", "dejavu_sans", 0, 0, 0);
    EXPECT_TRUE(InkOf(han).Any());
    // A Han character is about as wide as the font size of 20.
    EXPECT_GE(han.width, 18);
}
