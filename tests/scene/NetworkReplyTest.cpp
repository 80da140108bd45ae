/*
 * Drives the real network system by hand: a test sends requests through the kernel, then delivers
 * reply bytes or cancels, and checks who heard the outcome. Replies go to the oldest request
 * first, and the requesting scene's handler runs before the request's completion. The scene and
 * the completion of the first test write into one log, so comparing that log checks the order
 * between them. The fixture owns the log and the scene reaches it through a static pointer, which
 * must be set before the screen opens and cleared after the harness has gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "CNetworkSystem.h"
#include "PayCenter.pb.h"
#include "SceneHarness.h"

namespace {

constexpr int kSomeCommand = 5;

// A scene that writes the replies it hears, with their codes, into a shared log.
class CReplyLog : public CSceneTestHost {
public:
    // Static because the registry's creator builds the scene, which leaves no call where a test
    // could hand it the log. While it is null, replies are not logged.
    static inline std::vector<std::string>* log = nullptr;
    // Sends this command from the handler when set.
    int sendAgain = 0;

    bool HandleServerMessage(int command, const void* body, size_t length) override {
        PayCenter::ResultArgs result;
        result.ParseFromArray(body, static_cast<int>(length));
        if (log != nullptr) log->push_back(GetName() + " " + std::to_string(command) + " code " +
                                           std::to_string(result.code()));
        // Runs while the network system is still delivering the current reply. This scene is the
        // requester again, so a value left set would send another request on each reply.
        if (sendAgain != 0) GetKernel()->SendRequest(sendAgain, nullptr, this, false);
        return CSceneTestHost::HandleServerMessage(command, body, length);
    }
};

// The real network system under the harness, with a logging "SceneData" and screen.
class NetworkReplyTest : public ::testing::Test {
protected:
    std::vector<std::string> m_log;
    std::unique_ptr<CSceneHarness> m_harness;
    CNetworkSystem* m_network = nullptr;
    CReplyLog* m_screen = nullptr;

    void SetUp() override {
        CReplyLog::log = &m_log;
        m_harness = std::make_unique<CSceneHarness>(
            [](CEntityFactory& factory) { factory.Register<CNetworkSystem>("Network"); });
        m_network = dynamic_cast<CNetworkSystem*>(m_harness->GetKernel()->GetNetwork());
        ASSERT_NE(m_network, nullptr);
        // Nothing answers by itself from here on; a request ends only when a test delivers or
        // cancels.
        m_network->SetLocalAnswers(false);
        CSceneManager* manager = m_harness->GetManager();
        manager->GetRegistry().Register("SceneReplyLog", std::make_unique<CSceneCreator<CReplyLog>>());
        m_screen = dynamic_cast<CReplyLog*>(m_harness->Open("SceneReplyLog"));
        ASSERT_NE(m_screen, nullptr);
    }
    void TearDown() override {
        // The harness goes first, so a scene that still hears a reply while closing finds a valid
        // log.
        m_harness.reset();
        CReplyLog::log = nullptr;
    }

    // Requests in these tests use the same message, so this also gives the bytes expected of a
    // sent body.
    std::string Answer(int code) {
        PayCenter::ResultArgs answer;
        answer.set_code(code);
        return answer.SerializeAsString();
    }
};

}  // namespace

// Three requests, commands 5, 6 and 7, end in three ways: a reply to a living scene, a reply after
// that scene closed, and a cancel without a requester. Only the first adds a scene line to the
// log.
TEST_F(NetworkReplyTest, AReplyReachesTheRequesterThenTheCompletionInTurn) {
    std::vector<bool> completions;
    // A reply value of 0 marks a failure, which is what a cancel passes; other values count as
    // success.
    const auto complete = [&](int reply, const std::string& /*body*/) {
        const bool ok = reply != 0;
        m_log.push_back(ok ? "completed" : "failed");
        completions.push_back(ok);
    };
    {
        // The message dies before anything is sent: its bytes were kept.
        PayCenter::ResultArgs message;
        message.set_code(7);
        ASSERT_TRUE(m_harness->GetKernel()->SendRequest(kSomeCommand, &message, m_screen, false, complete));
    }
    EXPECT_EQ(m_network->GetOldestBody(), Answer(7));
    ASSERT_TRUE(m_harness->GetKernel()->SendRequest(kSomeCommand + 1, nullptr, m_screen, false, complete));
    ASSERT_TRUE(m_harness->GetKernel()->SendRequest(kSomeCommand + 2, nullptr, nullptr, false, complete));

    const std::string ok = Answer(1);
    EXPECT_TRUE(m_network->DeliverReply(ok.data(), ok.size()));
    EXPECT_TRUE(m_network->IsRequesting());
    // The requester has gone before its reply: only the completion hears it.
    m_harness->GetManager()->CloseScene("SceneReplyLog");
    // Gives the close time to finish before the second reply. The screen pointer must not be used
    // after this.
    m_harness->Wait(0.2f);
    EXPECT_TRUE(m_network->DeliverReply(ok.data(), ok.size()));
    // No requester: a cancel still tells the completion.
    EXPECT_TRUE(m_network->CancelRequest());
    EXPECT_FALSE(m_network->IsRequesting());
    // With the queue empty both calls return false and add nothing to the log.
    EXPECT_FALSE(m_network->DeliverReply(ok.data(), ok.size()));
    EXPECT_FALSE(m_network->CancelRequest());
    EXPECT_EQ(m_log, (std::vector<std::string>{"SceneReplyLog 5 code 1", "completed", "completed", "failed"}));
}

TEST_F(NetworkReplyTest, ACancelGivesTheLivingRequesterCode99) {
    bool failed = false;
    ASSERT_TRUE(m_harness->GetKernel()->SendRequest(kSomeCommand, nullptr, m_screen, false,
                                                    [&failed](int reply, const std::string& /*body*/) {
                                                        const bool ok = reply != 0;
                                                        failed = !ok;
                                                    }));
    // The handler sends the next request while the cancel is delivered.
    m_screen->sendAgain = kSomeCommand + 1;
    EXPECT_TRUE(m_network->CancelRequest());
    EXPECT_TRUE(failed);
    EXPECT_EQ(m_log, std::vector<std::string>{"SceneReplyLog 5 code 99"});
    EXPECT_EQ(m_screen->replies, std::vector<int>{kSomeCommand});
    // The cancel took away only the request it was delivering; the one sent from the handler stays
    // queued.
    EXPECT_EQ(m_network->GetQueuedCount(), 1);
    EXPECT_TRUE(m_network->IsRequesting());
    // Reset before the reply, or the handler would queue a third request and the last check would
    // fail.
    m_screen->sendAgain = 0;
    const std::string ok = Answer(1);
    EXPECT_TRUE(m_network->DeliverReply(ok.data(), ok.size()));
    EXPECT_EQ(m_screen->replies, (std::vector<int>{kSomeCommand, kSomeCommand + 1}));
    EXPECT_FALSE(m_network->IsRequesting());
}
