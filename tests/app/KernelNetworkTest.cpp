#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AppTestSupport.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "CNetworkSystem.h"
#include "save/CEntityProperty.h"

namespace {

// The kernel's requests and feed downloads through the real network system.
class KernelNetworkTest : public ::testing::Test {
protected:
    CTempWritableFolder m_folder;
    CKernel* m_kernel = nullptr;
    CNetworkSystem* m_network = nullptr;

    void SetUp() override {
        setenv("LC_ALL", "de_AT.UTF-8", 1);
        CEntityFactory::GetInstance().Clear();
        CEntityFactory::GetInstance().Register<CNetworkSystem>("Network");
        m_kernel = CKernel::GetInstance();
        m_network = dynamic_cast<CNetworkSystem*>(m_kernel->GetNetwork());
        ASSERT_NE(m_network, nullptr);
    }
    void TearDown() override {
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

}  // namespace
