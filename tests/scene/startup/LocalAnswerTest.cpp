#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "CNetworkSystem.h"
#include "scene/startup/StartupFixture.h"
#include "util/CVarSet.h"

namespace {

// Until the server protocol is built the network system answers by itself.
TEST(LocalAnswerTest, TheServerTimeIsTheClockAndEveryOtherCommandFailsAnUpdateLater) {
    CStartupHarness harness([](CEntityFactory& factory) { factory.Register<CNetworkSystem>("Network"); });
    CKernel* kernel = harness.Kernel();
    harness->GetManager()->RemoveScene("SceneLogo");
    harness->GetManager()->GetRegistry().Register("SceneA",
                                                  std::make_unique<CSceneCreator<CSceneTestHost>>());
    harness->Step();
    ASSERT_FALSE(kernel->IsSynchronised());

    std::vector<bool> completions;
    kernel->SendRequest(5, nullptr, nullptr, false, [&completions](int reply, const std::string& /*body*/) {
        const bool ok = reply != 0;
        completions.push_back(ok);
    });
    // A screen that waits for the time opens once the answer is in.
    harness->GetManager()->OpenSceneWithServerTime("SceneA", CVarSet());
    harness->Step();
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(harness->GetManager()->FindScene("SceneA"), nullptr);
    harness->Step();
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_TRUE(kernel->IsSynchronised());
    // The server's clock is this machine's UTC clock.
    EXPECT_LE(std::llabs(kernel->GetServerOffset()), 1);
    EXPECT_NE(harness->GetManager()->FindScene("SceneA"), nullptr);
    EXPECT_FALSE(kernel->GetNetwork()->IsRequesting());
}

}  // namespace
