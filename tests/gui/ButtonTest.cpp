/*
 * Builds small forms from XML, sends touches through the GUI and checks what the buttons do: the
 * events they raise, their pressed state, colours, shader, sound, mask and pressed item. The
 * fixture keeps a log of events, which the tests count by type and element id. Loops build a new
 * form for each case and delete it at the end, and where counts must start from zero they also
 * clear the log.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "gui/WidgetTestSupport.h"
#include "image/knImage.h"
#include "text/knText.h"
#include "widgets/CButton.h"

namespace {

using Touch = SGuiEventRecord;

class ButtonTest : public WidgetTest {
protected:
    // Two buttons side by side in a form: "a" at 100..292 x 100..164, "b" at 400..592.
    GUI::CButton* a = nullptr;
    // Both pointers are borrowed from the form. DeleteAllChildren(true) leaves them stale until
    // BuildPair sets them again.
    GUI::CButton* b = nullptr;

    // The extra text is pasted as it stands into the tag of "a", so it has to be well-formed
    // attributes, and none that the tag already has.
    void BuildPair(const std::string& extraA = "") {
        CElement* form = Build(R"(<Form id="form" sound="">
            <Button id="a" normalimage="ui_btn_normal.png" pressedimage="ui_btn_pressed.png" width="192"
                    height="64" margin="100,100,0,0" )" +
                               extraA + R"(/>
            <Button id="b" normalimage="ui_btn_green.png" width="192" height="64" margin="400,100,0,0"/>
        </Form>)");
        ASSERT_NE(form, nullptr);
        a = static_cast<GUI::CButton*>(form->FindElement("a"));
        b = static_cast<GUI::CButton*>(form->FindElement("b"));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        Frame();
    }
};

TEST_F(ButtonTest, TouchSequencesRaiseTheEventsOfTheProtocol) {
    struct SStep {
        int phase;
        float x;
        int touchId;
    };
    struct SCase {
        const char* name;
        std::vector<SStep> steps;
        // A release inside is counted apart from a click: leaving the button and coming back
        // cancels the click, yet the release is still reported, so that case expects 0 and 1.
        int clicksA, releasedA, releasedB, clicksB;
        bool aStaysPressed;
    };
    const SCase cases[] = {
        {"press, release inside",
         {{Touch::kTouchBegan, 150, 1}, {Touch::kTouchEnded, 150, 1}},
         1,
         1,
         0,
         0,
         false},
        {"out and back in cancels",
         {{Touch::kTouchBegan, 150, 1},
          {Touch::kTouchMoved, 700, 1},
          {Touch::kTouchMoved, 150, 1},
          {Touch::kTouchEnded, 150, 1}},
         0,
         1,
         0,
         0,
         false},
        // B only reports the release; the touch goes on to A, which drops its press.
        {"press A, release on B",
         {{Touch::kTouchBegan, 150, 1}, {Touch::kTouchEnded, 450, 1}},
         0,
         0,
         1,
         0,
         false},
        {"another touch releases inside",
         {{Touch::kTouchBegan, 150, 1}, {Touch::kTouchEnded, 160, 2}},
         0,
         1,
         0,
         0,
         true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        BuildPair();
        m_events.entries.clear();
        // The height 130 lies within both buttons, so x alone picks the target: 150 is on "a", 450
        // on "b" and 700 on neither.
        for (const SStep& step : c.steps) Touch(step.phase, step.x, 130.0f, step.touchId);
        EXPECT_EQ(m_events.Count(Touch::kEventClick, "a"), c.clicksA);
        EXPECT_EQ(m_events.Count(Touch::kEventReleasedInside, "a"), c.releasedA);
        EXPECT_EQ(m_events.Count(Touch::kEventReleasedInside, "b"), c.releasedB);
        EXPECT_EQ(m_events.Count(Touch::kEventClick, "b"), c.clicksB);
        EXPECT_EQ(m_events.Count(Touch::kEventPressed, "b"), 0);
        // Only the touch that pressed the button can let it go. When touch 2 ends inside, touch 1
        // still holds "a", so it stays pressed and does not click.
        EXPECT_EQ(a->IsPressed(), c.aStaysPressed);
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(ButtonTest, ASecondClickInsideTheLockOutIsSwallowed) {
    BuildPair();
    Tap(150, 130);
    // Only 0.05 s after the first click the lock still holds, so the second tap must not add a
    // click.
    m_manager->Update(0.05f);
    Tap(150, 130);
    EXPECT_EQ(m_events.Count(Touch::kEventClick, "a"), 1);
    // Every record is consumed while locked, so nothing reaches the element below.
    EXPECT_EQ(a->OnEvent(Touch::Touch(Touch::kTouchBegan, 150, 130, 3)), 1);
    // The updates now add up to 0.05 + 0.06 = 0.11 s since the first click, which is past the
    // lock.
    m_manager->Update(0.06f);
    Tap(150, 130);
    EXPECT_EQ(m_events.Count(Touch::kEventClick, "a"), 2);
}

TEST_F(ButtonTest, ADisabledButtonHalvesItsCaptionAndGreysItsImage) {
    struct SCase {
        const char* extra;
        // The value is packed as alpha, blue, green, red. The colour 200,100,50 halves to
        // 100,50,25, which is 64, 32 and 19 in hex, while alpha stays at FF. A colour given for
        // the disabled state is used as it is: 10,20,30 becomes 0A, 14 and 1E.
        uint32_t caption;
    };
    const SCase cases[] = {
        {R"(color="200,100,50,255")", 0xFF193264u},
        {R"(color="200,100,50,255" fontcolorwhendisabled="10,20,30,255")", 0xFF1E140Au},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.extra);
        BuildPair(std::string(c.extra) + R"( font="font_box" string="OK")");
        a->SetEnable(false);
        // The look is checked after a frame, both here and after enabling, so the button has had a
        // chance to apply its new state.
        Frame();
        ASSERT_NE(a->GetCaption(), nullptr);
        EXPECT_EQ(a->GetCaption()->GetColor(), c.caption);
        const int gray = knGraphics::GetInstance()->GetDefaultProgramId(knGraphics::kSpriteGray);
        EXPECT_EQ(a->GetImage(0)->GetShader(), gray);
        a->SetEnable(true);
        Frame();
        EXPECT_NE(a->GetImage(0)->GetShader(), gray);
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(ButtonTest, TheClickPlaysTheButtonSoundFromTheAudioFolder) {
    struct SCase {
        const char* attribute;
        const char* expected;
    };
    // Missing files are reported by name: the report shows what was played.
    const SCase cases[] = {
        {"", "audio/sfx_click.wav"},
        {R"(sound="gui_test_missing.wav")", "audio/gui_test_missing.wav"},
        {R"(sound="")", nullptr},
    };
    // This takes away a link or an empty directory, not a folder with files in it, and a link's
    // target is left alone. Without the folder a sound cannot be found, which brings about the
    // report.
    std::filesystem::remove(m_bundle / "audio");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.attribute);
        BuildPair(c.attribute);
        if (c.expected == nullptr) {
            EXPECT_TRUE(a->GetSound().empty());
        } else {
            // The button keeps the bare file name and the folder is added when it plays. Dropping
            // the 6 characters of "audio/" turns "audio/sfx_click.wav" into "sfx_click.wav".
            EXPECT_EQ(a->GetSound(), std::string(c.expected).substr(6));
        }
        ::testing::internal::CaptureStderr();
        Tap(150, 130);
        // Ends the capture. GoogleTest allows one capture of stderr at a time, so this must happen
        // before the next case starts its own.
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(m_events.Count(Touch::kEventClick, "a"), 1);
        // The default sound is checked by its name above, not by the log.
        if (c.expected != nullptr && std::string(c.expected) != "audio/sfx_click.wav") {
            EXPECT_NE(log.find(c.expected), std::string::npos) << log;
        }
        if (c.expected == nullptr) {
            EXPECT_EQ(log.find("Sound:"), std::string::npos) << log;
        }
        m_events.entries.clear();
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(ButtonTest, AShapedButtonIsPressedOnlyInsideItsMask) {
    CElement* form = Build(R"(<Form id="form" sound="">
        <Button id="round" normalimage="ui_btn_round.png" shape="ui_btn_round" width="80" height="80"
                margin="100,100,0,0"/>
        <Button id="boxed" normalimage="ui_btn_round.png" width="80" height="80" margin="300,100,0,0"/>
    </Form>)");
    ASSERT_NE(form, nullptr);
    Frame();
    auto* round = static_cast<GUI::CButton*>(form->FindElement("round"));
    ASSERT_TRUE(round->HasShape());
    // The disc has its centre at 140,140 and a radius of 40. The point 104,104 is 36 off on both
    // axes, about 51 away and so outside, while 102,140 is 38 away and inside.
    struct SCase {
        float x, y;
        bool pressed;
    };
    // The corner of the bounds lies outside the disc; its centre and the middle of an edge inside.
    const SCase cases[] = {{104, 104, false}, {140, 140, true}, {102, 140, true}, {176, 176, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Touch(Touch::kTouchBegan, c.x, c.y);
        EXPECT_EQ(round->IsPressed(), c.pressed);
        // Moving far off before the release drops the press without a click, so the next case
        // starts with a button that is neither pressed nor locked.
        Touch(Touch::kTouchMoved, 700, 700);
        Touch(Touch::kTouchEnded, 700, 700);
    }
    auto* boxed = static_cast<GUI::CButton*>(form->FindElement("boxed"));
    // The same 4 units in from the corner as the first case above: without a shape the whole box
    // takes the press.
    Touch(Touch::kTouchBegan, 304, 104);
    EXPECT_TRUE(boxed->IsPressed());
}

TEST_F(ButtonTest, ThePressedItemShowsOnlyWhilePressed) {
    CElement* form = Build(R"(<Form id="form" sound="">
        <Button id="a" normalimage="ui_btn_normal.png" width="192" height="64" margin="100,100,0,0"
                pressed_item="glow">
            <Image id="glow" image="ui_sel_frame.png"/>
        </Button>
    </Form>)");
    Frame();
    // The item is a child of the button, tied to it by the id in pressed_item, and it must be
    // hidden before the first touch.
    CElement* glow = form->FindElement("glow");
    EXPECT_FALSE(glow->IsVisible());
    Touch(Touch::kTouchBegan, 150, 130);
    EXPECT_TRUE(glow->IsVisible());
    Touch(Touch::kTouchEnded, 150, 130);
    EXPECT_FALSE(glow->IsVisible());
}

}  // namespace
