// The arena bank's sync through the game's network system and its data
// scene: the bank changes only on a reply with Code 1.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "CNetworkSystem.h"
#include "Game.pb.h"
#include "PayCenter.pb.h"
#include "SceneHarness.h"
#include "corps/CCorps.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"

namespace {

namespace pb = Game::ProtoBuf;

// The test holds the one request back, looks at what was sent, and then answers or cancels it by
// hand.
TEST(ArenaSyncTest, ARepliedSyncIsAppliedOnlyWithCodeOne) {
    CSceneHarness harness([](CEntityFactory& factory) { factory.Register<CNetworkSystem>("Network"); });
    CKernel* kernel = harness.GetKernel();
    auto* network = dynamic_cast<CNetworkSystem*>(kernel->GetNetwork());
    ASSERT_NE(network, nullptr);
    // With local answers off, a request stays queued until DeliverReply or CancelRequest below
    // ends it.
    network->SetLocalAnswers(false);
    ASSERT_NE(kernel->GetSceneManager()->GetDataScene(), nullptr);
    auto* multiplayer = static_cast<CEntityMultiplayer*>(
        kernel->AddEntity("Multiplayer", std::make_unique<CEntityMultiplayer>()));
    multiplayer->InitPlayerCorps();
    CArenaBank& bank = GetCurrentCorps(kernel)->GetArenaBank();
    bank.RaiseScore(250);

    struct SCase {
        int code;
        bool applied;
        int oldScore;
        std::vector<int> counts;
    };
    // The refused codes come first because the cases share one bank: after the accepted reply the
    // old score would no longer be 0. The reply's counts 5, 3, 2 are stored as sums from each
    // place to the end: 5+3+2 = 10, 3+2 = 5, 2.
    const SCase cases[] = {{99, false, 0, {}}, {12, false, 0, {}}, {1, true, 250, {10, 5, 2}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<bool> heard;
        ASSERT_TRUE(bank.Sync([&](bool ok) { heard.push_back(ok); }));
        PayCenter::SyncArenaArgs sent;
        // Read before the reply is delivered, while the request is still the oldest one queued.
        ASSERT_TRUE(sent.ParseFromString(network->GetOldestBody()));
        EXPECT_EQ(sent.newscore(), 250);
        PayCenter::SyncArenaRtArgs reply;
        reply.set_code(c.code);
        for (int count : {5, 3, 2}) reply.add_rankingcounts(count);
        const std::string bytes = reply.SerializeAsString();
        ASSERT_TRUE(network->DeliverReply(bytes.data(), bytes.size()));
        // Comparing the whole list also catches a completion that runs twice or not at all.
        EXPECT_EQ(heard, std::vector<bool>{c.applied});
        EXPECT_EQ(bank.GetOldScore(), c.oldScore);
        EXPECT_EQ(bank.GetRankingCountList(), c.counts);
        EXPECT_EQ(bank.GetNewScore(), 250);
    }
    // A cancelled request tells the completion it failed and changes nothing.
    std::vector<bool> heard;
    // The bank still holds the accepted counts here, so a cancel that cleared them would show.
    ASSERT_TRUE(bank.Sync([&](bool ok) { heard.push_back(ok); }));
    ASSERT_TRUE(network->CancelRequest());
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(bank.GetRankingCountList(), (std::vector<int>{10, 5, 2}));
}

}  // namespace
