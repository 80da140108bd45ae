/*
 * Runs the logo scene from the game's first frame to its exit. The logo fades in, waits for the
 * "CheckPassed" setting or a time-out, and then asks the manager to change to the main menu, a
 * first battle or the battle editor. The platform callbacks, the first battle and the
 * once-per-process state belong to the class, so they are set before the logo runs and reset after
 * each test. Effects of leaving are checked in two steps: those due when the logo has left, and
 * those due when it is gone from the stack.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CGuiManager.h"
#include "CUserActionSystem.h"
#include "UserAction.pb.h"
#include "anim/CGuideSystem.h"
#include "codec/DataCodec.h"
#include "online/CSceneLogo.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CEntityStage.h"
#include "scene/startup/StartupFixture.h"
#include "util/CVarSet.h"

namespace {

constexpr int kGetUtcTime = 11;

// Each test builds its own harness, some of them one for each loop pass, because a logo runs its
// course once.
class LogoTest : public ::testing::Test {
protected:
    // These settings outlive the harness and would otherwise carry over into the next test.
    void TearDown() override {
        CSceneLogo::SetPlatform({});
        CSceneLogo::SetFirstBattle("", 0);
        CSceneLogo::ResetProcessState();
    }
    // Null once the logo is off the stack, which is how the tests see that it has closed.
    static CSceneLogo* Logo(CStartupHarness& harness) {
        return dynamic_cast<CSceneLogo*>(harness->GetManager()->FindScene("SceneLogo"));
    }
    // The frame that puts the logo the game opened on the stack; it has not updated yet.
    static CSceneLogo* Start(CStartupHarness& harness) {
        harness->Step();
        return Logo(harness);
    }
};

TEST_F(LogoTest, TheLogoFadesInAndLeavesWhenTheFadeEndsWithTheCheckPassed) {
    int consents = 0;
    int productRequests = 0;
    // The second callback counts consent requests and the fourth counts product requests. The last
    // field, the feed address, is left empty.
    CSceneLogo::SetPlatform(
        {nullptr, [&consents] { ++consents; }, nullptr, [&productRequests] { ++productRequests; }, ""});
    CStartupHarness harness;
    // With the check already passed, the end of the fade alone decides when the logo leaves.
    harness.Kernel()->GetSettings().SetInt("CheckPassed", 1);
    CSceneLogo* logo = Start(harness);
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->GetForm(), nullptr);
    // Pairs of frame and expected alpha. An even 12 a frame would give 252 at frame 21, so the
    // expected 253 shows that fractions are carried over. Alpha reaches 255 at frame 22 and stays
    // there, while the logo is still up at frame 128.
    const std::pair<int, int> alphas[] = {{1, 12}, {21, 253}, {22, 255}, {128, 255}};
    int frame = 0;
    for (const auto& [at, alpha] : alphas) {
        while (frame < at) {
            harness->Step();
            ++frame;
        }
        SCOPED_TRACE(at);
        EXPECT_EQ(logo->GetLogoAlpha(), alpha);
        EXPECT_FALSE(logo->HasLeft());
    }
    // This is update 129, the first on which the logo may leave.
    harness->Step();
    EXPECT_TRUE(logo->HasLeft());
    EXPECT_EQ(consents, 1);
    // The game goes to the main menu through the loading screen.
    EXPECT_EQ(harness->GetManager()->GetChangeTarget(), "SceneMain");
    // Mode 0 is the plain fade, without a loading form.
    EXPECT_EQ(harness->GetManager()->GetChangeMode(), 0);
    const CVarSet& arguments = harness->GetManager()->GetChangeArguments();
    ASSERT_EQ(arguments.GetCount(), 1);
    EXPECT_EQ(arguments.GetInt(0), 0);
    // Closed under the cover, it asks the store for its products.
    EXPECT_EQ(productRequests, 0);
    // Leaving only starts the change. The logo stays on the stack until the cover is complete, and
    // the product request belongs to that later moment.
    ASSERT_TRUE(harness->StepUntil([&] { return harness->GetManager()->FindScene("SceneLogo") == nullptr; }));
    EXPECT_EQ(productRequests, 1);
}

// The exit ends the tutorial guide, fetches the feed index when the feed is
// on, and posts the launch record once the logo has gone.
TEST_F(LogoTest, LeavingEndsTheGuideFetchesTheFeedIndexAndPostsTheLaunch) {
    for (const bool feed : {true, false}) {
        SCOPED_TRACE(feed ? "feed on" : "feed off");
        CSceneLogo::SetPlatform({nullptr, nullptr, nullptr, nullptr, feed ? "https://feed.example" : ""});
        // These values come back in the launch record: identity as its uid and model as its model.
        CUserActionSystem::SDevice device;
        device.identity = [] { return std::string("device-1"); };
        device.platform = "linux";
        device.version = "0.1.0";
        device.model = "x86_64";
        CUserActionSystem::SetDevice(device);
        CStartupHarness harness;
        CKernel* kernel = harness.Kernel();
        kernel->GetSettings().SetInt("CheckPassed", 1);
        // The launch record is posted when this setting is on, while "CheckPassed" lets the logo
        // leave without waiting.
        kernel->GetSettings().SetInt(CUserActionSystem::kEnabledSetting, 1);
        kernel->GetSettings().SetString("CountryCode", "GB");
        // The entity is added only when the kernel has none. The corps checked next is needed
        // later for the gold in the record.
        if (kernel->GetEntity("Stage") == nullptr)
            kernel->AddEntity("Stage", std::make_unique<CEntityStage>());
        ASSERT_NE(GetCurrentCorps(kernel), nullptr);
        auto* guide = dynamic_cast<CGuideSystem*>(kernel->GetGuideSystem());
        ASSERT_NE(guide, nullptr);
        guide->SetTutorialMode(true);
        CSceneLogo* logo = Start(harness);
        ASSERT_NE(logo, nullptr);
        // Fade time divided by fade speed is the length of the fade in seconds, so the logo should
        // leave by the end of this wait.
        harness->Wait(CSceneLogo::kFadeTime / CSceneLogo::kFadeSpeed);
        ASSERT_TRUE(logo->HasLeft());
        EXPECT_FALSE(guide->IsShading());
        // The network notes a fetch as one text, the address followed by two numbers. Without a
        // feed address there must be no fetch at all.
        EXPECT_EQ(harness->GetNetwork().feeds,
                  feed ? std::vector<std::string>{"https://feed.example/popularization/mzc/index/ 0 0"}
                       : std::vector<std::string>{});
        auto* actions = harness.System<CUserActionSystem>("UserActionSystem");
        ASSERT_NE(actions, nullptr);
        // The logo has left but is still on the stack, so the record must not be out yet.
        EXPECT_TRUE(actions->GetPosts().empty());
        ASSERT_TRUE(
            harness->StepUntil([&] { return harness->GetManager()->FindScene("SceneLogo") == nullptr; }));
        ASSERT_EQ(actions->GetPosts().size(), 1u);
        int length = 0;
        // The decoder returns a buffer that the caller releases with std::free. The length is
        // passed on to the parser because protobuf data may contain zero bytes.
        unsigned char* bytes = Base64Decode(actions->GetPosts()[0].c_str(),
                                            static_cast<int>(actions->GetPosts()[0].size()), 0, &length);
        ASSERT_NE(bytes, nullptr);
        UserAction record;
        EXPECT_TRUE(record.ParseFromArray(bytes, length));
        std::free(bytes);
        EXPECT_EQ(record.game(), "mzc");
        EXPECT_EQ(record.uid(), "device-1");
        EXPECT_EQ(record.action_type(), 1);
        ASSERT_TRUE(record.has_launch());
        EXPECT_EQ(record.launch().area(), "GB");
        EXPECT_EQ(record.launch().brand(), "Apple");
        EXPECT_EQ(record.launch().model(), "x86_64");
        EXPECT_EQ(record.launch().gold(), GetCurrentCorps(kernel)->GetGold());
        // Width and height joined by a star: a screen of 800 by 600 would give "800*600".
        EXPECT_EQ(record.launch().screen(), std::to_string(kernel->GetScreen().screenWidth) + "*" +
                                                std::to_string(kernel->GetScreen().screenHeight));
        CUserActionSystem::SetDevice({});
    }
}

TEST_F(LogoTest, TheLogoWaitsForTheCheckAndLeavesOnTheNextUpdateOrAfterTheTimeOut) {
    struct Case {
        const char* what;
        float passedAt;  // seconds; negative: never
        float leftBy;
    };
    // The first case allows two frames after the setting is made. The second allows the whole
    // fade, the whole time-out and a tenth of a second more.
    const Case cases[] = {
        {"set at 3 s", 3.0f, 3.0f + 2.0f * CSceneHarness::kFrame},
        {"never set", -1.0f,
         CSceneLogo::kFadeTime / CSceneLogo::kFadeSpeed + CSceneLogo::kCheckTimeout + 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStartupHarness harness;
        // With a first battle set, the logo goes to the battle scene and not to the main menu,
        // with the path as the first argument.
        CSceneLogo::SetFirstBattle("battle/other.btlx", 1);
        CSceneLogo* logo = Start(harness);
        ASSERT_NE(logo, nullptr);
        float time = 0.0f;
        // Runs at most about a second past the limit, so a logo that never leaves fails the checks
        // below and does not hang the test.
        while (!logo->HasLeft() && time < c.leftBy + 1.0f) {
            // At 3 s the fade must be over and the logo waiting. The setting is then made and
            // exactly one update follows, after which the logo must have left. The case with a
            // negative time skips this branch.
            if (c.passedAt >= 0.0f && time >= c.passedAt) {
                EXPECT_TRUE(logo->IsWaiting());
                harness.Kernel()->GetSettings().SetInt("CheckPassed", 1);
                harness->Step();
                time += CSceneHarness::kFrame;
                break;
            }
            harness->Step();
            time += CSceneHarness::kFrame;
        }
        EXPECT_TRUE(logo->HasLeft());
        EXPECT_LE(time, c.leftBy);
        EXPECT_EQ(harness->GetManager()->GetChangeTarget(), "SceneBattleGame");
        EXPECT_STREQ(harness->GetManager()->GetChangeArguments().GetString(0), "battle/other.btlx");
    }
}

TEST_F(LogoTest, ALogoWithoutItsFormStillLeaves) {
    CStartupHarness harness;
    harness.Kernel()->GetSettings().SetInt("CheckPassed", 1);
    // Puts the first logo on the stack while its layout is still loaded, so that it can be closed
    // and replaced below.
    harness->Step();
    // The layouts lose the logo's form; a logo opened now has none.
    CGuiManager* gui = CGuiManager::GetInstance();
    gui->SetLayoutFiles({"layout_purchase.xml"});
    gui->LoadLayouts();
    harness->GetManager()->CloseScene("SceneLogo");
    auto* logo = dynamic_cast<CSceneLogo*>(harness->GetManager()->OpenScene("SceneLogo", CVarSet()));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetForm(), nullptr);
    // The form is missing, yet the fade time still has to run out, so the exit must not depend on
    // the form.
    harness->Wait(CSceneLogo::kFadeTime / CSceneLogo::kFadeSpeed + 0.1f);
    EXPECT_TRUE(logo->HasLeft());
}

TEST_F(LogoTest, RunModeOneOpensTheBattleEditor) {
    CStartupHarness harness;
    harness.Kernel()->GetSettings().SetInt("CheckPassed", 1);
    harness.Kernel()->SetBattleEditor(1);
    CSceneLogo* logo = Start(harness);
    ASSERT_NE(logo, nullptr);
    harness->Wait(CSceneLogo::kFadeTime / CSceneLogo::kFadeSpeed + 0.1f);
    // The logo counts as left although it stays on the stack: the refused change brings no cover
    // under which it would close.
    EXPECT_TRUE(logo->HasLeft());
    // The editor is not among the screens: the change to it does nothing.
    EXPECT_EQ(harness->GetManager()->GetChangeTarget(), "");
    EXPECT_EQ(harness->GetManager()->GetModalScene(), nullptr);
    EXPECT_NE(harness->GetManager()->FindScene("SceneLogo"), nullptr);
    harness.Kernel()->SetBattleEditor(0);
}

TEST_F(LogoTest, TheFirstUpdateAsksForTheServerTimeOncePerProcessAndOnlyWithAds) {
    for (const bool ads : {false, true}) {
        SCOPED_TRACE(ads);
        // Clears the mark that the time was asked for. Without this the second pass would start
        // with whatever the first one left behind.
        CSceneLogo::ResetProcessState();
        CSceneLogo::SetPlatform({[ads] { return ads; }, nullptr, nullptr, nullptr, ""});
        CStartupHarness harness;
        Start(harness);
        // Start has put the logo on the stack without updating it, so this is its first update.
        // The next step shows that a later update does not ask again.
        harness->Step();
        harness->Step();
        // A second logo in the same process asks nothing.
        harness->GetManager()->OpenScene("SceneLogo", CVarSet());
        harness->Step();
        harness->Step();
        EXPECT_EQ(harness.CountSent(kGetUtcTime), ads ? 1 : 0);
        if (ads) {
            // The time request is the first one sent, and it goes out as silent.
            EXPECT_TRUE(harness->GetNetwork().GetSent().front().silent);
        }
    }
}

}  // namespace
