/*
 * Drives the data scene's handling of server replies: the time reply that releases deferred
 * screens, the two recharge replies, the account binding and the account summary. A test puts a
 * request in flight, feeds a reply to the harness's network, and then looks at the user, purchase
 * or in-app purchase system, the requests sent and the open screens. What waits for a timer or a
 * transition shows up only after the harness has stepped some frames. The log of opened screens
 * and the event counter are static, so they are cleared before use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FakeStorePlatform.h"
#include "PackedBundle.h"
#include "PayCenter.pb.h"
#include "SealedBundle.h"
#include "base/knLog.h"
#include "data/CDataSystem.h"
#include "online/CSceneData.h"
#include "platform/knDeviceIdentity.h"
#include "scene/startup/StartupFixture.h"
#include "systems/CTimerSystem.h"
#include "util/CVarSet.h"

namespace {

constexpr int kGetUtcTime = 11;

// A screen that notes the first argument it was opened with, by name.
class COpenLog : public CSceneTestHost {
public:
    // Shared by SceneA and SceneB and by every test in the process, hence the clear in SetUp.
    // Without arguments the number noted is -1.
    static inline std::vector<std::pair<std::string, int>> opened;
    bool OnEntry(const IVarSet& arguments) override {
        opened.emplace_back(GetName(), arguments.GetCount() > 0 ? arguments.GetInt(0) : -1);
        // The base class gets an empty set, so the logged argument cannot change how the host
        // screen behaves.
        return CSceneTestHost::OnEntry(CVarSet());
    }
};

PayCenter::IntRtArgs TimeReply(int code) {
    PayCenter::IntRtArgs reply;
    reply.set_code(code);
    reply.set_value(1700000000);
    return reply;
}

// Subscribes and reads in one call, so it has to be called with reset before the event is
// expected; events sent before the first call are missed. There is one count for all names, so two
// events cannot be told apart by it.
int CountEvent(const char* name, bool reset = false) {
    static int count = 0;
    static const SceneEventCallback callback = [](CKernel*, const char*, void*, void*) { ++count; };
    AddSceneEventSubscriber(name, callback, &count);
    if (reset) count = 0;
    return count;
}

class SceneDataTest : public ::testing::Test {
protected:
    CStartupHarness m_harness;
    CSceneData* m_data = nullptr;

    void SetUp() override {
        COpenLog::opened.clear();
        for (const char* name : {"SceneA", "SceneB"}) {
            m_harness->GetManager()->GetRegistry().Register(name,
                                                            std::make_unique<CSceneCreator<COpenLog>>());
        }
        // The cast gives null if the manager's data scene is of another class, and the assertion
        // then stops the test before it uses the pointer.
        m_data = dynamic_cast<CSceneData*>(m_harness->GetManager()->GetDataScene());
        ASSERT_NE(m_data, nullptr);
        m_harness->Step();
    }
    CIAPSystem* Iap() const { return m_harness.System<CIAPSystem>("IAPSystem"); }
    CUserSystem* Users() const { return m_harness.System<CUserSystem>("UserSystem"); }
    // A request of the command in flight, then its reply.
    void Answer(int command, const google::protobuf::Message& reply) {
        m_harness.Kernel()->SendRequest(command, nullptr, nullptr, false);
        ASSERT_TRUE(m_harness->GetNetwork().Reply(reply));
    }
    // While the server time is unknown the opening is kept and the time is requested; once it is
    // known the screen opens within the call.
    void Defer(const char* name, int argument) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, argument);
        m_harness->GetManager()->OpenSceneWithServerTime(name, arguments);
    }
};

TEST_F(SceneDataTest, DeferredScenesOpenOnceInNameOrderWithTheirLastArguments) {
    // SceneB is asked for first and SceneA twice, so the expected {SceneA, 2}, {SceneB, 5} shows
    // both the order by name and that argument 2 replaced 1. Three openings share one time
    // request.
    Defer("SceneB", 5);
    Defer("SceneA", 1);
    Defer("SceneA", 2);
    EXPECT_EQ(m_harness.CountSent(kGetUtcTime), 1);
    EXPECT_TRUE(COpenLog::opened.empty());
    ASSERT_TRUE(m_harness->GetNetwork().Reply(TimeReply(CSceneBase::kCodeOk)));
    EXPECT_TRUE(m_harness.Kernel()->IsSynchronised());
    EXPECT_EQ(COpenLog::opened, (std::vector<std::pair<std::string, int>>{{"SceneA", 2}, {"SceneB", 5}}));
    EXPECT_TRUE(m_data->GetPending().empty());
    EXPECT_FALSE(m_data->IsTimeRequested());
    // With the clock known an opening goes at once.
    Defer("SceneB", 9);
    // CountSent covers everything sent so far, so a count still at 1 means that no second time
    // request went out.
    EXPECT_EQ(m_harness.CountSent(kGetUtcTime), 1);
    EXPECT_EQ(COpenLog::opened.back(), (std::pair<std::string, int>{"SceneB", 9}));
}

TEST_F(SceneDataTest, ATimeReplyThatIsNotOkDropsTheDeferralsAndTheNextOneAsksAgain) {
    struct Case {
        const char* what;
        std::string body;
    };
    // The bodies are kept as bytes so that a reply which is no valid message can go through the
    // same loop as the well-formed ones.
    const Case cases[] = {
        {"request failed", TimeReply(CSceneBase::kCodeRequestFailed).SerializeAsString()},
        {"another code", TimeReply(7).SerializeAsString()},
        {"damaged reply", std::string("\xff\xff\xff", 3)},
    };
    int requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Defer("SceneA", 1);
        // One more request in each case shows that the previous bad reply cleared the mark for a
        // request under way; if it stayed set, no later opening would ask for the time.
        EXPECT_EQ(m_harness.CountSent(kGetUtcTime), ++requests);
        ASSERT_TRUE(m_harness->GetNetwork().ReplyBytes(c.body));
        EXPECT_TRUE(m_data->GetPending().empty());
        EXPECT_FALSE(m_data->IsTimeRequested());
        // A frame is run before looking, to catch a deferral that would open late.
        m_harness->Step();
        EXPECT_TRUE(COpenLog::opened.empty());
    }
}

TEST_F(SceneDataTest, BeginRechargeBuysOnlyAProductOnOfferWithinItsLimit) {
    CSealedBundle bundle("mf_startup_pay");
    bundle.WriteTable("Pay", R"([{"Id": 11, "Type": 1, "SumBuyLimit": 1}, {"Id": 12, "Type": 1}])");
    CPackedBundle::Use(bundle.GetRoot().string());
    ASSERT_TRUE(ReloadTable(*m_harness.Kernel()->GetDataSystem(), "Pay"));
    CPackedBundle::Use(CPackedBundle::GetRoot());
    // The list is built from the table, so this has to follow the reload; otherwise product 12
    // would not be on offer.
    Iap()->BuildProductList();
    CFakeStorePlatform store;
    Iap()->BindPlatform(&store);
    CEntityPurchase* purchase = m_harness.Purchase();
    ASSERT_NE(purchase, nullptr);
    // Uses up the single purchase that SumBuyLimit allows for product 11.
    purchase->RecordPurchase(11);

    struct Case {
        const char* what;
        int product;
        size_t started;
    };
    // The number in brackets is the answer of the product check. The last column is the running
    // total of store purchases, not the number for that case.
    const Case cases[] = {
        {"limit reached (0)", 11, 0},
        {"not offered (-1)", 99, 0},
        {"on offer (1)", 12, 1},
    };
    PayCenter::BeginRechargeRtArgs reply;
    reply.set_code(CSceneBase::kCodeOk);
    reply.set_orderno("order-7");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reply carries an order number but no product, so the product being bought has to be
        // noted before the reply arrives.
        purchase->SetBuyingProduct(c.product);
        Answer(CSceneData::kCommandBeginRecharge, reply);
        EXPECT_EQ(store.purchases.size(), c.started);
    }
    EXPECT_EQ(store.purchases.back(), (std::pair<int, std::string>{12, "order-7"}));
    ASSERT_NE(Iap()->GetCurrentOrder(), nullptr);
    EXPECT_EQ(Iap()->GetCurrentOrder()->state, SIAPOrder::kOrderPurchasing);
    // Nothing being bought: the reply is dropped.
    purchase->SetBuyingProduct(-1);
    Answer(CSceneData::kCommandBeginRecharge, reply);
    EXPECT_EQ(store.purchases.size(), 1u);
    // An accomplished order asks for the account summary.
    purchase->SetBuyingProduct(12);
    reply.set_code(21);
    Answer(CSceneData::kCommandBeginRecharge, reply);
    EXPECT_EQ(m_harness.SentCommands().back(), CSceneData::kCommandGetAccountInfo);
    // The store is a local and is destroyed before the harness, which belongs to the fixture.
    // Unbinding it keeps the system from holding a pointer to a dead object during teardown.
    Iap()->BindPlatform(nullptr);
}

TEST_F(SceneDataTest, EndRechargeCodesBecomeRechargeOutcomes) {
    CSealedBundle bundle("mf_startup_pay");
    bundle.WriteTable("Pay", R"([{"Id": 12, "Type": 1}])");
    CPackedBundle::Use(bundle.GetRoot().string());
    ASSERT_TRUE(ReloadTable(*m_harness.Kernel()->GetDataSystem(), "Pay"));
    CPackedBundle::Use(CPackedBundle::GetRoot());
    Iap()->BuildProductList();
    CFakeStorePlatform store;
    Iap()->BindPlatform(&store);
    struct Case {
        int code;
        int state;
        size_t finished;
    };
    // The last column is a running total: codes 1 and 21 confirm the order and finish it with the
    // store, while 99 and 7 mark it failed and leave the total at 2.
    const Case cases[] = {
        {1, SIAPOrder::kOrderConfirmed, 1},
        {21, SIAPOrder::kOrderConfirmed, 2},
        {99, SIAPOrder::kOrderFailed, 2},
        {7, SIAPOrder::kOrderFailed, 2},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new number for each case, so that FindOrder cannot return an order settled by an
        // earlier one.
        const std::string orderNo = "order-" + std::to_string(++serial);
        // The store's report is what makes the system send the end-of-recharge request that the
        // reply below answers.
        store.Report(12, orderNo, 0, "receipt-" + orderNo);
        ASSERT_EQ(m_harness.SentCommands().back(), CSceneData::kCommandEndRecharge);
        PayCenter::EndRechargeRtArgs reply;
        reply.set_code(c.code);
        ASSERT_TRUE(m_harness->GetNetwork().Reply(reply));
        const SIAPOrder* order = Iap()->FindOrder(orderNo);
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->state, c.state);
        EXPECT_EQ(store.finished.size(), c.finished);
        // Drops whatever is still queued, so that the next reply meets the request of its own
        // case.
        m_harness->GetNetwork().ClearQueue();
    }
    Iap()->BindPlatform(nullptr);
}

TEST_F(SceneDataTest, ABindReplyBindsThisDeviceOrWatchesForTheOtherOneAndLogsNoIds) {
    // The device identifier decides which branch a bind reply takes, so it is stored first and
    // read back to be sure that the comparison is made with "dev-A".
    StoreDeviceIdInKeychain("dev-A");
    std::string device;
    GetDeviceIdentifier(device);
    ASSERT_EQ(device, "dev-A");
    CountEvent("BoundAccount", true);
    const kn::LogLevel level = kn::GetLogLevel();
    // At Debug level the more detailed messages are captured too; with them switched off, finding
    // no identifier in the log would prove less. The old level is put back before the test ends.
    kn::SetLogLevel(kn::LogLevel::Debug);
    ::testing::internal::CaptureStderr();

    Users()->SetPendingAccount("account-1", "Captain");
    PayCenter::BindAccountRtArgs reply;
    reply.set_code(CSceneBase::kCodeOk);
    reply.set_masteruuid("dev-A");
    reply.set_masteropenid("open-1");
    Answer(CSceneData::kCommandBindAccount, reply);
    EXPECT_EQ(Users()->GetBoundAccount(), "account-1");
    EXPECT_EQ(Users()->GetBoundAccountName(), "Captain");
    EXPECT_EQ(Users()->GetBoundOpenId(), "open-1");
    EXPECT_TRUE(Users()->GetPendingAccount().empty());
    EXPECT_EQ(CountEvent("BoundAccount"), 1);
    EXPECT_FALSE(m_harness.Kernel()->GetTimerSystem()->HasTimer(CUserSystem::kAccountChangedTimer));

    // The same message is reused with another device's identifier. The earlier binding to
    // account-1 has to stay, the other device's two ids are recorded, and the timer that watches
    // for the account change starts.
    Users()->SetPendingAccount("account-2", "Other");
    reply.set_masteruuid("dev-B");
    reply.set_masteropenid("open-2");
    Answer(CSceneData::kCommandBindAccount, reply);
    EXPECT_EQ(Users()->GetBoundAccount(), "account-1");
    EXPECT_EQ(Users()->GetMasterUuid(), "dev-B");
    EXPECT_EQ(Users()->GetMasterOpenId(), "open-2");
    EXPECT_TRUE(m_harness.Kernel()->GetTimerSystem()->HasTimer(CUserSystem::kAccountChangedTimer));
    // The check waits for the main screen: a second of frames opens nothing here.
    m_harness->Wait(1.1f);
    EXPECT_EQ(m_harness->GetManager()->FindScene("SceneAccountWarning"), nullptr);
    EXPECT_TRUE(m_harness.Kernel()->GetTimerSystem()->HasTimer(CUserSystem::kAccountChangedTimer));

    // Read only after both replies and the wait, so the search covers the log lines of all of
    // them.
    const std::string log = ::testing::internal::GetCapturedStderr();
    kn::SetLogLevel(level);
    for (const char* secret : {"dev-A", "dev-B", "account-1", "account-2", "open-1", "open-2"}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

TEST_F(SceneDataTest, AFailedBindIsSentAgainTwiceAtMost) {
    Users()->SetPendingAccount("account-1", "Captain");
    PayCenter::BindAccountRtArgs failed;
    failed.set_code(CSceneBase::kCodeRequestFailed);
    // Each pair is the number of retries already made and whether another is expected: 0 and 1
    // resend, 2 gives up.
    const std::pair<int, bool> cases[] = {{0, true}, {1, true}, {2, false}};
    for (const auto& [retries, resent] : cases) {
        SCOPED_TRACE(retries);
        Users()->SetBindRetryCount(retries);
        // Taken anew in each round because the count keeps growing. With 0 retries made, Answer
        // sends one and the failure sends another: before + 2, minus before, minus 1, is 1.
        const int before = m_harness.CountSent(CSceneData::kCommandBindAccount);
        Answer(CSceneData::kCommandBindAccount, failed);
        // Answer sent one itself; a resend is one more, with the pending account.
        EXPECT_EQ(m_harness.CountSent(CSceneData::kCommandBindAccount) - before - 1, resent ? 1 : 0);
        if (resent) {
            PayCenter::BindAccountArgs body;
            ASSERT_TRUE(body.ParseFromString(m_harness->GetNetwork().GetSent().back().body));
            EXPECT_EQ(body.relatedaccount(), "account-1");
            // The resent request has had no reply; it is cleared so that it does not stand in
            // front of the one the next case sends.
            m_harness->GetNetwork().ClearQueue();
        }
    }
}

TEST_F(SceneDataTest, AnAccountDisabledDuringATransitionOpensItsScreenOnceWhenTheStackIsIdle) {
    PayCenter::GetAccountInfoRtArgs reply;
    reply.set_code(CSceneBase::kCodeOk);
    reply.set_disabled(true);
    reply.set_deletetime(77);
    reply.set_serverversion(3);
    reply.add_bugversions(5);
    reply.set_openid("open-9");
    // Starts the transition first, so that the reply arrives in the middle of it. The account data
    // is taken over at once; only the opening of the screen has to wait.
    m_harness->Change(CSceneTestHost::kName, CVarSet(), 1);
    Answer(CSceneData::kCommandGetAccountInfo, reply);
    EXPECT_TRUE(Users()->IsDisabled());
    EXPECT_EQ(m_harness.Purchase()->GetOpenId(), "open-9");
    CCorps* corps = GetCurrentCorps(m_harness.Kernel());
    ASSERT_NE(corps, nullptr);
    EXPECT_EQ(corps->GetDeleteTime(), 77);
    EXPECT_EQ(corps->GetServerVersion(), 3);
    EXPECT_EQ(corps->GetBugVersions(), std::set<int>{5});

    CTimerSystem* timers = m_harness.Kernel()->GetTimerSystem();
    int opened = 0;
    bool sawTransition = false;
    // The loop runs all 240 frames even after the screen has appeared, which leaves time for a
    // wrong second opening to reach the stack.
    for (int frame = 0; frame < 240; ++frame) {
        // A modal scene in the manager is the sign of a running transition. It is noted in
        // sawTransition because the check inside the loop would pass without testing anything if
        // no transition ever ran.
        const bool inTransition = m_harness->GetManager()->GetModalScene() != nullptr;
        sawTransition = sawTransition || inTransition;
        if (inTransition) {
            EXPECT_EQ(m_harness->GetManager()->FindScene("SceneAccountDisabled"), nullptr);
        }
        m_harness->Step();
        // This only latches that the screen was seen. That there is a single one follows from the
        // count over the stack after the loop.
        if (m_harness->GetManager()->FindScene("SceneAccountDisabled") != nullptr && opened == 0) opened = 1;
    }
    EXPECT_TRUE(sawTransition);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(timers->HasTimer(CSceneData::kDisabledTimer));
    std::vector<std::string> stack = m_harness->Stack();
    EXPECT_EQ(std::count(stack.begin(), stack.end(), "SceneAccountDisabled"), 1);

    // Enabled again: the screen closes.
    reply.set_disabled(false);
    Answer(CSceneData::kCommandGetAccountInfo, reply);
    // The screen does not have to be gone when the reply returns; a few frames are allowed for it
    // to close.
    m_harness->Wait(0.3f);
    EXPECT_EQ(m_harness->GetManager()->FindScene("SceneAccountDisabled"), nullptr);
}

}  // namespace
