/*
 * Drives a CItemBank through its draws, boxes, stock and shops, using small JSON tables written
 * for the purpose. The fixture loads and links the tables before a test starts, and the test then
 * builds its own bank on a pointer to that shared table data. State usually enters a bank as a
 * protobuf record given to Load, changes through a few calls and is read back by getters or by
 * Save. Seeds in the record fix the random sequences, so results are either exact or hold for
 * whatever seed is used. The trade shop test swaps in its own tables first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Game.pb.h"
#include "SealedBundle.h"
#include "data/CDataSystem.h"
#include "profile/CItemBank.h"

namespace pb = Game::ProtoBuf;

namespace {

// Items of every quality, a soul that needs general 1001, two stocked items
// (one endless) and a box.
constexpr const char* kItems = R"([
  {"Id": 2001, "Quality": 2, "StackSize": 999},
  {"Id": 2002, "Quality": 3, "StackSize": 999},
  {"Id": 2003, "Quality": 3, "StackSize": 999, "NeedGeneralId": 1001},
  {"Id": 2004, "Quality": 4, "StackSize": 999},
  {"Id": 2005, "Quality": 5, "StackSize": 999},
  {"Id": 3001, "Quality": 2, "StackSize": 10, "StockSize": 5, "BatchSize": 2, "SellPercent": 100},
  {"Id": 3002, "Quality": 2, "StackSize": 999, "StockSize": 99999, "BatchSize": 3, "SellPercent": 100},
  {"Id": 3003, "Quality": 2, "StackSize": 999, "StockSize": 8, "BatchSize": 1, "SellPercent": 100, "NeedChapterId": 2}
])";

// Pool 0: quality by the second roll (1-60 q2, 61-95 q3, 96-99 q4, 99 q5);
// pool 1: 1-90 q2, 91-99 q4.
constexpr const char* kLuck = R"([
  {"Pool": 0, "GeneralId": 2001, "MinSize": 1, "MaxSize": 4, "GroupRngs": [1, 99], "SingleRngs": [1, 60]},
  {"Pool": 0, "GeneralId": 2002, "MinSize": 1, "MaxSize": 1, "GroupRngs": [1, 99], "SingleRngs": [61, 95]},
  {"Pool": 0, "GeneralId": 2003, "MinSize": 2, "MaxSize": 3, "GroupRngs": [1, 99], "SingleRngs": [61, 95]},
  {"Pool": 0, "GeneralId": 2004, "MinSize": 1, "MaxSize": 1, "GroupRngs": [1, 99], "SingleRngs": [96, 99]},
  {"Pool": 0, "GeneralId": 2005, "MinSize": 1, "MaxSize": 1, "GroupRngs": [1, 99], "SingleRngs": [99, 99]},
  {"Pool": 1, "GeneralId": 2001, "MinSize": 1, "MaxSize": 2, "GroupRngs": [1, 99], "SingleRngs": [1, 90]},
  {"Pool": 1, "GeneralId": 2004, "MinSize": 1, "MaxSize": 1, "GroupRngs": [1, 99], "SingleRngs": [91, 99]}
])";

// ItemRngs is the span of the item roll, both ends included, and CountRngs the span of the count.
// Box 7 covers rolls 1 to 99 without a gap, while box 8 stops at 10 on purpose so that some
// openings find no row.
constexpr const char* kBoxes = R"([
  {"Id": 1, "BoxId": 7, "ItemId": 2001, "ItemRngs": [1, 50], "CountRngs": [2, 5]},
  {"Id": 2, "BoxId": 7, "ItemId": 2002, "ItemRngs": [51, 99], "CountRngs": [1, 1]},
  {"Id": 3, "BoxId": 8, "ItemId": 2001, "ItemRngs": [1, 10], "CountRngs": [1, 1]}
])";

// Row 2 has a weekly count of 0, which keeps it off sale; the weekly shop then lists rows 1 and 3
// only.
constexpr const char* kWeekShop = R"([
  {"Id": 1, "GiveItemId": 2004, "WeekGiveItemCount": 1, "CostItemId": 1004, "CostItemCount": 50},
  {"Id": 2, "GiveItemId": 2001, "WeekGiveItemCount": 0, "CostItemId": 1004, "CostItemCount": 5},
  {"Id": 3, "GiveItemId": 2002, "WeekGiveItemCount": 2, "CostItemId": 1004, "CostItemCount": 10}
])";

// Monday 4 January 2027, 00:00 UTC.
constexpr int64_t kMonday = 1799020800;

// Gives a test linked tables and ready-made arguments but no bank, so that a test decides which
// record its bank loads.
class ItemBankTest : public ::testing::Test {
protected:
    // Declared before m_data, so it is destroyed after it: the tables' source outlives the data
    // system that was loaded from it.
    CSealedBundle m_bundle{"mf_item_bank"};
    CDataSystem m_data;
    // General 1001 is owned and has not fallen.
    bool m_ownsGeneral = true;

    void SetUp() override { Load(kLuck); }
    void TearDown() override { m_data.Exit(nullptr); }

    // SetUp has already loaded once when a test calls this again, so the data system is emptied
    // first. Only the luck table varies; the other three stay the same.
    void Load(const char* luck) {
        m_data.Exit(nullptr);
        LoadTablesInOrder(
            m_bundle, m_data,
            {{"Item", kItems}, {"GeneralLuck", luck}, {"ItemBox", kBoxes}, {"TimeGiveShopItem", kWeekShop}});
        // Linking waits until all four tables are loaded.
        m_data.LinkTables();
    }
    // The lambda captures the fixture and reads m_ownsGeneral when the bank asks, not when the
    // check is made. It must not be used after the fixture is gone.
    CItemBank::GeneralCheck Owned() const {
        return [this](int id) { return m_ownsGeneral && id == 1001; };
    }
    // A bank whose generators stand at the seed.
    pb::ItemBankArgs Seeded(int seed) const {
        // Both generators get the same seed, and pool 0 is the only pool in the record. A test
        // that wants another set of pools has to clear the list first.
        pb::ItemBankArgs args;
        args.set_luckseed(seed);
        args.set_boxseed(seed);
        args.add_luckpools(0);
        return args;
    }
    std::set<int> PoolsOf(const CItemBank& bank) const { return bank.GetLuckPools(); }
};

}  // namespace

// Pins the exact order and number of random rolls a draw uses. One roll more, less or in another
// place shifts the later results, so changing the draw means working out this list again.
TEST_F(ItemBankTest, TwentyDrawsFromAFixedSeedGiveTheirRowsAndCounters) {
    CItemBank bank(&m_data);
    bank.Load(Seeded(12345));
    std::vector<std::pair<int, int>> drawn;
    for (int i = 0; i < 20; ++i) {
        const SItemRoll roll = bank.LuckyDraw(0, Owned());
        // The row is the index in kLuck, not an item id: 0 is item 2001, 1 is 2002, 2 is 2003 and
        // 3 is 2004.
        drawn.emplace_back(roll.row, roll.count);
    }
    // Worked out by hand from the generator's sequence; draws 8 and 16 reach quality 4.
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {0, 2}, {0, 2}, {0, 1}, {0, 1}, {0, 3}, {0, 1},
                                                       {3, 1}, {1, 1}, {0, 3}, {0, 3}, {0, 2}, {0, 3}, {2, 2},
                                                       {0, 1}, {3, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 2}};
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(bank.GetLuckCount(), 20);
    EXPECT_EQ(bank.GetLuckSoul(), 20);
    // A quality-4 result sets this counter back to 0. The last one is draw 16, so draws 17 to 20
    // leave 4; the counter checked next still stands at 20 because no draw reached quality 5.
    EXPECT_EQ(bank.GetLuckRare(), 4);
    EXPECT_EQ(bank.GetLuckCrit(), 20);
    // The generator's end state also catches an extra roll after the last draw, which the list of
    // results would not show.
    EXPECT_EQ(bank.GetLuckRandom().seed, 1933373619u);
    // Every count joined the bag.
    int held = 0;
    // Draws of the same item merge into one stack, so totals are compared and not entries. The
    // expected list adds up to 33.
    for (const auto& item : bank.GetBag().GetAllItems()) held += item->GetCount();
    int granted = 0;
    for (const auto& [row, count] : drawn) granted += count;
    EXPECT_EQ(held, granted);
}

// Each case loads its counters one step before the draw, which raises them before it uses them.
// Reaching quality 4 resets LuckRare to 0, while LuckCrit keeps its raised value, for example 5 to
// 6. A bank that held pool 1 is left with pool 0 alone.
TEST_F(ItemBankTest, TheRareChanceAndThePoolSwitch) {
    struct SCase {
        const char* what;
        int pool, rare, crit, seed;
        int expectQuality, expectRare, expectCrit;
        std::set<int> expectPools;
    };
    // LuckRare 9 grows to 10 first: the step-4 chance is 100 %, so every
    // quality-3-or-lower result is redrawn among the quality-4 rows.
    const SCase cases[] = {
        {"pool 0, seed 1", 0, 9, 0, 1, 4, 0, 1, {0}},
        {"pool 0, seed 77", 0, 9, 0, 77, 4, 0, 1, {0}},
        {"pool 0, seed 4242", 0, 9, 5, 4242, 4, 0, 6, {0}},
        {"pool 1 ends in quality 4", 1, 9, 3, 12345, 4, 0, 4, {0}},
        {"pool 1, seed 99", 1, 9, 40, 99, 4, 0, 41, {0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        pb::ItemBankArgs args = Seeded(c.seed);
        // Seeded has already put pool 0 in the list. Without the clear, the pool 1 cases would
        // start with both pools and the switch back to pool 0 would prove little.
        args.clear_luckpools();
        args.add_luckpools(c.pool);
        args.set_luckrare(c.rare);
        args.set_luckcrit(c.crit);
        CItemBank bank(&m_data);
        bank.Load(args);
        const SItemRoll roll = bank.LuckyDraw(c.pool, Owned());
        EXPECT_EQ(roll.quality, c.expectQuality);
        EXPECT_EQ(bank.GetLuckRare(), c.expectRare);
        EXPECT_EQ(bank.GetLuckCrit(), c.expectCrit);
        EXPECT_EQ(PoolsOf(bank), c.expectPools);
        pb::ItemBankArgs saved;
        bank.Save(&saved);
        // The saved pools are checked too, so that the switch outlives the session and not just
        // the bank object.
        EXPECT_EQ(std::set<int>(saved.luckpools().begin(), saved.luckpools().end()), c.expectPools);
    }
}

// Several unrelated seeds are used because a certain result must not depend on the rolls.
TEST_F(ItemBankTest, TheCriticalChanceReachesCertaintyAtTheHundredthDraw) {
    // LuckCrit 99 grows to 100: a quality-4 result in pool 0 always goes on to quality 5.
    for (int seed : {1, 2, 3, 500, 12345}) {
        pb::ItemBankArgs args = Seeded(seed);
        // LuckRare grows to 10 as well and makes quality 4 certain. That comes first, since the
        // step to quality 5 starts from a quality-4 result.
        args.set_luckrare(9);
        args.set_luckcrit(99);
        CItemBank bank(&m_data);
        bank.Load(args);
        const SItemRoll roll = bank.LuckyDraw(0, Owned());
        EXPECT_EQ(roll.quality, 5) << seed;
        EXPECT_EQ(roll.itemId, 2005) << seed;
        // Quality 5 is what resets this counter; quality 4 alone leaves it growing.
        EXPECT_EQ(bank.GetLuckCrit(), 0) << seed;
        EXPECT_EQ(bank.GetBag().GetItemCount(2005), 1) << seed;
    }
}

// Item 2003 needs general 1001 and shares the second rolls 61 to 95 with item 2002. With the check
// answering false, 200 draws must not give it once.
TEST_F(ItemBankTest, AFallenOrMissingGeneralsSoulIsNoCandidate) {
    m_ownsGeneral = false;
    CItemBank bank(&m_data);
    bank.Load(Seeded(7));
    for (int i = 0; i < 200; ++i) EXPECT_NE(bank.LuckyDraw(0, Owned()).itemId, 2003);
    EXPECT_EQ(bank.GetBag().GetItemCount(2003), 0);
}

// A result without a row equals a default SItemRoll, whose row is negative. Callers can tell it
// from row 0, which is a real row.
TEST_F(ItemBankTest, ADrawOrBoxWithNoMatchingRowGrantsNothing) {
    CItemBank bank(&m_data);
    bank.Load(Seeded(5));
    // No pool 4 rows: the counters still grow, nothing is granted.
    const SItemRoll draw = bank.LuckyDraw(4, Owned());
    EXPECT_EQ(draw, SItemRoll{});
    EXPECT_EQ(bank.GetLuckCount(), 1);
    EXPECT_EQ(bank.GetLuckSoul(), 1);
    EXPECT_EQ(bank.GetLuckRare(), 1);
    EXPECT_EQ(bank.GetLuckCrit(), 1);
    EXPECT_TRUE(bank.GetBag().GetAllItems().empty());
    // Box 8 covers rolls 1..10 only; box 9 has no rows.
    int empty = 0;
    for (int i = 0; i < 100; ++i) {
        const SItemRoll box = bank.OpenItemBox(8);
        if (box.row < 0) {
            EXPECT_EQ(box.count, 0);
            ++empty;
        }
    }
    EXPECT_GT(empty, 0);
    // Row 3 gives exactly one unit per hit, so the units in the bag must equal the openings that
    // found a row.
    EXPECT_EQ(bank.GetBag().GetItemCount(2001), 100 - empty);
    EXPECT_EQ(bank.OpenItemBox(9), SItemRoll{});
}

// A count range leaves out its end: [2, 5] gives 2, 3 or 4. If both ends are equal, as in [1, 1],
// the first value is given.
TEST_F(ItemBankTest, BoxesGrantACountBelowTheirRangesEnd) {
    CItemBank bank(&m_data);
    bank.Load(Seeded(31));
    std::set<int> counts;
    for (int i = 0; i < 300; ++i) {
        const SItemRoll box = bank.OpenItemBox(7);
        // Box 7 has a row for rolls 1 to 99, so a negative row here would mean that the item roll
        // left that span.
        ASSERT_GE(box.row, 0);
        if (box.itemId == 2001) counts.insert(box.count);
        if (box.itemId == 2002) {
            EXPECT_EQ(box.count, 1) << "equal ends give the first";
        }
    }
    // With 300 openings the set shows both that 2, 3 and 4 all turn up and that 5 does not.
    EXPECT_EQ(counts, (std::set<int>{2, 3, 4}));
}

// The check reports a problem for a first roll whose second rolls are not all covered, and for a
// quality that some first roll cannot reach.
TEST_F(ItemBankTest, TheTableCheckFindsUncoveredRolls) {
    EXPECT_TRUE(CheckLuckTable(m_data).empty());
    // Without the quality-2 row pool 0 leaves the second rolls 1..60 open.
    Load(R"([
      {"Pool": 0, "GeneralId": 2002, "MinSize": 1, "MaxSize": 1, "GroupRngs": [1, 99], "SingleRngs": [61, 95]},
      {"Pool": 0, "GeneralId": 2004, "MinSize": 1, "MaxSize": 1, "GroupRngs": [1, 98], "SingleRngs": [96, 99]}
    ])");
    const std::vector<std::string> problems = CheckLuckTable(m_data);
    // Stops here on an empty list, because front() and back() of an empty vector are undefined.
    ASSERT_FALSE(problems.empty());
    // Rows for 61-95 and 96-99 cover 39 of the 99 second rolls, which leaves 60. The last problem
    // comes from the quality-4 row, whose GroupRngs end at 98.
    EXPECT_EQ(problems.front(), "pool 0: roll 1 leaves 60 second rolls without a row");
    EXPECT_EQ(problems.back(), "pool 0 quality 4: roll 99 has no row");
}

// Load repairs a record instead of refusing it: pools other than 0 and 1 are dropped, an empty
// result becomes pool 0, and a negative week becomes 0.
TEST_F(ItemBankTest, ALoadKeepsTheRecordsRules) {
    struct SCase {
        const char* what;
        std::vector<int> pools;
        int weekIndex, boxSeed, luckSeed;
        std::set<int> expectPools;
        int expectWeek;
        uint32_t expectBoxSeed;
    };
    // A box seed of 0 counts as not set and takes the luck seed, so the second case expects 12345;
    // the first keeps its own 9.
    const SCase cases[] = {
        {"pools 2 and 5 only", {2, 5}, 4, 9, 12345, {0}, 4, 9},
        {"pools 0, 1, 3", {0, 1, 3}, 0, 0, 12345, {0, 1}, 0, 12345},
        {"no pools; week -3", {}, -3, 0, 777, {0}, 0, 777},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        pb::ItemBankArgs args;
        for (int pool : c.pools) args.add_luckpools(pool);
        args.set_lastweekshopitemweekidx(c.weekIndex);
        args.set_boxseed(c.boxSeed);
        args.set_luckseed(c.luckSeed);
        CItemBank bank(&m_data);
        bank.Load(args);
        EXPECT_EQ(bank.GetLuckPools(), c.expectPools);
        EXPECT_EQ(bank.GetWeekShopIndex(), c.expectWeek);
        EXPECT_EQ(bank.GetBoxRandom().seed, c.expectBoxSeed);
        EXPECT_EQ(bank.GetLuckRandom().seed, static_cast<uint32_t>(c.luckSeed));
        pb::ItemBankArgs saved;
        bank.Save(&saved);
        EXPECT_EQ(std::set<int>(saved.luckpools().begin(), saved.luckpools().end()), c.expectPools);
        EXPECT_EQ(saved.lastweekshopitemweekidx(), c.expectWeek);
    }
}

// Save has to clear the repeated fields before it fills them. If it only appended, every save into
// the same record would double the lists.
TEST_F(ItemBankTest, ASaveReplacesWhatTheRecordHeld) {
    pb::ItemBankArgs args = Seeded(12345);
    args.add_luckpools(1);
    args.add_packitems()->set_id(2001);
    args.mutable_packitems(0)->set_count(3);
    args.add_warehouseitems()->set_id(3001);
    args.mutable_warehouseitems(0)->set_count(0);
    args.set_lastrefreshedtime(kMonday);
    CItemBank bank(&m_data);
    bank.Load(args);
    pb::ItemBankArgs fresh;
    bank.Save(&fresh);

    // A record that already holds another bank's lists: a second save into it
    // must leave exactly what one save writes.
    pb::ItemBankArgs reused = fresh;
    reused.add_packitems()->set_id(2005);
    reused.add_luckpools(0);
    bank.Save(&reused);
    // Comparing the bytes covers all fields at once, including ones this test does not name.
    EXPECT_EQ(reused.SerializeAsString(), fresh.SerializeAsString());
    EXPECT_EQ(reused.packitems_size(), 1);
    EXPECT_EQ(reused.warehouseitems_size(), fresh.warehouseitems_size());
}

TEST_F(ItemBankTest, TheStockKeepsSoldOutItemsAndRefillsEndlessOnes) {
    pb::ItemBankArgs args;
    // Captures args by reference, so each call adds an entry to the record that is loaded below.
    auto stock = [&args](int id, int count) {
        pb::ItemArgs* entry = args.add_warehouseitems();
        entry->set_id(id);
        entry->set_count(count);
    };
    stock(3001, 0);  // sold out
    stock(3002, 7);  // an endless stock ignores its saved count
    stock(9999, 3);  // no row: ignored
    pb::ItemArgs* bagged = args.add_packitems();
    bagged->set_id(3001);
    bagged->set_count(500);  // above its StackSize of 10
    pb::ItemArgs* ghost = args.add_packitems();
    ghost->set_id(8888);
    ghost->set_count(2);
    args.add_packequips();  // Id 0: no piece
    CItemBank bank(&m_data);
    bank.Load(args);
    EXPECT_EQ(bank.GetStock().GetItemCount(3001), 0);
    // The stack has to stay at count 0. An item that is absent from the record starts full, so
    // dropping a sold-out stack would refill it on the next load.
    EXPECT_TRUE(bank.GetStock().HasStack(3001));
    EXPECT_EQ(bank.GetStock().GetItemCount(3002), 99999);
    EXPECT_EQ(bank.GetStock().GetItemCount(3003), 8) << "not in the record: full";
    EXPECT_FALSE(bank.GetStock().HasStack(9999));
    // The bag holds an item to its StackSize, here 500 down to 10.
    EXPECT_EQ(bank.GetBag().GetItemCount(3001), 10);
    EXPECT_FALSE(bank.GetBag().HasStack(8888));
    EXPECT_TRUE(bank.GetBag().GetEquipments().empty());

    pb::ItemBankArgs saved;
    bank.Save(&saved);
    std::vector<std::pair<int, int>> written;
    for (const pb::ItemArgs& entry : saved.warehouseitems()) written.emplace_back(entry.id(), entry.count());
    // The sold-out item is written with its 0, which is what lets the next load tell it from a new
    // item.
    EXPECT_EQ(written, (std::vector<std::pair<int, int>>{{3001, 0}, {3002, 99999}, {3003, 8}}));
    EXPECT_FALSE(saved.has_lastrefreshedtime());
    EXPECT_EQ(saved.packequips_size(), 0);
    EXPECT_EQ(saved.preluckdrawdeviceids_size(), 0);
}

// The epoch was a Thursday, so week 1 starts on Monday 5 January 1970, 345600 seconds in. For
// kMonday, (1799020800 - 345600) / 604800 is 2974, plus 1 gives 2975.
TEST_F(ItemBankTest, TheWeeklyShopRefillsAtMondayMidnight) {
    struct SCase {
        int64_t time;
        int week;
    };
    const SCase weeks[] = {{0, 0}, {345599, 0}, {345600, 1}, {kMonday - 1, 2974}, {kMonday, 2975}};
    for (const SCase& c : weeks) EXPECT_EQ(CItemBank::GetWeekIndex(c.time), c.week) << c.time;

    CItemBank bank(&m_data);
    bank.Load(pb::ItemBankArgs());
    // An empty record stands at week 0, so the first refresh with a real time finds a new week.
    ASSERT_TRUE(bank.RefreshWeekShop(kMonday - 1));
    EXPECT_EQ(bank.GetWeekShop(), (std::vector<std::pair<int, bool>>{{1, false}, {3, false}}));
    EXPECT_TRUE(bank.BuyWeekShopRow(3));
    EXPECT_FALSE(bank.BuyWeekShopRow(3)) << "once a week";
    EXPECT_FALSE(bank.BuyWeekShopRow(2)) << "not on sale";
    EXPECT_FALSE(bank.RefreshWeekShop(kMonday - 1)) << "Sunday 23:59:59 is the same week";
    ASSERT_TRUE(bank.RefreshWeekShop(kMonday));
    // Row 3 was bought last week and is open again: the refill clears the flag that blocked a
    // second purchase.
    EXPECT_EQ(bank.GetWeekShop(), (std::vector<std::pair<int, bool>>{{1, false}, {3, false}}));
    EXPECT_EQ(bank.GetWeekShopIndex(), 2975);
    EXPECT_EQ(bank.GetWeekShopRefreshedTime(), static_cast<int>(kMonday));
}

// Offering an item puts its BatchSize on the offer but lowers the stock by one: item 3001 offers 2
// while its stock goes from 5 to 4.
TEST_F(ItemBankTest, TheItemShopMovesUnitsBetweenStockOfferAndBag) {
    CItemBank bank(&m_data);
    bank.Load(pb::ItemBankArgs());
    // Chapter 2 is not passed: item 3003 stays off the offer.
    bank.RefreshItemShop(1000, [](int) { return false; });
    EXPECT_EQ(bank.GetOffer().GetItemCount(3001), 2);
    EXPECT_EQ(bank.GetOffer().GetItemCount(3002), 3);
    EXPECT_FALSE(bank.GetOffer().HasStack(3003));
    EXPECT_EQ(bank.GetStock().GetItemCount(3001), 4);
    EXPECT_FALSE(bank.IsFreeRefreshDue(1000 + 21599));
    // A free refresh is due from exactly 21600 seconds, six hours, after the last one.
    EXPECT_TRUE(bank.IsFreeRefreshDue(1000 + 21600));
    // The old offer gives its units back before the new one takes its own.
    bank.RefreshItemShop(30000, [](int chapter) { return chapter == 2; });
    // Still 4 and not 3, because the unit from the first offer came back before the second was
    // taken.
    EXPECT_EQ(bank.GetStock().GetItemCount(3001), 4);
    EXPECT_EQ(bank.GetStock().GetItemCount(3003), 7);
    EXPECT_EQ(bank.TakeOffer(3001), 2);
    EXPECT_EQ(bank.TakeOffer(3001), 0);
    EXPECT_EQ(bank.GetBag().GetItemCount(3001), 2);
    ASSERT_TRUE(bank.SellItem(3001, 2));
    // Both units sold go back, 4 + 2 = 6. The stock may pass the row's StockSize of 5 this way.
    EXPECT_EQ(bank.GetStock().GetItemCount(3001), 6);
    EXPECT_FALSE(bank.SellItem(3001, 1));
}

// Group 1 offers two of its three rows, group 2 its one row, group 3 (a
// count range of one value) nothing, group 4 asks for more rows than it has.
constexpr const char* kTradeRows = R"([
  {"Id": 11, "PercentId": 1}, {"Id": 12, "PercentId": 1}, {"Id": 13, "PercentId": 1},
  {"Id": 21, "PercentId": 2},
  {"Id": 31, "PercentId": 3},
  {"Id": 41, "PercentId": 4}, {"Id": 42, "PercentId": 4}
])";
// A group's Id is the PercentId of its rows. Both ranges include their ends here, unlike the
// counts of the boxes.
constexpr const char* kTradeGroups = R"([
  {"Id": 1, "AppearCountRandRngs": [2, 2], "BuyLimitRandRngs": [3, 5]},
  {"Id": 2, "AppearCountRandRngs": [1, 1], "BuyLimitRandRngs": [7, 7]},
  {"Id": 3, "AppearCountRandRngs": [1], "BuyLimitRandRngs": [1, 1]},
  {"Id": 4, "AppearCountRandRngs": [5, 5], "BuyLimitRandRngs": [2, 2]}
])";

// The offer is drawn once per day, and its size follows from the groups: 2 + 1 + 0 + 2 = 5 rows.
TEST_F(ItemBankTest, TheEmpireTradeShopDrawsItsOfferOncePerDay) {
    m_data.Exit(nullptr);
    LoadTablesInOrder(
        m_bundle, m_data,
        {{"Item", kItems}, {"TradeShopItem", kTradeRows}, {"TradeShopItemPercent", kTradeGroups}});
    m_data.LinkTables();
    CItemBank bank(&m_data);
    bank.Reset();
    const int64_t noon = kMonday + 43200;
    ASSERT_TRUE(bank.RefreshEmpireTrade(noon));
    // The stored time is the day's midnight, not the noon of the call, so the next draw depends on
    // the date and not on the hour.
    EXPECT_EQ(bank.GetEmpireTradeRefreshTime(), kMonday);
    const auto offer = bank.GetEmpireTradeOffer();
    ASSERT_EQ(offer.size(), 5u);
    EXPECT_TRUE(std::is_sorted(offer.begin(), offer.end()));
    int fromFirstGroup = 0;
    for (const auto& [id, left] : offer) {
        SCOPED_TRACE(id);
        EXPECT_NE(id, 31) << "a group without a two-value count range offers nothing";
        // Row ids are built as group times ten plus a number, so dividing by 10 gives the group.
        if (id / 10 == 1) {
            ++fromFirstGroup;
            EXPECT_GE(left, 3);
            EXPECT_LE(left, 5);
        }
        if (id == 21) {
            EXPECT_EQ(left, 7);
        }
        if (id / 10 == 4) {
            EXPECT_EQ(left, 2);
        }
    }
    EXPECT_EQ(fromFirstGroup, 2);
    EXPECT_EQ(std::count_if(offer.begin(), offer.end(), [](const auto& row) { return row.first / 10 == 4; }),
              2);

    // Purchases lower the count left by what they take, never below 0.
    const struct {
        int row;
        int count;
        bool bought;
        int left;
    } purchases[] = {{21, 0, false, 7}, {21, 8, false, 7}, {21, 3, true, 4},
                     {21, 4, true, 0},  {21, 1, false, 0}, {31, 1, false, 0}};
    for (const auto& purchase : purchases) {
        SCOPED_TRACE(testing::Message() << purchase.row << " x" << purchase.count);
        EXPECT_EQ(bank.BuyEmpireTrade(purchase.row, purchase.count), purchase.bought);
        const auto& now = bank.GetEmpireTradeOffer();
        const auto found =
            std::find_if(now.begin(), now.end(), [&](const auto& row) { return row.first == 21; });
        // A row that is sold out stays in the offer with 0 left, so it must still be found.
        ASSERT_NE(found, now.end());
        EXPECT_EQ(found->second, purchase.left);
    }

    // Later the same day nothing is drawn; the next day starts a new offer.
    EXPECT_FALSE(bank.RefreshEmpireTrade(kMonday + 86399));
    EXPECT_FALSE(bank.BuyEmpireTrade(21, 1));
    ASSERT_TRUE(bank.RefreshEmpireTrade(kMonday + 86400));
    EXPECT_EQ(bank.GetEmpireTradeRefreshTime(), kMonday + 86400);
    const auto& next = bank.GetEmpireTradeOffer();
    const auto found =
        std::find_if(next.begin(), next.end(), [](const auto& row) { return row.first == 21; });
    ASSERT_NE(found, next.end());
    EXPECT_EQ(found->second, 7);

    // The offer and its day come back from a record.
    pb::ItemBankArgs saved;
    bank.Save(&saved);
    CItemBank reloaded(&m_data);
    reloaded.Load(saved);
    EXPECT_EQ(reloaded.GetEmpireTradeOffer(), next);
    // Ten minutes into the saved day nothing is drawn, which shows that the day came back along
    // with the rows.
    EXPECT_FALSE(reloaded.RefreshEmpireTrade(kMonday + 86400 + 600));
}
