/*
 * Tests how the user system binds accounts, switches the device identity and reacts to purchase
 * states. Bind outcomes and purchase states are handed straight to its handlers, while a switch
 * sends a real load request that the harness's network answers or cancels. A bind that needs a
 * warning arms a timer, and the timer's check opens the screen once the main menu is on top. SetUp
 * stores the device id "DEV-THIS" before each test, because the outcomes depend on whether the
 * master device is this one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../startup/StartupFixture.h"
#include "CScenePlaceholder.h"
#include "FakeStorePlatform.h"
#include "Game.pb.h"
#include "PayCenter.pb.h"
#include "RegisterEntityCreators.h"
#include "RegisterScenes.h"
#include "SignedOutPlayer.h"
#include "corps/CEntityHeadquarters.h"
#include "online/CSceneData.h"
#include "platform/knDeviceIdentity.h"
#include "systems/CTimerSystem.h"

namespace {

// Subscribes on every call and returns the events heard since the last reset. A call has to come
// before the event to be counted, which SetUp sees to. Callers test the count against zero, not
// for an exact number.
int CountBound(bool reset = false) {
    static int count = 0;
    static const SceneEventCallback callback = [](CKernel*, const char*, void*, void*) { ++count; };
    AddSceneEventSubscriber("BoundAccount", callback, &count);
    if (reset) count = 0;
    return count;
}

// The main menu's name on a stand-in: these cases ask only which screen is on
// top, not for the menu's own start-up boxes.
class CMainMenuStandIn final : public ICreator {
public:
    // The pointer is turned into CSceneBase before it becomes void*, because Destroy casts it back
    // to that type. Both casts must name the same class.
    void* Create() override { return static_cast<CSceneBase*>(new CScenePlaceholder("SceneMain")); }
    void Destroy(void* object) override { delete static_cast<CSceneBase*>(object); }
};

struct SMainMenuStandIn {
    SMainMenuStandIn() {
        SetScreenCreator("SceneMain", [] { return std::unique_ptr<ICreator>(std::make_unique<CMainMenuStandIn>()); });
    }
    ~SMainMenuStandIn() { ForgetScreenCreator("SceneMain"); }
};

class UserSystemTest : public ::testing::Test {
protected:
    SMainMenuStandIn m_mainMenu;
    CStartupHarness m_harness{[](CEntityFactory& factory) { RegisterEntityCreators(factory); }};

    void SetUp() override {
        StoreDeviceIdInKeychain("DEV-THIS");
        // The counter is static and keeps its value from one test to the next, so it is set to
        // zero here.
        CountBound(true);
        m_harness->Step();
    }
    CUserSystem* Users() const { return m_harness.System<CUserSystem>("UserSystem"); }
    // The timer is armed from a bind outcome that needs a screen until that screen opens.
    bool TimerArmed() const {
        return m_harness.Kernel()->GetTimerSystem()->HasTimer(CUserSystem::kAccountChangedTimer);
    }
    // The one-second check gets a few ticks.
    void Ticks(int seconds) { m_harness->Wait(static_cast<float>(seconds) + 0.1f); }
    bool IsOpen(const char* name) const { return m_harness->GetManager()->FindScene(name) != nullptr; }
};

// Each BindAccount outcome as the reply handler hands it on, with a pending
// account and, where the row says so, one already bound.
TEST_F(UserSystemTest, BindOutcomesBindWatchOrOpenNothing) {
    struct Case {
        const char* name;
        int kind;
        // Compared with this device's id "DEV-THIS"; an empty string means that no master was
        // named.
        const char* masterUuid;
        bool alreadyBound;
        // What follows: the pending account became the bound one, the event
        // came, the timer was armed, the screen opened on the main menu (or none).
        bool binds;
        bool raised;
        bool armed;
        const char* opens;
        bool warningSwitchMode;
    };
    // In the second row, for example, "DEV-OTHER" is not this device, so the pending account is
    // not bound, no event comes, the timer is armed and the warning opens. The same outcome with
    // "DEV-THIS" binds at once and opens nothing.
    const Case cases[] = {
        {"ok on this device", CUserSystem::kBindBound, "DEV-THIS", false, true, true, false, nullptr, false},
        {"ok from another device", CUserSystem::kBindBound, "DEV-OTHER", false, false, false, true,
         "SceneAccountWarning", false},
        {"already bound, no master", CUserSystem::kBindAlreadyBound, "", false, true, true, false, nullptr,
         false},
        {"ok, no master only clears", CUserSystem::kBindBound, "", false, false, false, false, nullptr,
         false},
        {"no account", CUserSystem::kBindNoAccount, "", false, false, false, true, "SceneAccountWarning",
         true},
        {"disabled with a bound account", CUserSystem::kBindDisabled, "", true, false, false, false, nullptr,
         false},
        {"disabled, nothing bound", CUserSystem::kBindDisabled, "", false, false, false, true,
         "SceneAccountDisabled", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_harness->Change("SceneMain");
        // The menu has to be settled on top, since the timer's check opens a screen only then.
        ASSERT_TRUE(m_harness->StepUntil([this] { return CUserSystem::IsStackIdle(m_harness.Kernel()); }));
        // Sets the bound account anew for each row. Without it, the "account-1" bound by the first
        // row would still be there in the second, which expects no binding.
        Users()->RestoreAccount(c.alreadyBound ? "bound-0" : "", "", "", false);
        Users()->SetPendingAccount("account-1", "Captain");
        // Reset after the account is set up, so that only events from the outcome itself are
        // counted.
        CountBound(true);
        Users()->OnBindAccountResult(c.masterUuid, "open-1", c.kind);
        EXPECT_EQ(Users()->GetBoundAccount() == "account-1", c.binds);
        EXPECT_EQ(CountBound() > 0, c.raised);
        EXPECT_EQ(TimerArmed(), c.armed);
        Ticks(2);
        // Both screens are looked at in every row, so opening the wrong one fails as well as
        // opening none.
        for (const char* screen : {"SceneAccountWarning", "SceneAccountDisabled"}) {
            EXPECT_EQ(IsOpen(screen), c.opens != nullptr && std::string(c.opens) == screen) << screen;
        }
        EXPECT_FALSE(TimerArmed());
        // Leaves no timer or pending account for the next row, even when a check above has failed.
        m_harness.Kernel()->GetTimerSystem()->KillTimer(CUserSystem::kAccountChangedTimer);
        Users()->ClearPending();
    }
}

// The warning waits while another screen is on top and opens on the first
// tick after the main menu is.
TEST_F(UserSystemTest, TheWarningWaitsForTheMainMenu) {
    m_harness->Change(CSceneTestHost::kName);
    ASSERT_TRUE(m_harness->StepUntil([this] { return CUserSystem::IsStackIdle(m_harness.Kernel()); }));
    Users()->SetPendingAccount("account-1", "Captain");
    Users()->OnBindAccountResult("DEV-OTHER", "open-1", CUserSystem::kBindBound);
    // Several checks pass with another screen on top; the timer has to stay armed through them
    // instead of giving up.
    Ticks(3);
    EXPECT_FALSE(IsOpen("SceneAccountWarning"));
    EXPECT_TRUE(TimerArmed());
    m_harness->Change("SceneMain");
    ASSERT_TRUE(m_harness->StepUntil([this] { return IsOpen("SceneAccountWarning"); }, 200));
    EXPECT_FALSE(TimerArmed());
}

TEST_F(UserSystemTest, AFailedBindIsResentAtMostTwice) {
    Users()->SetPendingAccount("account-1", "Captain");
    Users()->SetBindRetryCount(0);
    // The first two failures each send the request again, the third clears the pending account,
    // and the fourth finds nothing to resend, so the count stays at two.
    for (int reply = 0; reply < 4; ++reply) {
        Users()->OnBindAccountResult("", "", CUserSystem::kBindFailed);
        // Drops the resent request, since the next failure is handed in directly. The record of
        // sent commands survives this, as the count below relies on it.
        m_harness->GetNetwork().ClearQueue();
    }
    EXPECT_EQ(m_harness.CountSent(CSceneData::kCommandBindAccount), 2);
    // The third failure is handled as an ordinary one: the pending account is cleared.
    EXPECT_TRUE(Users()->GetPendingAccount().empty());
}

TEST_F(UserSystemTest, TheDeveloperSwitchIsOffUnlessItsSettingIsOn) {
    std::vector<CUserSystem::ESwitch> heard;
    // A refusal is reported twice: through the return value and through the callback, which has
    // already run when the call returns.
    EXPECT_FALSE(Users()->SwitchAccount(
        "DEV-NEW", [&heard](CUserSystem::ESwitch outcome) { heard.push_back(outcome); }));
    EXPECT_EQ(heard, std::vector<CUserSystem::ESwitch>{CUserSystem::ESwitch::kRefused});
    EXPECT_TRUE(m_harness.SentCommands().empty());
    std::string device;
    GetDeviceIdentifier(device);
    EXPECT_EQ(device, "DEV-THIS");
}

// A switch whose reply fails, does not parse or carries a record that is not
// taken keeps the old identity and the old profile; a good one keeps the new.
TEST_F(UserSystemTest, ASwitchKeepsTheNewIdentityOnlyWhenTheRecordLoads) {
    m_harness.Kernel()->GetSettings().SetInt(CUserSystem::kDeveloperAccountsSetting, 1);
    CCorps* corps = GetCurrentCorps(m_harness.Kernel());
    ASSERT_NE(corps, nullptr);
    corps->SetName("Old Player");

    Game::ProtoBuf::CorpsArgs other;
    other.set_name("New Player");
    Game::ProtoBuf::ProgressArgs progress;
    progress.set_gameversion(152700);
    Game::ProtoBuf::ProgressArgs newer;
    newer.set_gameversion(CEntityHeadquarters::kFirstRefusedCloudVersion);
    // Wraps the same player in a reply with the given progress and code, so the rows built with it
    // differ in nothing else.
    const auto record = [&other](const Game::ProtoBuf::ProgressArgs& saved, int code) {
        PayCenter::LoadRecordRtArgs reply;
        reply.set_code(code);
        reply.set_player(other.SerializeAsString());
        reply.set_progress(saved.SerializeAsString());
        return reply.SerializeAsString();
    };
    struct Case {
        const char* name;
        std::string body;
        bool cancelled;
        bool loaded;
    };
    const Case cases[] = {
        {"request failed", "", true, false},
        {"no record", record(progress, 18), false, false},
        {"unparsable", std::string("\xff\xff\xff", 3), false, false},
        {"unparsable player",
         [] {
             // The outer reply is well formed and reports success; only the player bytes inside it
             // fail to parse. This covers the second parsing stage, which the row before never
             // reaches.
             PayCenter::LoadRecordRtArgs reply;
             reply.set_code(1);
             reply.set_player(std::string("\x0a\xff", 2));
             return reply.SerializeAsString();
         }(),
         false, false},
        {"newer version", record(newer, 1), false, false},
        {"loaded", record(progress, 1), false, true},
    };
    // The row that loads has to stay last: it leaves "DEV-NEW" and "New Player" behind, while the
    // failing rows expect the old device and name, and nothing resets them in between.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CUserSystem::ESwitch> heard;
        // True means only that the switch has started; its outcome comes through the callback once
        // the request ends.
        ASSERT_TRUE(Users()->SwitchAccount(
            "DEV-NEW", [&heard](CUserSystem::ESwitch outcome) { heard.push_back(outcome); }));
        ASSERT_EQ(m_harness.SentCommands().back(), PayCenter::LoadRecord);
        PayCenter::LoadRecordArgs sent;
        ASSERT_TRUE(sent.ParseFromString(m_harness->GetNetwork().GetSent().back().body));
        EXPECT_TRUE(sent.forcible());
        EXPECT_EQ(sent.clientversion(), 152700);
        std::string during;
        // The new identity is already in place while the request is open, so each failure has to
        // put the old one back.
        GetDeviceIdentifier(during);
        EXPECT_EQ(during, "DEV-NEW");
        if (c.cancelled) {
            ASSERT_TRUE(m_harness->GetNetwork().Cancel());
        } else {
            ASSERT_TRUE(m_harness->GetNetwork().ReplyBytes(c.body));
        }
        std::string after;
        GetDeviceIdentifier(after);
        EXPECT_EQ(after, c.loaded ? "DEV-NEW" : "DEV-THIS");
        // One outcome for each switch, neither lost nor repeated; the check also guards the access
        // to the first element below.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], c.loaded ? CUserSystem::ESwitch::kLoaded : CUserSystem::ESwitch::kFailed);
        corps = GetCurrentCorps(m_harness.Kernel());
        ASSERT_NE(corps, nullptr);
        EXPECT_EQ(corps->GetName(), c.loaded ? "New Player" : "Old Player");
    }
}

// The platform's purchase states: 1 drops an order still waiting for the
// sign-in, 0 lets it go on to the store.
TEST_F(UserSystemTest, PurchaseStatesDropOrResumeTheWaitingOrder) {
    auto* iap = m_harness.System<CIAPSystem>("IAPSystem");
    ASSERT_NE(iap, nullptr);
    iap->BuildProductList();
    CFakeStorePlatform store;
    store.requiresSignIn = 1;
    // Together with requiresSignIn, this makes a started order wait for the sign-in. It has a name
    // so that it lives until the test ends.
    const CSignedOutPlayer signedOut;
    iap->BindPlatform(&store);
    struct Case {
        int state;
        bool kept;
        size_t purchases;
    };
    // State 7 stands for any other value: the order is kept but stays waiting, so the store sees
    // no purchase.
    const Case cases[] = {{1, false, 0}, {0, true, 1}, {7, true, 0}};
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        store.purchases.clear();
        const std::string orderNo = "order-" + std::to_string(++serial);
        iap->StartPurchase(1, orderNo);
        // Shows that the order exists before the state arrives; otherwise the dropped case would
        // pass without anything having been dropped.
        ASSERT_NE(iap->GetCurrentOrder(), nullptr);
        Users()->OnPurchaseState(c.state);
        EXPECT_EQ(iap->FindOrder(orderNo) != nullptr, c.kept);
        EXPECT_EQ(store.purchases.size(), c.purchases);
        // States 0 and 7 keep their order, so the wait is cancelled and the order removed before
        // the next row starts its own.
        iap->CancelPendingSignIn();
        if (SIAPOrder* left = iap->FindOrder(orderNo)) iap->RemoveOrder(left);
    }
    // The store is local to this test while the harness lives on in the fixture, so the system
    // must let go of the pointer first.
    iap->BindPlatform(nullptr);
}

}  // namespace
