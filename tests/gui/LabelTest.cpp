/*
 * Checks how a label measures, wraps, colours and aligns its text, and where that text comes from.
 * Each test builds a label from XML attributes and, where the result depends on layout, runs Frame
 * before reading sizes, fonts or flags. The box font has glyphs 10 units wide, so expected widths
 * follow from counting characters. Tests with a table of cases empty the manager after each round,
 * so that the next label starts from a fresh form.
 */
#include <string>

#include "gui/WidgetTestSupport.h"
#include "text/knText.h"
#include "widgets/CLabel.h"

namespace {

// 35 box glyphs (350 units) that break after the first 20 (200 units).
constexpr const char* kText350 = "AAAAAAAAA AAAAAAAAAA AAAAAAAAAAAAAA";
// 12 glyphs of 10 units make 120, which is below the 200-unit maximum used with it.
constexpr const char* kText120 = "AAAAAAAAAAAA";

class LabelTest : public WidgetTest {
protected:
    // A label in a 600 x 200 slot at the screen's top left.
    CLabel* BuildLabel(const std::string& attributes) {
        // The fixed 600 x 200 element gives the label a known slot, so a test can tell the label's
        // arranged size from the size of its text.
        CElement* form = Build(R"(<Form id="form" sound=""><Element width="600" height="200">
            <Label id="label" font="font_box" )" +
                               attributes + R"(/></Element></Form>)");
        EXPECT_NE(form, nullptr);
        return form != nullptr ? static_cast<CLabel*>(form->FindElement("label")) : nullptr;
    }
};

