/*
 * Builds small XML forms through the WidgetTest fixture and checks dials, animations and edit
 * boxes by their state and the events they report. A test builds a form, runs frames or taps to
 * drive layout, playback and input, then reads the widget or the event log. Tests that loop over
 * cases reuse the same ids, so they clear the manager before building the next form.
 */
#include <cmath>
#include <string>

#include "file/knFileUtils.h"
#include "gui/WidgetTestSupport.h"
#include "widgets/CAnimation.h"
#include "widgets/CButton.h"
#include "widgets/CCircularProgress.h"
#include "widgets/CEditBox.h"

namespace {

using Touch = SGuiEventRecord;
constexpr float kPi = 3.14159265f;

class SmallWidgetTest : public WidgetTest {
protected:
    // Wraps the XML in a silent form and returns the element with the given id, or null if the
    // form failed to build. The cast is unchecked, so T must match the tag in the XML. EXPECT is
    // used because a gtest ASSERT can't return from a function with a result.
    template <class T>
    T* BuildOne(const std::string& xml, const char* id) {
        CElement* form = Build(R"(<Form id="form" sound="">)" + xml + "</Form>");
        EXPECT_NE(form, nullptr);
        return form != nullptr ? static_cast<T*>(form->FindElement(id)) : nullptr;
    }
};

TEST_F(SmallWidgetTest, ADialSweepsItsValueFractionOfTheRange) {
    struct SCase {
        const char* attributes;
        float value;
        float sweep;
    };
    // Sweep is the value's share of min..max times the angle between begin and end, in radians;
    // the defaults are 0..100 and a full turn. With beginangle 90 a full value covers 2 pi - pi /
    // 2 = 1.5 pi. Where both are given, endradian wins over endangle: half of 2 is 1. Values
    // outside the range are limited first, so 150 reads back as 100.
    const SCase cases[] = {
        {R"(value="25")", 25.0f, kPi / 2.0f},
        {R"(value="150")", 100.0f, 2.0f * kPi},
        {R"(value="-5")", 0.0f, 0.0f},
        // An empty range divides by the smallest step and stays within 0..1.
        {R"(min="50" max="50" value="80")", 50.0f, 0.0f},
        {R"(value="50" endangle="180")", 50.0f, kPi / 2.0f},
        {R"(value="50" endradian="2" endangle="180")", 50.0f, 1.0f},
        {R"(value="100" beginangle="90")", 100.0f, 1.5f * kPi},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto* dial = BuildOne<CCircularProgress>(
            std::string(R"(<CircularProgress id="dial" barimage="ui_dial_bar.png" width="80" height="80" )") +
                c.attributes + "/>",
            "dial");
        ASSERT_NE(dial, nullptr);
        // The sweep and radius are read after a frame, once the dial has been arranged.
        Frame();
        EXPECT_FLOAT_EQ(dial->GetValue(), c.value);
        EXPECT_NEAR(dial->GetSweep(), c.sweep, 1e-5f);
        EXPECT_GT(dial->GetRadius(), 0.0f);
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(SmallWidgetTest, ASetValueIsLimitedAndRearranged) {
    auto* dial =
        BuildOne<CCircularProgress>(R"(<CircularProgress id="dial" width="80" height="80"/>)", "dial");
    Frame();
    Frame();
    dial->SetValue(75.0f);
    // SetValue only marks the dial; the next frame computes the new sweep, 0.75 * 2 pi = 1.5 pi.
    EXPECT_TRUE(dial->IsArrangeDirty());
    Frame();
    EXPECT_NEAR(dial->GetSweep(), 1.5f * kPi, 1e-5f);
    dial->SetValue(500.0f);
    // The limit applies at once, without waiting for a frame.
    EXPECT_FLOAT_EQ(dial->GetValue(), 100.0f);
}

TEST_F(SmallWidgetTest, AOneTimeAnimationHidesAndReportsItsEnd) {
    struct SCase {
        const char* attributes;
        bool ends;
    };
    // A looping animation has no end, so hideatend has no effect on it and no done event comes.
    const SCase cases[] = {
        {R"(hideatend="true")", true},
        {R"(hideatend="true" loop="true")", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto* animation = BuildOne<CAnimation>(
            std::string(R"(<Animation id="banner" res="element/banner" animvec="glow_pulse" play="true" )") +
                c.attributes + "/>",
            "banner");
        ASSERT_NE(animation, nullptr);
        ASSERT_TRUE(animation->HasPlayer());
        // Drops whatever building the form logged, so the count covers playback only.
        m_events.entries.clear();
        // The pulse is 24 frames at 24 a second.
        for (int i = 0; i < 5; ++i) Frame(0.25f);
        EXPECT_EQ(animation->IsVisible(), !c.ends);
        EXPECT_EQ(m_events.Count(Touch::kEventAnimationDone, "banner"), c.ends ? 1 : 0);
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(SmallWidgetTest, AnUnknownLibraryOrActionLeavesNoPlayer) {
    // An unknown library, an unknown action and a missing animvec each leave the element without a
    // player.
    for (const char* attributes : {R"(res="element/none" animvec="banner")",
                                   R"(res="element/banner" animvec="none")", R"(res="element/banner")"}) {
        SCOPED_TRACE(attributes);
        auto* animation =
            BuildOne<CAnimation>(std::string(R"(<Animation id="a" play="true" )") + attributes + "/>", "a");
        ASSERT_NE(animation, nullptr);
        EXPECT_FALSE(animation->HasPlayer());
        // Two seconds without a player must neither hide the element nor fail.
        Frame(2.0f);
        EXPECT_TRUE(animation->IsVisible());
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(SmallWidgetTest, ALibraryNamedOutsideTheBundleIsNeverLoaded) {
    const std::string inside = knFileUtils::GetInstance()->FullPathForFilename("element/banner.xml");
    ASSERT_FALSE(inside.empty());
    // Both names lead to the existing banner library, one as a full path and one through "..", so
    // a missing player comes from the form of the name. The last four characters, ".xml", are cut
    // because res is written without the extension.
    const std::string names[] = {inside.substr(0, inside.size() - 4), "element/../element/banner"};
    for (const std::string& res : names) {
        SCOPED_TRACE(res);
        auto* animation = BuildOne<CAnimation>(
            R"(<Animation id="a" play="true" animvec="glow_pulse" res=")" + res + R"("/>)", "a");
        ASSERT_NE(animation, nullptr);
        EXPECT_FALSE(animation->HasPlayer());
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(SmallWidgetTest, AnEditBoxReportsATouchAsAClickAndLetsItThrough) {
    // The button and the edit box share the same size and margins, so a tap at (150, 120) falls on
    // both and shows whether the edit box passes the touch on.
    CElement* form = Build(R"(<Form id="form" sound="">
        <Button id="under" normalimage="ui_btn_normal.png" width="240" height="48" margin="100,100,0,0" sound=""/>
        <EditBox id="edit" font="font_box" string="Name" width="240" height="48" margin="100,100,0,0" inputtype="2"/>
    </Form>)");
    Frame();
    auto* edit = static_cast<CEditBox*>(form->FindElement("edit"));
    EXPECT_EQ(edit->GetInputType(), 2);
    Tap(150, 120);
    EXPECT_EQ(m_events.Count(Touch::kEventClick, "edit"), 1);
    EXPECT_EQ(m_events.Count(Touch::kEventClick, "under"), 1);
    // Outside it, or disabled, nothing.
    Tap(50, 50);
    edit->SetEnable(false);
    m_manager->Update(0.2f);
    Tap(150, 120);
    // The count runs over the whole test, so 1 means that neither later tap added a click.
    EXPECT_EQ(m_events.Count(Touch::kEventClick, "edit"), 1);
}

}  // namespace
