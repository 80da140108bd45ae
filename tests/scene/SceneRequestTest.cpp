/*
 * Sends requests through the fake network of a scene harness and checks which screens hear events,
 * replies and back in the meantime. The fixture puts two hosts of one class on the stack and
 * compares with CSceneTestHost::heard, a static list the hosts share, so it is cleared right
 * before the event under test. A request stays in flight until the test calls Reply or Cancel, and
 * a close takes effect once the harness steps or waits. The guide test builds its own harness
 * instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CKernel.h"
#include "PayCenter.pb.h"
#include "SceneHarness.h"
#include "anim/CGuideSystem.h"
#include "anim/IGuideTouchContext.h"
#include "ports/IGuideSystem.h"

namespace {

constexpr int kSomeCommand = 5;

// Two hosts above the first screen: the lower one, then the top one.
class SceneRequestTest : public ::testing::Test {
protected:
    CSceneHarness m_harness;
    // Both hosts belong to the harness; the fixture holds plain pointers. Once a test has closed
    // the top screen, m_top must not be followed any more.
    CSceneTestHost* m_lower = nullptr;
    CSceneTestHost* m_top = nullptr;

    void SetUp() override {
        m_lower = dynamic_cast<CSceneTestHost*>(m_harness.Open(CSceneTestHost::kName));
        m_top = dynamic_cast<CSceneTestHost*>(m_harness.Open(CSceneTestHost::kName));
        ASSERT_NE(m_lower, nullptr);
        ASSERT_NE(m_top, nullptr);
        ASSERT_EQ(m_harness.Top(), m_top);
        CSceneTestHost::heard.clear();
    }
};

}  // namespace

TEST_F(SceneRequestTest, ARequestInFlightHoldsClicksButNotTheEventsThatPass) {
    struct Case {
        const char* what;
        bool silent;
        bool topBlocks;
        int kind;
        std::vector<CSceneTestHost*> (*heard)(CSceneTestHost* lower, CSceneTestHost* top);
    };
    using Heard = std::vector<CSceneTestHost*>;
    // The unary plus turns a lambda without captures into the plain function pointer the table
    // stores, so the hosts come in as arguments.
    const auto none = +[](CSceneTestHost*, CSceneTestHost*) { return Heard{}; };
    const auto top = +[](CSceneTestHost*, CSceneTestHost* t) { return Heard{t}; };
    // Vectors compare in order, so {t, l} also proves that the top host heard the event before the
    // lower one.
    const auto both = +[](CSceneTestHost* l, CSceneTestHost* t) { return Heard{t, l}; };
    const Case cases[] = {
        {"a click is dropped", false, true, 2, none},
        {"a press is dropped", false, true, 0, none},
        {"kind 11 passes", false, true, 11, top},
        {"kind 13 passes", false, true, 13, top},
        {"kind 14 passes", false, true, 14, top},
        {"kind 12 reaches every screen top down", false, true, 12, both},
        {"a silent request holds nothing", true, true, 2, top},
        {"a screen that does not block hears the click", false, false, 2, top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_top->blocksWhileRequesting = c.topBlocks;
        // No row answers its request. Emptying the queue keeps the request of one row from still
        // holding the click of the next, which matters for the silent row.
        m_harness.GetNetwork().ClearQueue();
        ASSERT_TRUE(m_harness.GetKernel()->SendRequest(kSomeCommand, nullptr, m_top, c.silent));
        CSceneTestHost::heard.clear();
        m_harness.Raise(c.kind, "btn_close");
        EXPECT_EQ(CSceneTestHost::heard, c.heard(m_lower, m_top));
    }
    // Through the touch path: held while the request flies, let in once it is answered.
    // (Each click goes to a fresh screen: without a graphics device no form
    // shows, so a clicked button is never updated out of its click lock.)
    m_top->blocksWhileRequesting = true;
    m_harness.GetNetwork().ClearQueue();
    ASSERT_TRUE(m_harness.GetKernel()->SendRequest(kSomeCommand, nullptr, m_top, false));
    CSceneTestHost::heard.clear();
    // Click returns true although no host hears it, so its result tells nothing about delivery;
    // the heard list does.
    ASSERT_TRUE(m_harness.Click("btn_close"));
    EXPECT_TRUE(CSceneTestHost::heard.empty());
    PayCenter::ResultArgs answer;
    answer.set_code(1);
    ASSERT_TRUE(m_harness.GetNetwork().Reply(answer));
    EXPECT_EQ(m_top->replies, std::vector<int>{kSomeCommand});
    auto* next = dynamic_cast<CSceneTestHost*>(m_harness.Open(CSceneTestHost::kName));
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(m_harness.Click("btn_close"));
    // One click reaches a screen as three events, hence three entries for the fresh host and none
    // for the two below.
    EXPECT_EQ(CSceneTestHost::heard, (std::vector<CSceneTestHost*>{next, next, next}));
}

TEST_F(SceneRequestTest, TheServerTimeReplyTellsTheScreenByItsCode) {
    struct Case {
        const char* what;
        int code;
        bool cancel;
        int times;
        int failures;
    };
    // Code 1 counts as the time and 99 as a failure, while 5 moves neither counter yet still ends
    // the pending state. The cancel row's code is not used, since Cancel takes the place of Reply.
    const Case cases[] = {
        {"the time", 1, false, 1, 0},
        {"the request failed", 99, false, 0, 1},
        {"a cancel", 0, true, 0, 1},
        {"another code", 5, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSceneTestHost* host = dynamic_cast<CSceneTestHost*>(m_harness.Open(CSceneTestHost::kName));
        ASSERT_NE(host, nullptr);
        CFakeNetwork& network = m_harness.GetNetwork();
        network.ClearQueue();
        network.ClearSent();
        host->RequestServerTime(0);
        // The second call goes out even with the first still pending: two requests are sent, and
        // one answer is enough to clear the pending flag.
        host->RequestServerTime(0);
        ASSERT_EQ(network.GetSent().size(), 2u);
        for (const CFakeNetwork::SRequest& sent : network.GetSent()) {
            EXPECT_EQ(sent.command, CSceneBase::kCommandGetUtcTime);
            EXPECT_EQ(sent.receiver, host);
        }
        EXPECT_TRUE(host->IsTimeRequestPending());
        if (c.cancel) {
            ASSERT_TRUE(network.Cancel());
        } else {
            PayCenter::IntRtArgs reply;
            reply.set_code(c.code);
            reply.set_value(1700000000);
            ASSERT_TRUE(network.Reply(reply));
        }
        EXPECT_EQ(host->serverTimes, c.times);
        EXPECT_EQ(host->serverTimeFailures, c.failures);
        EXPECT_FALSE(host->IsTimeRequestPending());
        if (c.times > 0) {
            EXPECT_EQ(m_harness.GetKernel()->GetCurrentTime(), 1700000000.0);
        }
        // The empty name closes the top screen, here the host of this row; the step carries the
        // close out.
        m_harness.GetManager()->CloseScene("");
        m_harness.Step();
    }
}

TEST_F(SceneRequestTest, AReplyForAClosedScreenGoesNowhere) {
    ASSERT_TRUE(m_harness.GetKernel()->SendRequest(kSomeCommand, nullptr, m_top, false));
    // Captured by reference, so it has to outlive both answers. It turns true if the callback runs
    // with a nonzero reply.
    bool completed = false;
    ASSERT_TRUE(m_harness.GetKernel()->SendRequest(kSomeCommand, nullptr, m_top, false,
                                                   [&completed](int reply, const std::string& /*body*/) {
                                                       const bool ok = reply != 0;
                                                       completed = ok;
                                                   }));
    m_harness.GetManager()->CloseScene("");
    m_harness.Wait(0.2f);
    // The top host went; the lower one (same name) is not the requester.
    ASSERT_EQ(m_harness.Top(), m_lower);
    PayCenter::ResultArgs answer;
    EXPECT_TRUE(m_harness.GetNetwork().Reply(answer));
    // One answer per request. Both are consumed although the requester is gone: the first has no
    // callback and reaches nobody, the second still runs its callback.
    EXPECT_TRUE(m_harness.GetNetwork().Reply(answer));
    EXPECT_TRUE(m_lower->replies.empty());
    EXPECT_TRUE(completed);
}

