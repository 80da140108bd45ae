/*
 * Checks the two overlays shown while a request is in flight: the connecting screen and the retry
 * box. The real network system is used with its local answers off, so a request stays open until a
 * test delivers a reply or clicks a button. The overlay state, the queue count and the replies
 * collected by a host scene then show how the request ended.
 */
#include <gtest/gtest.h>

#include <string>

#include "CNetworkSystem.h"
#include "online/CSceneConnect.h"
#include "scene/startup/StartupFixture.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

namespace {

constexpr int kSomeCommand = 5;

// The real network system, answering only when the test says so.
class ConnectTest : public ::testing::Test {
protected:
    // The factory callback puts the real network class under "Network" while the harness is being
    // constructed, so SetUp finds it in the kernel.
    CStartupHarness m_harness{[](CEntityFactory& factory) { factory.Register<CNetworkSystem>("Network"); }};
    CNetworkSystem* m_network = nullptr;
    CSceneTestHost* m_host = nullptr;

    void SetUp() override {
        m_network = dynamic_cast<CNetworkSystem*>(m_harness.Kernel()->GetNetwork());
        ASSERT_NE(m_network, nullptr);
        // Must come before the first request; with local answers on, a request could be answered
        // before its overlay is examined.
        m_network->SetLocalAnswers(false);
        m_harness->GetManager()->RemoveScene("SceneLogo");
        m_host = dynamic_cast<CSceneTestHost*>(m_harness->Open(CSceneTestHost::kName));
        ASSERT_NE(m_host, nullptr);
    }
    // A request of the host in flight with its overlay up.
    CSceneBase* Overlay(const char* name, int state, const CVarSet& arguments = CVarSet()) {
        // The request goes out first, then the overlay state is set, then the scene opens, so the
        // overlay finds a request to wait for. The connect test passes state 1, the retry tests
        // state 2.
        m_harness.Kernel()->SendRequest(kSomeCommand, nullptr, m_host, false);
        m_network->SetOverlayState(state);
        return m_harness->Open(name, arguments);
    }
    bool IsOpen(const char* name) const { return m_harness->GetManager()->FindScene(name) != nullptr; }
    int RepliesOf(int command) const {
        int count = 0;
        for (int reply : m_host->replies) count += reply == command ? 1 : 0;
        return count;
    }
};

TEST_F(ConnectTest, TheConnectTextShowsAfterASecondAndAReplyClosesTheOverlay) {
    struct Case {
        const char* what;
        bool overHome;
        float wait;
        bool shown;
    };
    // The threshold is one second: 0.9 s shows no text, 1.1 s does. Over the home screen a single
    // frame is enough.
    const Case cases[] = {
        {"reply at 0.9 s", false, 0.9f, false},
        {"reply at 1.1 s", false, 1.1f, true},
        {"over the home screen", true, CSceneHarness::kFrame, true},
    };
    m_harness->GetManager()->GetRegistry().Register("SceneBattleHome",
                                                    std::make_unique<CSceneCreator<CSceneTestHost>>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The home scene is not closed in this loop, so this case has to stay last; a later one
        // would run over it too.
        if (c.overHome) {
            ASSERT_NE(m_harness->Open("SceneBattleHome"), nullptr);
        }
        auto* connect = dynamic_cast<CSceneConnect*>(Overlay("SceneConnect", 1));
        ASSERT_NE(connect, nullptr);
        CElement* text = connect->FindElement("img_text");
        ASSERT_NE(text, nullptr);
        m_harness->Wait(c.wait);
        EXPECT_EQ(connect->IsTextShown(), c.shown);
        EXPECT_EQ(text->IsVisible(), c.shown);
        const std::string ok = "";
        ASSERT_TRUE(m_network->DeliverReply(ok.data(), ok.size()));
        // The state drops to 0 as soon as the reply is delivered, while the scene gets 0.2 s to
        // close.
        EXPECT_EQ(m_network->GetOverlayState(), 0);
        m_harness->Wait(0.2f);
        EXPECT_FALSE(IsOpen("SceneConnect"));
    }
}

TEST_F(ConnectTest, TheRetryBoxTellsOfAWrongClockOnlyForCode400) {
    const std::pair<int, const char*> cases[] = {{400, "connectingfail_wrongtime"}, {500, "connectingfail"}};
    for (const auto& [code, key] : cases) {
        SCOPED_TRACE(code);
        CVarSet arguments;
        CVarSet::AddInt(arguments, code);
        CSceneBase* retry = m_harness->Open("SceneRetryConn", arguments);
        ASSERT_NE(retry, nullptr);
        auto* info = dynamic_cast<CLabel*>(retry->FindElement("lbl_info"));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetText(), m_harness.Kernel()->FormatText(key));
        EXPECT_FALSE(retry->BlocksGuiWhileRequesting());
        m_harness->GetManager()->CloseScene("SceneRetryConn");
        m_harness->Wait(0.2f);
    }
}

TEST_F(ConnectTest, GivingUpDeliversCode99OnceAndRetryingSendsTheRequestAgain) {
    CVarSet code;
    CVarSet::AddInt(code, 500);
    ASSERT_NE(Overlay("SceneRetryConn", 2, code), nullptr);
    ASSERT_TRUE(m_harness->Click("btn_cancel"));
    m_harness->Wait(0.2f);
    // Giving up still answers the host, exactly once, and empties the queue, so the caller is not
    // left waiting.
    EXPECT_EQ(RepliesOf(kSomeCommand), 1);
    EXPECT_EQ(m_network->GetQueuedCount(), 0);
    EXPECT_FALSE(IsOpen("SceneRetryConn"));
    EXPECT_EQ(m_network->GetOverlayState(), 0);

    ASSERT_NE(Overlay("SceneRetryConn", 2, code), nullptr);
    ASSERT_TRUE(m_harness->Click("btn_retry"));
    m_harness->Wait(0.2f);
    EXPECT_FALSE(IsOpen("SceneRetryConn"));
    EXPECT_EQ(m_network->GetOverlayState(), 0);
    EXPECT_EQ(m_network->GetQueuedCount(), 1);
    // Still 1, the reply from giving up earlier: the retried request sits in the queue and has not
    // been answered.
    EXPECT_EQ(RepliesOf(kSomeCommand), 1);
}

}  // namespace
