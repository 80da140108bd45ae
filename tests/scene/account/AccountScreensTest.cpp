/*
 * Plays the account deletion, warning and disabled screens against a whole game with a fake
 * network. A test opens a screen, clicks through the harness, checks which command was sent,
 * answers it with Reply and then looks at the corps, the user system and the open scenes. Restart
 * replaces the game, so Users and Corps look their objects up anew at each use. Ending the program
 * and copying text go through static hooks that the tests replace.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "../startup/StartupFixture.h"
#include "Game.pb.h"
#include "PayCenter.pb.h"
#include "RegisterEntityCreators.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "corps/CEntityHeadquarters.h"
#include "online/CSceneAccountDeleteConfirm.h"
#include "online/CSceneAccountDisabled.h"
#include "online/CSceneAccountWarning.h"
#include "platform/knDeviceIdentity.h"
#include "util/CVarSet.h"
#include "widgets/CEditBox.h"

namespace {

// Seconds in a day, to match std::time and the stored delete time.
constexpr int64_t kDay = 86400;

class AccountScreensTest : public ::testing::Test {
protected:
    // Two levels: m_game-> reaches the startup harness itself, while (*m_game)-> goes through that
    // harness's own operator-> to scenes, network and boxes.
    std::unique_ptr<CStartupHarness> m_game;
    int m_ends = 0;

    // A fresh game (each case of a table gets one).
    void Restart() {
        // Destroys the old game first. The assignment alone would build the new one while the old
        // still lives.
        m_game.reset();
        m_game = std::make_unique<CStartupHarness>(
            [](CEntityFactory& factory) { RegisterEntityCreators(factory); });
        // Puts the device id back, since a row of the warning test may have replaced it.
        StoreDeviceIdInKeychain("DEV-THIS");
        // Off the logo, which would change to the main menu a few seconds in.
        (*m_game)->Change(CSceneTestHost::kName);
        ASSERT_TRUE((*m_game)->StepUntil([this] { return CUserSystem::IsStackIdle(m_game->Kernel()); }));
    }
    void SetUp() override {
        // The hook counts instead of ending the process. It is static and captures this, so
        // TearDown has to take it out again.
        CSceneAccountDeleteCancel::SetProgramEnd([this] { ++m_ends; });
        Restart();
    }
    void TearDown() override {
        m_game.reset();
        CSceneAccountDeleteCancel::SetProgramEnd({});
        CSceneAccountDisabled::SetPasteboard({});
    }
    CUserSystem* Users() const { return m_game->System<CUserSystem>("UserSystem"); }
    CCorps* Corps() const { return GetCurrentCorps(m_game->Kernel()); }
    std::string Local(const char* key) const { return PublicMethod::Localise(m_game->Kernel(), key); }
    bool IsOpen(const char* name) const { return (*m_game)->GetManager()->FindScene(name) != nullptr; }
    std::string Text(const char* path) const {
        auto* label = dynamic_cast<CLabel*>((*m_game)->Find(path));
        // A missing label gives a text no test expects, so the comparison fails instead of a null
        // pointer being followed.
        return label != nullptr ? label->GetStringValue() : "<none>";
    }
    void Reply(int command, const google::protobuf::Message& reply) {
        // A fatal assertion here ends just this helper, not the test that called it. The command
        // has to be the last one sent.
        ASSERT_FALSE(m_game->SentCommands().empty());
        ASSERT_EQ(m_game->SentCommands().back(), command);
        ASSERT_TRUE((*m_game)->GetNetwork().Reply(reply));
        (*m_game)->Wait(0.6f);
    }
    PayCenter::ResultArgs Result(int code) const {
        PayCenter::ResultArgs reply;
        reply.set_code(code);
        return reply;
    }
    void Type(const std::string& text) {
        auto* key = dynamic_cast<CEditBox*>((*m_game)->Find("edit_key"));
        ASSERT_NE(key, nullptr);
        key->SetString(text);
        (*m_game)->Step();
    }
};

TEST_F(AccountScreensTest, ConfirmIsEnabledOnlyForTheExactLocalisedText) {
    ASSERT_NE((*m_game)->Open(CSceneAccountDeleteConfirm::kName), nullptr);
    const std::string wanted = Local("delete_account_input");
    // The row that types the key itself has to be a wrong text, which holds only if the key is
    // translated.
    ASSERT_NE(wanted, "delete_account_input");
    // The accepted text comes last because CountSent adds up over the rows: it has to stay 0 until
    // then and reach 1 at the end.
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {wanted.substr(0, wanted.size() - 1), false},
        {wanted + " ", false},
        {"delete_account_input", false},
        {"DELETE MY ACCOUNT", false},
        {wanted, true},
    };
    for (const auto& [typed, enabled] : cases) {
        SCOPED_TRACE(typed);
        Type(typed);
        ASSERT_NE((*m_game)->Find("btn_confirm"), nullptr);
        EXPECT_EQ((*m_game)->Find("btn_confirm")->IsEnabled(), enabled);
        (*m_game)->Wait(0.6f);
        // A click that reaches the screen even while the button is disabled.
        (*m_game)->Raise(SGuiEventRecord::kEventClick, "btn_confirm");
        EXPECT_EQ(m_game->CountSent(PayCenter::DeleteAccount), enabled ? 1 : 0);
    }
    PayCenter::BoolArgs sent;
    ASSERT_TRUE(sent.ParseFromString((*m_game)->GetNetwork().GetSent().back().body));
    EXPECT_TRUE(sent.value());
}

TEST_F(AccountScreensTest, DeleteRepliesSetTheTimeAskAgainOrWarn) {
    struct Case {
        const char* name;
        int code;
        bool cancelOpens;
        bool asksInfo;
        const char* box;
    };
    // Code 1 opens the cancel screen and sets the time locally, 12 shows a message box and leaves
    // the time at 0, and 5 makes the game ask the server for the account info.
    const Case cases[] = {
        {"accepted", 1, true, false, nullptr},
        {"no account", 12, false, false, "unbound_gamecenter"},
        {"other", 5, false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        ASSERT_NE((*m_game)->Open(CSceneAccountDeleteConfirm::kName), nullptr);
        Type(Local("delete_account_input"));
        (*m_game)->Wait(0.6f);
        ASSERT_TRUE((*m_game)->Click("btn_confirm"));
        const size_t boxes = (*m_game)->GetBoxes().size();
        // Taken before the reply, as the delete time is set from the clock while the reply is
        // handled; two seconds of slack cover a slow run.
        const auto before = static_cast<int64_t>(std::time(nullptr));
        Reply(PayCenter::DeleteAccount, Result(c.code));
        EXPECT_EQ(IsOpen(CSceneAccountDeleteCancel::kName), c.cancelOpens);
        if (c.cancelOpens) {
            EXPECT_FALSE(IsOpen(CSceneAccountDeleteConfirm::kName));
            EXPECT_GE(Corps()->GetDeleteTime(), before);
            EXPECT_LE(Corps()->GetDeleteTime(), before + 2);
            EXPECT_EQ(Text("lbl_status"), m_game->Kernel()->FormatText("delete_account_status", 30));
        } else {
            EXPECT_EQ(Corps()->GetDeleteTime(), 0);
        }
        EXPECT_EQ(m_game->SentCommands().back() == PayCenter::GetAccountInfo, c.asksInfo);
        if (c.asksInfo) {
            PayCenter::GetAccountInfoRtArgs info;
            info.set_code(1);
            // Unlike in the accepted case the time comes from the server here, so 777 has to
            // arrive unchanged.
            info.set_deletetime(777);
            Reply(PayCenter::GetAccountInfo, info);
            EXPECT_EQ(Corps()->GetDeleteTime(), 777);
            EXPECT_FALSE(IsOpen(CSceneAccountDeleteConfirm::kName));
        }
        if (c.box != nullptr) {
            ASSERT_GT((*m_game)->GetBoxes().size(), boxes);
            EXPECT_EQ((*m_game)->GetBoxes().back().text, Local(c.box));
        }
    }
}

TEST_F(AccountScreensTest, RemainingDaysCountAStartedDayAndEndAtZero) {
    // The rows fit the time left until 30 days after the deletion, rounded up to whole days and
    // held at zero. One second in, 29 days and 86399 seconds are left, which gives 30; after
    // exactly one day 29 are left. A clock one second behind the deletion gives 31.
    const int64_t deleted = 1700000000;
    const std::pair<int64_t, int> cases[] = {
        {deleted - 1, 31},         {deleted, 30},
        {deleted + 1, 30},         {deleted + kDay - 1, 30},
        {deleted + kDay, 29},      {deleted + 30 * kDay - 1, 1},
        {deleted + 30 * kDay, 0},  {deleted + 30 * kDay + 1, 0},
        {deleted + 400 * kDay, 0},
    };
    for (const auto& [now, days] : cases) {
        EXPECT_EQ(CSceneAccountDeleteCancel::RemainingDays(deleted, now), days) << now - deleted;
    }
}

TEST_F(AccountScreensTest, CancellingTheDeletionClearsItsTimeAndExitEndsTheGame) {
    // Five days back leaves 25. If a second passes before the screen opens, rounding up still
    // gives 25.
    Corps()->SetDeleteTime(static_cast<int>(std::time(nullptr)) - 5 * static_cast<int>(kDay));
    ASSERT_NE((*m_game)->Open(CSceneAccountDeleteCancel::kName), nullptr);
    EXPECT_EQ(Text("lbl_status"), m_game->Kernel()->FormatText("delete_account_status", 25));
    (*m_game)->Wait(0.6f);
    // Back does nothing here.
    m_game->Kernel()->GetSceneManager()->GetTopScene()->OnBack(m_game->Kernel());
    (*m_game)->Wait(0.6f);
    EXPECT_TRUE(IsOpen(CSceneAccountDeleteCancel::kName));
    // The exit button calls the program end hook, yet the screen stays open, so cancel can be
    // clicked after it.
    ASSERT_TRUE((*m_game)->Click("btn_exit"));
    EXPECT_EQ(m_ends, 1);
    (*m_game)->Wait(0.6f);
    ASSERT_TRUE((*m_game)->Click("btn_cancel"));
    PayCenter::BoolArgs sent;
    ASSERT_TRUE(sent.ParseFromString((*m_game)->GetNetwork().GetSent().back().body));
    EXPECT_FALSE(sent.value());
    Reply(PayCenter::DeleteAccount, Result(1));
    EXPECT_EQ(Corps()->GetDeleteTime(), 0);
    EXPECT_FALSE(IsOpen(CSceneAccountDeleteCancel::kName));
}

TEST_F(AccountScreensTest, TheWarningTakesTheOtherDevicesSaveOrDiscardsTheChange) {
    struct Case {
        const char* name;
        bool switchMode;
        bool ok;
    };
    const Case cases[] = {
        {"keep, yes", false, true},
        {"keep, no", false, false},
        {"switch, yes", true, true},
        {"switch, no", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Users()->RestoreAccount("", "", "", true);
        Users()->SetPendingAccount("account-2", "Other");
        // The keep rows need a bind result that names the other device; the switch rows go without
        // one, and DEV-OTHER plays no part in them.
        if (!c.switchMode) Users()->OnBindAccountResult("DEV-OTHER", "open-2", CUserSystem::kBindBound);
        // The test opens the warning itself, so the timer is stopped before it can act in between.
        m_game->Kernel()->GetTimerSystem()->KillTimer(CUserSystem::kAccountChangedTimer);
        CVarSet arguments;
        CVarSet::AddBool(arguments, c.switchMode);
        ASSERT_NE((*m_game)->Open(CSceneAccountWarning::kName, arguments), nullptr);
        EXPECT_EQ(Text("lbl_info"), Local(c.switchMode ? "gamecenter_warning_1" : "gamecenter_warning_desc"));
        (*m_game)->Wait(0.6f);
        ASSERT_TRUE((*m_game)->Click(c.ok ? "btn_ok" : "btn_cancel"));
        std::string device;
        GetDeviceIdentifier(device);
        if (!c.ok) {
            EXPECT_EQ(device, "DEV-THIS");
            EXPECT_TRUE(Users()->GetPendingAccount().empty());
            EXPECT_TRUE(m_game->SentCommands().empty());
        } else if (c.switchMode) {
            // Switching gives up the present device id and sends a bind; keeping, in the branch
            // below, takes over DEV-OTHER and loads its record.
            EXPECT_NE(device, "DEV-THIS");
            EXPECT_FALSE(Users()->IsDisabled());
            EXPECT_EQ(m_game->SentCommands().back(), PayCenter::BindAccount);
        } else {
            EXPECT_EQ(device, "DEV-OTHER");
            EXPECT_EQ(Users()->GetBoundAccount(), "account-2");
            EXPECT_FALSE(Users()->IsDisabled());
            ASSERT_EQ(m_game->SentCommands().back(), PayCenter::LoadRecord);
            PayCenter::LoadRecordArgs sent;
            ASSERT_TRUE(sent.ParseFromString((*m_game)->GetNetwork().GetSent().back().body));
            EXPECT_TRUE(sent.forcible());
            Game::ProtoBuf::CorpsArgs other;
            other.set_name("Other Player");
            PayCenter::LoadRecordRtArgs reply;
            reply.set_code(1);
            // The player travels as a serialised CorpsArgs inside the reply, so the new corps name
            // shows that the record was unpacked and applied.
            reply.set_player(other.SerializeAsString());
            Reply(PayCenter::LoadRecord, reply);
            EXPECT_EQ(Corps()->GetName(), "Other Player");
        }
    }
}

TEST_F(AccountScreensTest, TheDisabledScreenShowsTheIdCopiesItAndEndsOrDropsTheBinding) {
    std::string copied;
    CSceneAccountDisabled::SetPasteboard([&copied](const std::string& text) { copied = text; });
    for (const bool bind : {true, false}) {
        SCOPED_TRACE(bind);
        Restart();
        Users()->RestoreAccount("account-1", "Captain", "open-own", true);
        // Set in both rounds, so that it can be seen to be dropped with a bind id and kept without
        // one.
        Users()->SetPendingAccount("account-2", "Other");
        CVarSet arguments;
        // Without an argument the screen falls back to the user's own open id.
        if (bind) CVarSet::AddString(arguments, "open-bind");
        ASSERT_NE((*m_game)->Open(CSceneAccountDisabled::kName, arguments), nullptr);
        EXPECT_EQ(Text("lbl_openid"), bind ? "open-bind" : "open-own");
        EXPECT_EQ(Text("lbl_info"), Local(bind ? "bindaccountdisabled_desc" : "accountdisabled_desc"));
        (*m_game)->Wait(0.6f);
        ASSERT_TRUE((*m_game)->Click("btn_copy"));
        EXPECT_EQ(copied, bind ? "open-bind" : "open-own");
        EXPECT_TRUE(IsOpen("SceneTip"));
        (*m_game)->GetManager()->CloseScene("SceneTip");
        (*m_game)->Wait(0.6f);
        // Restart does not reset m_ends, so the difference is compared: 0 with a bind id, 1
        // without.
        const int ends = m_ends;
        ASSERT_TRUE((*m_game)->Click("btn_ok"));
        EXPECT_EQ(Users()->GetPendingAccount().empty(), bind);
        EXPECT_EQ(m_ends - ends, bind ? 0 : 1);
        (*m_game)->Wait(0.6f);
        EXPECT_FALSE(IsOpen(CSceneAccountDisabled::kName));
    }
}

}  // namespace
