/*
 * Takes purchases through a whole game on a temporary folder and a protocol test server, then
 * compares what both sides hold: the medals, items and orders in the game against the account,
 * receipts and envelopes on the server. A case begins a purchase or taps its buttons, runs frames
 * until the order is settled, and then looks for a missing or a second grant. Where a restart
 * matters, the game is saved and closed before another opens on the same folder. The case that
 * kills the game runs it in a child process and reads its results from a pipe. Rounds within a
 * case share one server, so counts of requests are compared with a number taken beforehand.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "DemoPurchases.h"
#include "ProtocolTestServer.h"
#include "PurchaseGame.h"
#include "TestPaths.h"
#include "app/AppTestSupport.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "corps/CPlayerBanks.h"
#include "daily/CEntityActivity.h"
#include "dialogs/CSceneConfirm.h"
#include "front/CSceneDailyGift.h"
#include "front/CSceneMain.h"
#include "input/knTouchTracker.h"
#include "platform/GameCenterSignIn.h"
#include "platform/GameKitHelper.h"
#include "profile/CEntityStage.h"
#include "shop/CSceneLimitTimeGift.h"
#include "shop/CScenePurchase.h"
#include "shop/CScenePurchaseBuyMany.h"
#include "widgets/CRepeater.h"

namespace {

using Fault = CProtocolTestServer::EFault;

constexpr int32_t kSalt = 73730073;
constexpr int kProduct = 1;
constexpr int kMedals = 60;

// A start of the game of its own: the menu's once-a-process steps (the
// day's gift opening by itself) run again, and again for the cases after.
struct SFreshProcess {
    SFreshProcess() { Reset(); }
    ~SFreshProcess() { Reset(); }
    // A copy's destructor would reset the process state in the middle of the case that still
    // relies on it, so there are no copies.
    SFreshProcess(const SFreshProcess&) = delete;
    SFreshProcess& operator=(const SFreshProcess&) = delete;
    static void Reset() {
        CSceneMain::ResetProcessState();
        CSceneDailyGift::ResetProcessState();
    }
};

class PurchaseRoundTripTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each case, so accounts, envelopes and faults never carry
    // over from one case to the next, only between the rounds of a loop inside one.
    CProtocolTestServer m_server{kSalt};
    CTempWritableFolder m_folder;

    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the case's body, so no purchase is tried
        // against a server that did not start.
        ASSERT_EQ(m_server.GetError(), "");
        m_server.SetProductMedals(kProduct, kMedals);
    }
    // The game gets the same salt the server was built with, along with the certificate file and
    // the separate address for statistics.
    SPurchaseServer Server() const {
        return {m_server.Url(), kSalt, m_server.CaFile(), m_server.StatisticsUrl()};
    }
    // The device the server heard from last.
    std::string Device() const {
        // Works on its own copy of the list, so the test for empty and the last element belong to
        // the same moment even if another request arrives. The answer is an empty string until
        // something has been heard, so ask only after the game has spoken.
        const auto envelopes = m_server.GetEnvelopes();
        return envelopes.empty() ? std::string() : envelopes.back().uuid;
    }
    // Counts over the server's whole life. In a case with several rounds, take the number before
    // the step and compare with it afterwards.
    int CountEnvelopes(int command) const {
        int count = 0;
        for (const auto& envelope : m_server.GetEnvelopes()) count += envelope.command == command ? 1 : 0;
        return count;
    }
};

TEST_F(PurchaseRoundTripTest, APurchaseIsPaidReportedConfirmedAndGrantedOnceAndKeptInPrdSav) {
    const kn::LogLevel level = kn::GetLogLevel();
    // Debug lines are logged too, so they are part of the text searched for the receipt at the
    // end.
    kn::SetLogLevel(kn::LogLevel::Debug);
    ::testing::internal::CaptureStderr();
    // Kept outside the block because the second game's balance is measured against it as well.
    int start = 0;
    {
        // The block closes this game before the next one opens on the same folder, so the second
        // can only know what was saved.
        CPurchaseGame game(m_folder.path.string(), Server());
        ASSERT_NE(game.Corps(), nullptr);
        start = game.Corps()->GetMedal();
        // The purchase's statistics name the furthest open campaign stage.
        auto* stage = GetProfileEntity<CEntityStage>(game.Kernel(), CEntityStage::kName);
        ASSERT_NE(stage, nullptr);
        // Stage 1 is recorded and stage 2 opened, which is where the 2 expected in the purchase's
        // statistics comes from.
        stage->RecordStage(1, 0, 1);
        ASSERT_TRUE(stage->UnlockStage(2));
        // Any request the store's handler is still busy with ends first, so that it does not
        // overlap the purchase.
        ASSERT_TRUE(game.RunUntil([&game] { return !game.Store().GetHandler().IsRequestPending(); }));
        ASSERT_TRUE(BeginPlatformPurchase(game.Kernel(), kProduct));
        // Being settled is not enough: a dropped order settles too, with nothing bought. The
        // confirmed order and the count of 1 tell success apart.
        ASSERT_TRUE(game.RunUntil([&game] {
            return game.IsSettled() && game.CountOrders(SIAPOrder::kOrderConfirmed) == 1 &&
                   game.Purchase()->GetBoughtCount(kProduct) == 1;
        }));
        EXPECT_EQ(game.Corps()->GetMedal(), start + kMedals);
        // This is the tally of medals bought, exactly 60, while the corps holds the whole balance,
        // start + 60.
        EXPECT_EQ(game.Purchase()->GetMedal(), kMedals);
        // Finished: nothing is left for the store to deliver again.
        EXPECT_EQ(game.Store().GetHandler().GetWaitingTransactionCount(), 0);
        // Statistics travel to an address of their own and may arrive after the order is
        // confirmed, so they are waited for separately, while the game still runs frames to send
        // them.
        ASSERT_TRUE(game.RunUntil([this] { return !m_server.GetStatistics().empty(); }));
        ASSERT_TRUE(game.Save());
    }
    // From here on the server's side is checked, with the game already closed.
    const CProtocolTestServer::SAccount account = m_server.GetAccount(Device());
    EXPECT_EQ(account.totalMedal, kMedals);
    EXPECT_EQ(account.items.at(kProduct), 1);
    EXPECT_EQ(account.endRecharges, 1);
    // Has to stop the case on failure, as the next line dereferences begin(), which is undefined
    // for an empty set.
    ASSERT_EQ(account.receipts.size(), 1u);
    const std::string receipt = *account.receipts.begin();
    int purchases = 0;
    for (const UserAction& action : m_server.GetStatistics()) {
        // Actions of other kinds may share the list; only purchases are checked and counted.
        if (action.action_type() != CUserActionSystem::kActionPurchase) continue;
        ++purchases;
        EXPECT_EQ(action.purchase().id(), kProduct);
        EXPECT_EQ(action.purchase().price(), 6);
        EXPECT_EQ(action.purchase().stage(), 2);
        // Posted at the confirmation, before the account reply credits the medals.
        EXPECT_EQ(action.purchase().medal(), start);
    }
    EXPECT_EQ(purchases, 1);

    // The next start reads the confirmed order back from prd.sav and sends nothing again.
    {
        CPurchaseGame game(m_folder.path.string(), Server());
        ASSERT_EQ(game.Iap()->GetOrders().size(), 1u);
        const SIAPOrder& order = *game.Iap()->GetOrders().front();
        EXPECT_EQ(order.state, SIAPOrder::kOrderConfirmed);
        EXPECT_EQ(order.ItemId, kProduct);
        EXPECT_EQ(order.ReceiptData, receipt);
        EXPECT_FALSE(order.OrderNo.empty());
        // Sixty frames give a repeated delivery or a second grant time to show before the balance
        // is read.
        for (int i = 0; i < 60; ++i) game.Frame();
        EXPECT_EQ(game.Corps()->GetMedal(), start + kMedals);
        EXPECT_EQ(game.Purchase()->GetBoughtCount(kProduct), 1);
        // Listed again as incomplete by a server, it is not sent again.
        EXPECT_FALSE(game.Iap()->QueueIncompleteOrder(kProduct, order.OrderNo));
    }
    // Still the 1 counted before the restart: the second game sent no EndRecharge for the stored
    // order.
    EXPECT_EQ(m_server.GetAccount(Device()).endRecharges, 1);
    // Capturing ends only after both games are closed, so the search covers the purchase as well
    // as the reading back of the saved order. The receipt must appear in neither.
    const std::string log = ::testing::internal::GetCapturedStderr();
    kn::SetLogLevel(level);
    EXPECT_EQ(log.find(receipt), std::string::npos);
    EXPECT_EQ(log.find("local-receipt"), std::string::npos);
}

// Signed out of Game Center, a purchase asks for a sign-in and waits with
// its order created and nothing paid; signing in resumes it to the end, and
// declining drops the order before anything is paid or reported.
TEST_F(PurchaseRoundTripTest, ASignedOutPurchaseWaitsForTheSignIn) {
    // Both rounds are the same up to the button pressed in the sign-in window.
    const struct {
        const char* answer;
        bool bought;
    } cases[] = {{"btn_apply", true}, {"btn_cancel", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each round gets its own folder, so the declining player does not start with the order
        // the first one bought.
        const CTempWritableFolder folder;
        CPurchaseGame game(folder.path.string(), Server());
        // Uses the game's queue, and the sign-in below uses the helper. Declared in this order,
        // they are destroyed the other way round, each before what it refers to.
        GameKitHelper helper(game.Queue(), "L:91", "Ilse");
        // Set before the sign-in starts, so that after ten frames the player is still signed out
        // and the purchase has something to wait for.
        helper.SetSignedOut(true);
        CGameCenterSignIn signIn(helper);
        signIn.Start();
        for (int i = 0; i < 10; ++i) game.Frame();
        ASSERT_FALSE(helper.IsSignedIn());
        ASSERT_TRUE(game.RunUntil([&game] { return !game.Store().GetHandler().IsRequestPending(); }));
        // The server is shared by both rounds and still remembers the first one's EndRecharge, so
        // the checks below are relative: one more after signing in, none more after declining.
        const int ends = CountEnvelopes(PayCenter::EndRecharge);

        // Answers true although nothing can be paid yet: the purchase has begun and waits for the
        // player's answer.
        ASSERT_TRUE(BeginPlatformPurchase(game.Kernel(), kProduct));
        CSceneManager* manager = game.Harness().GetManager();
        ASSERT_TRUE(game.RunUntil([manager] { return manager->FindScene("SceneConfirmSP") != nullptr; }));
        auto* box = dynamic_cast<CSceneConfirm*>(manager->FindScene("SceneConfirmSP"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetInfoLabel()->GetText(),
                  PublicMethod::Localise(game.Kernel(), "purchase_needlogin_gamecenter"));
        // It waits: the order is made, the store is not asked, nothing is sent.
        for (int i = 0; i < 30; ++i) game.Frame();
        // Checked before use, since the next line reads the order through this pointer.
        ASSERT_NE(game.Iap()->GetCurrentOrder(), nullptr);
        EXPECT_EQ(game.Iap()->GetCurrentOrder()->state, SIAPOrder::kOrderCreated);
        EXPECT_EQ(game.Store().GetPendingIndex(), -1);
        EXPECT_EQ(CountEnvelopes(PayCenter::EndRecharge), ends);

        game.Harness().Wait(0.5f);
        ASSERT_TRUE(game.Harness().Click(c.answer));
        if (c.bought) {
            ASSERT_TRUE(game.RunUntil([&game] {
                return game.IsSettled() && game.CountOrders(SIAPOrder::kOrderConfirmed) == 1 &&
                       game.Purchase()->GetBoughtCount(kProduct) == 1;
            }));
            EXPECT_TRUE(helper.IsSignedIn());
            EXPECT_EQ(CountEnvelopes(PayCenter::EndRecharge), ends + 1);
        } else {
            // Here settled means the order is gone, so there is no confirmed order to wait for.
            ASSERT_TRUE(game.RunUntil([&game] { return game.IsSettled(); }));
            // A request sent late would arrive within these frames and raise the count checked
            // below.
            for (int i = 0; i < 30; ++i) game.Frame();
            EXPECT_TRUE(game.Iap()->GetOrders().empty());
            EXPECT_EQ(game.Purchase()->GetBoughtCount(kProduct), 0);
            EXPECT_EQ(CountEnvelopes(PayCenter::EndRecharge), ends);
            EXPECT_FALSE(helper.IsSignedIn());
        }
        // Either answer has to close the window.
        EXPECT_EQ(manager->FindScene("SceneConfirmSP"), nullptr);
    }
}

// What one run of the helper told. Each -1 means the value never came: a helper killed while
// buying leaves the summary fields at -1, and status is -1 when a signal ended it instead of a
// normal exit.
struct SHelperRun {
    int start = -1;
    int medal = -1;
    int bought = -1;
    int confirmed = -1;
    int unfinished = -1;
    int status = -1;
};

// Runs the helper; in "buy" mode kills it (SIGKILL) once the server has
// heard its EndRecharge.
SHelperRun RunHelper(const std::string& folder, const CProtocolTestServer& server, const char* mode) {
    // If the pipe cannot be made this goes back untouched, and the callers' checks on start or
    // status then fail the case.
    SHelperRun run;
    int out[2];
    if (::pipe(out) != 0) return run;
    // Earlier runs against the same server have left EndRecharge envelopes behind. Only one beyond
    // this number belongs to the helper about to start.
    const int endRecharges = [&server] {
        int count = 0;
        for (const auto& envelope : server.GetEnvelopes())
            count += envelope.command == PayCenter::EndRecharge;
        return count;
    }();
    // A program of its own, because SIGKILL ends a whole process and would take the test with it.
    const std::string helper = testsupport::BinaryDir() + "/tests/mf_purchase_helper";
    const pid_t child = ::fork();
    // Only the child enters here. Its standard output becomes the pipe, then execl replaces the
    // program. execl returns only on failure, and _exit then ends the child with 127 without
    // running the exit handlers or flushing the buffers it inherited from the test.
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        const std::string salt = std::to_string(kSalt);
        ::execl(helper.c_str(), helper.c_str(), folder.c_str(), server.Url().c_str(), salt.c_str(),
                server.CaFile().c_str(), mode, nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent's write end must be closed by now. While any copy of it is open, fgets never sees
    // the end of the file, and the loop would hang after the child has gone.
    FILE* lines = ::fdopen(out[0], "r");
    char line[128];
    while (std::fgets(line, sizeof(line), lines) != nullptr) {
        // Both patterns are tried on every line. One that does not match stops at its first word
        // and leaves its fields alone, so "start 40" sets only start, and "medal 100 bought 1
        // confirmed 1 unfinished 0" fills the other four.
        std::sscanf(line, "start %d", &run.start);
        std::sscanf(line, "medal %d bought %d confirmed %d unfinished %d", &run.medal, &run.bought,
                    &run.confirmed, &run.unfinished);
        // Searching backwards from position 0 can match only at the very beginning, so this asks
        // whether the line starts with the word.
        if (std::string(line).rfind("buying", 0) == 0) {
            // If the request never arrives, the helper is killed after 30 seconds all the same, so
            // a failing run ends instead of hanging.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            for (;;) {
                int count = 0;
                for (const auto& envelope : server.GetEnvelopes())
                    count += envelope.command == PayCenter::EndRecharge;
                // With 3 envelopes counted before the start, the fourth is this helper's and ends
                // the wait.
                if (count > endRecharges || std::chrono::steady_clock::now() > end) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Its answer is held back: the kill comes before the confirmation.
            ::kill(child, SIGKILL);
        }
    }
    // Closes the pipe's read end too, which fdopen handed over to the stream.
    std::fclose(lines);
    int status = 0;
    ::waitpid(child, &status, 0);
    // After SIGKILL the child has no exit code, and reading one would be meaningless, so -1 is
    // kept for that.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The kill falls at two different moments for the server: before it credited anything, and after
// it credited but before the game knew. Resuming on the same folder must end in the same state for
// both, with 60 medals in the game and 60 on the account.
TEST_F(PurchaseRoundTripTest, AKillBeforeTheConfirmationDeliversThePurchaseAgainAndItIsGrantedOnce) {
    struct SCase {
        const char* what;
        Fault fault;
        // Whether the server credited the order before the kill.
        bool credited;
    };
    const SCase cases[] = {
        {"the server failed the request", Fault::kStatus, false},
        {"the server credited it, its answer came late", Fault::kLate, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CTempWritableFolder folder;
        CProtocolTestServer::SFault fault;
        fault.fault = c.fault;
        fault.status = 500;
        // Five seconds is far longer than the 5 ms steps in which RunHelper looks for the request,
        // so the kill lands while the answer is still held back.
        fault.delaySeconds = c.fault == Fault::kLate ? 5 : 0;
        // Only EndRecharge is disturbed; the helper's other requests are answered as usual, so it
        // gets as far as paying.
        fault.command = PayCenter::EndRecharge;
        m_server.SetFault(fault, 100);
        const SHelperRun bought = RunHelper(folder.path.string(), m_server, "buy");
        // Shows that the helper came up and printed its balance. Its exit status is not checked,
        // as it is meant to be killed.
        ASSERT_GE(bought.start, 0);
        // Read while the buying helper is the last one heard. The same account is followed through
        // the two later runs.
        const std::string device = Device();
        // The server may still be crediting the order it heard of.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (c.credited && m_server.GetAccount(device).totalMedal == 0 &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(m_server.GetAccount(device).totalMedal, c.credited ? kMedals : 0);
        // The fault goes before the helper resumes, or the repeated request would fail or be late
        // again.
        m_server.SetFault({}, 0);

        const SHelperRun resumed = RunHelper(folder.path.string(), m_server, "resume");
        ASSERT_EQ(resumed.status, 0);
        // The helper prints its start before the purchase is granted, so the difference is exactly
        // what this run added.
        EXPECT_EQ(resumed.medal - resumed.start, kMedals);
        EXPECT_EQ(resumed.bought, 1);
        EXPECT_EQ(resumed.confirmed, 1);
        EXPECT_EQ(resumed.unfinished, 0);
        const CProtocolTestServer::SAccount account = m_server.GetAccount(device);
        // In the late case the server had already credited 60 before the kill. The repeated
        // request carries the same receipt, so the total stays 60 and does not become 120.
        EXPECT_EQ(account.totalMedal, kMedals);
        EXPECT_EQ(account.items.at(kProduct), 1);
        EXPECT_EQ(account.receipts.size(), 1u);

        // Once more: nothing is delivered, sent or granted again.
        const int sent = account.endRecharges;
        const SHelperRun again = RunHelper(folder.path.string(), m_server, "resume");
        ASSERT_EQ(again.status, 0);
        EXPECT_EQ(again.medal, resumed.medal);
        // The balance at the start equals the last one printed, so the grant was saved and not
        // made again.
        EXPECT_EQ(again.start, resumed.medal);
        EXPECT_EQ(again.bought, 1);
        EXPECT_EQ(m_server.GetAccount(device).endRecharges, sent);
        EXPECT_EQ(m_server.GetAccount(device).totalMedal, kMedals);
    }
}

// A money gift bag bought from the store screen, through its buy-many window,
// the platform's store and the server, is credited once: its gold and items
// join the corps, and the next start credits nothing again.
TEST_F(PurchaseRoundTripTest, AGiftBagBoughtInTheStoreIsCreditedOnce) {
    constexpr int kBag = 12;
    constexpr int kRations = 1101;
    // Declared outside the block, since the game opened after the restart is held to the same
    // starting amounts.
    int gold = 0;
    int rations = 0;
    {
        CPurchaseGame game(m_folder.path.string(), Server());
        ASSERT_TRUE(game.RunUntil([&game] { return !game.Store().GetHandler().IsRequestPending(); }));
        gold = game.Corps()->GetGold();
        rations = game.Corps()->GetItemCount(kRations);
        CVarSet arguments;
        CVarSet::AddInt(arguments, 0);
        auto* store = dynamic_cast<CScenePurchase*>(game.Harness().Open(CScenePurchase::kName, arguments));
        ASSERT_NE(store, nullptr);
        // The store asks for the server's time itself.
        ASSERT_TRUE(game.RunUntil([&game] { return game.Kernel()->IsSynchronised(); }));
        // Taps through the touch path.
        const auto tap = [&game](CElement* element) {
            // A failed assertion leaves only the lambda, not the case, which goes on to its next
            // check. The lambda must return void for this to compile.
            ASSERT_NE(element, nullptr);
            const SGuiRect& box = element->GetScreenBounds();
            // The middle of the element on the screen: with x 100 and width 40 the touch lands at
            // 120.
            const float x = box.x + box.w * 0.5f;
            const float y = box.y + box.h * 0.5f;
            // The tracker hears of the touch first, and what it returns goes on to the kernel.
            // Beginning and ending at the same point makes it a tap and not a drag.
            game.Kernel()->OnTouchBegan(knTouchTracker::GetInstance().TouchBegan(x, y), x, y);
            game.Kernel()->OnTouchEnded(knTouchTracker::GetInstance().TouchEnded(x, y), x, y);
            game.Harness().Wait(0.5f);
        };
        auto* types = dynamic_cast<CRepeater*>(store->FindElement("rpt_type_tab"));
        ASSERT_NE(types, nullptr);
        tap(types->GetItem(2)->FindElement("btn_type_tab"));
        // Stops the case if the tap missed the tab, since the bag is looked for on the tab now
        // chosen.
        ASSERT_EQ(store->GetTypeTab(), 2);
        CElement* bag = store->FindProductElement(kBag);
        ASSERT_NE(bag, nullptr);
        tap(bag->FindElement("btn_buy_item"));
        ASSERT_NE(game.Harness().GetManager()->FindScene(CScenePurchaseBuyMany::kName), nullptr);
        tap(game.Harness().Find("btn_buy"));
        ASSERT_TRUE(game.RunUntil([&game] {
            return game.IsSettled() && game.CountOrders(SIAPOrder::kOrderConfirmed) == 1 &&
                   game.Purchase()->GetBoughtCount(kBag) == 1;
        }));
        // Thirty more frames would bring out a second credit before the amounts are compared.
        for (int i = 0; i < 30; ++i) game.Frame();
        // One bag is worth 5000 gold and 5 of item 1101.
        EXPECT_EQ(game.Corps()->GetGold(), gold + 5000);
        EXPECT_EQ(game.Corps()->GetItemCount(kRations), rations + 5);
        ASSERT_TRUE(game.Save());
    }
    EXPECT_EQ(m_server.GetAccount(Device()).items.at(kBag), 1);
    // Opened after the first game has closed, on the folder it saved to.
    CPurchaseGame game(m_folder.path.string(), Server());
    for (int i = 0; i < 60; ++i) game.Frame();
    EXPECT_EQ(game.Corps()->GetGold(), gold + 5000);
    EXPECT_EQ(game.Corps()->GetItemCount(kRations), rations + 5);
    EXPECT_EQ(game.Purchase()->GetBoughtCount(kBag), 1);
}

// A new player goes from the main menu through the campaign's store button
// into the store, on the server the demo plays against: a medal pack paid
// through the platform's store credits its medals (twice over the first
// time, as the store says), and those medals buy a pack of rations on the
// items tab. The medals and the bag's rations are there after a restart.
TEST_F(PurchaseRoundTripTest, FromTheMainMenuAMedalPackAndAnItemPackAreBoughtAndKeptAfterARestart) {
    // Sets the server up with the demo's products in place of relying on the single one the
    // fixture added.
    ASSERT_TRUE(testsupport::ScriptDemoPurchases(m_server));
    // Made before the games and, being declared first, destroyed after them. Without it the gift
    // would stay closed if an earlier case had already shown it, and the wait for its scene would
    // fail.
    const SFreshProcess fresh;
    constexpr int kPack = 2;
    // The amount as listed. The first purchase brings 600 and the second 300.
    constexpr int kPackMedals = 300;
    constexpr int kSupplies = 15;
    constexpr int kSupplyPrice = 50;
    constexpr int kRations = 1101;
    constexpr int kRationsPerPack = 10;
    int medals = 0;
    int rations = 0;
    {
        CPurchaseGame game(m_folder.path.string(), Server());
        CSceneHarness& harness = game.Harness();
        ASSERT_TRUE(game.RunUntil([&game] { return !game.Store().GetHandler().IsRequestPending(); }));
        medals = game.Corps()->GetMedal();
        rations = game.Corps()->GetItemCount(kRations);
        const auto tap = [&game](CElement* element) {
            ASSERT_NE(element, nullptr);
            const SGuiRect& box = element->GetScreenBounds();
            const float x = box.x + box.w * 0.5f;
            const float y = box.y + box.h * 0.5f;
            game.Kernel()->OnTouchBegan(knTouchTracker::GetInstance().TouchBegan(x, y), x, y);
            game.Kernel()->OnTouchEnded(knTouchTracker::GetInstance().TouchEnded(x, y), x, y);
            game.Harness().Wait(0.5f);
        };
        // A scene counts as being on top only if no modal window lies over it, so a leftover
        // message fails the wait instead of swallowing the next tap. An empty stack gives false.
        const auto topIs = [&harness](const char* name) {
            return harness.Top() != nullptr && harness.Top()->GetName() == name &&
                   harness.GetManager()->GetModalScene() == nullptr;
        };
        // Agreed to at an earlier start.
        game.Kernel()->GetSettings().SetInt("ShowAgreement", 0);
        // The agreement is switched off before this change of scene, so it cannot open over the
        // menu and keep the daily gift from being on top.
        harness.Change("SceneMain");
        // The day's gift opens over a new player's menu; its close button leaves it.
        ASSERT_TRUE(game.RunUntil([&] { return topIs("SceneDailyGift"); }))
            << ::testing::PrintToString(harness.Stack());
        harness.Wait(0.6f);
        tap(harness.Find("inner_winbtn_close"));
        ASSERT_TRUE(game.RunUntil([&] { return topIs("SceneMain"); }))
            << ::testing::PrintToString(harness.Stack());
        tap(harness.Find("btn_campaign"));
        ASSERT_TRUE(game.RunUntil([&] { return topIs("SceneCampaignChapter"); }));
        harness.Wait(1.0f);
        tap(harness.Find("btn_purchase"));
        ASSERT_TRUE(game.RunUntil([&] { return topIs(CScenePurchase::kName); }));
        auto* store = dynamic_cast<CScenePurchase*>(harness.Top());
        ASSERT_NE(store, nullptr);
        // The store must open on its first tab, where the medal pack is looked for without
        // switching.
        ASSERT_EQ(store->GetTypeTab(), 0);

        // Twice over the first time, then as listed.
        for (const int credited : {2 * kPackMedals, kPackMedals}) {
            SCOPED_TRACE(credited);
            // Taken anew in each round: from 100 medals the first round expects 700, and the
            // second starts at 700 and expects 1000.
            const int before = game.Corps()->GetMedal();
            const int bought = game.Purchase()->GetBoughtCount(kPack);
            CElement* pack = store->FindProductElement(kPack);
            ASSERT_NE(pack, nullptr);
            tap(pack->FindElement("btn_buy_item"));
            // The medals are part of the condition because the order is confirmed before the
            // account reply that credits them. Waiting for the order alone could read the old
            // balance.
            ASSERT_TRUE(game.RunUntil([&] {
                return game.IsSettled() && game.Purchase()->GetBoughtCount(kPack) == bought + 1 &&
                       game.Corps()->GetMedal() == before + credited;
            })) << "medals "
                << game.Corps()->GetMedal() << ", expected " << before + credited;
            // Over the store, what came is shown.
            ASSERT_TRUE(game.RunUntil([&harness] {
                return harness.GetManager()->FindScene(CPlayerBanks::kRewardScene) != nullptr;
            }));
            // Closed here because the wait below needs the store on top again, and so does the
            // next round's tap.
            harness.GetManager()->CloseScene(CPlayerBanks::kRewardScene);
            ASSERT_TRUE(game.RunUntil([&] { return topIs(CScenePurchase::kName); }));
            // The top bar counts up to them.
            const CElement* shown = harness.Find("lbl_medal_num");
            ASSERT_NE(shown, nullptr);
            // The label runs behind the real balance, so it is read again until it matches, for up
            // to five seconds. On failure the text it stopped at is printed.
            EXPECT_TRUE(game.RunUntil([&] { return shown->GetText() == std::to_string(before + credited); },
                                      std::chrono::milliseconds(5000)))
                << shown->GetText();
        }

        auto* types = dynamic_cast<CRepeater*>(store->FindElement("rpt_type_tab"));
        ASSERT_NE(types, nullptr);
        tap(types->GetItem(3)->FindElement("btn_type_tab"));
        // The tab's position and its type are different numbers: the tab at index 3 shows type 5.
        ASSERT_EQ(store->GetCurrentType(), 5);
        CElement* supplies = store->FindProductElement(kSupplies);
        ASSERT_NE(supplies, nullptr);
        tap(supplies->FindElement("btn_buy_item"));
        ASSERT_TRUE(topIs(CScenePurchaseBuyMany::kName));
        // This pack costs medals and not money, so the window, the confirming message and its
        // button complete it at once, and no order is waited for.
        tap(harness.Find("btn_buy"));
        ASSERT_TRUE(topIs("SceneMessageBox"));
        tap(harness.Find("btn_ok"));
        EXPECT_EQ(game.Corps()->GetItemCount(kRations), rations + kRationsPerPack);
        // Both packs brought 600 + 300 = 900 and the rations cost 50, so the balance ends 850
        // above where it began.
        medals += 3 * kPackMedals - kSupplyPrice;
        EXPECT_EQ(game.Corps()->GetMedal(), medals);
        ASSERT_TRUE(game.Save());
    }
    CPurchaseGame game(m_folder.path.string(), Server());
    for (int i = 0; i < 60; ++i) game.Frame();
    EXPECT_EQ(game.Corps()->GetMedal(), medals);
    EXPECT_EQ(game.Corps()->GetItemCount(kRations), rations + kRationsPerPack);
    // Two packs paid for, even though the first was credited double.
    EXPECT_EQ(game.Purchase()->GetBoughtCount(kPack), 2);
    EXPECT_EQ(game.Purchase()->GetBoughtCount(kSupplies), 1);
}

// The paid limited-time gift, once the gifts before it are taken, is bought
// through the platform's store and the server; it is credited once and then
// shows as sold out.
TEST_F(PurchaseRoundTripTest, APaidLimitedTimeGiftIsBoughtThroughTheStoreAndSoldOut) {
    constexpr int kGifts = 901;
    // Hides the file's kProduct inside this case; everything below means product 18.
    constexpr int kProduct = 18;
    constexpr int kBanners = 1102;
    constexpr int kPrivilege = 2;
    CPurchaseGame game(m_folder.path.string(), Server());
    CSceneHarness& harness = game.Harness();
    ASSERT_TRUE(game.RunUntil([&game] { return !game.Store().GetHandler().IsRequestPending(); }));
    auto* activity = GetProfileEntity<CEntityActivity>(game.Kernel(), "Activity");
    ASSERT_NE(activity, nullptr);
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // Open since an hour ago and for another day, so the present lies well inside and the gift
    // cannot run out during the case.
    activity->SetServerActivity(kGifts, now - 3600, now + 86400, "");
    // TakeGift counts rows from 1, while the lists below count from 0. With rows 1 and 2 taken,
    // the paid gift is the third, at index 2.
    for (int row : {1, 2}) ASSERT_TRUE(activity->TakeGift(kGifts, row, {}));
    const int banners = game.Corps()->GetItemCount(kBanners);
    // As the campaign's gift badge opens it.
    harness.GetManager()->OpenSceneWithServerTime(CSceneLimitTimeGift::kName, CVarSet());
    // The scene opens only once the server's time is known, so frames must run before it can be
    // used.
    ASSERT_TRUE(game.RunUntil([&harness] {
        return harness.Top() != nullptr && harness.Top()->GetName() == CSceneLimitTimeGift::kName;
    }));
    harness.Wait(0.5f);
    auto* screen = dynamic_cast<CSceneLimitTimeGift*>(harness.Top());
    ASSERT_NE(screen, nullptr);
    // Checked before the tap, so a gift that is still locked is told apart from a purchase that
    // failed.
    ASSERT_EQ(screen->GetState(screen->GetGifts()[2]), CSceneLimitTimeGift::kStateCanTake);
    auto* list = dynamic_cast<CRepeater*>(screen->FindElement("rpt_items"));
    ASSERT_NE(list, nullptr);
    // The repeater's items stand in the order of GetGifts, so index 2 is the same gift in both.
    CElement* button = list->GetItem(2)->FindElement("btn_get");
    ASSERT_NE(button, nullptr);
    const SGuiRect& box = button->GetScreenBounds();
    const float x = box.x + box.w * 0.5f;
    const float y = box.y + box.h * 0.5f;
    game.Kernel()->OnTouchBegan(knTouchTracker::GetInstance().TouchBegan(x, y), x, y);
    game.Kernel()->OnTouchEnded(knTouchTracker::GetInstance().TouchEnded(x, y), x, y);
    ASSERT_TRUE(game.RunUntil([&game] {
        return game.IsSettled() && game.Purchase()->GetBoughtCount(kProduct) == 1 &&
               game.CountOrders(SIAPOrder::kOrderConfirmed) == 1;
    }));
    for (int i = 0; i < 30; ++i) game.Frame();
    EXPECT_EQ(game.Corps()->GetItemCount(kBanners), banners + 3);
    // Its privilege comes with it.
    EXPECT_TRUE(game.Corps()->HasPrivilege(kPrivilege));
    EXPECT_EQ(m_server.GetAccount(Device()).items.at(kProduct), 1);
    // Asked of the screen that was open all along: it has to show the sale without being opened
    // again.
    EXPECT_EQ(screen->GetState(screen->GetGifts()[2]), CSceneLimitTimeGift::kStateTaken);
    // The player hears of it once.
    int told = 0;
    // Compares with the localised text, so the count holds in whatever language the game runs.
    for (const CSceneHarness::SBox& box : harness.GetBoxes())
        told += box.text == PublicMethod::Localise(game.Kernel(), "iap_recharge_completed") ? 1 : 0;
    EXPECT_EQ(told, 1);
}

}  // namespace
