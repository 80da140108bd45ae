/*
 * Tests checkable buttons by real taps on a laid-out form, and an element whose margins are
 * fractions of its parent. A tap has to pass hit testing, so a frame must run first to give the
 * buttons their places. The results are then read from the buttons, from the elements they show or
 * hide, and from the click events recorded by the fixture. Radios find each other through a
 * process-wide registry keyed by group number, so they must leave it when deleted.
 */
#include <gtest/gtest.h>

#include "controls/CCheckButton.h"
#include "controls/CElementByRadio.h"
#include "gui/controls/ControlsTestSupport.h"

namespace {

using CheckRadioTest = ControlsTest;

// The buttons are 100 by 50 and start at x = 0, 200, 400 and 600, so a tap at (450, 25) hits the
// middle of r3. r2 starts checked, which gives that tap something to uncheck, while other sits in
// a group of its own.
const char* const kRadioForm =
    "<Form id=\"f\">"
    "<RadioButton id=\"r1\" groupID=\"5\" check_color=\"255,0,0,255\" width=\"100\" height=\"50\" "
    "margin=\"0,0,0,0\"/>"
    "<RadioButton id=\"r2\" groupID=\"5\" defaultchecked=\"true\" check_color=\"255,0,0,255\" width=\"100\""
    " height=\"50\" margin=\"200,0,0,0\"/>"
    "<RadioButton id=\"r3\" groupID=\"5\" check_color=\"255,0,0,255\" check_item=\"on3\" width=\"100\""
    " height=\"50\" margin=\"400,0,0,0\"/>"
    "<RadioButton id=\"other\" groupID=\"6\" defaultchecked=\"true\" width=\"100\" height=\"50\""
    " margin=\"600,0,0,0\"/>"
    "<Element id=\"on3\" visible=\"false\" width=\"10\" height=\"10\"/>"
    "</Form>";

TEST_F(CheckRadioTest, ATapChecksOnlyThatRadioOfItsGroupAndNamesItInTheClick) {
    BuildControl(kRadioForm);
    Frame();
    auto* r1 = Find<GUI::CRadioButton>("r1");
    auto* r2 = Find<GUI::CRadioButton>("r2");
    auto* r3 = Find<GUI::CRadioButton>("r3");
    auto* other = Find<GUI::CRadioButton>("other");
    ASSERT_TRUE(r1 && r2 && r3 && other);
    EXPECT_FALSE(r1->IsChecked());
    EXPECT_TRUE(r2->IsChecked());
    EXPECT_FALSE(r3->IsChecked());
    Tap(450, 25);
    EXPECT_FALSE(r1->IsChecked());
    EXPECT_FALSE(r2->IsChecked());
    EXPECT_TRUE(r3->IsChecked());
    EXPECT_TRUE(other->IsChecked()) << "another group is left alone";
    EXPECT_EQ(m_events.Count(SGuiEventRecord::kEventClick, "r3"), 1);
    // Colours keep red in the lowest byte and alpha in the highest, so the layout's 255,0,0,255
    // reads as 0xFF0000FF.
    EXPECT_EQ(r3->GetColor(), 0xFF0000FFu);
    EXPECT_EQ(r3->GetStateIndex(), 1);
    EXPECT_TRUE(m_manager->FindElement("on3")->IsVisible());
    // A tap on the checked one keeps it checked and still clicks.
    Frame(0.2f);
    Tap(450, 25);
    EXPECT_TRUE(r3->IsChecked());
    EXPECT_EQ(m_events.Count(SGuiEventRecord::kEventClick, "r3"), 2);
}

TEST_F(CheckRadioTest, ADeletedRadioLeavesItsGroup) {
    BuildControl(kRadioForm);
    auto* r1 = Find<GUI::CRadioButton>("r1");
    const std::vector<GUI::CRadioButton*>* group = GUI::CRadioGroupRegistry::GetInstance().GetGroup(5);
    ASSERT_NE(group, nullptr);
    const size_t before = group->size();
    r1->GetParent()->DeleteChild(r1);
    // The pointer refers to the registry's live list, so the removal shows without asking again.
    // r1 is gone from here on and must not be used.
    EXPECT_EQ(group->size(), before - 1);
    // Selecting one radio unchecks the others of its group, so an entry left behind for the
    // deleted one would be reached here.
    Find<GUI::CRadioButton>("r3")->Select();
    EXPECT_TRUE(Find<GUI::CRadioButton>("r3")->IsChecked());
}

TEST_F(CheckRadioTest, ACheckTappedTwiceWithinTheLockTogglesOnce) {
    BuildControl(
        "<Form id=\"f\"><CheckButton id=\"c\" check_item=\"on\" uncheck_item=\"off\" width=\"100\" "
        "height=\"50\"/>"
        "<Element id=\"on\" visible=\"false\"/><Element id=\"off\"/></Form>");
    Frame();
    auto* check = Find<GUI::CCheckButton>("c");
    ASSERT_NE(check, nullptr);
    Tap(50, 25);
    // Only 0.05 s separate the taps, so the second is swallowed: no toggle and no click event. The
    // 0.2 s further down are long enough for the next tap to count.
    Frame(0.05f);
    Tap(50, 25);
    EXPECT_TRUE(check->IsChecked());
    EXPECT_EQ(m_events.Count(SGuiEventRecord::kEventClick, "c"), 1);
    EXPECT_TRUE(m_manager->FindElement("on")->IsVisible());
    EXPECT_FALSE(m_manager->FindElement("off")->IsVisible());
    Frame(0.2f);
    Tap(50, 25);
    EXPECT_FALSE(check->IsChecked());
    EXPECT_FALSE(m_manager->FindElement("on")->IsVisible());
    EXPECT_TRUE(m_manager->FindElement("off")->IsVisible());
}

TEST_F(CheckRadioTest, ProportionalMarginsFollowTheSpaceOffered) {
    CElement* parent = BuildControl(
        "<Form id=\"p\" width=\"1000\" height=\"500\"><ElementByRadio id=\"e\" margin=\"0.1,0.2,0,0\""
        " width=\"50\" height=\"50\"/></Form>");
    Frame();
    auto* element = dynamic_cast<CElementByRadio*>(parent->FindElement("e"));
    ASSERT_NE(element, nullptr);
    // 0.1 of the parent's width of 1000 and 0.2 of its height of 500 both come to 100.
    EXPECT_FLOAT_EQ(element->GetX(), 100.0f);
    EXPECT_FLOAT_EQ(element->GetY(), 100.0f);
    EXPECT_FLOAT_EQ(element->GetMargin().left, 0.1f) << "the fractions, not the distances";
    EXPECT_FLOAT_EQ(element->GetMarginRect().left, 100.0f);
    Layout();
    ASSERT_FALSE(element->IsArrangeDirty());
    // A change of 0.0005 in the fraction, half a unit here, is too small to ask for a new
    // arrangement; the step to 0.3 is not, and moves the element to 300 at the next frame.
    element->SetMargin({0.1005f, 0.2f, 0.0f, 0.0f});
    EXPECT_FALSE(element->IsArrangeDirty());
    element->SetMargin({0.3f, 0.2f, 0.0f, 0.0f});
    EXPECT_TRUE(element->IsArrangeDirty());
    Frame();
    EXPECT_FLOAT_EQ(element->GetX(), 300.0f);
}

}  // namespace
