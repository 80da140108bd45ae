/*
 * Sends requests and feed downloads through the kernel and checks what arrives in the queues of a
 * real network system. The fixture registers the network class with the entity factory before it
 * fetches the kernel, so the kernel's network can be cast to the concrete type and inspected.
 * Factory, kernel and feed identity are shared by the process, so teardown resets them. The two
 * tests without the fixture seed the C generator themselves to pin down when the sequence counter
 * is drawn.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "CNetworkSystem.h"
#include "app/AppTestSupport.h"
#include "save/CEntityProperty.h"
#include "util/CRandom.h"

namespace {

// The kernel's requests and feed downloads through the real network system.
class KernelNetworkTest : public ::testing::Test {
protected:
    CTempWritableFolder m_folder;
    CKernel* m_kernel = nullptr;
    CNetworkSystem* m_network = nullptr;

    void SetUp() override {
        // The region of this locale supplies the AT that the feed address test expects in
        // local=AT.
        setenv("LC_ALL", "de_AT.UTF-8", 1);
        CEntityFactory::GetInstance().Clear();
        CEntityFactory::GetInstance().Register<CNetworkSystem>("Network");
        m_kernel = CKernel::GetInstance();
        m_network = dynamic_cast<CNetworkSystem*>(m_kernel->GetNetwork());
        ASSERT_NE(m_network, nullptr);
    }
    void TearDown() override {
        // Peeking allows for there being no kernel, in which case only the shared settings are
        // reset.
        if (CKernel* kernel = CKernel::PeekInstance()) kernel->Shutdown();
        CEntityFactory::GetInstance().Clear();
        CNetworkSystem::SetFeedIdentity({});
        unsetenv("LC_ALL");
    }
};

TEST_F(KernelNetworkTest, ASilentRequestBehindALoudOneInFlightIsDropped) {
    EXPECT_FALSE(m_network->IsRequesting());
    EXPECT_TRUE(m_kernel->SendRequest(1, nullptr, nullptr, false));
    EXPECT_TRUE(m_network->IsRequesting());
    bool failed = false;
    // The fourth argument marks a request as silent. The refusal shows twice: in the false result
    // and in the callback, which has already run with reply 0 when the call returns.
    EXPECT_FALSE(
        m_kernel->SendRequest(2, nullptr, nullptr, true, [&failed](int reply, const std::string& /*body*/) {
            const bool ok = reply != 0;
            failed = !ok;
        }));
    EXPECT_TRUE(failed);
    EXPECT_EQ(m_network->GetQueuedCount(), 1);
    // A loud one still queues; once the queue is emptied nothing is in flight.
    EXPECT_TRUE(m_kernel->SendRequest(3, nullptr, nullptr, false));
    m_network->ClearQueue();
    EXPECT_FALSE(m_network->IsRequesting());
    // With nothing in flight a silent request is accepted like any other, so being silent alone is
    // no ground for dropping it.
    EXPECT_TRUE(m_kernel->SendRequest(4, nullptr, nullptr, true));
    EXPECT_EQ(m_network->GetQueuedCount(), 1);
}

TEST_F(KernelNetworkTest, AFeedItemIsQueuedWithItsFullAddress) {
    m_kernel->GetProperty()->SetValue("Language", "de");
    CNetworkSystem::SetFeedIdentity({"", "1.2.3", "linux", "eu"});
    EXPECT_TRUE(m_kernel->DownloadFeedItem("https://feed.example/item", 4, "banner"));
    ASSERT_EQ(m_network->GetFeedRequests().size(), 1u);
    const CNetworkSystem::SFeedRequest& request = m_network->GetFeedRequests()[0];
    EXPECT_EQ(request.tag, "banner");
    EXPECT_EQ(request.kind, 4);
    // No stored device identity: "unknown".
    EXPECT_EQ(
        request.address,
        "https://feed.example/item?lan=de&openid=unknown&version=1.2.3&platform=linux&symbol=eu&local=AT");
}

// The counter comes from the generator the kernel seeded at start, not from
// the unseeded one every launch shares.
TEST(KernelNetworkSeed, TheSequenceCounterIsDrawnAfterTheKernelSeedsTheGenerator) {
    // In C, srand(1) gives the same sequence as a generator that was never seeded, so this is the
    // number an unseeded launch would draw.
    std::srand(1);
    const int unseeded = RandRange(10000, 300000);

    CEntityFactory::GetInstance().Clear();
    CEntityFactory::GetInstance().Register<CNetworkSystem>("Network");
    // The state of a launch before anything seeds.
    std::srand(1);
    CKernel* kernel = CKernel::GetInstance();
    auto* network = dynamic_cast<CNetworkSystem*>(kernel->GetNetwork());
    ASSERT_NE(network, nullptr);
    kernel->Start(1334, 750, 0, 0, nullptr, nullptr);
    const int32_t sequence = network->GetSequence();
    kernel->Shutdown();
    CEntityFactory::GetInstance().Clear();
    EXPECT_NE(sequence, unseeded);
    EXPECT_GE(sequence, 10000);
    EXPECT_LE(sequence, 300000);
}

// Init draws the counter from the generator as it stands then.
TEST(KernelNetworkSeed, InitDrawsTheCounterFromTheCurrentSeed) {
    for (unsigned int seed : {7u, 8u, 12345u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        const int expected = RandRange(10000, 300000);
        CNetworkSystem network;
        // Seeding again puts the generator back where it was before expected was drawn. The two
        // numbers agree only if the counter is the first thing Init draws.
        std::srand(seed);
        ASSERT_TRUE(network.Init(nullptr));
        EXPECT_EQ(network.GetSequence(), expected);
        network.Exit(nullptr);
    }
}

}  // namespace
