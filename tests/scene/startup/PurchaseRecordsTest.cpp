/*
 * Checks how the "Purchase" entity keeps its per-product counters and its medal total against a
 * small pay table written for these tests. State goes in through Load as a progress message, is
 * changed by the entity's calls, and is read back through Save or the counter getters. The corps
 * is the second side of the picture: medals and gold land there, so several tests set its balance
 * first and compare it afterwards. The table has to be in place before the first Load, since the
 * counters are built for its rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CEntityFactory.h"
#include "Game.pb.h"
#include "PackedBundle.h"
#include "SealedBundle.h"
#include "corps/CCorps.h"
#include "corps/CEntityHeadquarters.h"
#include "data/CDataSystem.h"
#include "purchase/CEntityPurchase.h"
#include "save/CSaveWriter.h"
#include "scene/startup/StartupFixture.h"

namespace {

namespace pb = Game::ProtoBuf;

constexpr int kDay = 86400;

// The "Purchase" entity over a pay table of its own: a medal pack, a pack
// with a daily limit, one with a total limit, a chapter product (101..999)
// and one bought with medals.
class PurchaseRecordsTest : public ::testing::Test {
protected:
    // With the profile's own save, to see a grant reach the disk.
    CStartupHarness m_harness{
        [](CEntityFactory& factory) { factory.Register<CEntityHeadquarters>("Headquarters"); }};
    // Both pointers are borrowed from the harness's kernel and are not deleted here; SetUp fills
    // them anew for each test.
    CEntityPurchase* m_purchase = nullptr;
    CCorps* m_corps = nullptr;

    // The order matters: the table is written, the bundle is put in use, the reload reads the
    // rows, and only then does Load build counters from them. The sealed bundle is a local, so the
    // reload cannot be put off until a test body runs.
    void SetUp() override {
        CSealedBundle bundle("mf_purchase_records");
        bundle.WriteTable("Pay", R"([{"Id": 5, "Type": 1, "RewardNums": [2, 100]},
                                     {"Id": 2, "Type": 1, "DayBuyLimit": 2},
                                     {"Id": 7, "Type": 2, "SumBuyLimit": 1, "RewardNums": [2, 10]},
                                     {"Id": 150, "Type": 3, "RewardNums": [2, 1000]},
                                     {"Id": 301, "Type": 10, "CostMedal": 50, "DayBuyLimit": 1}])");
        CPackedBundle::Use(bundle.GetRoot().string());
        ASSERT_TRUE(ReloadTable(*m_harness.Kernel()->GetDataSystem(), "Pay"));
        CPackedBundle::Use(CPackedBundle::GetRoot());
        m_purchase = m_harness.Purchase();
        m_corps = GetCurrentCorps(m_harness.Kernel());
        ASSERT_NE(m_purchase, nullptr);
        ASSERT_NE(m_corps, nullptr);
        // Counters for the table just read.
        m_purchase->Load(pb::ProgressArgs());
    }
    // Goes through the entity's real Save, so a test sees what would be written and not the
    // counters in memory.
    pb::PurchaseArgs Saved() const {
        pb::ProgressArgs progress;
        m_purchase->Save(&progress);
        return progress.purchase();
    }
    // Each row is {id, total bought, bought today, window start} and must have all four numbers,
    // as the indexes are not checked. A medal of 0 leaves the field unset, which differs from
    // setting it to 0: has_medal() is then false in the message loaded.
    void LoadItems(int medal, const std::vector<std::vector<int>>& items) {
        pb::ProgressArgs progress;
        if (medal != 0) progress.mutable_purchase()->set_medal(medal);
        progress.mutable_purchase()->set_day(9);
        for (const std::vector<int>& row : items) {
            pb::PurchaseItemArgs* item = progress.mutable_purchase()->add_items();
            item->set_id(row[0]);
            item->set_sumbuycount(row[1]);
            item->set_daybuycount(row[2]);
            item->set_updatetime(row[3]);
        }
        m_purchase->Load(progress);
    }
};

TEST_F(PurchaseRecordsTest, ASaveWritesEveryProductOnceAscendingAndMedalOnlyWhenNotZero) {
    // The rows are out of order and 999 has no row in the table, so the save has to sort, drop 999
    // and add the products that were not loaded (2, 150 and 301).
    LoadItems(0, {{7, 1, 1, 3 * kDay}, {999, 4, 4, 0}, {5, 2, 0, 0}});
    pb::PurchaseArgs saved = Saved();
    EXPECT_FALSE(saved.has_medal());
    // In the protobuf wire format 0x08 is the key of field 1 as a varint (1 << 3 | 0). A first
    // byte other than that shows the medal was left out and not written as 0; the day is set, so
    // the string is not empty and front() is valid.
    EXPECT_NE(saved.SerializeAsString().front(), '\x08');
    EXPECT_TRUE(saved.has_day());
    EXPECT_EQ(saved.day(), 9);
    std::vector<int> ids;
    for (const pb::PurchaseItemArgs& item : saved.items()) {
        ids.push_back(item.id());
        EXPECT_TRUE(item.has_sumbuycount() && item.has_daybuycount() && item.has_updatetime()) << item.id();
    }
    // The product the table no longer has is gone.
    EXPECT_EQ(ids, (std::vector<int>{2, 5, 7, 150, 301}));
    // Positions follow the ascending ids: index 1 is product 5 and index 2 is product 7.
    EXPECT_EQ(saved.items(1).sumbuycount(), 2);
    EXPECT_EQ(saved.items(2).updatetime(), 3 * kDay);
    LoadItems(40, {});
    saved = Saved();
    EXPECT_TRUE(saved.has_medal());
    EXPECT_EQ(saved.medal(), 40);
    EXPECT_EQ(saved.SerializeAsString().front(), '\x08');
}

// A window is over when now >= updatetime + 86400. It then restarts at the beginning of the
// current day, not at the present second: 14 * kDay + 7 gives 14 * kDay.
TEST_F(PurchaseRecordsTest, ADayWindowRestartsOnceItsDayHasPassed) {
    struct SCase {
        const char* what;
        int product;
        int updateTime;
        int64_t now;
        int dayCount;
        int updateAfter;
    };
    // The first two rows are one second apart and pin the boundary. Product 5 has no DayBuyLimit,
    // so its count of 2 and its old time stay even ten days later.
    const SCase cases[] = {
        {"a second before the day is over", 2, 10 * kDay, 11 * kDay - 1, 2, 10 * kDay},
        {"at UpdateTime + 86400", 2, 10 * kDay, 11 * kDay, 0, 11 * kDay},
        {"later that day", 2, 10 * kDay, 11 * kDay + 500, 0, 11 * kDay},
        {"days later", 2, 10 * kDay, 14 * kDay + 7, 0, 14 * kDay},
        {"never opened", 301, 0, 11 * kDay + 5, 0, 11 * kDay},
        {"no daily limit", 5, 10 * kDay, 20 * kDay, 2, 10 * kDay},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        LoadItems(0, {{c.product, 5, 2, c.updateTime}});
        m_purchase->RefreshDayWindows(c.now);
        ASSERT_NE(m_purchase->GetCounters(c.product), nullptr);
        EXPECT_EQ(m_purchase->GetCounters(c.product)->daybuycount(), c.dayCount);
        EXPECT_EQ(m_purchase->GetCounters(c.product)->updatetime(), c.updateAfter);
        // The total of 5 has to outlive each restart, since total limits and the server comparison
        // depend on it.
        EXPECT_EQ(m_purchase->GetBoughtCount(c.product), 5);
    }
    // The frame opens windows only once the server time is known.
    LoadItems(0, {{2, 5, 2, 10 * kDay}});
    m_purchase->OnUpdate(m_harness.Kernel(), 0.016f);
    // The check is guarded because it only means something while the kernel has no server time.
    if (!m_harness.Kernel()->IsSynchronised()) {
        EXPECT_EQ(m_purchase->GetDayBoughtCount(2), 2);
    }
    // Day 12 plus 30 seconds is past the end of the window opened on day 10, so the next frame
    // clears the count and sets the start to 12 * kDay.
    m_harness.Kernel()->SetServerTime(12 * int64_t{kDay} + 30);
    m_purchase->OnUpdate(m_harness.Kernel(), 0.016f);
    EXPECT_EQ(m_purchase->GetDayBoughtCount(2), 0);
    EXPECT_EQ(m_purchase->GetCounters(2)->updatetime(), 12 * kDay);
}

// CheckProduct answers 1 when the product can be bought, 0 when a limit is reached, and -1 when
// there is no row for it or the medals do not cover its cost.
TEST_F(PurchaseRecordsTest, AProductCanBeBoughtUntilItsLimitsAreReached) {
    m_corps->SetMedal(60);
    struct SCase {
        const char* what;
        int product;
        int bought;
        int expected;
    };
    const SCase cases[] = {
        {"no row", 44, 0, -1},
        {"no limit", 5, 9, 1},
        {"daily limit not reached", 2, 1, 1},
        {"daily limit reached", 2, 2, 0},
        {"total limit reached", 7, 1, 0},
        {"medals cover the cost", 301, 0, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty Load clears the counters of the previous case. The corps medals were set once
        // before the loop and have to survive it, or the last case would fail.
        m_purchase->Load(pb::ProgressArgs());
        for (int i = 0; i < c.bought; ++i) m_purchase->RecordPurchase(c.product);
        EXPECT_EQ(m_purchase->CheckProduct(c.product), c.expected);
    }
    // One medal short of the 50 that product 301 costs. This gives -1, not the 0 of a reached
    // limit.
    m_corps->SetMedal(49);
    EXPECT_EQ(m_purchase->CheckProduct(301), -1);
}

TEST_F(PurchaseRecordsTest, TheServersTotalsSettleTheMedalsAndGrantMissingPurchasesOnce) {
    struct SCase {
        const char* what;
        int medalBefore;
        int corpsBefore;
        int serverMedal;
        int corpsAfter;
    };
    // The corps moves by the server total minus the recorded one: 160 - 100 adds 60 to 30, 80 -
    // 100 takes 20 away, and 20 - 100 would give -50, so it stops at 0. The recorded total takes
    // the server's value in all four cases.
    const SCase medals[] = {
        {"more bought on the server", 100, 30, 160, 90},
        {"fewer: taken back", 100, 30, 80, 10},
        {"fewer than the corps holds: down to 0", 100, 30, 20, 0},
        {"agreed", 100, 30, 100, 30},
    };
    for (const SCase& c : medals) {
        SCOPED_TRACE(c.what);
        LoadItems(c.medalBefore, {});
        m_corps->SetMedal(c.corpsBefore);
        m_purchase->ApplyAccountTotals(c.serverMedal, {}, nullptr);
        EXPECT_EQ(m_corps->GetMedal(), c.corpsAfter);
        EXPECT_EQ(m_purchase->GetMedal(), c.serverMedal);
    }
    LoadItems(0, {{5, 1, 1, 0}, {150, 1, 0, 0}});
    m_corps->SetMedal(0);
    const int gold = m_corps->GetGold();
    std::vector<int> granted;
    auto* headquarters = dynamic_cast<CEntityHeadquarters*>(m_harness.Kernel()->GetEntity("Headquarters"));
    ASSERT_NE(headquarters, nullptr);
    m_harness.Kernel()->SetIntProperty(CEntityHeadquarters::kCheckPassed, 1);
    CSaveWriter& writer = *m_harness.Kernel()->GetSaveWriter();
    // Lets earlier writes finish before the count is read, so that none of them is taken for the
    // save made by the grant.
    ASSERT_TRUE(writer.WaitIdle(5000));
    const int savesBefore = writer.GetWrittenCount();
    // (count, product): 5 bought twice more elsewhere; 150 is never granted again; 44 unknown.
    m_purchase->ApplyAccountTotals(0, {{3, 5}, {4, 150}, {2, 44}, {0, 2}}, &granted);
    // The server counts 3 and the record holds 1, so product 5 is granted twice, once per missing
    // purchase. Its reward of 100 then gives 200 gold.
    EXPECT_EQ(granted, (std::vector<int>{5, 5}));
    EXPECT_EQ(m_corps->GetGold(), gold + 200);
    // The grant is saved at once, not at the next save.
    ASSERT_TRUE(writer.WaitIdle(5000));
    // Two grants in one call lead to a single write.
    EXPECT_EQ(writer.GetWrittenCount(), savesBefore + 1);
    EXPECT_EQ(m_purchase->GetBoughtCount(5), 3);
    // The count of 150 still rises to the server's 4 although nothing is granted for it.
    EXPECT_EQ(m_purchase->GetBoughtCount(150), 4);
    EXPECT_EQ(m_purchase->GetCounters(44), nullptr);
    // The same totals again grant nothing.
    granted.clear();
    m_purchase->ApplyAccountTotals(0, {{3, 5}, {4, 150}}, &granted);
    EXPECT_TRUE(granted.empty());
    EXPECT_EQ(m_corps->GetGold(), gold + 200);
}

}  // namespace
