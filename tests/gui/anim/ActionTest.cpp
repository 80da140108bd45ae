/*
 * Exercises the tween actions and the manager that creates, advances, releases and pools them. A
 * test asks the manager for an action by type number, fills in its fields, and attaches it to an
 * element with Run. From there it either lets the manager's Update advance everything by seconds,
 * or calls the action's own Update with a fraction of its duration, where 1 is the end. Released
 * actions return to a pool and are handed out again, so a pointer kept after release may later
 * stand for a new action.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUI_ANIM.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

namespace {

class ActionTest : public GuiFixture {
protected:
    // Each test gets its own manager, so the pool starts empty and the tests can compare exact
    // list sizes.
    CGUIActionManager m_actions;

    // Makes an action that appends each progress value it is given to the caller's vector. The
    // vector is only borrowed: it must outlive the last update the action receives.
    CUICallFuncInterval* Recorder(float duration, std::vector<float>* seen) {
        auto* action = static_cast<CUICallFuncInterval*>(m_actions.CreateAction(37));
        action->Prepare(duration);
        action->callback = [seen](float t) { seen->push_back(t); };
        return action;
    }
};

TEST_F(ActionTest, AnIntervalShowsItsStartFirstAndIsDoneOnTheFrameThatReachesItsEnd) {
    CElement* box = Build("<ColorBox id='box'/>");
    std::vector<float> seen;
    CUIAction* action = Recorder(1.0f, &seen);
    action->Run(box);
    std::vector<bool> done;
    for (int frame = 0; frame < 3; ++frame) {
        // The first update shows progress 0 whatever its time step, so reaching the end of one
        // second takes three updates of 0.5, not two.
        m_actions.Update(0.5f);
        done.push_back(action->IsDone());
    }
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(done, (std::vector<bool>{false, false, true}));
    m_actions.Update(0.5f);  // released
    m_actions.Update(0.5f);  // moved to the pool
    // Being done and being released are separate steps: the action is done after the third update,
    // released on the fourth and pooled on the fifth.
    EXPECT_EQ(action->state, CUIAction::kReleased);
    EXPECT_TRUE(m_actions.GetRunning().empty());
    EXPECT_EQ(m_actions.GetFree().size(), 1u);
}

TEST_F(ActionTest, EveryEasingMapsZeroToZeroAndOneToOne) {
    using Ease = float (*)(float);
    // Lambdas without captures convert to plain function pointers, which lets the easings with a
    // second parameter share this table. The elastic period of 0 is included because it must still
    // give exact ends.
    const Ease eases[] = {
        UIEase::SineIn,   UIEase::SineOut,   UIEase::SineInOut,   UIEase::CubicIn,  UIEase::CubicOut,
        UIEase::CubicInOut, UIEase::BackIn,  UIEase::BackOut,     UIEase::BackInOut, UIEase::BounceIn,
        UIEase::BounceOut, UIEase::BounceInOut,
        [](float t) { return UIEase::ElasticIn(t, 0.3f); },
        [](float t) { return UIEase::ElasticOut(t, 0.3f); },
        [](float t) { return UIEase::ElasticInOut(t, 0.3f); },
        [](float t) { return UIEase::ElasticInOut(t, 0.0f); },
        [](float t) { return UIEase::RateIn(t, 2.0f); },
        [](float t) { return UIEase::RateOut(t, 2.0f); },
        [](float t) { return UIEase::RateInOut(t, 3.0f); },
    };
    for (size_t i = 0; i < std::size(eases); ++i) {
        EXPECT_NEAR(eases[i](0.0f), 0.0f, 1e-6f) << "ease " << i;
        EXPECT_NEAR(eases[i](1.0f), 1.0f, 1e-6f) << "ease " << i;
    }
    EXPECT_EQ(UIEase::ElasticOut(1.0f, 0.3f), 1.0f);
    EXPECT_EQ(UIEase::ElasticIn(0.0f, 0.3f), 0.0f);
    for (int curve = 1; curve <= 24; ++curve) {
        EXPECT_NEAR(UI_ANIM::EaseValue(curve, 0.0f), 0.0f, 1e-5f) << "curve " << curve;
        EXPECT_NEAR(UI_ANIM::EaseValue(curve, 1.0f), 1.0f, 1e-5f) << "curve " << curve;
    }
    for (float t : {0.1f, 0.3f, 0.7f}) {
        // Some curve numbers share one easing, and a number outside the known range, such as 99,
        // falls back to linear progress.
        EXPECT_EQ(UI_ANIM::EaseValue(2, t), UI_ANIM::EaseValue(5, t));
        EXPECT_EQ(UI_ANIM::EaseValue(18, t), UI_ANIM::EaseValue(19, t));
        EXPECT_EQ(UI_ANIM::EaseValue(99, t), t);
    }
}

TEST_F(ActionTest, DiscolorComputesEachByteByItselfTruncatedTowardZero) {
    CElement* box = Build("<ColorBox id='box'/>");
    auto* action = static_cast<CUIDiscolor*>(m_actions.CreateAction(7));
    action->Prepare(1.0f);
    action->from = 0xFF0000FFu;  // r 255, a 255
    action->to = 0xFFFF0000u;    // b 255, a 255
    // The deltas are signed and kept per channel, so a falling red cannot borrow from the bytes
    // beside it.
    action->deltaR = -255;
    action->deltaB = 255;
    action->Run(box);
    action->Update(0.5f);
    // (r, g, b, a) = (128, 0, 127, 255)
    EXPECT_EQ(action->cur, 0xFF7F0080u);
    EXPECT_EQ(box->GetColor(), 0xFF7F0080u);
}

TEST_F(ActionTest, AFadeWithHideAtZeroHidesBelowOneAndItsReverseShowsAgain) {
    CElement* box = Build("<ColorBox id='box'/>");
    auto* fade = static_cast<CUIFade*>(m_actions.CreateAction(6));
    fade->Prepare(1.0f);
    fade->from = 255;
    fade->to = 0;
    fade->delta = -255;
    fade->hideAtZero = true;
    fade->Run(box);
    fade->Update(0.996f);  // 255 - 254 = 1
    EXPECT_TRUE(box->IsVisible());
    fade->Update(1.0f);
    EXPECT_FALSE(box->IsVisible());
    // The reverse runs from 0 up to 255 and has to make the element visible again, since the
    // forward fade left it hidden.
    CUIAction* back = m_actions.Reverse(fade);
    ASSERT_NE(back, nullptr);
    back->Run(box);
    back->Update(0.5f);
    EXPECT_TRUE(box->IsVisible());
    // Halfway gives 127.5, truncated to 127. The tolerance is far below one alpha step (1/255,
    // about 0.004), so 128 would fail.
    EXPECT_NEAR(box->GetAlpha(), 127.0f / 255.0f, 1e-4f);
}

TEST_F(ActionTest, TheTypewriterRevealsAColouredRunsHeaderWholeAndAlwaysClosesIt) {
    auto* label = static_cast<CLabel*>(m_manager->AddChild(std::make_unique<CLabel>(), false));
    label->SetString("[#FF4323#abcd] ok");
    auto* typing = static_cast<CUIDynamicLabel*>(m_actions.CreateAction(15));
    ASSERT_TRUE(typing->InitWithDuration(label, 1.0f));
    EXPECT_EQ(label->GetStringValue(), "");
    // The length counts the markup too: 9 characters of header, 4 letters, the closing bracket and
    // 3 characters after it.
    EXPECT_EQ(typing->length, 17);
    typing->Run(label);
    std::vector<std::string> shown;
    for (int n = 1; n <= 17; ++n) {
        // The small addition keeps n / 17 * 17 from landing just under n and truncating to one
        // character fewer.
        typing->Update(static_cast<float>(n) / 17.0f + 1e-4f);
        if (shown.empty() || shown.back() != label->GetStringValue()) shown.push_back(label->GetStringValue());
    }
    // Steps 1 to 9 all show the complete header with a closing bracket, because half a header
    // would appear as text. Step 14 reaches the real bracket and changes nothing, so 17 steps
    // leave 8 distinct strings.
    const std::vector<std::string> expected = {
        "[#FF4323#]",     "[#FF4323#a]",     "[#FF4323#ab]",      "[#FF4323#abc]",     "[#FF4323#abcd]",
        "[#FF4323#abcd] ", "[#FF4323#abcd] o", "[#FF4323#abcd] ok",
    };
    EXPECT_EQ(shown, expected);
    // A speed of zero would never finish, so it is refused.
    EXPECT_FALSE(typing->InitWithSpeed(label, 0.0f));
}

TEST_F(ActionTest, ASequenceRunsAZeroLengthFirstActionAtOnce) {
    CElement* box = Build("<ColorBox id='box'/>");
    int calls = 0;
    auto* call = static_cast<CUICallFunc*>(m_actions.CreateAction(36));
    call->callback = [&calls] { ++calls; };
    std::vector<float> seen;
    CVarSet list;
    CVarSet::AddPointer(list, call);
    CVarSet::AddPointer(list, Recorder(1.0f, &seen));
    CUISequence* sequence = m_actions.CreateSequence(list);
    ASSERT_NE(sequence, nullptr);
    EXPECT_FLOAT_EQ(sequence->duration, 1.0f);
    sequence->Run(box);
    m_actions.Update(0.5f);
    EXPECT_EQ(calls, 1);
    // The call takes no time, so the same update also shows the start of the second action.
    EXPECT_EQ(seen, (std::vector<float>{0.0f}));
    m_actions.Update(0.5f);
    m_actions.Update(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.5f, 1.0f}));

    CVarSet one;
    CVarSet::AddPointer(one, Recorder(0.7f, &seen));
    CUISequence* single = m_actions.CreateSequence(one);
    // A sequence always holds two actions; a lone one is paired with a filler of type 0 that adds
    // no time.
    EXPECT_EQ(single->second->typeId, 0);
    EXPECT_FLOAT_EQ(single->duration, 0.7f);
    EXPECT_EQ(m_actions.CreateSequence(CVarSet()), nullptr);
}

TEST_F(ActionTest, ARepeatJumpingToItsEndCompletesEveryRepetition) {
    CElement* box = Build("<ColorBox id='box'/>");
    std::vector<float> seen;
    CUICallFuncInterval* inner = Recorder(1.0f, &seen);
    auto* repeat = static_cast<CUIRepeat*>(m_actions.CreateAction(13));
    repeat->Prepare(3.0f);
    repeat->times = 3;
    repeat->inner = inner;
    repeat->Run(box);
    // With three repetitions, 0.2 of the whole is 0.6 of the first one. The next update then skips
    // the rest in a single step, and all three must still be counted.
    repeat->Update(0.2f);
    repeat->Update(1.0f);
    EXPECT_EQ(repeat->count, 3u);
    EXPECT_EQ(inner->state, CUIAction::kStopped);
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
}

TEST_F(ActionTest, ASpawnPadsItsShorterBranchWithADelay) {
    std::vector<float> seen;
    CUIAction* a = Recorder(0.3f, &seen);
    CUIAction* b = Recorder(0.5f, &seen);
    CUISpawn* spawn = m_actions.CreateSpawn(a, b);
    EXPECT_FLOAT_EQ(spawn->duration, 0.5f);
    ASSERT_EQ(spawn->first->typeId, 16);
    // The 0.3 branch is wrapped in a sequence with a delay of 0.5 - 0.3 = 0.2, so both branches
    // end together. The longer branch is used as it is.
    const auto* padded = static_cast<const CUISequence*>(spawn->first);
    EXPECT_EQ(padded->first, a);
    EXPECT_EQ(padded->second->typeId, 12);
    EXPECT_NEAR(padded->second->duration, 0.2f, 1e-6f);
    EXPECT_EQ(spawn->second, b);
}

TEST_F(ActionTest, ReverseSwapsEaseDirectionsAndInvertsRates) {
    std::vector<float> seen;
    auto* easeIn = static_cast<CUIEaseIn*>(m_actions.CreateAction(18));
    easeIn->rate = 2.0f;
    easeIn->inner = m_actions.CreateRotate(1.0f, 0.0f, 90.0f);
    easeIn->Prepare(1.0f);
    auto* reversed = static_cast<CUIEaseIn*>(m_actions.Reverse(easeIn));
    ASSERT_EQ(reversed->typeId, 18);
    // A rate easing keeps its type and inverts the exponent, 2 becoming 1 / 2, while the elastic
    // one below changes type and keeps its period.
    EXPECT_FLOAT_EQ(reversed->rate, 0.5f);
    const auto* rotate = static_cast<const CUIRotate*>(reversed->inner);
    // Angles are given in degrees but stored in radians: 90 becomes pi / 2, now the start instead
    // of the end.
    EXPECT_NEAR(rotate->from, 3.14159265f / 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(rotate->to, 0.0f);

    auto* elastic = static_cast<CUIEaseElasticOut*>(m_actions.CreateAction(31));
    elastic->period = 0.45f;
    elastic->inner = m_actions.CreateRotate(1.0f, 0.0f, 10.0f);
    auto* back = m_actions.Reverse(elastic);
    ASSERT_EQ(back->typeId, 30);
    EXPECT_FLOAT_EQ(static_cast<CUIEaseElasticIn*>(back)->period, 0.45f);

    // A callback has no known opposite, so there is nothing to reverse and the result is null.
    EXPECT_EQ(m_actions.Reverse(Recorder(1.0f, &seen)), nullptr);
    const size_t before = m_actions.GetRunning().size();
    EXPECT_EQ(m_actions.CreateAction(40), nullptr);
    EXPECT_EQ(m_actions.CreateAction(-1), nullptr);
    EXPECT_EQ(m_actions.GetRunning().size(), before);
}

TEST_F(ActionTest, APooledActionComesBackWithItsCreationValuesAndWithoutItsCallback) {
    CElement* box = Build("<ColorBox id='box'/>");
    auto* fade = static_cast<CUIFade*>(m_actions.CreateAction(6));
    fade->hideAtZero = true;
    fade->from = 10;
    auto held = std::make_shared<int>(0);
    auto* call = static_cast<CUICallFunc*>(m_actions.CreateAction(36));
    call->callback = [held] { ++*held; };
    fade->Run(box);
    call->Run(box);
    m_actions.StopActionsOf(box);
    // Only the local pointer is left. The captured copy must go at release, or a pooled action
    // would keep its captures alive until it is reused.
    EXPECT_EQ(held.use_count(), 1) << "a released call still holds its callback";
    CUIAction* again = m_actions.CreateAction(6);
    // Stopping makes the action available at once, with no update in between. A second request
    // finds no pooled fade left and gets a different object.
    EXPECT_EQ(again, fade);
    EXPECT_FALSE(fade->hideAtZero);
    EXPECT_EQ(fade->from, 0);
    EXPECT_EQ(fade->state, CUIAction::kCreated);
    EXPECT_NE(m_actions.CreateAction(6), fade);
}

TEST_F(ActionTest, ACallbackMayStopItsOwnTweensAndStartNewOnes) {
    // The usual restart: the callback stops what runs on its element and
    // makes a fresh call, which the pool serves with the very same object.
    CElement* box = Build("<ColorBox id='box'/>");
    auto calls = std::make_shared<std::vector<std::string>>();
    auto* call = static_cast<CUICallFunc*>(m_actions.CreateAction(36));
    // The text is too long for the small buffer inside a string, so reading it after the callback
    // had been destroyed would touch freed memory.
    const std::string name = "a callback whose captures live on the heap";
    call->callback = [this, box, calls, name] {
        m_actions.StopActionsOf(box);
        auto* next = static_cast<CUICallFunc*>(m_actions.CreateAction(36));
        next->callback = [calls] { calls->push_back("next"); };
        next->Run(box);
        // This uses the captures after the action's callback has been replaced, so the running
        // callback must survive until it returns.
        calls->push_back(name);
    };
    call->Run(box);
    m_actions.Update(0.1f);
    // The new call was started during this update but must wait for a later one, so only the name
    // has been recorded.
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_EQ(calls->front(), name);
    m_actions.Update(0.1f);
    m_actions.Update(0.1f);
    EXPECT_EQ(calls->back(), "next");
}

TEST_F(ActionTest, StoppingATreeSparesItsSiblings) {
    CElement* form = Build("<ColorBox id='form'><ColorBox id='a'><ColorBox id='a1'/></ColorBox></ColorBox>");
    CElement* sibling = Build("<ColorBox id='other'/>");
    std::vector<float> seen;
    CUIAction* deep = Recorder(1.0f, &seen);
    deep->Run(form->FindElement("a1"));
    CUIAction* mine = Recorder(1.0f, &seen);
    mine->Run(form);
    CUIAction* theirs = Recorder(1.0f, &seen);
    theirs->Run(sibling);
    m_actions.StopActionsInTree(form);
    EXPECT_EQ(deep->state, CUIAction::kReleased);
    EXPECT_EQ(mine->state, CUIAction::kReleased);
    EXPECT_EQ(theirs->state, CUIAction::kRunning);
    // Released actions leave the running list at once, and only the sibling's remains.
    EXPECT_EQ(m_actions.GetRunning().size(), 1u);
}

TEST_F(ActionTest, DeletingAnElementStopsTheTweensThatReachIt) {
    CElement* row = Build("<ColorBox id='row'/>");
    CElement* other = Build("<ColorBox id='other'/>");
    auto* move = static_cast<CUIMove*>(m_actions.CreateAction(2));
    move->Prepare(1.0f);
    move->deltaX = 100.0f;
    move->Run(row);
    // A tween on another element that writes into the row through a forced target.
    auto* targeted = static_cast<CUITargeted*>(m_actions.CreateAction(1));
    auto* scale = static_cast<CUIScale*>(m_actions.CreateAction(8));
    scale->Prepare(1.0f);
    scale->deltaX = 1.0f;
    // The action runs on one element but writes to another, so deleting either has to stop it.
    targeted->forcedTarget = row;
    targeted->inner = scale;
    targeted->Prepare(1.0f);
    targeted->Run(other);
    // A typewriter run on another element that types into a caption.
    auto* caption = static_cast<CLabel*>(m_manager->AddChild(std::make_unique<CLabel>(), false));
    caption->SetString("caption");
    auto* typing = static_cast<CUIDynamicLabel*>(m_actions.CreateAction(15));
    typing->InitWithDuration(caption, 1.0f);
    typing->Run(other);
    m_actions.Update(0.1f);
    m_manager->DeleteChild(row);
    m_manager->DeleteChild(caption);
    EXPECT_EQ(move->state, CUIAction::kReleased);
    EXPECT_EQ(targeted->state, CUIAction::kReleased);
    EXPECT_EQ(typing->state, CUIAction::kReleased);
    // These updates go past the one-second durations; a tween that was still running would write
    // into a deleted element.
    for (int i = 0; i < 3; ++i) m_actions.Update(0.5f);
    EXPECT_TRUE(m_actions.GetRunning().empty());
}

TEST_F(ActionTest, AnElementStillStopsItsTweensAfterAnotherManagerCameAndWent) {
    CElement* row = Build("<ColorBox id='row'/>");
    auto* move = static_cast<CUIMove*>(m_actions.CreateAction(2));
    move->Prepare(1.0f);
    move->Run(row);
    { CGUIActionManager passing; }
    // The short-lived manager must not leave the current pointer at itself or at null when it is
    // destroyed.
    EXPECT_EQ(CGUIActionManager::GetCurrent(), &m_actions);
    m_manager->DeleteChild(row);
    EXPECT_EQ(move->state, CUIAction::kReleased);
}

TEST_F(ActionTest, ARepeatForeverCarriesTheOvershootIntoTheNextCycle) {
    CElement* box = Build("<ColorBox id='box'/>");
    std::vector<float> seen;
    auto* forever = static_cast<CUIRepeatForever*>(m_actions.CreateAction(14));
    forever->inner = Recorder(1.0f, &seen);
    forever->Run(box);
    // The first update counts as time 0, so four updates of 0.4 reach 1.2 seconds, not 1.6.
    for (int i = 0; i < 4; ++i) m_actions.Update(0.4f);
    // 0, 0.4, 0.8, then 1.2: the end, the restart and 0.2 of the next cycle.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_FLOAT_EQ(seen[3], 1.0f);
    EXPECT_FLOAT_EQ(seen[4], 0.0f);
    EXPECT_NEAR(seen[5], 0.2f, 1e-5f);
    EXPECT_FALSE(forever->IsDone());
}

}  // namespace
