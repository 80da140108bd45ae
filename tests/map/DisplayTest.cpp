/*
 * Checks the map displays without any real drawing: the queue that gathers refresh requests, and
 * the parts of a display that keep time, states, hits and event ids. A display asks for a refresh
 * through whichever queue is current, and draining that queue calls OnRefresh. The refresh tests
 * therefore vary who dies first, display or queue, and what happens in the middle of a drain. The
 * other tests use small subclasses that count or log the calls their base class makes, and move
 * time forward by hand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game.pb.h"
#include "data/CDataSystem.h"
#include "defs/SSkeletonSetting.h"
#include "displays/CDisplayRefreshQueue.h"
#include "displays/DisplayStates.h"
#include "displays/IAnimatedDisplay.h"
#include "displays/IDisplay.h"
#include "displays/IEventableDisplay.h"
#include "displays/IFightableDisplay.h"
#include "map/MapTestSupport.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/events/CBattleEventInfo.h"

namespace {

using ::testing::ElementsAre;

// Counts its refreshes; may run a step inside its refresh.
class CCountingDisplay : public IDisplay {
public:
    int refreshes = 0;
    // Runs inside OnRefresh, after the count has gone up, and so lets a test queue or delete
    // displays while the drain is under way. Left empty, it is skipped.
    std::function<void()> during;

    void OnRefresh() override {
        ++refreshes;
        if (during) during();
    }
};

class RefreshQueue : public maptest::MapTest {
protected:
    std::unique_ptr<CDisplayRefreshQueue> m_queue = std::make_unique<CDisplayRefreshQueue>();

    void SetUp() override {
        MapTest::SetUp();
        // The current queue is a plain pointer to the one this fixture owns. It is set after the
        // base set-up and is in place before the test body runs.
        CDisplayRefreshQueue::SetCurrent(m_queue.get());
    }
    void TearDown() override {
        // The queue goes before the base fixture is taken down. Resetting it again is harmless in
        // the test that has already destroyed it.
        m_queue.reset();
        MapTest::TearDown();
    }
};

TEST_F(RefreshQueue, TwoRequestsGiveOneRefresh) {
    CCountingDisplay display;
    // The model asks through the interface it holds.
    IBattleDisplay& asModelSeesIt = display;
    asModelSeesIt.RequestRefresh();
    asModelSeesIt.RequestRefresh();
    // The second request finds the display already pending and adds no entry.
    EXPECT_EQ(m_queue->GetSize(), 1u);
    m_queue->Drain();
    EXPECT_EQ(display.refreshes, 1);
    EXPECT_FALSE(display.IsRefreshPending());
    // -1 marks a display that is in no queue, which the drain has to restore along with the
    // pending flag.
    EXPECT_EQ(display.GetQueueIndex(), -1);
    m_queue->Drain();
    EXPECT_EQ(display.refreshes, 1);
}

TEST_F(RefreshQueue, ADisplayDeletedWhileQueuedIsSkipped) {
    // The second round takes the current queue away before the deletion. The display must then be
    // removed from the queue that holds it, not from whichever is current.
    for (const bool currentAtDeletion : {true, false}) {
        CCountingDisplay before;
        auto doomed = std::make_unique<CCountingDisplay>();
        CCountingDisplay after;
        before.RequestRefresh();
        doomed->RequestRefresh();
        after.RequestRefresh();
        if (!currentAtDeletion) CDisplayRefreshQueue::SetCurrent(nullptr);
        doomed.reset();
        m_queue->Drain();
        EXPECT_EQ(before.refreshes, 1) << currentAtDeletion;
        EXPECT_EQ(after.refreshes, 1) << currentAtDeletion;
        // Put back for the next round, and before the two remaining displays of this one are
        // destroyed.
        CDisplayRefreshQueue::SetCurrent(m_queue.get());
    }
}

TEST_F(RefreshQueue, OneQueuedDuringTheDrainIsRefreshedInThatDrain) {
    CCountingDisplay second;
    CCountingDisplay first;
    // The second display joins while the first is being refreshed, so the drain has to notice
    // entries added behind the one it is working on.
    first.during = [&second] { second.RequestRefresh(); };
    first.RequestRefresh();
    m_queue->Drain();
    EXPECT_EQ(first.refreshes, 1);
    EXPECT_EQ(second.refreshes, 1);
    EXPECT_EQ(m_queue->GetSize(), 0u);
}

TEST_F(RefreshQueue, ADisplayDeletedDuringTheDrainIsSkipped) {
    CCountingDisplay first;
    auto later = std::make_unique<CCountingDisplay>();
    // Deletes an entry the drain has not reached yet. Reaching it afterwards would use freed
    // memory.
    first.during = [&later] { later.reset(); };
    first.RequestRefresh();
    later->RequestRefresh();
    m_queue->Drain();
    EXPECT_EQ(first.refreshes, 1);
}

TEST_F(RefreshQueue, NothingIsQueuedWithoutACurrentQueue) {
    CDisplayRefreshQueue::SetCurrent(nullptr);
    CCountingDisplay display;
    display.RequestRefresh();
    // The request is dropped and not kept for later. A pending flag left on would block the
    // display's next request once there is a queue again.
    EXPECT_FALSE(display.IsRefreshPending());
    EXPECT_EQ(m_queue->GetSize(), 0u);
}

TEST_F(RefreshQueue, ARefreshRunAtOnceLeavesTheQueue) {
    auto display = std::make_unique<CCountingDisplay>();
    display->RequestRefresh();
    // Runs the refresh now and ends the pending state, so the next request is accepted as a new
    // one.
    display->RefreshNowIfPending();
    EXPECT_EQ(display->refreshes, 1);
    // Queued again, then gone: neither entry may reach the freed display.
    display->RequestRefresh();
    display.reset();
    // Nothing live is left in the queue, and the drain must pass over what remains without calling
    // the freed display.
    m_queue->Drain();
}

TEST_F(RefreshQueue, DisplaysOutliveTheirQueue) {
    CCountingDisplay display;
    display.RequestRefresh();
    // A queue that dies has to clear the current pointer and release the displays still waiting in
    // it. Otherwise they would stay pending for good.
    m_queue.reset();
    EXPECT_EQ(CDisplayRefreshQueue::GetCurrent(), nullptr);
    EXPECT_FALSE(display.IsRefreshPending());
    display.RequestRefresh();  // no queue now: nothing
    EXPECT_FALSE(display.IsRefreshPending());
}

// ---- Game speed, states, hits ----

class Displays : public maptest::MapTest {};

TEST_F(Displays, TheGameSpeedSetsTheAnimationSpeed) {
    struct SCase {
        int speed;
        float factor;
    };
    // Each speed is 1.25 times the one before, with speed 1 as the plain rate: 1 / 1.25 = 0.8 and
    // 1.25 * 1.25 = 1.5625.
    for (const SCase c : {SCase{0, 0.8f}, SCase{1, 1.0f}, SCase{2, 1.25f}, SCase{3, 1.5625f}}) {
        m_kernel->GetSettings().SetInt("GameSpeed", c.speed);
        EXPECT_FLOAT_EQ(GetGameSpeedFactor(), c.factor) << c.speed;
    }
}

TEST_F(Displays, StateNames) {
    struct SCase {
        int state;
        const char* name;
        // Whether the state's animation follows the game speed. Moving, attacking, being hurt,
        // dying and casting do, while waiting, focus, weakness and pause keep their own pace.
        bool scaled;
    };
    const SCase cases[] = {{10, "Wait", false},  {11, "Wait1", false},  {20, "Move", true},
                           {30, "Attack", true}, {31, "Attack1", true}, {40, "Hurt", true},
                           {50, "Die", true},    {60, "Focus", false},  {70, "Cast", true},
                           {80, "Weak", false},  {90, "Pause", false},  {0, "None", false},
                           {12, "None", false}};
    // Numbers without a state of their own, here 0 and 12, give the name None and are not scaled.
    for (const SCase& c : cases) {
        EXPECT_EQ(GetAnimationStateName(c.state), c.name) << c.state;
        EXPECT_EQ(IsStateSpeedScaled(c.state), c.scaled) << c.state;
    }
}

class CHitDisplay : public IFightableDisplay {
public:
    int adding = 0;
    int removals = 0;

protected:
    void OnHitAdding() override { ++adding; }
    void OnHitsRemoved() override { ++removals; }
};

TEST_F(Displays, AHitWaitsTravelsAndFades) {
    // Speed 1 has the factor 1, so the seconds below are not stretched.
    m_kernel->GetSettings().SetInt("GameSpeed", 1);
    struct SCase {
        float distance;
        // Seconds after the delay at which the prompt is gone.
        float lifetime;
    };
    constexpr float kDelay = 0.25f;
    // A power of two adds up without rounding. The delay is exactly 64 steps, and a hit that
    // travels should be gone after (0.25 + 1.5) * 256 = 448.
    constexpr float kStep = 1.0f / 256.0f;
    for (const SCase c : {SCase{0.0f, 0.5f}, SCase{40.0f, 1.5f}, SCase{-40.0f, 1.5f}}) {
        CHitDisplay display;
        display.AddHit("-12", 0x7f0000ff, "icon_hit", kDelay, c.distance);
        EXPECT_EQ(display.adding, 1);
        float time = 0.0f;
        float travelled = 0.0f;
        // The five seconds are a stop for a hit that never ends, and the check on the time would
        // then fail.
        while (!display.GetHits().empty() && time < 5.0f) {
            display.UpdateHits(kStep);
            time += kStep;
            if (!display.GetHits().empty()) {
                const IFightableDisplay::SHit& hit = display.GetHits()[0];
                // The hit must not move during its delay. The last step before the delay ends is
                // left out of the check.
                if (time < kDelay - kStep) {
                    EXPECT_FLOAT_EQ(hit.offset, 0.0f) << c.distance;
                }
                travelled = hit.offset;
            }
        }
        EXPECT_NEAR(time, kDelay + c.lifetime, 2.0f * kStep) << c.distance;
        // The last offset seen before the hit went is the full distance with its sign, so the way
        // is finished before the prompt disappears.
        EXPECT_FLOAT_EQ(travelled, c.distance);
        EXPECT_EQ(display.removals, 1);
    }
}

TEST_F(Displays, HitsRunFasterWithTheGameSpeedAndLeaveInTurn) {
    m_kernel->GetSettings().SetInt("GameSpeed", 3);
    CHitDisplay display;
    display.AddHit("a", 0, "", 0.0f, 0.0f);
    display.AddHit("b", 0, "", 1.0f, 0.0f);
    // 0.5 / 1.5625 = 0.32 real seconds count as half a second at speed 3. That is the whole life
    // of a hit without distance, so the first goes while the second is still in its delay.
    display.UpdateHits(0.5f / 1.5625f);
    ASSERT_EQ(display.GetHits().size(), 1u);
    EXPECT_EQ(display.GetHits()[0].text, "b");
}

// States without a skeleton: only the state machine runs.
class CStateDisplay : public IAnimatedDisplay {
public:
    // The states in the order they were entered, which is how the tests see what the state machine
    // did.
    std::vector<int> played;

    void PlayAnimation(int state, float /*rest*/) override { played.push_back(state); }
    void Update(float dt) override { UpdateStates(dt); }
    void Draw() override {}
    void DrawAt(const float&, const float&, const float&, const float&) override {}
};

