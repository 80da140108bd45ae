/*
 * Drives a CTextBox on the recording device and checks where its rows land, how a drag becomes a
 * scroll offset, and what it answers to touch events. Each case builds a form from XML, then runs
 * a frame to lay it out before sending touches. The touch tracker is a singleton that outlives a
 * single case, so it has to be emptied between uses.
 */
#include <cmath>
#include <string>

#include "gui/WidgetTestSupport.h"
#include "input/knTouchTracker.h"
#include "widgets/CTextBox.h"

namespace {

using Touch = SGuiEventRecord;

class TextBoxTest : public WidgetTest {
protected:
    // A box of the box font (line 20) with 10 pixels between rows: a step of 30.
    CTextBox* BuildBox(const std::string& attributes) {
        CElement* form =
            Build(R"(<Form id="form" sound=""><TextBox id="box" font="font_box" RowBlank="10" )" +
                  attributes + "/></Form>");
        EXPECT_NE(form, nullptr);
        return form != nullptr ? static_cast<CTextBox*>(form->FindElement("box")) : nullptr;
    }
    void TearDown() override {
        // Touches left in the singleton would carry over into the next case.
        knTouchTracker::GetInstance().Clear();
        WidgetTest::TearDown();
    }
};

TEST_F(TextBoxTest, LinesStackUpFromTheBottomEdge) {
    CTextBox* box = BuildBox(R"(width="300" height="200")");
    ASSERT_NE(box, nullptr);
    box->SetLines({"one", "two", "three"});
    Frame();
    EXPECT_FLOAT_EQ(box->GetStep(), 30.0f);
    // The last row starts at 200 - 30 = 170 and earlier ones go up from there; the tops are listed
    // from top to bottom.
    EXPECT_EQ(box->GetLineTops(), (std::vector<float>{110.0f, 140.0f, 170.0f}));
    // Lines that would start above the top edge are left out.
    box->SetLines(std::vector<std::string>(8, "line"));
    // Six of the eight rows fit: a seventh would start at 20 - 30 = -10.
    EXPECT_EQ(box->GetLineTops(), (std::vector<float>{20.0f, 50.0f, 80.0f, 110.0f, 140.0f, 170.0f}));
}

TEST_F(TextBoxTest, ADragMovesOnlyOnceItLeavesTheDeadZone) {
    struct SCase {
        float dy;
        float offset;
    };
    // The threshold of 8 is inclusive, and crossing it applies the whole distance: a move of 8
    // gives an offset of 8, not 0.
    const SCase cases[] = {{7.0f, 0.0f}, {-7.0f, 0.0f}, {8.0f, 8.0f}, {-8.0f, -8.0f}, {-20.0f, -20.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.dy);
        CTextBox* box = BuildBox(R"(width="300" height="200" margin="100,100,0,0")");
        Frame();
        box->SetMaxRows(100);
        knTouchTracker::GetInstance().TouchBegan(200, 200);
        Touch(Touch::kTouchBegan, 200, 200);
        Touch(Touch::kTouchMoved, 200, 200 + c.dy);
        EXPECT_FLOAT_EQ(box->GetDrag().offset.y, c.offset);
        EXPECT_EQ(box->GetDrag().moved, std::abs(c.dy) >= 8.0f);
        Touch(Touch::kTouchEnded, 200, 200 + c.dy);
        knTouchTracker::GetInstance().Clear();
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(TextBoxTest, AnUnlaidBoxScrollsOverTheWholeContentAndStaysInRange) {
    CTextBox* box = BuildBox(R"(width="300" height="200" margin="100,100,0,0" MaxRows="10")");
    // The range was set up while the box had no size.
    EXPECT_FLOAT_EQ(box->GetDrag().viewSize.x, 0.0f);
    EXPECT_FLOAT_EQ(box->GetDrag().viewSize.y, 0.0f);
    // 10 rows of 30. With a view height of 0 the range is the full 300, not 300 - 200 = 100.
    EXPECT_FLOAT_EQ(box->GetDrag().contentSize.y, 300.0f);
    Frame();
    Touch(Touch::kTouchBegan, 200, 250);
    Touch(Touch::kTouchMoved, 200, 150);
    // The finger is now 650 above its start, so the offset is clamped at the end of the range
    // while still held.
    Touch(Touch::kTouchMoved, 200, -400);
    EXPECT_FLOAT_EQ(box->GetDrag().offset.y, -300.0f);
    Touch(Touch::kTouchEnded, 200, -400);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_GE(box->GetDrag().offset.y, -300.0f);
    EXPECT_LE(box->GetDrag().offset.y, 0.0f);
    EXPECT_FLOAT_EQ(box->GetScrollY(), std::floor(box->GetDrag().offset.y));
}

TEST_F(TextBoxTest, TouchesAreNeverConsumed) {
    CTextBox* box = BuildBox(R"(width="300" height="200" margin="100,100,0,0")");
    Frame();
    box->SetMaxRows(100);
    for (int phase : {Touch::kTouchBegan, Touch::kTouchMoved, Touch::kTouchEnded}) {
        EXPECT_EQ(box->OnEvent(Touch::Touch(phase, 200, 200 + 20 * phase, 1)), 0);
    }
}

}  // namespace
