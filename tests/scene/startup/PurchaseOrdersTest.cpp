/*
 * Follows purchase orders through the purchase system: started by the player or reported by the
 * store, sent to the server as EndRecharge, then confirmed, failed or removed by the reply. The
 * fake store plays the platform, and the harness network records each request and holds it until
 * the test answers or drops it. A report that comes while the network is idle is sent at once;
 * otherwise the order waits for a later frame. The last tests cover the saved records, from which
 * orders are restored, and the price texts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CIAPSystem.h"
#include "FakeStorePlatform.h"
#include "Game.pb.h"
#include "PackedBundle.h"
#include "PayCenter.pb.h"
#include "SealedBundle.h"
#include "SignedOutPlayer.h"
#include "data/CDataSystem.h"
#include "online/CSceneData.h"
#include "scene/startup/StartupFixture.h"

namespace {

namespace pb = Game::ProtoBuf;

// Stands in for a state when no order is found, so the order table can expect a removal like any
// other outcome.
constexpr int kRemoved = -1;
constexpr int kEndRecharge = 5;
constexpr int kGetAccountInfo = 7;

// The purchase system over the harness's recording network, with a fake
// platform store and a pay table of two platform products and one bought
// with medals.
class PurchaseOrdersTest : public ::testing::Test {
public:
    // Members are destroyed in reverse order, so the store goes before the harness. TearDown
    // unbinds it first, and the purchase system is not left with a pointer to it.
    CStartupHarness m_harness;
    CFakeStorePlatform m_store;
    // Belongs to the harness; the fixture just borrows it.
    CIAPSystem* m_iap = nullptr;

    void SetUp() override {
        CSealedBundle bundle("mf_purchase_orders");
        bundle.WriteTable("Pay", R"([{"Id": 1, "Type": 1, "Rmb": 6.9}, {"Id": 12, "Type": 9},
                                     {"Id": 30, "Type": 10, "CostMedal": 5}])");
        CPackedBundle::Use(bundle.GetRoot().string());
        ASSERT_TRUE(ReloadTable(*m_harness.Kernel()->GetDataSystem(), "Pay"));
        CPackedBundle::Use(CPackedBundle::GetRoot());
        m_iap = m_harness.System<CIAPSystem>("IAPSystem");
        ASSERT_NE(m_iap, nullptr);
        // The product list is built from the Pay table, so the reload has to come first.
        m_iap->BuildProductList();
        // The first frame puts the logo on top, which is the screen that holds back waiting
        // orders.
        m_harness->Step();
    }
    void TearDown() override { m_iap->BindPlatform(nullptr); }

    // Orders are looked up by number each time because an event may have removed them, and a kept
    // pointer would then be stale.
    int State(const std::string& orderNo) const {
        const SIAPOrder* order = m_iap->FindOrder(orderNo);
        return order != nullptr ? order->state : kRemoved;
    }
    int Sent(int command) const { return m_harness.CountSent(command); }
    // The EndRecharge body of the n-th request sent (0 first).
    PayCenter::EndRechargeArgs SentBody(size_t index) const {
        // The index counts requests of all commands, so the caller must know that an EndRecharge
        // stands there. An index past the end throws and fails the test.
        PayCenter::EndRechargeArgs body;
        body.ParseFromString(m_harness->GetNetwork().GetSent().at(index).body);
        return body;
    }
    // The reply to the oldest request the network holds.
    void Reply(int code) {
        PayCenter::EndRechargeRtArgs reply;
        reply.set_code(code);
        // Asserts that a request was there to answer, so a reply sent into an idle network fails
        // the test.
        ASSERT_TRUE(m_harness->GetNetwork().Reply(reply));
    }
    // A sent order: the store reports the payment while the network is idle.
    void PaidAndSent(const std::string& orderNo, int state = 0) {
        // The receipt is derived from the number, "receipt-A" for order "A", so a body can be
        // matched to its order. State 0 is a plain payment; the table also uses 3 and 4.
        m_store.Report(12, orderNo, state, "receipt-" + orderNo);
    }
    // Puts a screen on top of the logo the game opened on.
    void LeaveLogo() { m_harness->Open(CSceneTestHost::kName); }
};

TEST_F(PurchaseOrdersTest, OnlyRowsOfTypeNineOrLessArePlatformProducts) {
    // Rows 1 and 12 have types 1 and 9 and are listed. Row 30 has type 10 and is not.
    ASSERT_EQ(m_iap->GetProductCount(), 2);
    EXPECT_EQ(m_iap->GetProductAt(0)->index, 1);
    EXPECT_EQ(m_iap->GetProductAt(1)->index, 12);
    // With two products the valid positions are 0 and 1, and a position on either side gives null.
    EXPECT_EQ(m_iap->GetProductAt(2), nullptr);
    EXPECT_EQ(m_iap->GetProductAt(-1), nullptr);
    m_iap->SetProductIdentifier(12, "en.korvanix.tavorn.item12");
    // Product 30 is not in the list, so setting its identifier must not create an entry that the
    // search below could find.
    m_iap->SetProductIdentifier(30, "en.korvanix.tavorn.item30");
    ASSERT_NE(m_iap->FindProductByIdentifier("en.korvanix.tavorn.item12"), nullptr);
    EXPECT_EQ(m_iap->FindProductByIdentifier("en.korvanix.tavorn.item12")->index, 12);
    EXPECT_EQ(m_iap->FindProductByIdentifier("en.korvanix.tavorn.item30"), nullptr);
    EXPECT_EQ(m_iap->FindProductByIdentifier(""), nullptr);
}

// Each row: what happened before, the event, and where the order stands
// after it (kRemoved when it is gone).
TEST_F(PurchaseOrdersTest, EveryTransitionOfTheOrderTable) {
    using Step = std::function<void(PurchaseOrdersTest&)>;
    // The steps take the fixture as a parameter, so the rows can be built without capturing it.
    // before may be empty, but event is called unchecked and must be set. The current column says
    // whether a current order remains after the event.
    struct SRow {
        const char* what;
        Step before;
        Step event;
        int state;
        bool paid;
        bool reported;
        bool current;
    };
    auto bind = [](PurchaseOrdersTest& t) { t.m_iap->BindPlatform(&t.m_store); };
    auto start = [](PurchaseOrdersTest& t) { t.m_iap->StartPurchase(12, "A"); };
    auto bindAndStart = [bind, start](PurchaseOrdersTest& t) {
        bind(t);
        start(t);
    };
    // No purchase is started here. The report itself creates the order, so it is sent without
    // becoming the current one.
    auto sent = [bind](PurchaseOrdersTest& t) {
        bind(t);
        t.PaidAndSent("A");
    };
    // Builds a step for a reply code, so a row can name the code in place.
    auto reply = [](int code) { return [code](PurchaseOrdersTest& t) { t.Reply(code); }; };
    // Read from "prd.sav" as left to report (both flags) or not (neither), then sent again.
    auto readAndSent = [](pb::LocalOrderArgs::StatusEnum status) {
        // The order of these calls matters. The records are read before the store is bound,
        // because binding is what queues pending orders. The logo is then covered, since waiting
        // orders do not go out beneath it, and one frame sends the order.
        return [status](PurchaseOrdersTest& t) {
            pb::PurchaseRecordArgs record;
            pb::LocalOrderArgs* order = record.add_orders();
            order->set_itemid(12);
            order->set_orderno("A");
            order->set_receiptdata("receipt-A");
            order->set_status(status);
            t.m_iap->ReadPurchaseRecords(record);
            t.m_store.storesPendingOrders = 1;
            t.m_iap->BindPlatform(&t.m_store);
            t.LeaveLogo();
            t.m_harness->Step();
        };
    };
    auto confirmed = [sent, reply](PurchaseOrdersTest& t) {
        sent(t);
        reply(1)(t);
    };
    // One row traced: "restored (3)" binds the store and reports state 3 on an idle network. The
    // order is sent at once with Reported set and Paid clear, and since the player did not start
    // it, it is not current. The refusals show what the flags do: reply 7 keeps an order with both
    // flags as failed, but removes one that has neither.
    const SRow rows[] = {
        {"started, platform accepts", bind, start, SIAPOrder::kOrderPurchasing, false, false, true},
        {"started, platform refuses",
         [](PurchaseOrdersTest& t) {
             // A refusal by the platform must take the new order away again and leave no current
             // order.
             t.m_store.acceptsPurchase = false;
             t.m_iap->BindPlatform(&t.m_store);
         },
         start, kRemoved, false, false, false},
        {"started, sign-in needed",
         [](PurchaseOrdersTest& t) {
             // The order stays at kOrderCreated until the sign-in is settled; the next two rows
             // settle it each way.
             t.m_store.requiresSignIn = 1;
             t.m_iap->BindPlatform(&t.m_store);
         },
         start, SIAPOrder::kOrderCreated, false, false, true},
        {"sign-in succeeded",
         [](PurchaseOrdersTest& t) {
             t.m_store.requiresSignIn = 1;
             t.m_iap->BindPlatform(&t.m_store);
             t.m_iap->StartPurchase(12, "A");
         },
         [](PurchaseOrdersTest& t) { t.m_iap->ResumePurchase(); }, SIAPOrder::kOrderPurchasing, false, false,
         true},
        {"sign-in failed",
         [](PurchaseOrdersTest& t) {
             t.m_store.requiresSignIn = 1;
             t.m_iap->BindPlatform(&t.m_store);
             t.m_iap->StartPurchase(12, "A");
         },
         [](PurchaseOrdersTest& t) { t.m_iap->CancelPendingSignIn(); }, kRemoved, false, false, false},
        {"no platform bound", nullptr, start, kRemoved, false, false, false},
        {"unknown product", bind, [](PurchaseOrdersTest& t) { t.m_iap->StartPurchase(30, "A"); }, kRemoved,
         false, false, false},
        {"current order paid, network idle", bindAndStart, [](PurchaseOrdersTest& t) { t.PaidAndSent("A"); },
         SIAPOrder::kOrderSent, true, true, true},
        {"restored (3), network idle", bind, [](PurchaseOrdersTest& t) { t.PaidAndSent("A", 3); },
         SIAPOrder::kOrderSent, false, true, false},
        {"delivered again (4), network idle", bind, [](PurchaseOrdersTest& t) { t.PaidAndSent("A", 4); },
         SIAPOrder::kOrderSent, false, true, false},
        {"paid while a request is in flight", bind,
         [](PurchaseOrdersTest& t) {
             // This request stays unanswered, so the report finds the network busy and the order
             // is kept as paid, waiting to be sent.
             t.m_harness.Kernel()->SendRequest(kGetAccountInfo, nullptr, nullptr, false);
             t.PaidAndSent("A");
         },
         SIAPOrder::kOrderPaid, true, true, false},
        {"report for a product not in the list", bind,
         [](PurchaseOrdersTest& t) { t.m_store.Report(30, "A", 0, "receipt"); }, kRemoved, false, false,
         false},
        {"current order fails (1)", bindAndStart,
         [](PurchaseOrdersTest& t) { t.m_store.Report(12, "", 1, ""); }, kRemoved, false, false, false},
        {"current order cancelled (2)", bindAndStart,
         [](PurchaseOrdersTest& t) { t.m_store.Report(12, "", 2, ""); }, kRemoved, false, false, false},
        {"a named order fails", sent, [](PurchaseOrdersTest& t) { t.m_store.Report(12, "A", 1, ""); },
         kRemoved, false, false, false},
        {"a named confirmed order fails", confirmed,
         [](PurchaseOrdersTest& t) { t.m_store.Report(12, "A", 1, ""); }, SIAPOrder::kOrderConfirmed, true,
         true, false},
        {"sent, reply 1", sent, reply(1), SIAPOrder::kOrderConfirmed, true, true, false},
        {"sent, reply 21", sent, reply(21), SIAPOrder::kOrderConfirmed, true, true, false},
        {"sent, reply 99", sent, reply(99), SIAPOrder::kOrderFailed, true, true, false},
        {"sent, refused, flags set", sent, reply(7), SIAPOrder::kOrderFailed, true, true, false},
        {"sent, refused, read back as Unfinished", readAndSent(pb::LocalOrderArgs::Unfinished), reply(7),
         SIAPOrder::kOrderFailed, true, true, false},
        {"sent, refused, read back as Unkonwn (no flag)", readAndSent(pb::LocalOrderArgs::Unkonwn), reply(7),
         kRemoved, false, false, false},
        {"current order refused", bindAndStart,
         [](PurchaseOrdersTest& t) {
             // The refusal ends the order's time as the current one, but the order itself stays on
             // record because it was paid.
             t.PaidAndSent("A");
             t.Reply(7);
         },
         SIAPOrder::kOrderFailed, true, true, false},
        {"listed as incomplete, unknown", nullptr,
         [](PurchaseOrdersTest& t) { EXPECT_TRUE(t.m_iap->QueueIncompleteOrder(12, "A")); },
         SIAPOrder::kOrderPaid, true, true, false},
        {"listed as incomplete, failed before",
         [sent, reply](PurchaseOrdersTest& t) {
             // The order has failed already. Listing it again is accepted, while its state stays
             // kOrderFailed and does not go back to paid.
             sent(t);
             reply(99)(t);
         },
         [](PurchaseOrdersTest& t) { EXPECT_TRUE(t.m_iap->QueueIncompleteOrder(12, "A")); },
         SIAPOrder::kOrderFailed, true, true, false},
        {"listed as incomplete, already sent", sent,
         [](PurchaseOrdersTest& t) { EXPECT_FALSE(t.m_iap->QueueIncompleteOrder(12, "A")); },
         SIAPOrder::kOrderSent, true, true, false},
        {"listed as incomplete, already confirmed", confirmed,
         [](PurchaseOrdersTest& t) { EXPECT_FALSE(t.m_iap->QueueIncompleteOrder(12, "A")); },
         SIAPOrder::kOrderConfirmed, true, true, false},
    };
    // A store that needs a sign-in finds the player signed out.
    const CSignedOutPlayer signedOut;
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from nothing. The store is unbound before it is replaced, so the
        // purchase system does not hold it while its contents change.
        m_iap->BindPlatform(nullptr);
        m_iap->ClearOrders();
        m_store = CFakeStorePlatform();
        // Drops whatever the last row left in flight. A request still held would make the network
        // busy and turn an expected send into a wait.
        m_harness->GetNetwork().ClearQueue();
        // Rows that need no preparation pass nullptr, and calling an empty std::function would
        // throw.
        if (row.before) row.before(*this);
        row.event(*this);
        EXPECT_EQ(State("A"), row.state);
        // A removed order has no flags to check, so the two flag columns carry no meaning in rows
        // that expect kRemoved.
        if (const SIAPOrder* order = m_iap->FindOrder("A")) {
            EXPECT_EQ(order->Paid, row.paid);
            EXPECT_EQ(order->Reported, row.reported);
            EXPECT_EQ(order->ItemId, 12);
        }
        EXPECT_EQ(m_iap->GetCurrentOrder() != nullptr, row.current);
        // Nothing may point at a removed order.
        for (const SIAPOrder* queued : m_iap->GetWaitingOrders())
            EXPECT_NE(m_iap->FindOrder(queued->OrderNo), nullptr);
        for (const SIAPOrder* queued : m_iap->GetSentOrders())
            EXPECT_NE(m_iap->FindOrder(queued->OrderNo), nullptr);
    }
}

TEST_F(PurchaseOrdersTest, AnAcceptedOrderIsFinishedAndTheAccountAskedForAgain) {
    m_iap->BindPlatform(&m_store);
    PaidAndSent("A");
    // Sent although the logo is on top: a report on an idle network goes out directly, and the
    // logo holds back just the orders that wait.
    ASSERT_EQ(Sent(kEndRecharge), 1);
    EXPECT_EQ(SentBody(m_harness->GetNetwork().GetSent().size() - 1).orderno(), "A");
    EXPECT_EQ(SentBody(m_harness->GetNetwork().GetSent().size() - 1).receiptdata(), "receipt-A");
    Reply(21);
    // The store is told to finish by product number, 12, and not by order number.
    EXPECT_EQ(m_store.finished, std::vector<int>{12});
    EXPECT_EQ(Sent(kGetAccountInfo), 1);
    // The account request that follows an accepted order is the last one sent, and it is not
    // silent.
    EXPECT_EQ(m_harness->GetNetwork().GetSent().back().silent, false);
    // A confirmed order survives a failure report, and a refusal of nothing.
    m_store.Report(12, "A", 2, "");
    m_iap->OnEndRechargeResult(CIAPSystem::kResultRefused);
    EXPECT_EQ(State("A"), SIAPOrder::kOrderConfirmed);
    // A transaction delivered at start has no order number: sent with an empty one and its receipt.
    m_harness->GetNetwork().ClearQueue();
    // The account request was cleared just before this, so the network is idle and the report is
    // sent at once.
    m_store.Report(12, "", 0, "receipt-again");
    const PayCenter::EndRechargeArgs again = SentBody(m_harness->GetNetwork().GetSent().size() - 1);
    EXPECT_EQ(again.orderno(), "");
    EXPECT_EQ(again.receiptdata(), "receipt-again");
    // The transaction without a number became an order of its own beside "A".
    EXPECT_EQ(m_iap->GetOrders().size(), 2u);
}

TEST_F(PurchaseOrdersTest, AReplyConfirmsTheOrderItAnswersNotTheOldestSent) {
    m_iap->BindPlatform(&m_store);
    PaidAndSent("A");
    // A's request is dropped: its reply never comes.
    m_harness->GetNetwork().ClearQueue();
    // "A" stays on the list of sent orders, so both orders are there when the reply arrives. The
    // reply has to be matched to its own request and not to the front of the list.
    PaidAndSent("B");
    Reply(1);
    EXPECT_EQ(State("B"), SIAPOrder::kOrderConfirmed);
    EXPECT_EQ(State("A"), SIAPOrder::kOrderSent);
    EXPECT_EQ(m_iap->GetSentOrders().size(), 1u);
    // A reply with nothing sent does nothing.
    m_harness->GetNetwork().ClearQueue();
    m_iap->ClearOrders();
    m_iap->OnEndRechargeResult(CIAPSystem::kResultOk);
    EXPECT_TRUE(m_iap->GetOrders().empty());
}

TEST_F(PurchaseOrdersTest, PaidReportsDuringARequestGoOnLaterFramesOldestFirstNeverUnderTheLogo) {
    m_iap->BindPlatform(&m_store);
    // Keeps the network busy, so the two reports that follow are put in the waiting list and not
    // sent.
    m_harness.Kernel()->SendRequest(kGetAccountInfo, nullptr, nullptr, false);
    PaidAndSent("A");
    PaidAndSent("B");
    ASSERT_EQ(m_iap->GetWaitingOrders().size(), 2u);
    PayCenter::GetAccountInfoRtArgs account;
    account.set_code(1);
    // The network is free from here on, so the logo alone keeps the orders back during the next
    // five frames.
    ASSERT_TRUE(m_harness->GetNetwork().Reply(account));
    // The logo is on top: nothing goes.
    for (int frame = 0; frame < 5; ++frame) m_harness->Step();
    EXPECT_EQ(Sent(kEndRecharge), 0);
    // A queued open holds them too.
    CVarSet none;
    m_harness->GetManager()->OpenScene(CSceneTestHost::kName, none);
    // The update is called directly because a whole step would carry out the queued open first,
    // and the state under test would be gone.
    m_iap->OnUpdate(m_harness.Kernel(), 0.016f);
    EXPECT_EQ(Sent(kEndRecharge), 0);
    m_harness->Step();
    ASSERT_EQ(m_harness->Top()->GetSceneName(), CSceneTestHost::kName);
    // One a frame, oldest first, each once the last is answered.
    const size_t first = m_harness->GetNetwork().GetSent().size();
    m_harness->Step();
    ASSERT_EQ(Sent(kEndRecharge), 1);
    EXPECT_EQ(SentBody(first).orderno(), "A");
    // "A" is not answered yet, so a further frame must not send "B".
    m_harness->Step();
    EXPECT_EQ(Sent(kEndRecharge), 1);
    Reply(1);
    // The confirmation sent an account request, which would keep the network busy. Dropping it
    // empties the queue but not the record, so the count of sent EndRecharge requests goes on from
    // 1 to 2.
    m_harness->GetNetwork().ClearQueue();
    m_harness->Step();
    ASSERT_EQ(Sent(kEndRecharge), 2);
    EXPECT_EQ(SentBody(m_harness->GetNetwork().GetSent().size() - 1).orderno(), "B");
    EXPECT_TRUE(m_iap->GetWaitingOrders().empty());
    // Through a transition nothing goes either.
    Reply(1);
    m_harness->GetNetwork().ClearQueue();
    EXPECT_TRUE(m_iap->QueueIncompleteOrder(12, "C"));
    m_harness->Change(CSceneTestHost::kName, CVarSet(), 1);
    int sentInTransition = 0;
    for (int frame = 0; frame < 240 && m_harness->GetManager()->GetModalScene() != nullptr; ++frame) {
        // Sends are counted on frames that end with the transition still running. The frame that
        // closes it is left out, since an order may go from then on.
        const int before = Sent(kEndRecharge);
        m_harness->Step();
        if (m_harness->GetManager()->GetModalScene() != nullptr)
            sentInTransition += Sent(kEndRecharge) - before;
    }
    EXPECT_EQ(sentInTransition, 0);
    m_harness->Step();
    // Three in all: "A", "B" and now "C", which had waited through the transition.
    EXPECT_EQ(Sent(kEndRecharge), 3);
}

TEST_F(PurchaseOrdersTest, PrdSavKeepsEachOrderWithItsStatus) {
    // The expected status follows the state and the Paid flag. A confirmed order is written as
    // Finished, a paid one as Unfinished, and one without Paid as Unkonwn even when Reported is
    // set, as "restored" shows. An order that is merely created is not written.
    struct SOrder {
        const char* orderNo;
        int state;
        bool paid;
        bool reported;
        // Written: -1 not written.
        int status;
    };
    const SOrder orders[] = {
        {"created", SIAPOrder::kOrderCreated, false, false, -1},
        {"purchasing", SIAPOrder::kOrderPurchasing, false, false, pb::LocalOrderArgs::Unkonwn},
        {"paid", SIAPOrder::kOrderPaid, true, true, pb::LocalOrderArgs::Unfinished},
        {"restored", SIAPOrder::kOrderPaid, false, true, pb::LocalOrderArgs::Unkonwn},
        {"sent", SIAPOrder::kOrderSent, true, true, pb::LocalOrderArgs::Unfinished},
        {"confirmed", SIAPOrder::kOrderConfirmed, true, false, pb::LocalOrderArgs::Finished},
        {"failed", SIAPOrder::kOrderFailed, true, true, pb::LocalOrderArgs::Unfinished},
    };
    for (const SOrder& order : orders) {
        SIAPOrder* put =
            m_iap->PutOrder(order.orderNo, 12, std::string("receipt-") + order.orderNo, order.state);
        // The flags are set by hand because the table needs combinations that PutOrder does not
        // take as parameters.
        put->Paid = order.paid;
        put->Reported = order.reported;
    }
    struct SCase {
        const char* what;
        int storesPending;
        bool bound;
        bool confirmedOnly;
    };
    // With no platform, or one that wants the orders again, six of the seven are written. A
    // platform that keeps its own transactions leaves just the confirmed one to write.
    const SCase cases[] = {
        {"no platform", 0, false, false},
        {"a platform that keeps its transactions", 0, true, true},
        {"a platform that wants them sent again", 1, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_store.storesPendingOrders = c.storesPending;
        m_iap->BindPlatform(c.bound ? &m_store : nullptr);
        pb::PurchaseRecordArgs record;
        m_iap->WritePurchaseRecords(&record);
        int at = 0;
        for (const SOrder& order : orders) {
            // Passes over orders that this case should not write, so at moves on for expected
            // entries alone and the list order is checked too.
            if (order.status < 0 || (c.confirmedOnly && order.state != SIAPOrder::kOrderConfirmed)) continue;
            // Stops before an entry past the end of the record is read.
            ASSERT_LT(at, record.orders_size()) << order.orderNo;
            const pb::LocalOrderArgs& written = record.orders(at++);
            EXPECT_EQ(written.orderno(), order.orderNo);
            EXPECT_EQ(written.itemid(), 12);
            EXPECT_EQ(written.receiptdata(), std::string("receipt-") + order.orderNo);
            EXPECT_EQ(written.status(), order.status) << order.orderNo;
        }
        // Catches entries beyond the expected ones: at ends at 6, or at 1 when confirmed orders
        // alone are written.
        EXPECT_EQ(at, record.orders_size());
    }
    // Read back and written again, every status stays; the queues that
    // pointed at the old orders are emptied with them.
    m_iap->BindPlatform(nullptr);
    // Puts an order into the waiting list so that there is something for the read below to empty.
    EXPECT_TRUE(m_iap->QueueIncompleteOrder(12, "paid"));
    pb::PurchaseRecordArgs first;
    m_iap->WritePurchaseRecords(&first);
    // A copy is read, so first stays unchanged for the comparison further down.
    m_iap->ReadPurchaseRecords(pb::PurchaseRecordArgs(first));
    EXPECT_TRUE(m_iap->GetWaitingOrders().empty());
    EXPECT_EQ(m_iap->GetCurrentOrder(), nullptr);
    struct SRead {
        const char* orderNo;
        int state;
        bool paid;
        bool reported;
    };
    // Orders that were not confirmed come back as kOrderPaid, whatever state they were saved in.
    // The flags come from the status alone: Unfinished sets both, Unkonwn sets neither, and
    // Finished sets Paid. "restored" therefore loses its Reported flag on the way.
    const SRead read[] = {
        {"purchasing", SIAPOrder::kOrderPaid, false, false},    {"paid", SIAPOrder::kOrderPaid, true, true},
        {"restored", SIAPOrder::kOrderPaid, false, false},      {"sent", SIAPOrder::kOrderPaid, true, true},
        {"confirmed", SIAPOrder::kOrderConfirmed, true, false}, {"failed", SIAPOrder::kOrderPaid, true, true},
    };
    for (const SRead& r : read) {
        SCOPED_TRACE(r.orderNo);
        const SIAPOrder* order = m_iap->FindOrder(r.orderNo);
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->state, r.state);
        EXPECT_EQ(order->Paid, r.paid);
        EXPECT_EQ(order->Reported, r.reported);
    }
    pb::PurchaseRecordArgs second;
    m_iap->WritePurchaseRecords(&second);
    // Comparing the serialised text covers order, number, receipt and status of every entry at
    // once.
    EXPECT_EQ(second.SerializeAsString(), first.SerializeAsString());
    // An unset status reads as Unfinished.
    pb::PurchaseRecordArgs unset;
    unset.add_orders()->set_orderno("plain");
    m_iap->ReadPurchaseRecords(unset);
    ASSERT_NE(m_iap->FindOrder("plain"), nullptr);
    EXPECT_TRUE(m_iap->FindOrder("plain")->Paid);
    // A platform that wants them sent again queues the paid ones at binding, in list order.
    m_iap->ReadPurchaseRecords(first);
    // Must be set before the binding below, which is when the pending orders are queued.
    m_store.storesPendingOrders = 1;
    m_iap->BindPlatform(&m_store);
    // Paid here means the state and not the flag: "purchasing" and "restored" are queued with Paid
    // clear, and just the confirmed order is left out. No frame is stepped, so the list is still
    // whole when it is read.
    std::vector<std::string> waiting;
    for (const SIAPOrder* order : m_iap->GetWaitingOrders()) waiting.push_back(order->OrderNo);
    EXPECT_EQ(waiting, (std::vector<std::string>{"purchasing", "paid", "restored", "sent", "failed"}));
}

TEST_F(PurchaseOrdersTest, APriceTextIsTheStoresThenTheStringTablesThenEmpty) {
    // The text is set once through the system and once through the free function. Both reach the
    // same entry, and the later one replaces the earlier.
    m_iap->SetProductPriceText(12, "4,99 EUR");
    EXPECT_EQ(GetProductPriceText(12), "4,99 EUR");
    SetProductPriceText(12, "5,49 EUR");
    EXPECT_EQ(GetProductPriceText(12), "5,49 EUR");
    // The demo string tables price product 1; nothing prices product 77.
    EXPECT_EQ(GetProductPriceText(1), "$0.99");
    EXPECT_EQ(GetProductPriceText(77), "");
    // Exit drops the store's price texts and the product list. The string tables have no price for
    // product 12, so its text is empty afterwards.
    m_iap->Exit(m_harness.Kernel());
    EXPECT_EQ(GetProductPriceText(12), "");
    EXPECT_EQ(m_iap->GetProductCount(), 0);
}

}  // namespace
