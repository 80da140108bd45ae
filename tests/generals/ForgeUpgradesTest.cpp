/*
 * Checks the forge rules on the demo profile's corps by calling the Forge functions directly, with
 * no screen open. The tests set gold, medals and item counts, make the call and compare the
 * balances, so a refusal has to show as an unchanged balance as well as a false result. The last
 * test upgrades and infuses a worn piece, saves, and reads it back through a second harness.
 */
#include "corps/ForgeUpgrades.h"
#include "generals/GeneralsFixture.h"

namespace {

using ForgeUpgradesTest = CGeneralsTest;

// Gives the first match in storage order, or null. The storage keeps ownership, so the pointer is
// good only while the piece stays there.
CEquipmentInfo* BagPiece(CCorps& corps, int equipmentId) {
    for (const auto& piece : corps.GetItemStorage().GetEquipments()) {
        if (piece->GetEquipmentId() == equipmentId) return piece.get();
    }
    return nullptr;
}

TEST_F(ForgeUpgradesTest, TheGridIsPaddedToTwentyCellsThenToWholeRows) {
    // Up to twenty entries the grid is filled to twenty. Above that the padding is 4 minus the
    // remainder by 4: 21 leaves 1 and gets 3, while 24 leaves 0 and gets a further row of 4.
    const std::pair<int, int> cases[] = {{0, 20}, {20, 0}, {21, 3}, {24, 4}, {25, 3}};
    for (const auto& [entries, empty] : cases) EXPECT_EQ(Forge::GetGridPadding(entries), empty) << entries;
}

TEST_F(ForgeUpgradesTest, TheBlueprintStatesFollowTheirOrder) {
    CCorps& corps = *Game().Corps();
    // The demo holds blueprints 6201 and 6211, not 6221; a sword 5201 is in the bag.
    EXPECT_EQ(Forge::GetBlueprintState(&corps, Data(), 6221), Forge::kNotHeld);
    // An id with no blueprint behind it reads the same as a blueprint that is not held.
    EXPECT_EQ(Forge::GetBlueprintState(&corps, Data(), 99999), Forge::kNotHeld);
    EXPECT_EQ(Forge::GetBlueprintState(&corps, Data(), 6201), Forge::kForgeable);
    // With no corps there are no holdings to compare with the price, and the blueprint reads as
    // forgeable.
    EXPECT_EQ(Forge::GetBlueprintState(nullptr, Data(), 6201), Forge::kForgeable);
    // Gold and iron are taken away one at a time, to show that either shortage alone is enough.
    corps.SetGold(10);
    EXPECT_EQ(Forge::GetBlueprintState(&corps, Data(), 6201), Forge::kUnaffordable);
    corps.SetGold(1000);
    SetItem(220, 0);
    EXPECT_EQ(Forge::GetBlueprintState(&corps, Data(), 6201), Forge::kUnaffordable);
    // The iron is put back so that the next state comes from the limit and not from the price.
    SetItem(220, 12);
    // A second sword reaches the product's StackSize of 2.
    corps.GetItemBank().CreateEquipment(5201);
    EXPECT_EQ(Forge::GetBlueprintState(&corps, Data(), 6201), Forge::kAtLimit);
}

TEST_F(ForgeUpgradesTest, ForgingPaysOnceMakesOnePieceAndKeepsTheBlueprint) {
    CCorps& corps = *Game().Corps();
    const int gold = corps.GetGold();
    const int iron = Items(220);
    const int helms = corps.GetItemTotalCount(5211);
    ASSERT_TRUE(Forge::ForgeEquipment(Kernel(), corps, 6211));
    EXPECT_EQ(corps.GetItemTotalCount(5211), helms + 1);
    EXPECT_EQ(corps.GetGold(), gold - 100);
    EXPECT_EQ(Items(220), iron - 1);
    EXPECT_EQ(Items(6211), 1);
    // At the limit nothing more is made or paid.
    EXPECT_EQ(Forge::GetBlueprintState(&corps, Data(), 6211), Forge::kAtLimit);
    EXPECT_FALSE(Forge::ForgeEquipment(Kernel(), corps, 6211));
    EXPECT_EQ(corps.GetGold(), gold - 100);
    EXPECT_FALSE(Forge::ForgeEquipment(Kernel(), corps, 6221));
}

TEST_F(ForgeUpgradesTest, AnUpgradeSumsItsRowsAndAGapPaysNothing) {
    CCorps& corps = *Game().Corps();
    CEquipmentInfo* sword = BagPiece(corps, 5201);
    ASSERT_NE(sword, nullptr);
    const SBag cost = Forge::SumUpgradeCost(Data(), *sword, 4);
    // Levels 2, 3 and 4: 200 + 300 + 400 gold, 2 + 3 + 4 iron.
    EXPECT_EQ(cost.GetCounter(2), 900);
    int iron = 0;
    // The list may hold several items, so only the entries for iron, item 220, are added up.
    for (const SIntTriple& entry : cost.Items) iron += entry.Id == 220 ? entry.Count : 0;
    EXPECT_EQ(iron, 9);
    EXPECT_EQ(Forge::FindEquipmentAtLevel(Data(), *sword, 5), nullptr);
    ASSERT_NE(Forge::FindEquipmentAtLevel(Data(), *sword, 3), nullptr);

    const int gold = corps.GetGold();
    // Level 5 has no row. The whole request is refused, and the levels below it are not bought on
    // the way. The next call asks for the level the sword already has, which is refused too.
    EXPECT_FALSE(Forge::UpgradeEquipment(Kernel(), corps, *sword, 5));
    EXPECT_FALSE(Forge::UpgradeEquipment(Kernel(), corps, *sword, 1));
    EXPECT_EQ(corps.GetGold(), gold);
    ASSERT_TRUE(Forge::UpgradeEquipment(Kernel(), corps, *sword, 3));
    EXPECT_EQ(sword->GetTierLevel(), 3);
    // From level 1 to 3 the rows of levels 2 and 3 are paid: 200 + 300 gold and 2 + 3 iron.
    EXPECT_EQ(corps.GetGold(), gold - 500);
    EXPECT_EQ(Items(220), 12 - 5);
}

TEST_F(ForgeUpgradesTest, AGoldShortfallIsPaidInMedalsWhenTheyCoverIt) {
    CCorps& corps = *Game().Corps();
    CEquipmentInfo* sword = BagPiece(corps, 5201);
    ASSERT_NE(sword, nullptr);
    corps.SetGold(150);
    corps.SetMedal(20);
    // 200 gold: 50 short, one medal.
    ASSERT_TRUE(Forge::UpgradeEquipment(Kernel(), corps, *sword, 2));
    EXPECT_EQ(corps.GetGold(), 0);
    EXPECT_EQ(corps.GetMedal(), 19);
    corps.SetMedal(0);
    // Gold is at 0 after the last payment, so without medals nothing covers level 3.
    EXPECT_FALSE(Forge::UpgradeEquipment(Kernel(), corps, *sword, 3));
    EXPECT_EQ(sword->GetTierLevel(), 2);
}

TEST_F(ForgeUpgradesTest, AWornPieceUpgradedAndInfusedIsWornSoAfterARestart) {
    CCorps& corps = *Game().Corps();
    CEquipmentInfo* worn = General(1001)->GetEquipment(0);
    ASSERT_NE(worn, nullptr);
    ASSERT_EQ(worn->GetEquipmentId(), 5202);
    ASSERT_TRUE(Forge::UpgradeEquipment(Kernel(), corps, *worn, 4));
    // The piece is changed in place, so the slot still holds the same object and the pointer stays
    // good.
    EXPECT_EQ(General(1001)->GetEquipment(0), worn);

    worn->RollInfusionCandidates();
    // A copy, so it can be compared after the piece clears its own list and after the restart
    // destroys the piece.
    const std::vector<int> pair = worn->GetPreInfusionIds();
    ASSERT_EQ(pair.size(), 2u);
    // The current infusion is the first candidate and a second opening keeps the pair.
    EXPECT_EQ(pair[0], worn->GetInfusionId());
    worn->RollInfusionCandidates();
    EXPECT_EQ(worn->GetPreInfusionIds(), pair);

    SetItem(215, 1);
    // One of item 215 is too few, as an infusion takes two. The refusal keeps the candidates, so
    // the player can come back to the same pair.
    EXPECT_FALSE(Forge::InfuseEquipment(Kernel(), corps, *worn, 1));
    EXPECT_EQ(worn->GetPreInfusionIds(), pair);
    SetItem(215, 4);
    ASSERT_TRUE(Forge::InfuseEquipment(Kernel(), corps, *worn, 1));
    EXPECT_EQ(worn->GetInfusionId(), pair[1]);
    EXPECT_TRUE(worn->GetPreInfusionIds().empty());
    EXPECT_EQ(Items(215), 2);

    Kernel()->GetDataSystem()->SaveAll();
    m_game.reset();
    m_game = std::make_unique<CFrontHarness>();
    const CEquipmentInfo* reloaded = General(1001)->GetEquipment(0);
    ASSERT_NE(reloaded, nullptr);
    // An upgrade moves the piece to another equipment id: 5202 has become 5204 at level 4.
    EXPECT_EQ(reloaded->GetEquipmentId(), 5204);
    EXPECT_EQ(reloaded->GetInfusionId(), pair[1]);
}

}  // namespace