TEST_F(LabelTest, AnAdaptiveLabelWrapsAtItsMaximumOrShrinksToItsText) {
    struct SCase {
        const char* text;
        float boxWidth;
        int lines;
    };
    // The 350-unit text exceeds maxWidth, so the box stays at 200 and the text takes two lines.
    // The 120-unit text fits, so the box shrinks to 120. The centre offsets are then 100 and 60,
    // where centring in the label would give 300.
    const SCase cases[] = {{kText350, 200.0f, 2}, {kText120, 120.0f, 1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        CLabel* label = BuildLabel(std::string(R"(adaptive="true" maxWidth="200" string=")") + c.text + "\"");
        ASSERT_NE(label, nullptr);
        Frame();
        EXPECT_FLOAT_EQ(label->GetAdaptiveBox().x, c.boxWidth);
        EXPECT_EQ(label->GetTextObject()->GetLineCount(), c.lines);
        // Centred in the box, not in the 600-unit label.
        EXPECT_FLOAT_EQ(label->GetTextOffset().x, c.boxWidth / 2.0f);
        EXPECT_FLOAT_EQ(label->GetArrangedSize().x, 600.0f);
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(LabelTest, AnAdaptiveTextThatCannotWrapStopsLayingOut) {
    CLabel* label =
        BuildLabel(R"(adaptive="true" maxWidth="200" string="AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")");
    ASSERT_NE(label, nullptr);
    Frame();
    // The text has no space to break at, so it stays wider than the box whatever the layout tries.
    // The limit on passes is what ends the attempts; the box remains at the maximum and the text
    // runs past it.
    EXPECT_LE(label->GetLastAdaptivePasses(), CLabel::kMaxAdaptivePasses);
    EXPECT_FLOAT_EQ(label->GetAdaptiveBox().x, 200.0f);
    EXPECT_GT(label->GetTextWidth(true), 200.0f);
}

TEST_F(LabelTest, AMaximumWidthTurnsWrappingOn) {
    struct SCase {
        const char* attributes;
        bool breakWords;
    };
    // A maximum width turns wrapping on only together with adaptive="true", and then it even beats
    // breakwords="false". In the third case the label is not adaptive, so maxWidth has no such
    // effect.
    const SCase cases[] = {
        {R"(adaptive="true" maxWidth="200" breakwords="false")", true},
        {R"(adaptive="true" breakwords="false")", false},
        {R"(adaptive="false" maxWidth="200")", false},
        {R"(breakwords="true")", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        CLabel* label = BuildLabel(c.attributes);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->IsBreakWords(), c.breakWords);
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(LabelTest, TheSecondFontServesTextsOfMoreLinesThanAllowed) {
    CLabel* label = BuildLabel(R"(font2="font_box_big" breakwords="true" width="300" string="AAAA AAAA")");
    ASSERT_NE(label, nullptr);
    Frame();
    EXPECT_EQ(label->GetActiveFont(), "font_box");
    // Eight groups of four and seven spaces are 39 glyphs, or 390 units, which no longer fit in
    // 300. The text needs a second line and the label changes to font2. The first string, at 90
    // units, fitted on one.
    label->SetString("AAAA AAAA AAAA AAAA AAAA AAAA AAAA AAAA");
    Frame();
    EXPECT_EQ(label->GetActiveFont(), "font_box_big");
    EXPECT_GT(label->GetTextObject()->GetLineCount(), 1);
    // The choice is made anew for each text, so a short string brings the first font back.
    label->SetString("AAAA");
    Frame();
    EXPECT_EQ(label->GetActiveFont(), "font_box");
    EXPECT_EQ(label->GetTextObject()->GetLineCount(), 1);
}

TEST_F(LabelTest, ALiteralStringWinsOverAKeyAndIsNotLookedUp) {
    m_strings.SetString("greeting", "Hello");
    // This entry is a trap: if the literal string were looked up as a key, the label would show
    // "looked up". A key with no entry is shown as it is.
    m_strings.SetString("literal", "looked up");
    struct SCase {
        const char* attributes;
        const char* shown;
    };
    const SCase cases[] = {
        {R"(text="greeting")", "Hello"},
        {R"(text="greeting" string="literal")", "literal"},
        {R"(text="unknown")", "unknown"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        CLabel* label = BuildLabel(c.attributes);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), c.shown);
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(LabelTest, SettingTheCurrentStringLeavesTheLayoutClean) {
    // Directly in the form: an element of fixed size does not measure its children.
    CElement* form =
        Build(R"(<Form id="form" sound=""><Label id="label" font="font_box" string="Same"/></Form>)");
    auto* label = static_cast<CLabel*>(form->FindElement("label"));
    ASSERT_NE(label, nullptr);
    // The first layout moves the matrices, which lays the chain out once more.
    Frame();
    Frame();
    // The checks below mean something only if the label starts clean, hence the fatal assertion.
    ASSERT_FALSE(label->IsMeasureDirty());
    EXPECT_EQ(label->SetString("Same"), 0);
    EXPECT_FALSE(label->IsMeasureDirty());
    EXPECT_FALSE(form->IsMeasureDirty());
    // SetString returns 1 for a change and 0 for the same text. A change marks the form as well,
    // since its size may depend on the label.
    EXPECT_EQ(label->SetString("Other"), 1);
    EXPECT_TRUE(form->IsMeasureDirty());
}

TEST_F(LabelTest, ADisabledLabelTakesItsDisabledColourWhenItHasOne) {
    struct SCase {
        const char* attributes;
        uint32_t disabled;
    };
    // Colours are packed with red in the lowest byte: 200, 100, 50 are 0xC8, 0x64, 0x32, giving
    // 0xFF3264C8. Without a disabled colour the label keeps this one when disabled.
    const SCase cases[] = {
        {R"(color="200,100,50,255" fontcolorwhendisabled="10,20,30,255")", 0xFF1E140Au},
        {R"(color="200,100,50,255")", 0xFF3264C8u},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        CLabel* label = BuildLabel(std::string(c.attributes) + R"( string="Text")");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetTextObject()->GetColor(), 0xFF3264C8u);
        label->SetEnable(false);
        EXPECT_EQ(label->GetTextObject()->GetColor(), c.disabled);
        label->SetEnable(true);
        EXPECT_EQ(label->GetTextObject()->GetColor(), 0xFF3264C8u);
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(LabelTest, AlignmentNamesMapToTheirNumbersAndDrawingFlags) {
    struct SCase {
        const char* h;
        const char* v;
        // The alignment numbers and the drawing flags are separate codings. Vertical numbers count
        // up from the bottom (0) to the top (2), while right is number 2 but flag 1, so one cannot
        // stand in for the other.
        int32_t hAlign, vAlign, hFlag, vFlag;
    };
    const SCase cases[] = {
        {"left", "top", 0, 2, 0, 0},
        {"center", "center", 1, 1, 2, 0x20},
        {"right", "bottom", 2, 0, 1, 0x10},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.h) + " " + c.v);
        CLabel* label =
            BuildLabel(std::string("htextalign=\"") + c.h + "\" vtextalign=\"" + c.v + "\" string=\"A\"");
        ASSERT_NE(label, nullptr);
        Frame();
        EXPECT_EQ(label->GetHTextAlign(), c.hAlign);
        EXPECT_EQ(label->GetVTextAlign(), c.vAlign);
        EXPECT_EQ(label->GetHFlag(), c.hFlag);
        EXPECT_EQ(label->GetVFlag(), c.vFlag);
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(LabelTest, AChangedTextNotifiesTheParentChain) {
    CLabel* label = BuildLabel(R"(id="label")");
    ASSERT_NE(label, nullptr);
    label->SetString("New");
    // The count must be exactly one, so reporting the same change twice would fail too.
    EXPECT_EQ(m_events.Count(CLabel::kEventTextChanged, "label"), 1);
}

}  // namespace
