/*
 * Drives the confirmation box through a scene harness: pausing the battle, answering by button,
 * back key or timeout, and replacing button captions. A fake battle counts pauses and resumes,
 * while the fixture's two counters record which action ran. Closing takes some frames, so the
 * tests step the harness until the scene can no longer be found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CKernel.h"
#include "SceneHarness.h"
#include "dialogs/CSceneConfirm.h"
#include "scene/dialogs/DialogTestSupport.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

namespace {

class ConfirmTest : public ::testing::Test {
protected:
    // Declared before the harness so that it is destroyed after it: scenes torn down with the
    // harness can still reach the current battle.
    CFakeBattle m_battle;
    CSceneHarness m_harness;
    // Open does not reset these counters; a test that opens several boxes either adds them up or
    // clears them itself.
    int m_applied = 0;
    int m_cancelled = 0;

    // Opens the box (with the pause flag when given) and sets both actions.
    CSceneConfirm* Open(const char* name, const CVarSet& arguments) {
        auto* confirm = dynamic_cast<CSceneConfirm*>(m_harness.GetManager()->OpenScene(name, arguments));
        if (confirm == nullptr) return nullptr;
        // The label is optional here: a box without one still opens and gets its actions.
        if (auto* info = dynamic_cast<CLabel*>(confirm->GetInfoLabel())) info->SetText("confirm_demo");
        confirm->SetApplyAction([this] { ++m_applied; }, "");
        confirm->SetCancelAction([this] { ++m_cancelled; }, "");
        // Joins the stack; its updates begin with the next frame.
        m_harness.Step(0.0f);
        return confirm;
    }
    bool IsOpen(const char* name) const { return m_harness.GetManager()->FindScene(name) != nullptr; }
    // Runs whole steps only, and a remainder shorter than dt is dropped. The small tolerance keeps
    // float rounding from losing the last step: 1.45 s at 0.05 s gives 29 steps.
    void StepSeconds(float seconds, float dt = 0.05f) {
        for (float waited = 0.0f; waited + dt <= seconds + 1e-4f; waited += dt) m_harness.Step(dt);
    }
};

TEST_F(ConfirmTest, TheBoxPausesTheBattleWhileItIsUpUnlessToldNot) {
    struct Case {
        const char* what;
        bool withArgument;
        bool argument;
        int pauses;
    };
    const Case cases[] = {
        {"no argument", false, false, 1}, {"true", true, true, 1}, {"false", true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_battle.pauses = m_battle.resumes = 0;
        CVarSet arguments;
        if (c.withArgument) CVarSet::AddBool(arguments, c.argument);
        ASSERT_NE(Open("SceneConfirm", arguments), nullptr);
        // A box opened without an argument pauses just as one given true does.
        EXPECT_EQ(m_battle.pauses, c.pauses);
        EXPECT_EQ(m_battle.paused, c.pauses > 0);
        ASSERT_TRUE(m_harness.Click("btn_apply"));
        ASSERT_TRUE(m_harness.StepUntil([&] { return !IsOpen("SceneConfirm"); }, 30));
        // Resumes must match pauses: a box that did not pause the battle must not resume it
        // either.
        EXPECT_EQ(m_battle.resumes, c.pauses);
        EXPECT_FALSE(m_battle.paused);
    }
    // One click on apply for each of the three cases, as the counters are not cleared between
    // them.
    EXPECT_EQ(m_applied, 3);
    EXPECT_EQ(m_cancelled, 0);
}

TEST_F(ConfirmTest, OnAComputersTurnTheBoxAnswersItselfAfterAMomentAndNeverOnTheUsers) {
    struct Case {
        const char* what;
        bool computer;
        bool cancelShown;
        int applied, cancelled;
    };
    const Case cases[] = {
        {"computer, cancel shown", true, true, 0, 1},
        {"computer, cancel hidden", true, false, 1, 0},
        {"user", false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_applied = m_cancelled = 0;
        m_battle.computerActing = c.computer;
        CSceneConfirm* confirm = Open("SceneConfirm", CVarSet());
        ASSERT_NE(confirm, nullptr);
        // Hidden before any time passes, because the automatic answer depends on it: cancel when
        // the button is shown, apply when it is not.
        if (!c.cancelShown) confirm->FindElement("btn_cancel")->Hide();
        StepSeconds(1.45f);
        // 1.45 + 0.04 gives 1.49 s and the next 0.02 gives 1.51 s, which brackets the 1.5 s delay
        // closely from both sides.
        m_harness.Step(0.04f);
        EXPECT_EQ(m_applied + m_cancelled, 0) << "at 1.49 s";
        m_harness.Step(0.02f);
        EXPECT_EQ(m_applied, c.applied) << "at 1.51 s";
        EXPECT_EQ(m_cancelled, c.cancelled);
        if (!c.computer) {
            StepSeconds(10.0f, 0.5f);
            EXPECT_EQ(m_applied + m_cancelled, 0);
            EXPECT_TRUE(IsOpen("SceneConfirm"));
            // On the user's turn nothing answers by itself, so the test does; this brings the
            // total to the one answer checked at the end for all cases.
            ASSERT_TRUE(m_harness.Click("btn_cancel"));
        }
        ASSERT_TRUE(m_harness.StepUntil([&] { return !IsOpen("SceneConfirm"); }, 30));
        // Answered once only.
        StepSeconds(2.0f);
        EXPECT_EQ(m_applied + m_cancelled, 1);
    }
}

TEST_F(ConfirmTest, BackAnswersAsCancelAndAnActionThatOpensAScreenLeavesItOnTop) {
    CSceneConfirm* confirm = Open("SceneConfirmSP", CVarSet());
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(confirm->GetForm(), nullptr);
    bool cancelled = false;
    // Replaces the counting action that Open installed; setting an action again overrides the
    // earlier one.
    confirm->SetCancelAction([&cancelled] { cancelled = true; }, "");
    m_harness.GetKernel()->OnBackKey();
    m_harness.Wait(0.3f);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(IsOpen("SceneConfirmSP"));
    // Without its cancel button the question waits for its answer.
    confirm = Open("SceneConfirmSP", CVarSet());
    ASSERT_NE(confirm, nullptr);
    // Back stands for the cancel button, so with the button hidden the key has no effect and the
    // box stays open.
    confirm->FindElement("btn_cancel")->Hide();
    m_harness.GetKernel()->OnBackKey();
    m_harness.Wait(0.3f);
    EXPECT_TRUE(IsOpen("SceneConfirmSP"));
    ISceneManager* manager = m_harness.GetManager();
    confirm->SetApplyAction([manager] { manager->OpenScene("SceneOption", CVarSet()); }, "confirm_skip");
    ASSERT_TRUE(m_harness.Click("btn_apply"));
    ASSERT_TRUE(m_harness.StepUntil([&] { return !IsOpen("SceneConfirmSP"); }, 30));
    // The box closes after its action has opened the new screen, so it must remove itself and not
    // whatever is on top of the stack.
    EXPECT_EQ(m_harness.Stack().back(), "SceneOption");
}

TEST_F(ConfirmTest, CancelRunsTheCancelActionAndNotTheApplyAction) {
    CSceneConfirm* confirm = Open("SceneConfirm", CVarSet());
    ASSERT_NE(confirm, nullptr);
    std::vector<std::string> ran;
    confirm->SetApplyAction([&ran] { ran.push_back("apply"); }, "");
    confirm->SetCancelAction([&ran] { ran.push_back("cancel"); }, "");
    ASSERT_TRUE(m_harness.Click("btn_cancel"));
    ASSERT_TRUE(m_harness.StepUntil([&] { return !IsOpen("SceneConfirm"); }, 30));
    // Comparing the whole list shows both that apply did not run and that cancel ran just once.
    EXPECT_EQ(ran, std::vector<std::string>{"cancel"});
}

TEST_F(ConfirmTest, ACaptionKeyReplacesTheButtonsOwnCaption) {
    CSceneConfirm* confirm = Open("SceneConfirm", CVarSet());
    ASSERT_NE(confirm, nullptr);
    CElement* apply = confirm->FindElement("btn_apply");
    CElement* cancel = confirm->FindElement("btn_cancel");
    ASSERT_NE(apply, nullptr);
    ASSERT_NE(cancel, nullptr);
    confirm->SetApplyAction([] {}, "confirm_skip");
    EXPECT_EQ(apply->GetText(), "confirm_skip");
    // The button's own caption is a child label, hidden so that the two texts do not overlap.
    EXPECT_FALSE(apply->FindElement("lbl_apply")->IsVisible());
    confirm->SetCancelAction([] {}, "");
    // An empty key leaves the button's own caption in place.
    EXPECT_TRUE(cancel->FindElement("lbl_cancel")->IsVisible());
}

}  // namespace
