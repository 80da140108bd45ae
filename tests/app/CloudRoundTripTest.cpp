/*
 * Runs whole games against a loopback protocol server and checks the cloud save, the menu's events
 * button, the Game Center sign-in and a failed account switch. The fixture owns the server, while
 * each test builds its games on temporary folders, so a game can be closed and another started
 * against the same server data. Tests click through screens, run the game until a condition holds,
 * then compare the elements shown, the profile and the envelopes the server recorded. Steps that
 * happen once a process are reset by the tests that start from the logo and the menu.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "CSceneManager.h"
#include "CUserSystem.h"
#include "ProtocolTestServer.h"
#include "PurchaseGame.h"
#include "app/AppTestSupport.h"
#include "front/CSceneDailyGift.h"
#include "front/CSceneMain.h"
#include "online/CSceneCloudStorage.h"
#include "online/CSceneLogo.h"
#include "platform/GameCenterSignIn.h"
#include "platform/GameKitHelper.h"
#include "platform/knDeviceIdentity.h"
#include "widgets/CLabel.h"

namespace {

using Fault = CProtocolTestServer::EFault;

// Goes both to the server and, through Server(), to each game, so the two ends work with the same
// value.
constexpr int32_t kSalt = 74740074;

class CloudRoundTripTest : public ::testing::Test {
protected:
    // Lives as long as the fixture, so it outlasts the games built inside a test. Its record of
    // envelopes grows through the whole test, and a new test starts with a new server.
    CProtocolTestServer m_server{kSalt};

    // A fatal failure here makes the framework skip the test body, so no game is started against a
    // server that did not come up.
    void SetUp() override { ASSERT_EQ(m_server.GetError(), ""); }
    SPurchaseServer Server() const { return {m_server.Url(), kSalt, m_server.CaFile(), ""}; }
    int CountEnvelopes(int command) const {
        int count = 0;
        for (const auto& envelope : m_server.GetEnvelopes()) count += envelope.command == command ? 1 : 0;
        return count;
    }
    static CUserSystem* Users(const CPurchaseGame& game) {
        return dynamic_cast<CUserSystem*>(game.Kernel()->GetSystem("UserSystem"));
    }
    // Tells only that no request is under way, which is also true before one has left. Waits for
    // an answer therefore pair it with a visible element or an envelope count.
    static bool Idle(const CPurchaseGame& game) { return !game.Kernel()->GetNetwork()->IsRequesting(); }
    static std::string Text(const CPurchaseGame& game, const std::string& path) {
        auto* label = dynamic_cast<CLabel*>(game.Harness().Find(path));
        return label != nullptr ? label->GetStringValue() : "<none>";
    }
    // Opens the cloud screen and waits for the server's answer.
    static void OpenCloud(CPurchaseGame& game) {
        // Without a bound account the screen shows gbox_needlogin and sends no record request, as
        // the sign-in test checks, so an account is put in place first. The fatal assertions below
        // leave only this helper, not the test that called it.
        Users(game)->RestoreAccount("account-1", "Captain", "open-1", false);
        ASSERT_NE(game.Harness().Open(CSceneCloudStorage::kName), nullptr);
        ASSERT_TRUE(game.RunUntil([&game] {
            CElement* main = game.Harness().Find("gbox_main");
            return Idle(game) && main != nullptr && main->IsVisible();
        }));
        game.Harness().Wait(0.6f);
    }
    // The button, then the box's OK.
    static void Confirm(CPurchaseGame& game, const char* button) {
        ASSERT_TRUE(game.Harness().Click(button));
        // The box comes up some frames after the click, so its OK button has to be found before it
        // can be pressed.
        ASSERT_TRUE(game.RunUntil([&game] { return game.Harness().Find("btn_ok") != nullptr; }));
        game.Harness().Wait(0.6f);
        ASSERT_TRUE(game.Harness().Click("btn_ok"));
    }
};

// A profile uploaded from one device comes back on a fresh data folder
// through the same screen.
TEST_F(CloudRoundTripTest, AProfileSavedToTheServerLoadsBackOnAFreshFolder) {
    std::string device;
    {
        // The inner scope ends the first game and removes its folder before the second game
        // starts; only the device string is carried over.
        CTempWritableFolder folder;
        CPurchaseGame game(folder.path.string(), Server());
        ASSERT_NE(game.Corps(), nullptr);
        game.Corps()->SetName("Cloud Captain");
        game.Corps()->SetGold(4321);
        GetDeviceIdentifier(device);
        OpenCloud(game);
        EXPECT_TRUE(game.Harness().Find("gbox_none")->IsVisible());
        Confirm(game, "btn_save");
        // The first query belongs to opening the screen and the second follows the save, so a
        // count of two shows that the upload has gone through.
        ASSERT_TRUE(game.RunUntil([this] { return CountEnvelopes(PayCenter::GetRecordInfo) == 2; }));
        PayCenter::SaveRecordArgs saved;
        ASSERT_TRUE(m_server.GetRecord(device, saved));
    }
    CTempWritableFolder fresh;
    CPurchaseGame game(fresh.path.string(), Server());
    ASSERT_NE(game.Corps(), nullptr);
    // Shows that the fresh folder did not bring the name along, so the match at the end can come
    // only from the download.
    EXPECT_NE(game.Corps()->GetName(), "Cloud Captain");
    // The account's identity, as a bound account brings it to the new device.
    StoreDeviceIdInKeychain(device);
    OpenCloud(game);
    EXPECT_TRUE(game.Harness().Find("gbox_info")->IsVisible());
    EXPECT_EQ(Text(game, "gbox_info/lbl_money"), "Gold: 4321");
    Confirm(game, "btn_load");
    // Corps() is asked again on each pass and checked for null, so the wait does not rest on a
    // profile pointer taken before the load.
    ASSERT_TRUE(
        game.RunUntil([&game] { return game.Corps() != nullptr && game.Corps()->GetGold() == 4321; }));
    EXPECT_EQ(game.Corps()->GetName(), "Cloud Captain");
}

// "Events" stands on the main menu while the server runs an activity.
TEST_F(CloudRoundTripTest, TheMainMenuShowsEventsWhileTheServerRunsAnActivity) {
    for (const int running : {0, 1}) {
        SCOPED_TRACE(running);
        // The destructor runs at the end of each pass, also when an assertion leaves early. Being
        // declared before the game, it runs after the game has been destroyed.
        struct SFreshProcess {
            ~SFreshProcess() {
                CSceneLogo::ResetProcessState();
                CSceneMain::ResetProcessState();
                CSceneDailyGift::ResetProcessState();
            }
        } freshProcess;
        std::vector<PayCenter::ActivityArgs> activities;
        if (running != 0) {
            PayCenter::ActivityArgs& activity = activities.emplace_back();
            activity.set_code(1);
            const auto now = static_cast<int32_t>(std::time(nullptr));
            // The activity began an hour ago (3600 seconds) and ends in a day (86400 seconds), so
            // it is running at whatever time the test is started.
            activity.set_begintime(now - 3600);
            activity.set_endtime(now + 86400);
            activity.set_reward("1,100");
        }
        m_server.SetActivities(activities);
        // The envelopes of the first pass are still recorded in the second, so only a count above
        // this one shows that the present game has asked.
        const int asked = CountEnvelopes(PayCenter::GetEnabledActivities);
        CTempWritableFolder folder;
        CPurchaseGame game(folder.path.string(), Server());
        game.Kernel()->GetSettings().SetInt("ShowAgreement", 0);
        CSceneManager* manager = game.Harness().GetManager();
        ASSERT_TRUE(game.RunUntil([&] {
            return manager->FindScene("SceneMain") != nullptr &&
                   CountEnvelopes(PayCenter::GetEnabledActivities) > asked && Idle(game);
        }));
        game.Harness().Wait(0.3f);
        const CElement* events = game.Harness().Find("btn_activity");
        ASSERT_NE(events, nullptr);
        ASSERT_NE(events->GetParent(), nullptr);
        // Visibility is set on the button's parent: the button itself must exist in both passes,
        // and only the parent tells them apart.
        EXPECT_EQ(events->GetParent()->IsVisible(), running != 0);
    }
}

// The player signs in to the local Game Center: the game binds that account
// on the server, and the Cloud save screen uploads and downloads the profile.
TEST_F(CloudRoundTripTest, ASignedInPlayerUploadsAndDownloadsFromTheCloudScreen) {
    // The logo's and the menu's once-a-process steps: the next game starts afresh.
    struct SFreshProcess {
        ~SFreshProcess() {
            CSceneLogo::ResetProcessState();
            CSceneMain::ResetProcessState();
            CSceneDailyGift::ResetProcessState();
        }
    } freshProcess;
    CTempWritableFolder folder;
    CPurchaseGame game(folder.path.string(), Server());
    ASSERT_NE(game.Corps(), nullptr);
    // A returning player: the agreement was accepted before.
    game.Kernel()->GetSettings().SetInt("ShowAgreement", 0);
    CSceneManager* manager = game.Harness().GetManager();
    // An empty stack gives an empty name, so a comparison simply fails and back() is not called on
    // an empty container.
    const auto top = [manager] {
        const auto& stack = manager->GetStack();
        return stack.empty() ? std::string() : stack.back()->GetSceneName();
    };
    // Over the menu, once the start has reached it.
    const auto openCloud = [&] {
        // A stack of exactly one scene means nothing else lies over the menu when the cloud screen
        // is opened.
        ASSERT_TRUE(game.RunUntil(
            [&] { return manager->GetStack().size() == 1 && top() == "SceneMain" && Idle(game); }));
        ASSERT_NE(game.Harness().Open(CSceneCloudStorage::kName), nullptr);
        ASSERT_TRUE(game.RunUntil([&] { return top() == CSceneCloudStorage::kName; }));
        game.Harness().Wait(0.6f);
    };
    const auto closeCloud = [&] {
        manager->CloseScene(CSceneCloudStorage::kName);
        ASSERT_TRUE(game.RunUntil([&] { return top() == "SceneMain"; }));
    };
    // Signed out, the screen asks for a sign-in and sends nothing.
    openCloud();
    EXPECT_TRUE(game.Harness().Find("gbox_needlogin")->IsVisible());
    // The count of exactly two further down relies on this visit having left it at zero.
    EXPECT_EQ(CountEnvelopes(PayCenter::GetRecordInfo), 0);
    closeCloud();

    GameKitHelper helper(game.Queue(), "G:4242", "Captain");
    CGameCenterSignIn signIn(helper);
    signIn.Start();
    ASSERT_TRUE(game.RunUntil([&game] { return Users(game)->GetBoundAccount() == "G:4242"; }));
    std::string device;
    GetDeviceIdentifier(device);
    EXPECT_EQ(m_server.GetBoundDevice("G:4242"), device);
    EXPECT_EQ(Users(game)->GetBoundAccountName(), "Captain");

    game.Corps()->SetGold(4321);
    openCloud();
    ASSERT_TRUE(game.RunUntil([&game] {
        CElement* main = game.Harness().Find("gbox_main");
        return Idle(game) && main != nullptr && main->IsVisible();
    }));
    game.Harness().Wait(0.6f);
    EXPECT_TRUE(game.Harness().Find("gbox_none")->IsVisible());
    Confirm(game, "btn_save");
    ASSERT_TRUE(game.RunUntil([this] { return CountEnvelopes(PayCenter::GetRecordInfo) == 2; }));
    ASSERT_TRUE(
        game.RunUntil([&game] { return Idle(game) && game.Harness().Find("gbox_info")->IsVisible(); }));
    EXPECT_EQ(Text(game, "gbox_info/lbl_money"), "Gold: 4321");

    // Spent here, then the cloud's copy comes back.
    game.Corps()->SetGold(7);
    CElement* load = game.Harness().Find("btn_load");
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(game.RunUntil([load] { return load->IsEnabled(); })) << "the load waits for no cool-down";
    game.Harness().Wait(0.6f);
    Confirm(game, "btn_load");
    ASSERT_TRUE(
        game.RunUntil([&game] { return game.Corps() != nullptr && game.Corps()->GetGold() == 4321; }));
    EXPECT_EQ(CountEnvelopes(PayCenter::LoadRecord), 1);
}

// A developer switch to an identity whose record cannot be had leaves this
// device's identity, profile and save as they were.
TEST_F(CloudRoundTripTest, AFailedSwitchKeepsTheOldIdentityAndTheSaveOnDisk) {
    // Folder and device stand outside the loop, so the second pass starts from the save the first
    // one left.
    CTempWritableFolder folder;
    std::string device;
    // With false the server answers for an identity it holds no record of; with true a fault is
    // also set on the LoadRecord reply. Both must end in kFailed.
    for (const bool shortReply : {false, true}) {
        SCOPED_TRACE(shortReply);
        {
            CPurchaseGame game(folder.path.string(), Server());
            ASSERT_NE(game.Corps(), nullptr);
            game.Corps()->SetName("Home Player");
            ASSERT_TRUE(game.Save());
            GetDeviceIdentifier(device);
            ASSERT_TRUE(game.RunUntil([&game] { return Idle(game); }));
            game.Kernel()->GetSettings().SetInt(CUserSystem::kDeveloperAccountsSetting, 1);
            if (shortReply) {
                CProtocolTestServer::SFault fault;
                fault.fault = Fault::kShortBody;
                fault.command = PayCenter::LoadRecord;
                m_server.SetFault(fault);
            }
            bool done = false;
            // Starts at the opposite result, so kFailed can only have come from the callback.
            CUserSystem::ESwitch outcome = CUserSystem::ESwitch::kLoaded;
            ASSERT_TRUE(Users(game)->SwitchAccount("NOBODY-KNOWS-THIS", [&](CUserSystem::ESwitch heard) {
                outcome = heard;
                done = true;
            }));
            ASSERT_TRUE(game.RunUntil([&done] { return done; }));
            EXPECT_EQ(outcome, CUserSystem::ESwitch::kFailed);
            std::string after;
            GetDeviceIdentifier(after);
            EXPECT_EQ(after, device);
            EXPECT_EQ(game.Corps()->GetName(), "Home Player");
            // The request went out under the other identity.
            EXPECT_EQ(m_server.GetEnvelopes().back().uuid, "NOBODY-KNOWS-THIS");
            // Saves once more after the failure, so anything the switch had left behind in the
            // profile would reach the disk and show after the restart below.
            ASSERT_TRUE(game.Save());
        }
        CPurchaseGame again(folder.path.string(), Server());
        std::string restarted;
        GetDeviceIdentifier(restarted);
        EXPECT_EQ(restarted, device);
        ASSERT_NE(again.Corps(), nullptr);
        EXPECT_EQ(again.Corps()->GetName(), "Home Player");
    }
}

}  // namespace