namespace {

// A guide target somewhere on the screen.
struct SGuideTarget final : IGuideTouchContext {
    bool HitTest(CKernel* /*kernel*/, int /*touchId*/, float /*x*/, float /*y*/) override { return true; }
    void OnPressed() override {}
    bool GetGuideRect(float rect[4], float anchor[2]) override {
        rect[0] = rect[1] = 10.0f;
        rect[2] = rect[3] = 40.0f;
        anchor[0] = anchor[1] = 30.0f;
        return true;
    }
    std::string Describe() override { return "target"; }
};

int BackSounds(const CSceneHarness& harness) {
    int count = 0;
    for (const std::string& sound : harness.GetSounds()) {
        if (sound.ends_with(CSceneBase::kBackSound)) ++count;
    }
    return count;
}

}  // namespace

// While a guide step directs the touch (a target, or the tutorial's shade)
// back neither closes the screen nor sounds; once the guide ends it does both.
TEST(SceneBackTest, BackWaitsWhileAGuideStepIsShown) {
    CSceneHarness harness;
    auto* guide = dynamic_cast<CGuideSystem*>(harness.GetKernel()->GetGuideSystem());
    ASSERT_NE(guide, nullptr);
    SGuideTarget target;
    // The guide gets the address of target, which therefore must outlive the step; ClearGuide in
    // the loop ends the step before target goes out of scope.
    const std::function<void()> steps[] = {[&] { guide->SetGuide(&target); },
                                           [&] { guide->SetTutorialMode(true); }};
    for (const auto& show : steps) {
        CSceneBase* scene = harness.Open("SceneOption");
        ASSERT_NE(scene, nullptr);
        harness.Step();
        show();
        harness.ClearSounds();
        scene->OnBack(harness.GetKernel());
        // Long enough for a close to show if back had been accepted: the same wait after
        // ClearGuide sees the scene gone.
        harness.Wait(0.3f);
        EXPECT_EQ(harness.Stack().back(), "SceneOption");
        EXPECT_EQ(BackSounds(harness), 0);
        guide->ClearGuide();
        scene->OnBack(harness.GetKernel());
        harness.Wait(0.3f);
        EXPECT_NE(harness.Stack().back(), "SceneOption");
        EXPECT_EQ(BackSounds(harness), 1);
    }
}
