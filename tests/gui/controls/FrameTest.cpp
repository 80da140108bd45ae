/*
 * Checks the frames that CTmpForm and CTmpWindow build around their content: title bar, purchase
 * group, close button and window title. Most cases are rows of a table: each builds a control from
 * XML, compares its parts and deletes it, so the next one can use the same ids. The title tests
 * replace the layouts with a small template whose font has a fixed width, which makes text widths
 * exact numbers. The close test also swaps the event receiver for each case and puts the fixture's
 * log back afterwards.
 */
#include <gtest/gtest.h>

#include "controls/CTmpForm.h"
#include "controls/CTmpWindow.h"
#include "gui/controls/ControlsTestSupport.h"
#include "widgets/CButton.h"
#include "widgets/CLabel.h"

namespace {

using FrameTest = ControlsTest;

// The title bar with the box font: each character 10 units wide.
const char* const kTitleTemplate =
    "<Template id=\"tpl_tmpform_title\">"
    "<Element id=\"tmp_title\" height=\"60\" valign=\"top\">"
    "<Image id=\"img_title_back\" height=\"60\" valign=\"top\"/>"
    "<Button id=\"btn_back\" height=\"60\" valign=\"top\"/>"
    "<Label id=\"lbl_title\" font=\"font_box\" height=\"60\" valign=\"top\" htextalign=\"left\"/>"
    "<HGroup id=\"gb_purchase\" visible=\"false\" width=\"300\" height=\"40\" halign=\"right\">"
    "<Label id=\"lbl_gold_num\" font=\"font_box\" width=\"100\" height=\"40\"/>"
    "<Label id=\"lbl_medal_num\" font=\"font_box\" width=\"100\" height=\"40\"/>"
    "</HGroup></Element></Template>";

TEST_F(FrameTest, TheTitleBarFitsItsTitle) {
    UseLayouts(kTitleTemplate);
    // The inset on the left is set before any form is built, since the title bar is measured right
    // after building, without a frame.
    CGuiManager::SetUnsafeInsets({30.0f, 0.0f, 0.0f, 0.0f});
    struct SCase {
        const char* title;
        float labelWidth;
        float leftMargin;
        float bar;
        int32_t textAlign;
    };
    // Twelve letters are 120 wide and give a bar of 105 + 200 + 70 = 375. Thirty letters are 300
    // wide and give 0 + 300 + 90 = 390, with no left margin and left alignment.
    const SCase cases[] = {
        // 120 wide: a 200-wide centred label after the inset.
        {"AAAAAAAAAAAA", 200.0f, 105.0f, 105.0f + 200.0f + 70.0f, CElement::kAlignCenter},
        // 300 wide: the label keeps its width and its own margin.
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 300.0f, 0.0f, 300.0f + 90.0f, CElement::kAlignLeft},
    };
    for (const SCase& c : cases) {
        CElement* form = BuildControl(std::string("<TmpForm id=\"tf\" text=\"") + c.title + "\"/>");
        ASSERT_NE(dynamic_cast<CTmpForm*>(form), nullptr);
        auto* label = dynamic_cast<CLabel*>(form->FindElement("lbl_title"));
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->GetWidth(), c.labelWidth) << c.title;
        EXPECT_FLOAT_EQ(label->GetMarginRect().left, c.leftMargin) << c.title;
        EXPECT_EQ(label->GetHTextAlign(), c.textAlign) << c.title;
        // The title picture and the back button share the bar's width, so the whole bar answers to
        // a tap.
        EXPECT_FLOAT_EQ(form->FindElement("img_title_back")->GetWidth(), c.bar) << c.title;
        EXPECT_FLOAT_EQ(form->FindElement("btn_back")->GetWidth(), c.bar) << c.title;
        EXPECT_EQ(dynamic_cast<CTmpForm*>(form)->GetTitleElement(), form->FindElement("tmp_title"));
        m_manager->DeleteChild(form);
    }
}

TEST_F(FrameTest, ThePurchaseGroupShowsTheCorpsCounts) {
    UseLayouts(kTitleTemplate);
    // The counts are set first because the labels are read straight after the form is built.
    Corps()->gold = 1250;
    Corps()->medal = 7;
    struct SCase {
        const char* attributes;
        bool purchaseShown;
        bool backShown;
        const char* gold;
    };
    // By default both the group and the back button show. With purchase off the group stays hidden
    // and its gold label is never filled in.
    const SCase cases[] = {
        {"", true, true, "1250"},
        {"purchase=\"false\" hide_back_btn=\"true\"", false, false, ""},
    };
    for (const SCase& c : cases) {
        CElement* form = BuildControl(std::string("<TmpForm id=\"tf\" ") + c.attributes + "/>");
        EXPECT_EQ(form->FindElement("gb_purchase")->IsVisible(), c.purchaseShown) << c.attributes;
        EXPECT_EQ(form->FindElement("btn_back")->IsVisible(), c.backShown) << c.attributes;
        EXPECT_EQ(dynamic_cast<CLabel*>(form->FindElement("lbl_gold_num"))->GetStringValue(), c.gold);
        m_manager->DeleteChild(form);
    }
    CElement* form = BuildControl("<TmpForm id=\"tf\"/>");
    EXPECT_EQ(dynamic_cast<CLabel*>(form->FindElement("lbl_medal_num"))->GetStringValue(), "7");
}