TEST_F(Displays, APendingStateEqualToTheCurrentOneNeverRuns) {
    CStateDisplay display;
    display.SetPendingState(10, 0.1f);
    display.Update(0.2f);
    EXPECT_THAT(display.played, ElementsAre(10));
    EXPECT_EQ(display.GetCurrentState(), 10);
    EXPECT_EQ(display.GetPendingState(), 0);

    display.SetPendingState(10, 0.1f);
    display.Update(1.0f);
    EXPECT_THAT(display.played, ElementsAre(10));
    // A state equal to the current one is held back, and its delay does not run down either: after
    // a full second it still reads 0.1.
    EXPECT_EQ(display.GetPendingState(), 10);
    EXPECT_FLOAT_EQ(display.GetPendingDelay(), 0.1f);
}

TEST_F(Displays, QueuedStatesEnterByTheirDelays) {
    CStateDisplay display;
    display.QueueState(30, 0.3f);
    display.QueueState(20, 0.1f);
    display.QueueState(40, 0.1f);
    display.Update(0.1f);
    // Both states with a delay of 0.1 enter in the one update, in the order they were queued,
    // which makes 20 the previous state. The first in the queue has 0.2 left and enters on the
    // next update.
    EXPECT_THAT(display.played, ElementsAre(20, 40));
    EXPECT_EQ(display.GetPreviousState(), 20);
    display.Update(0.25f);
    EXPECT_THAT(display.played, ElementsAre(20, 40, 30));
    EXPECT_TRUE(display.GetQueuedStates().empty());
    // Without a skeleton nothing plays and nothing draws.
    EXPECT_EQ(display.PlayAnimationByName("Attack", false, 1.0f), nullptr);
    display.DrawSkeleton(0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    // Drawing stops before it applies a camera when there is no skeleton at all. The next test has
    // a skeleton that failed to load, and there camera 1 is applied.
    EXPECT_EQ(Camera()->GetAppliedCamera(), -1);
}

TEST_F(Displays, ASkeletonThatCannotLoadDrawsNothingAndTheStatesStillRun) {
    SSkeletonSetting setting;
    setting.Name = "ghost";
    setting.Skel = "no_such_skeleton";
    setting.Atlas = "no_such_atlas";
    setting.Skin = "Red";
    CStateDisplay display;
    int calls = 0;
    display.CreateSkeleton(
        &setting, true, "Blue", [&](spine::SkeletonDrawable* /*drawable*/) { ++calls; }, false);
    // The callback runs once even though the load failed, so setup done in it must cope with that.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(display.IsSkinMissing());
    EXPECT_TRUE(display.HasOwnSkeleton());
    display.QueueState(20, 0.0f);
    display.Update(0.1f);
    display.UpdateAnimation(1, 0.1f, 1.0f);
    EXPECT_THAT(display.played, ElementsAre(20));
    EXPECT_EQ(display.PlayAnimationByName("Move", true, 1.0f), nullptr);
    // Empties the device first, so that the count taken next is a fair base. An equal count at the
    // end means the draw call queued nothing.
    m_device.Flush();
    const size_t flushes = m_device.GetFlushes().size();
    display.DrawSkeleton(10.0f, 0.0f, -20.0f, 1.0f, 0.0f);
    m_device.Flush();
    EXPECT_EQ(m_device.GetFlushes().size(), flushes);
    EXPECT_EQ(Camera()->GetAppliedCamera(), 1);
}

// ---- Event ids ----

// A battle over empty tables, in the battle editor.
class CEditorHost : public IBattleHost {
public:
    // Nonzero stands for the editor being open. The test sets it to 0 to leave the editor.
    int mode = 1;
    CDataSystem data;
    CDataSystem* GetDataSystem() override { return &data; }
    int GetEditorMode() const override { return mode; }
};

class CEventDisplay : public IEventableDisplay {};

// Makes an event with exactly one condition and one result. The pointer from Create is not kept,
// as the display finds events through the battle.
void AddEvent(CBattleInfo& battle, int id, int conditionType, int conditionObject, int resultType,
              int resultObject) {
    Game::ProtoBuf::BattleEventArgs args;
    args.set_id(id);
    auto* condition = args.add_conditions();
    condition->set_objtype(conditionType);
    condition->set_objid(conditionObject);
    auto* result = args.add_results();
    result->set_objtype(resultType);
    result->set_objid(resultObject);
    CBattleEventInfo::Create(battle, id)->LoadFromArgs(args);
}

TEST_F(Displays, TheEditorListsTheEventsThatReferToTheObject) {
    // The battle is built on a reference to the host, so the host is declared first and destroyed
    // last.
    CEditorHost host;
    CBattleInfo battle(host);
    constexpr int kArea = 2;
    constexpr int kLegion = 3;
    AddEvent(battle, 12, kArea, 5, 0, 0);
    AddEvent(battle, 3, 0, 0, kArea, 5);
    AddEvent(battle, 7, kArea, 5, kArea, 5);
    AddEvent(battle, 9, kLegion, 5, kArea, 6);  // another type, another area
    AddEvent(battle, 4, kArea, -2, 0, 0);       // the second identifier

    CEventDisplay display;
    display.RefreshEventIds(&battle, kArea, 5, 77);
    // Ids come out in rising order whatever the order of creation. Event 7 names the area in both
    // its condition and its result and is still listed once.
    EXPECT_EQ(display.GetEventIds(), "3,7,12");
    // The last argument is a second identifier that counts as a match. With -2 event 4 joins the
    // list, while 77 above matches nothing.
    display.RefreshEventIds(&battle, kArea, 5, -2);
    EXPECT_EQ(display.GetEventIds(), "3,4,7,12");
    display.RefreshEventIds(&battle, kArea, 40, 77);
    EXPECT_EQ(display.GetEventIds(), "");

    // Outside the editor the text stays as it is.
    display.RefreshEventIds(&battle, kArea, 5, 77);
    host.mode = 0;
    // In the editor this query would empty the text, so the old ids staying shows that the call
    // returned early.
    display.RefreshEventIds(&battle, kArea, 40, 77);
    EXPECT_EQ(display.GetEventIds(), "3,7,12");
}

}  // namespace
