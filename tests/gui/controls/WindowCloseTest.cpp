#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/ControlsTestSupport.h"
#include "image/knImage.h"
#include "widgets/CButton.h"

namespace {

using WindowCloseTest = ControlsTest;

// The GUI events go to the log and, as the game system passes them on, to
// the top scene.
struct SLogAndScene : IEventReceiver {
    CEventLog* log = nullptr;
    IScene* scene = nullptr;
    void OnInputEvent(const SGuiEvent& event) override {
        log->OnInputEvent(event);
        scene->OnGuiEvent(event);
    }
};

// A frame's close button is as big as its picture and sits at the frame's
// top right corner: a tap in the middle reaches the frame's own content, one
// at the corner closes the screen.
TEST_F(WindowCloseTest, TheCloseButtonTakesOnlyTheFramesTopRightCorner) {
    struct SCase {
        const char* xml;
        const char* frame;  // the element whose corner holds the button
        float top;          // the button's top above the frame
    };
    const SCase cases[] = {
        {"<TmpWindow id=\"w\" width=\"400\" height=\"300\" halign=\"center\" valign=\"center\">"
         "<Button id=\"btn_ok\" width=\"120\" height=\"60\" halign=\"center\" valign=\"center\"/></TmpWindow>",
         "w", 45.0f},
        {"<Form id=\"w\"><TmpElement id=\"te\" width=\"400\" height=\"300\" halign=\"center\" valign=\"center\">"
         "<Button id=\"btn_ok\" width=\"120\" height=\"60\" halign=\"center\" valign=\"center\"/>"
         "</TmpElement></Form>",
         "te", 34.0f},
    };
    SLogAndScene receiver;
    receiver.log = &m_events;
    receiver.scene = &m_scene;
    for (const SCase& c : cases) {
        m_scene.handlers.clear();
        Scenes()->closed.clear();
        m_events.entries.clear();
        CElement* window = BuildControl(c.xml);
        ASSERT_NE(window, nullptr) << c.xml;
        auto* close = dynamic_cast<GUI::CButton*>(window->FindElement("inner_winbtn_close"));
        ASSERT_NE(close, nullptr) << c.xml;
        const knImage* picture = close->GetImage(0);
        ASSERT_NE(picture, nullptr) << "the close picture is in the bundle";
        Frame();
        m_manager->SetReceiver(&receiver);

        const CElement* framed = window->GetId() == c.frame ? window : window->FindElement(c.frame);
        ASSERT_NE(framed, nullptr) << c.xml;
        const SGuiRect& frame = framed->GetScreenBounds();
        const SGuiRect& button = close->GetScreenBounds();
        EXPECT_FLOAT_EQ(button.w, picture->GetSrcW()) << c.xml;
        EXPECT_FLOAT_EQ(button.h, picture->GetSrcH()) << c.xml;
        EXPECT_FLOAT_EQ(button.x + button.w, frame.x + frame.w) << c.xml;
        EXPECT_FLOAT_EQ(button.y, frame.y - c.top) << c.xml;

        Tap(frame.x + frame.w * 0.5f, frame.y + frame.h * 0.5f);
        EXPECT_EQ(m_events.Count(SGuiEventRecord::kEventClick, "btn_ok"), 1) << c.xml;
        EXPECT_EQ(m_events.Count(SGuiEventRecord::kEventPressed, "inner_winbtn_close"), 0) << c.xml;
        EXPECT_TRUE(Scenes()->closed.empty()) << c.xml;

        Frame(0.5f);  // past the click lock-out
        Tap(frame.x + frame.w - 4.0f, frame.y - c.top + 4.0f);
        EXPECT_EQ(Scenes()->closed, std::vector<std::string>{"SceneTest"}) << c.xml;
        m_manager->SetReceiver(&m_events);
        m_manager->DeleteChild(window);
    }
}

}  // namespace
