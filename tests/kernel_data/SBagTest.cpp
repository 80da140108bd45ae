/*
 * Checks how a reward bag sorts type and amount pairs into its counters, id sets, integer list,
 * flag and items. A table of cases feeds single types through AddByType, one fresh bag per case,
 * and looks at the slot that the type belongs to. The later tests mix types in one bag, push a
 * counter past its range, and fill bags from number lists and from comma text. Both of those take
 * numbers two at a time, so they share the rule for an odd last number.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "data/SBag.h"
#include "data/TableReader.h"

namespace {

// Names the part of the bag that a case looks at, and so how its expected number is read.
enum class ESlot { Counter, IdSet, IntList, Flag, Nothing, Item };

struct SBagCase {
    int type;
    std::vector<int> amounts;  // given in this order
    ESlot slot;
    int expected;  // counter value, set size, list size, flag, or item count
};

// Counters add, set or keep the larger; sets keep distinct ids; unknown codes are items.
const SBagCase kBagCases[] = {
    {1, {100, 50}, ESlot::Counter, 150},
    {2, {7, -2}, ESlot::Counter, 5},
    {26, {1, 1}, ESlot::Counter, 2},
    {4, {9, 3}, ESlot::Counter, 3},
    {13, {5, 8}, ESlot::Counter, 8},
    {24, {5, 2, 9, 4}, ESlot::Counter, 9},
    {3, {7, 7, 8}, ESlot::IdSet, 2},
    {99, {1}, ESlot::IdSet, 1},
    {17, {4, 4}, ESlot::IntList, 2},
    {25, {3}, ESlot::Flag, 1},
    {25, {3, 0}, ESlot::Flag, 0},
    {18, {5}, ESlot::Nothing, 0},
    {1001, {3, 3}, ESlot::Item, 2},
    {19, {1}, ESlot::Item, 1},
    {0, {4}, ESlot::Item, 1},
    {-7, {4}, ESlot::Item, 1},
};

TEST(SBagTest, AddByTypeFollowsEachTypeRule) {
    for (const SBagCase& c : kBagCases) {
        // The type is the only label in a failure message, so the two cases of type 25 look alike
        // there.
        SCOPED_TRACE(c.type);
        SBag bag;
        for (int amount : c.amounts) bag.AddByType(c.type, amount);
        switch (c.slot) {
            case ESlot::Counter:
                EXPECT_EQ(bag.GetCounter(c.type), c.expected);
                EXPECT_TRUE(bag.Items.empty());
                break;
            case ESlot::IdSet:
                EXPECT_EQ(static_cast<int>(bag.GetIdSet(c.type).size()), c.expected);
                break;
            case ESlot::IntList:
                EXPECT_EQ(static_cast<int>(bag.IntList.size()), c.expected);
                break;
            case ESlot::Flag:
                EXPECT_EQ(bag.Flag, c.expected != 0);
                break;
            case ESlot::Nothing:
                EXPECT_TRUE(bag.IsEmpty());
                break;
            case ESlot::Item:
                ASSERT_EQ(static_cast<int>(bag.Items.size()), c.expected);
                // Items are not merged: adding 3 of type 1001 twice gives two entries, not one of
                // 6. The triple holds 0, the type and the amount.
                EXPECT_EQ(bag.Items[0], SIntTriple(0, c.type, c.amounts[0]));
                EXPECT_EQ(bag.GetCounter(c.type), 0);
                break;
        }
    }
}

TEST(SBagTest, CountersAreKeptApartAndClearEmptiesAll) {
    SBag bag;
    EXPECT_TRUE(bag.IsEmpty());
    bag.AddByType(1, 10);
    bag.AddByType(2, 20);
    bag.AddByType(12, 4);
    bag.AddByType(14, 5);
    EXPECT_EQ(bag.GetCounter(1), 10);
    EXPECT_EQ(bag.GetCounter(2), 20);
    EXPECT_EQ(bag.GetIdSet(12), std::set<int>{4});
    EXPECT_EQ(bag.GetIdSet(14), std::set<int>{5});
    EXPECT_TRUE(bag.GetIdSet(3).empty());
    EXPECT_EQ(bag.GetCounter(3), 0);  // a set type has no counter
    EXPECT_FALSE(bag.IsEmpty());
    bag.Clear();
    EXPECT_TRUE(bag.IsEmpty());
    EXPECT_EQ(bag, SBag());
}

TEST(SBagTest, CounterOverflowWrapsInsteadOfTrapping) {
    SBag bag;
    // The sum passes the int maximum and wraps to the minimum. Signed overflow is undefined in
    // C++, so the bag must not rely on a plain int addition here. The expected value is written as
    // a subtraction because 2147483648 is no int literal.
    bag.AddByType(1, 2147483647);
    bag.AddByType(1, 1);
    EXPECT_EQ(bag.GetCounter(1), -2147483647 - 1);
}

struct SPairCase {
    std::vector<int> values;
    int counter1;
    size_t items;
};

// Pairs are taken first pair first; an odd last number has no partner and is dropped.
const SPairCase kPairCases[] = {
    {{}, 0, 0}, {{1, 100, 1, 50}, 150, 0}, {{1, 100, 2}, 100, 0}, {{1}, 0, 0}, {{1001, 2, 1, 5, 1002}, 5, 1},
};

TEST(SBagTest, RewardPairsIgnoreAnOddLastNumber) {
    for (const SPairCase& c : kPairCases) {
        SBag bag;
        // In the last case 1001 with 2 becomes an item, 1 with 5 goes to the counter, and 1002 has
        // no partner and is dropped.
        AddRewardPairs(bag, c.values);
        EXPECT_EQ(bag.GetCounter(1), c.counter1);
        EXPECT_EQ(bag.Items.size(), c.items);
        EXPECT_EQ(bag.GetCounter(2), 0);
    }
}

TEST(SBagTest, ParseRewardTextReadsCommaPairs) {
    SBag bag;
    ParseRewardText(bag, "1,100,2,5,1001,3");
    EXPECT_EQ(bag.GetCounter(1), 100);
    EXPECT_EQ(bag.GetCounter(2), 5);
    ASSERT_EQ(bag.Items.size(), 1u);
    EXPECT_EQ(bag.Items[0], SIntTriple(0, 1001, 3));

    SBag odd;
    ParseRewardText(odd, "1,100,2");
    EXPECT_EQ(odd.GetCounter(1), 100);
    EXPECT_EQ(odd.GetCounter(2), 0);

    SBag empty;
    ParseRewardText(empty, "");
    EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
