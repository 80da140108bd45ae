/*
 * Checks how a forged piece changes level and what splitting pieces yields, using small item,
 * equipment and infusion tables written inline as JSON. The fixture loads those tables in the
 * listed order, links them and then loads the item bank, which is bound to the same data system.
 * Pieces made by the bank are moved along their rows with SetLevel, and their ids, infusions,
 * effects and saved record are read back. The split tests hand pieces to the bank and look at the
 * reward bag, the recycled ids, the stock and the pieces left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game.pb.h"
#include "SealedBundle.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "profile/CItemBank.h"

namespace pb = Game::ProtoBuf;

namespace {

// A sword of three levels (its first priced, with a random split reward), a
// ring of two levels without a price, and a helm whose second level gains an
// infusion type.
constexpr const char* kItems = R"([
  {"Id": 220, "Quality": 2, "StackSize": 999},
  {"Id": 215, "Quality": 3, "StackSize": 999},
  {"Id": 5201, "BaseId": 5201, "NextId": 5202, "Category": 1, "Level": 1, "Quality": 3, "StackSize": 2,
   "PriceGold": 300, "SplitRewardNums": [2, 50, 220, 1], "SplitRndRewardNums": [215, 1]},
  {"Id": 5202, "BaseId": 5201, "NextId": 5203, "Category": 1, "Level": 2, "Quality": 3, "StackSize": 2,
   "SplitRewardNums": [2, 80, 220, 2], "SplitRndRewardNums": [215, 1]},
  {"Id": 5203, "BaseId": 5201, "Category": 1, "Level": 3, "Quality": 3, "StackSize": 2},
  {"Id": 5231, "BaseId": 5231, "NextId": 5232, "Category": 1, "Level": 1, "Quality": 2, "StackSize": 2,
   "SplitRewardNums": [220, 2]},
  {"Id": 5232, "BaseId": 5231, "Category": 1, "Level": 2, "Quality": 2, "StackSize": 2},
  {"Id": 5211, "BaseId": 5211, "NextId": 5212, "Category": 1, "Level": 1, "Quality": 2, "StackSize": 2},
  {"Id": 5212, "BaseId": 5211, "Category": 1, "Level": 2, "Quality": 2, "StackSize": 2}
])";

// Rows 5231 and 5232 have no InfusionType, so their effects come straight from BuffIds. Row 5211
// has neither field, and only the next level, 5212, names an infusion type.
constexpr const char* kEquipment = R"([
  {"Id": 5201, "Pos": 0, "InfusionType": 1, "PlusAbilities": [3]},
  {"Id": 5202, "Pos": 0, "InfusionType": 1, "PlusAbilities": [6]},
  {"Id": 5203, "Pos": 0, "InfusionType": 1, "PlusAbilities": [9]},
  {"Id": 5231, "Pos": 4, "BuffIds": [22002]},
  {"Id": 5232, "Pos": 4, "BuffIds": [22005]},
  {"Id": 5211, "Pos": 1},
  {"Id": 5212, "Pos": 1, "InfusionType": 1}
])";

// With a single row of type 1, a roll of that type can only end at id 1, so the tests need not
// know what the seed yields.
constexpr const char* kInfusions = R"([
  {"Id": 1, "Type": 1, "Quality": 1, "NeedLevel": 1, "BuffIds": [22001], "RandRngs": [1, 99]}
])";

class ForgeRecordsTest : public ::testing::Test {
protected:
    CSealedBundle m_bundle{"mf_forge_records"};
    CDataSystem m_data;
    // The bank is given the address of m_data, so m_data has to be declared before it: members are
    // built in order and destroyed in reverse.
    CItemBank m_bank{&m_data};

    void SetUp() override {
        LoadTablesInOrder(m_bundle, m_data,
                          {{"Item", kItems}, {"Equipment", kEquipment}, {"EquipmentInfusion", kInfusions}});
        m_data.LinkTables();
        pb::ItemBankArgs args;
        // Fixed seeds make the bank start from the same state on every run.
        args.set_boxseed(7);
        args.set_luckseed(7);
        m_bank.Load(args);
    }
    void TearDown() override { m_data.Exit(nullptr); }

    int Stock(int itemId) const { return m_bank.GetStock().GetItemCount(itemId); }
    // Sums over the entries, so the result is the same whether the bag merges equal ids or lists
    // them apart; an absent id gives 0.
    static int ItemCount(const SBag& bag, int itemId) {
        int count = 0;
        for (const SIntTriple& entry : bag.Items) count += entry.Id == itemId ? entry.Count : 0;
        return count;
    }
};

TEST_F(ForgeRecordsTest, ALevelChangeMovesThePieceToItsRowAndKeepsItWhenThereIsNone) {
    CEquipmentInfo* sword = m_bank.CreateEquipment(5201);
    ASSERT_NE(sword, nullptr);
    const int infusion = sword->GetInfusionId();
    struct SCase {
        int level;
        bool moved;
        int id;
    };
    // The cases run in sequence on one piece: 5201 goes to 5203 and back to 5201, then levels 4
    // and 0, which have no row in the chain, return false and leave 5201 in place.
    const SCase cases[] = {{3, true, 5203}, {1, true, 5201}, {4, false, 5201}, {0, false, 5201}};
    for (const SCase& c : cases) {
        EXPECT_EQ(sword->SetLevel(c.level), c.moved) << c.level;
        EXPECT_EQ(sword->GetEquipmentId(), c.id) << c.level;
        EXPECT_EQ(sword->GetItemId(), c.id) << c.level;
    }
    // The infusion stays through the levels.
    EXPECT_EQ(sword->GetInfusionId(), infusion);

    // The saved record names the new row, so the level is there after a reload.
    ASSERT_TRUE(sword->SetLevel(2));
    pb::EquipmentArgs saved;
    sword->SaveToArgs(&saved);
    EXPECT_EQ(saved.id(), 5202);
}

TEST_F(ForgeRecordsTest, ALevelWithAnInfusionTypeRollsTheFirstInfusionAndTheRuneTakesItsNewBuffs) {
    CEquipmentInfo* helm = m_bank.CreateEquipment(5211);
    ASSERT_NE(helm, nullptr);
    EXPECT_EQ(helm->GetInfusionId(), 0);
    // The move to row 5212 makes SetLevel itself roll the infusion; no separate call is needed,
    // and the effects are then the buffs of infusion 1.
    ASSERT_TRUE(helm->SetLevel(2));
    EXPECT_EQ(helm->GetInfusionId(), 1);
    EXPECT_EQ(helm->GetEffects(), (std::vector<int>{22001}));

    CEquipmentInfo* rune = m_bank.CreateEquipment(5231);
    ASSERT_NE(rune, nullptr);
    ASSERT_TRUE(rune->SetLevel(2));
    // The level 1 buff 22002 must be gone: the new row's buffs replace the old ones and are not
    // added to them.
    EXPECT_EQ(rune->GetEffects(), (std::vector<int>{22005}));
}

TEST_F(ForgeRecordsTest, ASplitGrantsTheRewardsAndRecyclesOnlyPricedPieces) {
    const CEquipmentInfo* sword = m_bank.CreateEquipment(5201);
    CEquipmentInfo* upgraded = m_bank.CreateEquipment(5201);
    const CEquipmentInfo* ring = m_bank.CreateEquipment(5231);
    ASSERT_TRUE(upgraded->SetLevel(2));
    // Taken after the pieces are created, so the difference counts only what the split returns.
    const int stockBefore = Stock(5201);
    SBag out;
    std::vector<int> recycled;
    ASSERT_TRUE(m_bank.SplitEquipment({sword, upgraded, ring}, out, &recycled));
    EXPECT_TRUE(m_bank.GetBag().GetEquipments().empty());
    // Gold 50 + 80; iron 1 + 2 + 2; one stone for each piece with random rewards.
    EXPECT_EQ(out.GetCounter(2), 130);
    EXPECT_EQ(ItemCount(out, 220), 5);
    EXPECT_EQ(ItemCount(out, 215), 2);
    // The level-2 sword recycles its level-1 row; the ring has no price.
    EXPECT_EQ(recycled, (std::vector<int>{5201, 5201}));
    EXPECT_EQ(Stock(5201), stockBefore + 2);
    EXPECT_EQ(Stock(5231), 0);
}

TEST_F(ForgeRecordsTest, ASplitOfAPieceOutsideTheBagRemovesNothing) {
    const CEquipmentInfo* sword = m_bank.CreateEquipment(5201);
    // Built directly from a valid row, so what sets it apart from the sword is that the bank's bag
    // does not hold it.
    CEquipmentInfo stranger(m_data, 5201);
    SBag out;
    // The owned sword comes first in the list, so removing pieces one by one while checking would
    // already have lost it. One refused piece must leave the whole call without effect, rewards
    // included.
    EXPECT_FALSE(m_bank.SplitEquipment({sword, &stranger}, out));
    EXPECT_EQ(m_bank.GetBag().GetEquipments().size(), 1u);
    EXPECT_TRUE(out.IsEmpty());
}

}  // namespace
