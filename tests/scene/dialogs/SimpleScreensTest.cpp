/*
 * Drives four small screens through the harness: the help list, a form shown by name, the picture
 * page with its text, and the screen that plays one animation. Each is opened with positional
 * arguments over a host scene, then moved on by touches, clicks or frames of chosen length. The
 * checks read the form's elements, the scenes still open and the change of scene that is pending.
 * Timing matters, as the picture page ignores touches until its intro is over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CElement.h"
#include "SceneHarness.h"
#include "anim/CUI_ANIM.h"
#include "common/CScenePicText.h"
#include "common/CScenePlayAnimation.h"
#include "graphics/knGlobalUniforms.h"
#include "spine/SkeletonCache.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace {

// The skeleton cache is one for the process, while each test builds a harness of its own, so its
// creation has to be allowed again each time.
struct SSkeletonCacheAgain {
    SSkeletonCacheAgain() { spine::SkeletonCache::AllowRecreateForTests(); }
};

class SimpleScreensTest : public ::testing::Test {
protected:
    // Declared before the harness, so the permission is given before the harness is built.
    SSkeletonCacheAgain m_cache;
    CSceneHarness m_harness;

    // The host stays beneath the screen under test, so closing that screen leaves a scene on the
    // stack.
    void SetUp() override { ASSERT_NE(m_harness.Open(CSceneTestHost::kName), nullptr); }
    bool IsOpen(const char* name) const { return m_harness.GetManager()->FindScene(name) != nullptr; }
    void Tap(float x, float y) {
        // Both touches use the same finger and point, which makes a tap and not a drag; the step
        // gives the screen a frame to act on it.
        m_harness.Touch(1, kTouchBegan, x, y);
        m_harness.Touch(1, kTouchEnded, x, y);
        m_harness.Step();
    }
    // Opens the page with its four arguments.
    CSceneBase* OpenPicText(int stage, const char* picture, const char* key) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, stage);
        // The second argument is fixed at 7. The page passes it on, and the fight button's test
        // finds it again in the battle's arguments.
        CVarSet::AddInt(arguments, 7);
        CVarSet::AddString(arguments, picture);
        CVarSet::AddString(arguments, key);
        return m_harness.Open("ScenePicText", arguments);
    }
};

TEST_F(SimpleScreensTest, HelpShowsTwentyTwoNumberedTips) {
    CSceneBase* help = m_harness.Open("SceneHelp");
    ASSERT_NE(help, nullptr);
    auto* rows = dynamic_cast<CRepeater*>(help->FindElement("rpt_tips"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItemCount(), 22);
    for (int i = 0; i < 22; ++i) {
        SCOPED_TRACE(i);
        auto* number = dynamic_cast<CLabel*>(rows->GetItem(i)->FindElement("lbl_tips_num"));
        auto* tip = dynamic_cast<CLabel*>(rows->GetItem(i)->FindElement("lbl_tips"));
        ASSERT_NE(number, nullptr);
        ASSERT_NE(tip, nullptr);
        // Rows count from 0 but tips from 1: row 0 shows "1." with the text of "tips_1", and row
        // 21 shows "22." with "tips_22".
        EXPECT_EQ(number->GetStringValue(), std::to_string(i + 1) + ".");
        const std::string key = "tips_" + std::to_string(i + 1);
        EXPECT_EQ(tip->GetText(), m_harness.GetKernel()->FormatText(key.c_str()));
        // Comparing with FormatText alone would also pass if a missing text came back as its own
        // key, so the key itself is refused.
        EXPECT_NE(tip->GetText(), key);
    }
    // Shown twice, still 22.
    m_harness.GetManager()->RemoveScene("SceneHelp");
    // Opening a second time must not add the rows to those of the first.
    help = m_harness.Open("SceneHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(dynamic_cast<CRepeater*>(help->FindElement("rpt_tips"))->GetItemCount(), 22);
}

TEST_F(SimpleScreensTest, AnyFormShowsByNameAndBackClosesIt) {
    CVarSet arguments;
    CVarSet::AddString(arguments, "form_top_bar");
    CSceneBase* form = m_harness.Open("SceneForm", arguments);
    ASSERT_NE(form, nullptr);
    // This element belongs to the form named in the argument, so finding it shows that the right
    // form was loaded.
    ASSERT_NE(form->FindElement("gb_purchase"), nullptr);
    form->OnBack(m_harness.GetKernel());
    EXPECT_TRUE(m_harness.StepUntil([&] { return !IsOpen("SceneForm"); }, 10));
}

TEST_F(SimpleScreensTest, APicturePageIgnoresTouchesInItsIntroAndOffersTheFightOnlyWhenTheTextFits) {
    struct Case {
        const char* what;
        int stage;
        const char* key;
        bool fight;
    };
    // The fight needs both a stage and a text that fits. The top mask shows in the one case with a
    // stage but no fight, the long text.
    const Case cases[] = {
        {"short text", 1, "pic_text_short", true},
        {"long text", 1, "pic_text_long", false},
        {"no stage", 0, "pic_text_short", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* page = dynamic_cast<CScenePicText*>(OpenPicText(c.stage, "pic_text_demo.png", c.key));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsIntroRunning());
        EXPECT_EQ(page->FindElement("mask_top")->IsVisible(), !c.fight && c.stage > 0);
        // This tap falls within the intro and must do nothing. The same tap after 0.35 s closes
        // the page, so only the time differs between them.
        Tap(20.0f, 20.0f);
        EXPECT_TRUE(IsOpen("ScenePicText"));
        m_harness.Wait(0.35f);
        EXPECT_FALSE(page->IsIntroRunning());
        EXPECT_TRUE(page->FindElement("lbl_quit")->IsVisible());
        EXPECT_EQ(page->FindElement("btn_stage_fight")->IsVisible(), c.fight);
        Tap(20.0f, 20.0f);
        EXPECT_TRUE(m_harness.StepUntil([&] { return !IsOpen("ScenePicText"); }, 10));
    }
}

TEST_F(SimpleScreensTest, TheFightButtonChangesToTheStagesBattle) {
    ASSERT_NE(OpenPicText(1, "pic_text_demo.png", "pic_text_short"), nullptr);
    m_harness.Wait(0.35f);
    ASSERT_TRUE(m_harness.Click("btn_stage_fight"));
    // The click only requests the change, and the target, mode and arguments are read from the
    // manager as they stand then.
    EXPECT_EQ(m_harness.GetManager()->GetChangeTarget(), "SceneBattleGame");
    EXPECT_EQ(m_harness.GetManager()->GetChangeMode(), 2);
    const CVarSet& arguments = m_harness.GetManager()->GetChangeArguments();
    ASSERT_EQ(arguments.GetCount(), 5);
    EXPECT_STREQ(arguments.GetString(0), "battle/battle1.btlx");
    EXPECT_EQ(arguments.GetInt(1), 1);
    // This is the 7 that OpenPicText gives as the page's second argument.
    EXPECT_EQ(arguments.GetInt(4), 7);
}

TEST_F(SimpleScreensTest, APicturePageTakesOnlyAPlainImageNameAndFadesIntoColour) {
    // Any path is refused, whether it climbs, starts at the root, names a folder below or uses a
    // backslash; only a bare file name passes.
    const std::string names[] = {"../secret.png", "/etc/passwd", "image/x.png", "a\\b.png"};
    for (const std::string& name : names) EXPECT_FALSE(CScenePicText::IsPlainImageName(name)) << name;
    EXPECT_TRUE(CScenePicText::IsPlainImageName("pic_text_demo.png"));

    // A refused name does not stop the page: it opens with the text alone.
    auto* page = dynamic_cast<CScenePicText*>(OpenPicText(0, "../secret.png", "pic_text_short"));
    ASSERT_NE(page, nullptr);
    // Without a picture the text takes the page's width.
    EXPECT_FLOAT_EQ(page->FindElement("lbl_content")->GetWidth(), 700.0f);
    // Half a second in, the fade is under way, so the component is above 0. Rendering is what
    // publishes the colour, so it has to come before the lookup.
    m_harness.Wait(0.5f);
    page->Render(m_harness.GetKernel());
    const knGlobalUniform* colour = knGlobalUniforms::GetInstance().Find(CScenePicText::kColourUniform);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->type, 3);
    EXPECT_FLOAT_EQ(colour->values[1], page->GetColourComponent(1));
    EXPECT_GT(colour->values[1], 0.0f);
    m_harness.Wait(0.6f);
    // 0.5 s and 0.6 s make 1.1 s, by which time the fade has run out and the component rests on
    // the curve's end value.
    EXPECT_FLOAT_EQ(page->GetColourComponent(1), UI_ANIM::EaseValue(3, 1.0f));

    // With three arguments or fewer: the form unfilled, no intro, a touch closes it.
    m_harness.GetManager()->RemoveScene("ScenePicText");
    m_harness.Step();
    CVarSet few;
    CVarSet::AddInt(few, 1);
    // The earlier page has been removed, so the pointer is set again before it is used.
    page = dynamic_cast<CScenePicText*>(m_harness.Open("ScenePicText", few));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsIntroRunning());
    Tap(20.0f, 20.0f);
    EXPECT_TRUE(m_harness.StepUntil([&] { return !IsOpen("ScenePicText"); }, 10));
}

TEST_F(SimpleScreensTest, AnAnimationScreenGoesWhenItsAnimationEnds) {
    CVarSet arguments;
    CVarSet::AddString(arguments, "fanfare");
    CVarSet::AddString(arguments, "Raise");
    // The speed comes first, then the extra time: 3 s at speed 2 take 1.5 s, and 0.5 s more make
    // the 2.0 s expected below.
    CVarSet::AddFloat(arguments, 2.0f);
    CVarSet::AddFloat(arguments, 0.5f);
    auto* play = dynamic_cast<CScenePlayAnimation*>(m_harness.Open(CScenePlayAnimation::kName, arguments));
    ASSERT_NE(play, nullptr);
    // 0.5 s more than 3 s at double speed, counted from the ready skeleton.
    EXPECT_FLOAT_EQ(play->GetSecondsLeft(), 2.0f);
    // Going back is ignored here: after it, 19 steps of 0.1 s reach 1.9 s and the screen is still
    // open.
    play->OnBack(m_harness.GetKernel());
    for (int i = 0; i < 19; ++i) m_harness.Step(0.1f);
    EXPECT_TRUE(IsOpen(CScenePlayAnimation::kName));
    // The twentieth step brings the total to about 2.0 s. The extra one allows for rounding in the
    // summed steps and for the frame that removes the scene.
    m_harness.Step(0.1f);
    m_harness.Step();
    EXPECT_FALSE(IsOpen(CScenePlayAnimation::kName));
}

TEST_F(SimpleScreensTest, AnAnimationScreenWithoutItsSkeletonGoesAtOnce) {
    const char* settings[] = {"no_such_skeleton", ""};
    for (const char* setting : settings) {
        SCOPED_TRACE(setting);
        CVarSet arguments;
        CVarSet::AddString(arguments, setting);
        CVarSet::AddString(arguments, "Raise");
        // The returned pointer is left unused, because the screen may go at once; the checks ask
        // the manager and the stack.
        m_harness.Open(CScenePlayAnimation::kName, arguments);
        m_harness.Step();
        EXPECT_FALSE(IsOpen(CScenePlayAnimation::kName));
        EXPECT_EQ(m_harness.Stack().back(), CSceneTestHost::kName);
    }
}

}  // namespace
