/*
 * Drives CInAppPurchase through product requests, purchases, restores and restarts, with a fake
 * product list in place of the game's own. The store's answers go through a main queue that the
 * tests drain by hand, so each test can look at the state both before and after an answer arrives.
 * Notifications and the fake's records land in one event list, which lets a test compare their
 * order across both sources. Outcomes such as a failed payment are chosen through
 * SLocalStoreSettings. The last test needs no store and checks how those settings are parsed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "FakeProductList.h"
#include "app/AppTestSupport.h"
#include "platform/CInAppPurchase.h"
#include "platform/knMainQueue.h"
#include "platform/knNotificationCenter.h"

namespace {

class InAppPurchaseTest : public ::testing::Test {
protected:
    // The store is built from the members above it and is declared last, so it is destroyed first,
    // while the queue, the notification center and the product list still exist.
    knMainQueue m_queue;
    knNotificationCenter m_notifications;
    CFakeProductList m_system;
    // Refers to the list inside the fake, so it must stay declared after m_system. Clearing it
    // clears the fake's records too.
    std::vector<std::string>& m_events = m_system.events;
    std::unique_ptr<CInAppPurchase> m_store;

    void SetUp() override {
        // Products 1 to 3 start without an identifier and get one when a store is created; 77
        // brings its own.
        m_system.products = {{1, ""}, {2, ""}, {3, ""}, {77, "outside.the.store"}};
        for (const char* name : {kInAppPurchaseBeginNotification, kInAppPurchaseEndNotification,
                                 kInAppRestoreBeginNotification, kInAppRestoreEndNotification}) {
            const std::string word = name;
            // The lambda keeps its own copy of the word, since it runs long after this loop
            // iteration has ended.
            m_notifications.AddObserver(name, this, [this, word] { m_events.push_back(word); });
        }
    }
    void TearDown() override {
        // Work still queued runs first, while the store and the observers are in place.
        m_queue.DrainAll();
        m_notifications.RemoveObserver(this);
    }

    // A second call destroys the previous store, so references returned earlier must not be used
    // after it. The fake holds a plain pointer to the store and has to be bound again each time.
    CInAppPurchase& Make(const SLocalStoreSettings& settings = SLocalStoreSettings()) {
        m_store = std::make_unique<CInAppPurchase>(&m_system, m_queue, m_notifications, settings);
        m_system.BindPlatform(m_store.get());
        return *m_store;
    }
    // The product list arrived from the store.
    CInAppPurchase& MakeWithProducts(const SLocalStoreSettings& settings = SLocalStoreSettings()) {
        CInAppPurchase& store = Make(settings);
        // An index of -1 asks for the whole list. The events are cleared afterwards so that a
        // test's expected list begins with its own first action.
        store.RequestProducts(-1);
        m_queue.DrainAll();
        m_events.clear();
        return store;
    }
};

TEST_F(InAppPurchaseTest, TheStoreNamesTheProductsAndPricesThemFromTheSettings) {
    SLocalStoreSettings settings;
    settings.prices["en.korvanix.tavorn.item2"] = "4,99 EUR";
    // With an empty default price, a product without an entry in the price map has no price at
    // all, which leaves just product 2.
    settings.defaultPrice = "";
    CInAppPurchase& store = Make(settings);
    EXPECT_EQ(m_system.products[0].identifier, "en.korvanix.tavorn.item1");
    EXPECT_EQ(m_system.products[2].identifier, "en.korvanix.tavorn.item3");
    store.RequestProducts(-1);
    EXPECT_TRUE(store.GetHandler().IsRequestPending());
    m_queue.DrainAll();
    // Only the priced product is known to the store; the others are invalid.
    EXPECT_EQ(m_system.prices, (std::map<int, std::string>{{2, "4,99 EUR"}}));
    EXPECT_FALSE(store.GetHandler().IsRequestPending());
    EXPECT_FALSE(store.Purchase(1, "order-1"));
    EXPECT_TRUE(store.Purchase(2, "order-2"));
}

TEST_F(InAppPurchaseTest, ASuccessfulPurchaseEndsWithTheReceiptAndWaitsToBeFinished) {
    CInAppPurchase& store = MakeWithProducts();
    EXPECT_EQ(m_system.prices.size(), 4u);
    EXPECT_TRUE(store.Purchase(2, "order-7"));
    // Purchase sets the pending index and posts the begin notification before it returns; the
    // result comes with the drain.
    EXPECT_EQ(store.GetPendingIndex(), 2);
    // Only one purchase at a time.
    EXPECT_FALSE(store.Purchase(3, "order-8"));
    EXPECT_EQ(m_events, (std::vector<std::string>{kInAppPurchaseBeginNotification}));
    m_queue.DrainAll();
    // The update record reads index, order, result, receipt: product 2, order-7, 0 for purchased,
    // and the receipt text.
    EXPECT_EQ(m_events,
              (std::vector<std::string>{kInAppPurchaseBeginNotification, kInAppPurchaseEndNotification,
                                        "update:2:order-7:0:receipt"}));
    EXPECT_EQ(store.GetPendingIndex(), -1);
    EXPECT_EQ(store.GetHandler().GetWaitingTransactionCount(), 1);
    // An unfinished transaction of the product blocks a second purchase of it.
    EXPECT_FALSE(store.Purchase(2, "order-9"));
    store.FinishTransaction(2);
    EXPECT_EQ(store.GetHandler().GetWaitingTransactionCount(), 0);
    EXPECT_TRUE(store.Purchase(2, "order-9"));
}

TEST_F(InAppPurchaseTest, AnUnfinishedPurchaseIsKeptInItsFileAndDeliveredAgainAtTheNextStart) {
    CTempWritableFolder folder;
    const std::string file = folder.File(kStoreTransactionsFile);
    auto start = [&](const SLocalStoreSettings& settings = SLocalStoreSettings()) -> CInAppPurchase& {
        // The old store is destroyed before the new one is built on the same file, as in a real
        // restart. Make overlaps the two for a moment, because it builds the new store before the
        // assignment drops the old one.
        m_store.reset();
        m_events.clear();
        m_store = std::make_unique<CInAppPurchase>(&m_system, m_queue, m_notifications, settings, file);
        m_system.BindPlatform(m_store.get());
        return *m_store;
    };
    CInAppPurchase& first = start();
    first.RequestProducts(-1);
    m_queue.DrainAll();
    ASSERT_TRUE(first.Purchase(2, "order-2"));
    m_queue.DrainAll();
    ASSERT_EQ(m_events.back(), "update:2:order-2:0:receipt");
    EXPECT_TRUE(std::filesystem::exists(file));
    // The next start delivers the paid transaction again, with no order
    // number, until it is finished; the file keeps it meanwhile.
    struct SRun {
        const char* what;
        // Applied after the run's checks, so its effect shows in the following run: the second run
        // finishes the transaction and the third gets nothing.
        bool finish;
        std::vector<std::string> delivered;
    };
    const SRun runs[] = {
        {"unfinished, delivered again", false, {kInAppPurchaseEndNotification, "update:2::0:receipt"}},
        {"still unfinished, delivered again", true, {kInAppPurchaseEndNotification, "update:2::0:receipt"}},
        {"finished, nothing more", false, {}},
    };
    for (const SRun& run : runs) {
        SCOPED_TRACE(run.what);
        // No products are requested here: redelivery needs neither a product list nor a new
        // purchase, and it posts the end notification without a begin.
        CInAppPurchase& store = start();
        m_queue.DrainAll();
        EXPECT_EQ(m_events, run.delivered);
        EXPECT_EQ(store.GetHandler().GetWaitingTransactionCount(), run.delivered.empty() ? 0 : 1);
        if (run.finish) store.FinishTransaction(2);
    }
    // A damaged file is no transaction: a warning, and the store starts empty.
    { std::ofstream(file, std::ios::trunc) << "not a container"; }
    ::testing::internal::CaptureStderr();
    // The capture of stderr spans both the creation and the drain, so the warning is caught in
    // either.
    CInAppPurchase& damaged = start();
    m_queue.DrainAll();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(damaged.GetHandler().GetWaitingTransactionCount(), 0);
    EXPECT_NE(log.find("store_transactions.sav is damaged"), std::string::npos);
    // It may hold paid orders: kept aside and never written over, by the next
    // purchase or by a second damaged file.
    const auto read = [](const std::string& path) {
        // A missing file reads as an empty string, so the comparisons below also fail if no copy
        // was kept.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(file + ".bad"), "not a container");
    damaged.RequestProducts(-1);
    m_queue.DrainAll();
    ASSERT_TRUE(damaged.Purchase(3, "order-3"));
    m_queue.DrainAll();
    EXPECT_EQ(read(file + ".bad"), "not a container");
    { std::ofstream(file, std::ios::trunc) << "damaged again"; }
    // The name ending in .bad is already taken, so the second damaged file goes to .bad1.
    start();
    m_queue.DrainAll();
    EXPECT_EQ(read(file + ".bad"), "not a container");
    EXPECT_EQ(read(file + ".bad1"), "damaged again");
}

TEST_F(InAppPurchaseTest, FailedAndCancelledPaymentsCarryThePendingIndexAndAreFinished) {
    // Pairs an outcome with its record. In "update:3::1:-" the index is still 3, but the order is
    // empty and a dash stands where the receipt would be; 1 means failed and 2 cancelled.
    struct Row {
        SLocalStoreSettings::EOutcome outcome;
        const char* update;
    };
    const Row rows[] = {{SLocalStoreSettings::EOutcome::kFailed, "update:3::1:-"},
                        {SLocalStoreSettings::EOutcome::kCancelled, "update:3::2:-"}};
    for (const Row& row : rows) {
        SLocalStoreSettings settings;
        settings.purchase = row.outcome;
        CInAppPurchase& store = MakeWithProducts(settings);
        EXPECT_TRUE(store.Purchase(3, "order-3"));
        m_queue.DrainAll();
        EXPECT_EQ(m_events, (std::vector<std::string>{kInAppPurchaseBeginNotification,
                                                      kInAppPurchaseEndNotification, row.update}));
        // Unlike a successful purchase, these leave nothing waiting, so no FinishTransaction call
        // is needed before the product can be tried again.
        EXPECT_EQ(store.GetHandler().GetWaitingTransactionCount(), 0);
        EXPECT_EQ(store.GetPendingIndex(), -1);
        m_events.clear();
    }
}

TEST_F(InAppPurchaseTest, APurchaseThatCannotStartAnswersFalseAndPostsNothing) {
    SLocalStoreSettings settings;
    settings.canMakePayments = false;
    CInAppPurchase& store = MakeWithProducts(settings);
    EXPECT_FALSE(store.Purchase(1, "order-1"));
    EXPECT_EQ(store.GetPendingIndex(), -1);
    // A refused purchase must not leave its order number behind.
    EXPECT_TRUE(store.GetPayload().empty());
    // Not in the purchase system's list, or not arrived from the store.
    CInAppPurchase& other = Make();
    // Index 50 is not in the list at all, while 1 is listed but was never requested from this new
    // store.
    EXPECT_FALSE(other.Purchase(50, "order-50"));
    EXPECT_FALSE(other.Purchase(1, "order-1"));
    m_queue.DrainAll();
    EXPECT_TRUE(m_events.empty());
}

TEST_F(InAppPurchaseTest, ARequestForAllProductsJoinsTheListAndIgnoresARequestInFlight) {
    CInAppPurchase& store = Make();
    store.RequestProducts(-1);
    // Ignored while the first is pending.
    store.RequestProducts(77);
    m_queue.DrainAll();
    EXPECT_EQ(m_system.prices.size(), 4u);
    EXPECT_EQ(m_system.prices.count(77), 1u);
    // Emptying the prices shows that a request for a single index brings back that product alone.
    m_system.prices.clear();
    store.RequestProducts(77);
    m_queue.DrainAll();
    EXPECT_EQ(m_system.prices, (std::map<int, std::string>{{77, "$0.99"}}));
}

TEST_F(InAppPurchaseTest, AFailedProductRequestDoesNotBlockTheNextOne) {
    SLocalStoreSettings settings;
    settings.productsRequestFails = true;
    CInAppPurchase& store = Make(settings);
    store.RequestProducts(-1);
    m_queue.DrainAll();
    EXPECT_TRUE(m_system.prices.empty());
    // The pending mark has to be cleared on failure as well, since a request made while it is set
    // is ignored.
    EXPECT_FALSE(store.GetHandler().IsRequestPending());

    settings.productsRequestFails = false;
    // Settings can be changed on a live store; the next request follows them without a rebuild.
    store.GetHandler().SetSettings(settings);
    store.RequestProducts(-1);
    m_queue.DrainAll();
    EXPECT_EQ(m_system.prices.size(), 4u);
}

TEST_F(InAppPurchaseTest, ARestoreEndsWithItsResultAndTheEndNotification) {
    CInAppPurchase& store = MakeWithProducts();
    store.Restore();
    // The first restore is drained before the settings change, so it ends under those it began
    // with. The results are 0 for success and 1 for failure, each recorded between the begin and
    // end notifications.
    m_queue.DrainAll();
    SLocalStoreSettings failing;
    failing.restoreFails = true;
    store.GetHandler().SetSettings(failing);
    store.Restore();
    m_queue.DrainAll();
    EXPECT_EQ(m_events, (std::vector<std::string>{
                            kInAppRestoreBeginNotification, "restored:0", kInAppRestoreEndNotification,
                            kInAppRestoreBeginNotification, "restored:1", kInAppRestoreEndNotification}));
}

TEST(StoreSettingsTest, TheSettingsFileIsReadAndDamageGivesTheDefaults) {
    bool ok = false;
    SLocalStoreSettings settings = SLocalStoreSettings::Parse(
        R"({"canMakePayments": false, "purchase": "cancelled", "productsRequest": "fails",
            "defaultPrice": "", "prices": {"a": "1 $", "b": "2 $"}})",
        ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(settings.canMakePayments);
    EXPECT_EQ(settings.purchase, SLocalStoreSettings::EOutcome::kCancelled);
    EXPECT_TRUE(settings.productsRequestFails);
    EXPECT_EQ(settings.defaultPrice, "");
    EXPECT_EQ(settings.prices.size(), 2u);

    // Covers empty text, a root that is no object, an unknown word, values of the wrong type and
    // text that breaks off. One bad value rejects the whole text.
    const char* damaged[] = {"",
                             "[1]",
                             "{\"purchase\": \"maybe\"}",
                             "{\"prices\": {\"a\": 3}}",
                             "{\"canMakePayments\": \"yes\"}",
                             "{\"restore\": 1}",
                             "{\"purchase\": "};
    for (const char* text : damaged) {
        // Both variables are reused, and ok is still true from the good text, so Parse has to set
        // it to false itself.
        settings = SLocalStoreSettings::Parse(text, ok);
        EXPECT_FALSE(ok) << text;
        EXPECT_TRUE(settings.canMakePayments) << text;
        EXPECT_EQ(settings.purchase, SLocalStoreSettings::EOutcome::kPurchased) << text;
        EXPECT_EQ(settings.defaultPrice, "$0.99") << text;
    }
    // A file that cannot be opened gives the defaults too; Load is called without a success flag.
    EXPECT_EQ(SLocalStoreSettings::Load("/nonexistent/store.json").defaultPrice, "$0.99");
}

}  // namespace
