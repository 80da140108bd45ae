/*
 * Checks where the tip scene places itself, how large it grows and what closes it. A test opens
 * the scene without arguments, then calls one of its Show methods, which fills and places the form
 * at once, so bounds can be read before a frame has run. Each case opens its own tip and leaves
 * none behind, since the next looks the scene up by the same name. Positions are in design units
 * on a screen 1334 wide.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CElement.h"
#include "SceneHarness.h"
#include "ScreenCheck.h"
#include "dialogs/CSceneTip.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

class TipTest : public ::testing::Test {
protected:
    CSceneHarness m_harness;

    void SetUp() override { ASSERT_NE(m_harness.Open(CSceneTestHost::kName), nullptr); }
    // The scene opens empty, and the test has to call a Show method on it before the form has
    // anything to measure. Null when the scene could not be opened.
    CSceneTip* OpenTip() {
        return dynamic_cast<CSceneTip*>(m_harness.GetManager()->OpenScene(CSceneTip::kName, CVarSet()));
    }
    bool TipOpen() const { return m_harness.GetManager()->FindScene(CSceneTip::kName) != nullptr; }
    // The step after the removal lets the scene go before the next case opens a tip under the same
    // name.
    void CloseTip() {
        m_harness.GetManager()->RemoveScene(CSceneTip::kName);
        m_harness.Step();
    }
};

TEST_F(TipTest, ANameTipIsAtLeastAHundredWideAndStaysTenUnitsInsideTheScreen) {
    struct Case {
        const char* what;
        const char* text;
        float x, y, width;
        float expectX, expectY, expectWidth;
    };
    // Height: a 20-point line plus the label's margins and 20; placed above the point.
    const Case cases[] = {
        {"one letter", "A", 600.0f, 400.0f, 0.0f, 550.0f, -1.0f, 100.0f},
        {"right edge", "Spearmen", 1334.0f, 400.0f, 200.0f, 1124.0f, -1.0f, 200.0f},
        {"top left", "Spearmen", 0.0f, 0.0f, 200.0f, 10.0f, 10.0f, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSceneTip* tip = OpenTip();
        ASSERT_NE(tip, nullptr);
        tip->ShowNameTip(c.text, c.x, c.y, false, c.width, 0.0f, kWhite);
        CElement* form = tip->GetForm();
        ASSERT_NE(form, nullptr);
        EXPECT_FLOAT_EQ(form->GetWidth(), c.expectWidth);
        EXPECT_FLOAT_EQ(form->GetX(), c.expectX);
        if (c.expectY >= 0.0f) {
            EXPECT_FLOAT_EQ(form->GetY(), c.expectY);
        } else {
            // The height depends on the font, so it is read from the form: the tip's lower edge
            // lies on the point.
            EXPECT_FLOAT_EQ(form->GetY(), c.y - form->GetHeight());
        }
        // A frame of layout must not move the tip from where the call put it.
        m_harness.Step();
        EXPECT_FLOAT_EQ(form->GetX(), c.expectX);
        CloseTip();
    }
}

TEST_F(TipTest, ATextTipFollowsItsAnchors) {
    struct Case {
        int h, v;
        float dx, dy;  // in widths and heights of the tip
    };
    // Each anchor says which part of the tip lies on the point. Horizontally 0 is its left edge, 1
    // its centre and 2 its right edge; vertically 0 is its lower edge, 1 its middle and 2 its top.
    // A tip 200 wide with h = 1 at x = 600 starts at 500.
    const Case cases[] = {{1, 0, -0.5f, -1.0f}, {2, 1, -1.0f, -0.5f}, {0, 2, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        // Both anchors in one number: h = 2 with v = 1 is traced as 21.
        SCOPED_TRACE(c.h * 10 + c.v);
        CSceneTip* tip = OpenTip();
        ASSERT_NE(tip, nullptr);
        tip->ShowTextTip("tip_demo_name", 600.0f, 400.0f, true, c.h, c.v);
        CElement* form = tip->GetForm();
        ASSERT_NE(form, nullptr);
        EXPECT_GT(form->GetWidth(), 40.0f);
        EXPECT_FLOAT_EQ(form->GetX(), 600.0f + c.dx * form->GetWidth());
        EXPECT_FLOAT_EQ(form->GetY(), 400.0f + c.dy * form->GetHeight());
        const float x = form->GetX();
        // The move is relative to where the anchors put the form, so the old x is kept for the
        // comparison.
        tip->MoveFormBy(5.0f, -3.0f);
        EXPECT_FLOAT_EQ(form->GetX(), x + 5.0f);
        CloseTip();
    }
}

TEST_F(TipTest, ATapOnTheTipKeepsItItsButtonOrATapElsewhereClosesIt) {
    enum class ETap { kOnTip, kButton, kElsewhere, kNone };
    struct Case {
        const char* what;
        ETap tap;
        float autoClose;
        bool closes;
    };
    // A negative time turns the automatic close off, so in the first three cases only the tap can
    // close the tip.
    const Case cases[] = {
        {"on the tip", ETap::kOnTip, -1.0f, false},
        {"its button", ETap::kButton, -1.0f, true},
        {"elsewhere", ETap::kElsewhere, -1.0f, true},
        {"its time", ETap::kNone, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSceneTip* tip = OpenTip();
        ASSERT_NE(tip, nullptr);
        tip->ShowNameDescTip("tip_demo_name", "tip_demo_desc", 660.0f, 400.0f, true, true, 0.0f, 0.0f);
        tip->SetAutoCloseTime(c.autoClose);
        m_harness.Step();
        // One step in, the tip must still be there, even in the timed case, whose 0.5 s have not
        // run out.
        ASSERT_TRUE(TipOpen());
        switch (c.tap) {
            case ETap::kOnTip:
                ASSERT_TRUE(m_harness.Click("lbl_desc"));
                break;
            case ETap::kButton:
                ASSERT_TRUE(m_harness.Click("btn_tip"));
                break;
            case ETap::kElsewhere: {
                // This point is far from the tip, which was shown at 660, 400, so the touch lands
                // outside it.
                const float x = 20.0f, y = 20.0f;
                m_harness.Touch(1, kTouchBegan, x, y);
                m_harness.Touch(1, kTouchEnded, x, y);
                m_harness.Step();
                break;
            }
            case ETap::kNone:
                break;
        }
        // Longer than the 0.5 s of the timed case. For the tap on the tip it also shows that the
        // tip stays when no time is set.
        m_harness.Wait(0.6f);
        EXPECT_EQ(TipOpen(), !c.closes);
        // Only the case that keeps its tip needs this; the others have closed theirs already.
        if (TipOpen()) CloseTip();
    }
}

// Long names and texts stay inside the tip that shows them: the tip grows to
// its text, or, at a given width, the text wraps and the tip grows taller.
TEST_F(TipTest, ATipHoldsItsWholeTextHoweverLong) {
    const std::string longName = "Marshal of the Northern Marches and Keeper of the Eastern Gate";
    const std::string longText =
        "Each round this province feeds the legions that stand in it and pays the tribute of its lord, "
        "and a siege lifts when its walls hold for three rounds.";
    enum class EForm { kName, kNameDesc };
    struct Case {
        const char* what;
        EForm form;
        std::string name, desc;
        float width;
    };
    // A width of 0 lets the tip grow to its text; 300 forces the text to wrap, so the height must
    // grow instead. The pairs put the long text in the name, the description and both, as either
    // can decide the size.
    const Case cases[] = {
        {"long name tip", EForm::kName, longName, "", 0.0f},
        {"long text at a given width", EForm::kName, longText, "", 300.0f},
        {"long name over a short text", EForm::kNameDesc, longName, "Short.", 0.0f},
        {"long name over a long text", EForm::kNameDesc, longName, longText, 0.0f},
        {"short name over a long text", EForm::kNameDesc, "Gate", longText, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSceneTip* tip = OpenTip();
        ASSERT_NE(tip, nullptr);
        if (c.form == EForm::kName) {
            tip->ShowNameTip(c.name, 660.0f, 500.0f, false, c.width, 0.0f, kWhite);
        } else {
            tip->ShowNameDescTip(c.name, c.desc, 660.0f, 500.0f, false, false, c.width, 0.0f);
        }
        m_harness.Step();
        CElement* form = tip->GetForm();
        ASSERT_NE(form, nullptr);
        // A given width is kept exactly, however long the text is. At 0 there is no fixed value to
        // compare with.
        if (c.width > 0.0f) {
            EXPECT_FLOAT_EQ(form->GetWidth(), c.width);
        }
        const auto* name = dynamic_cast<const CLabel*>(form->FindElement("lbl_name"));
        ASSERT_NE(name, nullptr);
        const SGuiRect& box = form->GetScreenBounds();
        const SGuiRect& text = name->GetScreenBounds();
        // Text is measured in design units, bounds on the screen.
        const float scale = form->GetWidth() > 0.0f ? box.w / form->GetWidth() : 1.0f;
        // Uses the height of the text, not of its label, since a label may be shorter than what it
        // draws. With box.w = 150 for a form 300 wide the scale is 0.5, and a text 40 high takes
        // 20 on the screen. Half a unit is left for rounding.
        EXPECT_LE(text.y + name->GetTextHeight() * scale, box.y + box.h + 0.5f);
        if (c.form == EForm::kNameDesc) {
            const auto* desc = dynamic_cast<const CLabel*>(form->FindElement("lbl_desc"));
            ASSERT_NE(desc, nullptr);
            EXPECT_LE(desc->GetScreenBounds().y + desc->GetTextHeight() * scale, box.y + box.h + 0.5f);
        }
        const std::vector<std::string> faults = CheckScreen(m_harness, *tip);
        for (const std::string& fault : faults) {
            // Each fault is reported on its own without ending the test, so one run lists them all
            // and the tip is still closed below.
            ADD_FAILURE() << fault;
        }
        CloseTip();
    }
}

}  // namespace
