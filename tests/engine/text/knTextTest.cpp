/*
 * Lays out and draws knText with small fonts made on the spot, then checks the glyphs, the
 * measured sizes and the quads that reach the test device. The fixture writes the font files and
 * loads their descriptions, so a width can be worked out by hand from the 10-unit advance. Layout
 * tests read the glyph list back as a string of codes, while drawing tests read position, size and
 * colour from the flushed vertices. A test picks its font before its text, because a change of
 * font empties the layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/TextTestSupport.h"
#include "font/knFont.h"
#include "font/knFontManager.h"
#include "text/knText.h"

namespace {

// Every character of the test font is 8 x 16 on its sheet and advances 10;
// lines are 20 high.
const std::u16string kGridChars =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 []#!.,一二三四五六七（。，";
// Packed colours hold alpha in the top byte and red in the lowest, the reverse of the RRGGBB order
// in the markup. So [#ff0000# gives 0xFF0000FF, and [#0000ff# gives 0xFFFF0000.
constexpr uint32_t kRed = 0xFF0000FFu;

class knTextTest : public texttest::TextTest {
protected:
    // The base class is set up first, and the font files are written before LoadFonts, so that
    // they exist by the time a description names them.
    void SetUp() override {
        texttest::TextTest::SetUp();
        WriteGridFont("grid", kGridChars);
        texttest::WritePng(m_dir / "icons.png", 32, 32);
        Write("icons.xml", R"(<IconFont><Texture name="icons.png"/><Images>
            <Image name="star.png" w="15" h="16"/></Images></IconFont>)");
        // "grid" has no spacing, so its widths are plain multiples of 10. "spaced" shares its
        // sheet through file= but adds 2 between characters, 5 between lines, an offset of 4 down
        // and the icon font. The star is 15 wide, so an icon cannot be mistaken for a character
        // when positions are compared.
        LoadFonts(R"(<Font name="grid" defaultcolor="255,255,255,255" shadowcolor="0,0,0,200"
                           shadowoffset="2,3"/>
                     <Font name="spaced" file="grid" defaultspace="2,5" offsety="4" icon="icons"/>
                     <Font name="icons" ext="xml"/>)");
    }

    // The laid-out text as character codes: '\n' for breaks, '@' for icons,
    // '?' where the font had no glyph.
    static std::u16string Codes(const knText& text) {
        std::u16string codes;
        for (const knGlyph* glyph : text.GetGlyphs()) {
            // The null check has to come first, since the other two branches read through the
            // pointer. An icon is recognised by its marker code, which is swapped for '@' to keep
            // the expected strings readable.
            codes.push_back(glyph == nullptr                ? u'?'
                            : glyph->code == knGlyph::kIcon ? u'@'
                                                            : static_cast<char16_t>(glyph->code));
        }
        return codes;
    }

    // The quads drawn since the last call: top-left corner and colour.
    struct SQuad {
        float x, y, w, h;
        uint32_t colour;
    };
    std::vector<SQuad> DrawnQuads() {
        // Quads wait in a batch until a flush, so without this call the latest draw would not show
        // up in the log.
        m_device->Flush();
        std::vector<SQuad> quads;
        for (const auto& flush : m_device->GetFlushes()) {
            // Corners q1 q0 q2, q0 q3 q2: the second vertex is the top left.
            for (std::size_t i = 0; i + 6 <= flush.vertices.size(); i += 6) {
                // Six vertices make one quad. Vertex 1 is q0, the top left, and vertex 2 is q2,
                // the corner opposite, so their difference gives the drawn width and height with
                // any scale included.
                const knVertex& topLeft = flush.vertices[i + 1];
                const knVertex& bottomRight = flush.vertices[i + 2];
                quads.push_back({topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y,
                                 topLeft.colour});
            }
        }
        // Clearing the log makes the next call return only what was drawn after this one. Tests
        // that draw several times rely on it when they count quads from 0.
        m_device->ClearLog();
        return quads;
    }
};

// Ranges are half open and count glyphs, not bytes of the markup. In "x[#0000ff#a[br]b]c" the
// first ']' closes the span, so the inner tag is not a break: a, [, b and r take indexes 1 to 4
// and the range is {1, 5}. An unclosed span runs to the end of the text, and a tag with a bad
// colour stays as plain text. A break at the very end adds no line, while an empty text still
// counts as one.
TEST_F(knTextTest, LayoutOfTheMarkup) {
    struct SCase {
        const char* text;
        std::u16string codes;
        int lines;
        std::vector<knText::SColourRange> ranges;
    };
    const SCase cases[] = {
        {"A[br]B", u"A\nB", 2, {}},
        {"a[BR]b\nc[bR]", u"a\nb\nc\n", 3, {}},
        {"[#ff0000#red] rest", u"red rest", 1, {{0, 3, kRed}}},
        {"[#00ff00#ok", u"ok", 1, {{0, 2, 0xFF00FF00u}}},
        {"x[#0000ff#a[br]b]c", u"xa[brb]c", 1, {{1, 5, 0xFFFF0000u}}},
        {"[#ff00#red]", u"[#ff00#red]", 1, {}},
        {"[#gg0000#x]", u"[#gg0000#x]", 1, {}},
        {"[b]r[#]", u"[b]r[#]", 1, {}},
        {"x[ICON#star]y", u"xy", 1, {}},  // this font has no icon font
        {"A~B", u"A?B", 1, {}},
        {"", u"", 1, {}},
    };
    // The same object serves every case, so each SetText must also throw away the ranges and lines
    // of the text before it.
    knText text;
    text.SetFont("grid");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        text.SetText(c.text);
        EXPECT_EQ(Codes(text), c.codes);
        EXPECT_EQ(text.GetLineCount(), c.lines);
        // The sizes must match before the loop below indexes both lists, hence an ASSERT here.
        ASSERT_EQ(text.GetColourRanges().size(), c.ranges.size());
        for (std::size_t i = 0; i < c.ranges.size(); ++i) {
            EXPECT_EQ(text.GetColourRanges()[i].first, c.ranges[i].first);
            EXPECT_EQ(text.GetColourRanges()[i].end, c.ranges[i].end);
            EXPECT_EQ(text.GetColourRanges()[i].colour, c.ranges[i].colour);
        }
    }
    // Each glyph is the font's own record.
    text.SetText("A[br]B");
    EXPECT_EQ(text.GetGlyphs()[0], text.GetFont()->FindGlyph(u'A'));
    EXPECT_EQ(text.GetHeight(), 40.0f);
}

// The first argument of GetLineWidth is the index of a glyph, not of a line: in "AB\nCDE~" the C
// is glyph 3. Spacing counts only between characters, so AB is 10 + 2 + 10 = 22 and CDE is 3 * 10
// + 2 * 2 = 34. With true the result is the widest line, here 34. An index outside the text gives
// 0.
TEST_F(knTextTest, MeasuresLinesWithSpacing) {
    knText text;
    text.SetFont("spaced");  // 2 between characters, 5 between lines
    text.SetText("AB[br]CDE~");
    EXPECT_EQ(text.GetLineCount(), 2);
    EXPECT_EQ(text.GetLineWidth(0, false), 22.0f);
    EXPECT_EQ(text.GetLineWidth(0, true), 34.0f);
    EXPECT_EQ(text.GetLineWidth(3, false), 34.0f);  // the missing '~' takes no room
    EXPECT_EQ(text.GetLineWidth(9, false), 0.0f);
    EXPECT_EQ(text.GetLineWidth(-1, true), 0.0f);
    EXPECT_EQ(text.GetHeight(), 2 * 20.0f + 5.0f);
    EXPECT_EQ(text.GetLineHeight(), 20);
}

TEST_F(knTextTest, SetFontTakesTheDescriptionsLook) {
    knText text;
    text.SetFont("spaced");
    EXPECT_EQ(text.GetCharSpacing(), 2.0f);
    EXPECT_EQ(text.GetLineSpacing(), 5.0f);
    EXPECT_EQ(text.GetOffsetY(), 4.0f);
    EXPECT_NE(text.GetIconFont(), nullptr);
    text.SetText("AB");
    text.SetFont("grid");
    // The old glyphs are records of the font just left, so the layout is emptied and the line
    // count falls to 0, unlike the 1 of an empty text.
    EXPECT_TRUE(text.GetGlyphs().empty());
    EXPECT_EQ(text.GetLineCount(), 0);
    EXPECT_EQ(text.GetShadowColor(), knPackColour(0, 0, 0, 200));
    EXPECT_EQ(text.GetShadowOffsetX(), 2.0f);
    EXPECT_EQ(text.GetColor(), kColourWhite);
    // No such font: the plain defaults, and nothing is laid out or drawn.
    text.SetFont("none");
    EXPECT_EQ(text.GetFont(), nullptr);
    EXPECT_EQ(text.GetColor(), kColourWhite);
    // This is black with alpha 200, the same colour "grid" asked for, so the offsets below are
    // what show that the shadow settings went back to their defaults.
    EXPECT_EQ(text.GetShadowColor(), 0xC8000000u);
    EXPECT_EQ(text.GetShadowOffsetX(), 0.0f);
    EXPECT_EQ(text.GetShadowOffsetY(), 1.0f);
    text.SetText("AB");
    EXPECT_TRUE(text.GetGlyphs().empty());
    EXPECT_EQ(text.GetHeight(), 0.0f);
    EXPECT_EQ(text.GetLineHeight(), 0);
    text.DrawText(0, 0, 0);
    EXPECT_TRUE(DrawnQuads().empty());
}

// A line may fill its width exactly: at 40 "abcd" still fits, and at 50 the space fits too but
// turns into the break because 'e' would reach 60. With two spaces at 55, the first stays and the
// second becomes the break. The line rules pull a character down: '。' would start the second line,
// so '四' goes with it. Spaces at the start of a line after a written break are dropped.
TEST_F(knTextTest, WrapsAtSpacesAndByTheLineRules) {
    struct SCase {
        const char* text;
        float width;
        std::u16string codes;
    };
    const SCase cases[] = {
        {"abcd efgh", 50, u"abcd\nefgh"},  // the space becomes the break
        {"abcd efgh", 40, u"abcd\nefgh"},
        {"abcd  efgh ij", 55, u"abcd \nefgh\nij"},  // a space that fitted stays
        {"一二三四五", 40, u"一二三四\n五"},
        {"一二三四。", 40, u"一二三\n四。"},  // '。' may not begin a line
        {"一二三（四", 40, u"一二三\n（四"},  // '（' may not end one
        {"ab一二", 35, u"ab一\n二"},
        {"abcdefgh", 50, u"abcdefgh"},  // a long word runs over
        {"AB", 15, u"A"},               // one character fits, not two: the rest is dropped
        {"AB", 5, u""},
        {"ab cd[br]ef", 100, u"ab cd\nef"},
        {"abc\n   def", 100, u"abc\ndef"},
        {"[#ff0000#abcd efgh]", 50, u"abcd\nefgh"},
    };
    knText text;
    text.SetFont("grid");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        text.SetTextWrapped(c.text, c.width);
        EXPECT_EQ(Codes(text), c.codes);
    }
    // The span goes on over the break.
    text.SetTextWrapped("[#ff0000#abcd efgh]", 50);
    ASSERT_EQ(text.GetColourRanges().size(), 1u);
    EXPECT_EQ(text.GetColourRanges()[0].first, 0);
    // The break takes a place in the glyph list, so four letters, the break and four letters end
    // the range at 9.
    EXPECT_EQ(text.GetColourRanges()[0].end, 9);
    EXPECT_EQ(text.GetLineCount(), 2);
}

TEST_F(knTextTest, IconsLayOutAndWrapAsOneItem) {
    knText text;
    text.SetFont("spaced");
    // An icon name that the icon font does not know leaves nothing behind, not even the null entry
    // that a missing character gets.
    text.SetText("x[ICON#star]y[ICON#none]");
    EXPECT_EQ(Codes(text), u"x@y");
    EXPECT_EQ(text.GetGlyphs()[1], text.GetIconFont()->GetIcon("star"));
    // Four characters and their spacing take 48, the icon 15 more.
    text.SetTextWrapped("abcd[ICON#star]", 50);
    EXPECT_EQ(Codes(text), u"abcd\n@");
}

TEST_F(knTextTest, ColourSpansDrawInTheirColourWithTheTextsAlpha) {
    knText text;
    text.SetFont("grid");
    text.SetText("[#ff0000#red]xy");
    text.DrawText(0, 0, 0);
    std::vector<SQuad> quads = DrawnQuads();
    ASSERT_EQ(quads.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(quads[i].colour, i < 3 ? kRed : kColourWhite) << i;

    text.SetAlpha(0.5f);
    // Half of 255 is 127.5, which is cut to 127, or 0x7F. The text's alpha replaces the span's, so
    // red turns from 0xFF0000FF into 0x7F0000FF.
    EXPECT_EQ(text.GetColor() >> 24, 127u);
    text.DrawText(0, 0, 0);
    quads = DrawnQuads();
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_EQ(quads[0].colour, 0x7F0000FFu);
    EXPECT_EQ(quads[4].colour, 0x7FFFFFFFu);

    // A range switched off, or one whose colour and alpha are all zero, draws in the text colour.
    text.SetUseColourRanges(false);
    text.DrawText(0, 0, 0);
    EXPECT_EQ(DrawnQuads()[0].colour, 0x7FFFFFFFu);
    text.SetUseColourRanges(true);
    text.SetText("[#000000#a]");
    // The span's black with the text's alpha of 0 makes 0x00000000, which counts as no colour at
    // all. The quad therefore gets the text colour 0x00FFFFFF.
    text.SetColor(0x00FFFFFFu);
    text.DrawText(0, 0, 0);
    EXPECT_EQ(DrawnQuads()[0].colour, 0x00FFFFFFu);
}

TEST_F(knTextTest, ShadowPassComesFirstWithTheTextsAlpha) {
    knText text;
    text.SetFont("spaced");  // an icon font too
    text.SetShadow(true);
    text.SetShadowColor(knPackColour(10, 20, 30, 200));
    text.SetShadowOffset(2.0f, 3.0f);
    text.SetText("A[ICON#star]B");
    text.SetAlpha(0.5f);
    text.DrawText(0, 100, 50);
    const std::vector<SQuad> quads = DrawnQuads();
    // Shadow: A and B only; then A, the icon and B.
    ASSERT_EQ(quads.size(), 5u);
    // The shadow's own alpha is scaled by the text's in whole numbers: 200 * 127 / 255 = 99.
    const uint32_t shadow = knPackColour(10, 20, 30, 200 * 127 / 255);
    EXPECT_EQ(quads[0].colour, shadow);
    EXPECT_EQ(quads[1].colour, shadow);
    EXPECT_EQ(quads[0].x, quads[2].x + 2.0f);
    EXPECT_EQ(quads[0].y, quads[2].y + 3.0f);
    EXPECT_EQ(quads[2].colour, 0x7FFFFFFFu);
    EXPECT_EQ(quads[3].colour, 0x7FFFFFFFu);  // the icon: white
    // Quad 2 is the first of the text pass. A starts at 100, the icon at 100 + 10 + 2 = 112 and B
    // at 112 + 15 + 2 = 129.
    EXPECT_EQ(quads[2].x, 100.0f);
    EXPECT_EQ(quads[2].y, 54.0f);            // offsety 4
    EXPECT_EQ(quads[3].x, 112.0f);           // A's advance and spacing
    EXPECT_EQ(quads[4].x, 112.0f + 15 + 2);  // the icon's
}

// The flags say which side of the text sits on the given point. Aligned right at 100, AB starts at
// 100 - 20 = 80 and CDE at 100 - 30 = 70. Vertically the whole block of 40 moves: bottom gives 50
// - 40 = 10, middle 50 - 20 = 30. The break draws no quad, so quad 2 is the C.
TEST_F(knTextTest, AlignsEveryLineOnItsOwn) {
    struct SCase {
        int flags;
        float firstX, secondX, topY;
    };
    // "AB" is 20 wide, "CDE" 30; two lines of 20 make 40.
    const SCase cases[] = {
        {0, 100, 100, 50},
        {knText::kAlignRight, 80, 70, 50},
        {knText::kAlignCentre, 90, 85, 50},
        {knText::kAlignBottom, 100, 100, 10},
        {knText::kAlignMiddle | knText::kAlignRight, 80, 70, 30},
    };
    knText text;
    text.SetFont("grid");
    text.SetText("AB[br]CDE");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.flags);
        text.DrawText(c.flags, 100, 50);
        const std::vector<SQuad> quads = DrawnQuads();
        ASSERT_EQ(quads.size(), 5u);
        EXPECT_EQ(quads[0].x, c.firstX);
        EXPECT_EQ(quads[0].y, c.topY);
        EXPECT_EQ(quads[2].x, c.secondX);
        EXPECT_EQ(quads[2].y, c.topY + 20);
    }
}

TEST_F(knTextTest, DrawsSnapScaleAndTransform) {
    knText text;
    text.SetFont("grid");
    text.SetText("AB[br]C");

    text.DrawText(0, 10.4f, 5.6f);  // snapped to whole units
    std::vector<SQuad> quads = DrawnQuads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].x, 10.0f);
    EXPECT_EQ(quads[0].y, 6.0f);

    text.DrawTextScaled(knText::kAlignRight, 100, 0, 2.0f);
    quads = DrawnQuads();
    ASSERT_EQ(quads.size(), 3u);
    // The width is scaled before it is aligned: AB takes 20 * 2 = 40 and starts at 60, C takes 20
    // and starts at 80. The line step doubles to 40 as well.
    EXPECT_EQ(quads[0].x, 60.0f);
    EXPECT_FLOAT_EQ(quads[0].w, quads[1].x - quads[0].x - 4.0f);  // 8 drawn of 10 advanced, doubled
    EXPECT_EQ(quads[1].x, 80.0f);
    EXPECT_EQ(quads[2].x, 80.0f);
    EXPECT_EQ(quads[2].y, 40.0f);

    text.DrawTextScaledByUI(0, 0.25f, 0.25f, 1.5f);  // not snapped when scaled
    quads = DrawnQuads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].x, 0.25f);
    EXPECT_EQ(quads[1].x, 15.25f);

    knMtx32 matrix;
    matrix.tx = 100.0f;
    matrix.ty = 50.0f;
    matrix.a = matrix.d = 2.0f;
    text.DrawTextWithMtxByUI(0.25f, 0.0f, matrix, 0);
    quads = DrawnQuads();
    ASSERT_EQ(quads.size(), 3u);
    // The matrix scales first and then moves: 0.25 * 2 + 100 = 100.5, and B follows 10 * 2 further
    // on. The second line lies at 20 * 2 + 50 = 90.
    EXPECT_EQ(quads[0].x, 100.5f);
    EXPECT_EQ(quads[1].x, 120.5f);
    EXPECT_EQ(quads[2].y, 90.0f);
    EXPECT_EQ(quads[0].w, 16.0f);
}

}  // namespace