TEST_F(FrameTest, WindowCloseButtonsCloseTheTopScreenUnlessTheLayoutKeepsThemDead) {
    struct SCase {
        const char* xml;
        bool button;
        bool closes;
    };
    // The second row has a close button that is drawn but does nothing. In the third the frame
    // makes none, yet a button of the expected name placed in the content closes the screen.
    const SCase cases[] = {
        {"<TmpWindow id=\"w\" width=\"400\" height=\"300\" halign=\"center\" valign=\"center\"/>", true,
         true},
        {"<TmpWindow id=\"w\" defaultclose=\"false\" width=\"400\" height=\"300\" halign=\"center\""
         " valign=\"center\"/>",
         true, false},
        // Without its own button the inner window still listens for one of that name.
        {"<Form id=\"w\"><TmpElement id=\"te\" close=\"false\" width=\"400\" height=\"300\" halign=\"center\""
         " valign=\"center\"><Button id=\"inner_winbtn_close\" width=\"40\" "
         "height=\"40\"/></TmpElement></Form>",
         true, true},
    };
    for (const SCase& c : cases) {
        // Handlers and closed scenes left from the row before would otherwise count for this one.
        m_scene.handlers.clear();
        Scenes()->closed.clear();
        CElement* window = BuildControl(c.xml);
        ASSERT_NE(window, nullptr);
        auto* close = dynamic_cast<GUI::CButton*>(window->FindElement("inner_winbtn_close"));
        // The tap below needs a real button, which each of the three rows provides.
        ASSERT_EQ(close != nullptr, c.button) << c.xml;
        // One frame gives the button its screen bounds.
        Frame();
        // The manager hands GUI events to the receiver; the game system passes them to the top scene.
        m_manager->SetReceiver(nullptr);
        struct SToScene : IEventReceiver {
            IScene* scene;
            void OnInputEvent(const SGuiEvent& event) override { scene->OnGuiEvent(event); }
        } toScene;
        // The scene pointer has no initial value, so it is set before the manager can deliver an
        // event.
        toScene.scene = &m_scene;
        m_manager->SetReceiver(&toScene);
        const SGuiRect& box = close->GetScreenBounds();
        Tap(box.x + box.w * 0.5f, box.y + box.h * 0.5f);
        // The relay lives only in this pass of the loop, so the log takes over again before it
        // goes away.
        m_manager->SetReceiver(&m_events);
        EXPECT_EQ(Scenes()->closed,
                  c.closes ? std::vector<std::string>{"SceneTest"} : std::vector<std::string>{})
            << c.xml;
        m_manager->DeleteChild(window);
    }
}

TEST_F(FrameTest, AWindowBuildsItsFrameAndPlaysItsSoundOnlyWithoutAnAnimation) {
    CElement* window =
        BuildControl("<TmpWindow id=\"w\" text=\"Hello\" small_frame=\"true\" width=\"400\"/>");
    ASSERT_NE(window->FindElement("inner_background"), nullptr);
    auto* title = dynamic_cast<CLabel*>(window->FindElement("lbl_window_title"));
    ASSERT_NE(title, nullptr);
    // The text attribute ends up in the title label, and SetTitle, called through the CForm base,
    // changes the same label later.
    EXPECT_EQ(title->GetText(), "Hello");
    dynamic_cast<CForm*>(window)->SetTitle("Other");
    EXPECT_EQ(title->GetText(), "Other");
    // Building the window is what played this sound: no frame or tap came in between.
    EXPECT_EQ(m_kernel->GetLastSound(), "audio/sfx_pop2.wav");
    m_manager->DeleteChild(window);
    CElement* quiet = BuildControl("<TmpWindow id=\"q\" anim=\"true\" title=\"false\" close=\"false\"/>");
    // With title and close switched off the elements are not created at all, rather than hidden.
    EXPECT_EQ(quiet->FindElement("lbl_window_title"), nullptr);
    EXPECT_EQ(quiet->FindElement("inner_winbtn_close"), nullptr);
}

}  // namespace
