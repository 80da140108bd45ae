/*
 * Checks when timers fire, how often, and what killing or pausing does to them, on a clock that
 * the test sets by hand. Pass moves the clock and runs one update; the recording callback adds the
 * timer's name to a list that the tests count or compare in order. Intervals are measured on that
 * clock and not on the frame time given to the update, which is zero here. The last test goes
 * through a whole kernel to show that its background state reaches the timers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kernel/KernelTestSupport.h"
#include "systems/CTimerSystem.h"

namespace {

using ::testing::ElementsAre;

// A timer system on a clock the test moves by hand.
class TimerSystemTest : public ::testing::Test {
protected:
    CTimerSystem m_timers;
    int64_t m_now = 1000;
    std::vector<std::string> m_fired;

    void SetUp() override {
        // The clock is replaced before Init, so real time does not enter the timer system at any
        // point.
        m_timers.SetClock([this] { return m_now; });
        m_timers.Init(nullptr);
    }

    // The callback notes just the name, so one kind of callback serves all timers and the list
    // also keeps the order of firing.
    CTimerSystem::Callback Record() {
        return [this](CKernel*, const std::string& name, IEntity*) { m_fired.push_back(name); };
    }
    // One call is one pass, however much time it covers. Pass(0) runs a pass without time going
    // by, which brings out timers that are already overdue.
    void Pass(int64_t milliseconds) {
        m_now += milliseconds;
        m_timers.OnUpdate(nullptr, 0.0f);
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const std::string& fired : m_fired) n += fired == name ? 1 : 0;
        return n;
    }
};

TEST_F(TimerSystemTest, RepeatCountThreeFiresThreeTimesThenGoes) {
    ASSERT_TRUE(m_timers.AddTimer("three", 500, Record(), nullptr, 3));
    // 3000 ms hold six intervals of 500, but the timer fires at 500, 1000 and 1500 and is then
    // removed.
    for (int i = 0; i < 30; ++i) Pass(100);
    EXPECT_EQ(Count("three"), 3);
    EXPECT_FALSE(m_timers.HasTimer("three"));
}

TEST_F(TimerSystemTest, NegativeRepeatFiresForEver) {
    m_timers.AddTimer("ever", 500, Record(), nullptr, -1);
    for (int i = 0; i < 100; ++i) Pass(100);
    // 100 passes of 100 ms are 10000 ms, and 10000 / 500 = 20.
    EXPECT_EQ(Count("ever"), 20);
    EXPECT_TRUE(m_timers.HasTimer("ever"));
}

TEST_F(TimerSystemTest, LongFrameFiresOnceAndCatchesUpInTheNextPass) {
    m_timers.AddTimer("t", 500, Record(), nullptr, -1);
    Pass(1200);
    EXPECT_EQ(Count("t"), 1);
    // Remaining is 500 - 1200 + 500 = -200: due again at once.
    Pass(0);
    EXPECT_EQ(Count("t"), 2);
    // The second firing left -200 + 500 = 300, so this pass finds nothing due. After 300 more the
    // remainder is exactly 0, which counts as due. Three firings in 1500 ms: the long frame
    // delayed them but lost none.
    Pass(0);
    EXPECT_EQ(Count("t"), 2);
    Pass(300);
    EXPECT_EQ(Count("t"), 3);
}

TEST_F(TimerSystemTest, UsedNameIsRefused) {
    EXPECT_TRUE(m_timers.AddTimer("t", 100, Record(), nullptr, 1));
    // The refusal leaves the first timer in place, as the count of 1 shows.
    EXPECT_FALSE(m_timers.AddTimer("t", 200, Record(), nullptr, 1));
    EXPECT_EQ(m_timers.GetTimerCount(), 1);
    EXPECT_FALSE(m_timers.KillTimer("missing"));
    EXPECT_TRUE(m_timers.KillTimer("t"));
    EXPECT_EQ(m_timers.GetTimerCount(), 0);
}

TEST_F(TimerSystemTest, KillInsideACallbackIsDeferredToTheEndOfThePass) {
    int countAtKill = -1;
    m_timers.AddTimer(
        "killer", 100,
        [&](CKernel*, const std::string& name, IEntity*) {
            m_fired.push_back(name);
            // The kill reports success at once, although the timer stays in the list until the
            // pass is over: the pass is still walking that list.
            EXPECT_TRUE(m_timers.KillTimer("victim"));
            countAtKill = m_timers.GetTimerCount();
        },
        nullptr, 1);
    m_timers.AddTimer("victim", 100, Record(), nullptr, -1);
    Pass(100);
    EXPECT_EQ(countAtKill, 2);  // the victim is only marked
    // The victim was due in this pass and still fired; then it went.
    EXPECT_THAT(m_fired, ElementsAre("killer", "victim"));
    EXPECT_FALSE(m_timers.HasTimer("victim"));
    Pass(100);
    EXPECT_EQ(Count("victim"), 1);
}

// A repeat count of 0 does not mean used up. The kill makes the pass clear out finished timers,
// and that must not sweep this one away. It fires once in the first pass and five times after it,
// which makes 6.
TEST_F(TimerSystemTest, RepeatZeroSurvivesAPassWithAKill) {
    m_timers.AddTimer("zero", 100, Record(), nullptr, 0);
    m_timers.AddTimer(
        "killer", 100, [&](CKernel*, const std::string&, IEntity*) { m_timers.KillTimer("other"); }, nullptr,
        1);
    m_timers.AddTimer("other", 1000, Record(), nullptr, -1);
    Pass(100);
    EXPECT_TRUE(m_timers.HasTimer("zero"));
    EXPECT_FALSE(m_timers.HasTimer("other"));
    for (int i = 0; i < 5; ++i) Pass(100);
    EXPECT_EQ(Count("zero"), 6);
}

// Unlike a kill by name, this takes effect within the pass: "mine" is due but comes after "closer"
// and must not fire, since its callback would be handed an owner that is gone. The unowned timer
// is untouched.
TEST_F(TimerSystemTest, OwnerGoingAwayInAPassStopsItsTimersAtOnce) {
    CFakeEntity scene("Scene", nullptr);
    m_timers.AddTimer(
        "closer", 100, [&](CKernel*, const std::string&, IEntity*) { m_timers.KillTimersOf(&scene); },
        nullptr, 1);
    m_timers.AddTimer("mine", 100, Record(), &scene, -1);
    m_timers.AddTimer("other", 100, Record(), nullptr, -1);
    Pass(100);
    EXPECT_EQ(Count("mine"), 0);
    EXPECT_EQ(Count("other"), 1);
    EXPECT_FALSE(m_timers.HasTimer("mine"));
    m_timers.AddTimer("mine2", 100, Record(), &scene, -1);
    m_timers.KillTimersOf(&scene);
    EXPECT_FALSE(m_timers.HasTimer("mine2"));
}

TEST_F(TimerSystemTest, InactiveTimersDoNotAdvance) {
    // The last argument adds the timer switched off; 1000 ms would otherwise be ten intervals.
    m_timers.AddTimer("idle", 100, Record(), nullptr, -1, false);
    Pass(1000);
    EXPECT_EQ(Count("idle"), 0);
}

TEST_F(TimerSystemTest, PausedTimersKeepTheirRemainingTime) {
    m_timers.AddTimer("t", 500, Record(), nullptr, -1);
    // 400 of 500 ms are used, leaving 100. The 10000 ms of the pause do not count, so 99 more
    // leave 1 and the next millisecond fires it.
    Pass(400);
    m_timers.Pause();
    Pass(10000);
    EXPECT_EQ(Count("t"), 0);
    m_timers.Resume();
    Pass(99);
    EXPECT_EQ(Count("t"), 0);
    Pass(1);
    EXPECT_EQ(Count("t"), 1);
}

TEST_F(KernelTest, BackgroundPausesTheTimers) {
    FakeAll({"TimerSystem", "GameSystem"});
    StartKernel();
    CTimerSystem* timers = m_kernel->GetTimerSystem();
    ASSERT_NE(timers, nullptr);
    int64_t now = 0;
    // The kernel creates this timer system itself, so its clock can only be swapped once the
    // kernel has started, and before the timer is added.
    timers->SetClock([&now] { return now; });
    int fired = 0;
    timers->AddTimer(
        "t", 500, [&](CKernel*, const std::string&, IEntity*) { ++fired; }, nullptr, -1);
    // 300 ms pass in the foreground and 200 remain. The background lasts until 60000, so the timer
    // is due at 60200 and not at 60199. The frame times given to Update add up to just 0.45 s,
    // less than the interval, so it is the clock that makes it fire.
    now = 300;
    m_kernel->Update(0.3f);
    m_kernel->EnterBackground();
    EXPECT_TRUE(timers->IsPaused());
    now = 60000;
    m_kernel->Update(0.05f);
    EXPECT_EQ(fired, 0);
    m_kernel->EnterForeground();
    now = 60199;
    m_kernel->Update(0.05f);
    EXPECT_EQ(fired, 0);
    now = 60200;
    m_kernel->Update(0.05f);
    EXPECT_EQ(fired, 1);
}

}  // namespace
