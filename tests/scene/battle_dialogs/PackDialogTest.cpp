// The battle's own pack over the demo battle played in game mode 4.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/dialogs/CSceneBattlePack.h"
#include "command/BattleRogueCommands.h"
#include "controller/EBattleEvent.h"
#include "data/CDataSystem.h"
#include "profile/CItemStorage.h"
#include "scene/battle_dialogs/BattleDialogFixture.h"

namespace {

// Plays the pack scene as a player would: the battle is put in game mode 4, the pack is filled
// before the scene opens, and an item is chosen and used through GUI events. Using an item only
// queues a command, so the push is checked first and the spent item and the stronger legion after
// the command has run.
class PackDialogTest : public BattleDialogTest {
protected:
    void SetUp() override {
        BattleDialogTest::SetUp();
        battle->SetGameMode(4);
    }
};

TEST_F(PackDialogTest, AnEmptyPackSaysSoAndUsesNothing) {
    ASSERT_NE(OpenWith(CSceneBattlePack::kName, Area(101)), nullptr);
    EXPECT_TRUE(Visible("lbl_empty"));
    EXPECT_FALSE(Find("btn_use")->IsEnabled());
}

// The pack button: the pack pauses the battle, lists its items, and "btn_use"
// casts the chosen one on the area through the item command.
TEST_F(PackDialogTest, TheChosenItemIsCastOnTheAreaAndSpent) {
    CDataSystem& data = battle->GetData();
    ASSERT_NE(data.GetItemSetting(501), nullptr);
    ASSERT_NE(data.GetItemSetting(502), nullptr);
    // Two of 501 and one of 502: using 502 must leave 2 and 0, so spending the wrong item would
    // show.
    battle->GetPack().AddItem(data.GetItemSetting(501), 2);
    battle->GetPack().AddItem(data.GetItemSetting(502), 1);
    CBattleLegionInfo* legion = Area(101)->GetLegion();
    ASSERT_NE(legion, nullptr);
    // The effect is read as a gain in strength, so the legion starts at half its maximum to leave
    // room for one.
    legion->SetStrength(legion->GetMaxStrength() / 2);
    const int before = legion->GetStrength();
    auto* pack = dynamic_cast<CSceneBattlePack*>(OpenWith(CSceneBattlePack::kName, Area(101)));
    ASSERT_NE(pack, nullptr);
    EXPECT_TRUE(controller->IsPaused());
    EXPECT_EQ(pack->GetItemIds(), (std::vector<int>{501, 502}));
    CRepeater* grid = Repeater("rpt_item");
    ASSERT_NE(grid, nullptr);
    // Item 1 is the second id of the list, 502, so a default to the first item cannot pass.
    harness->Top()->DispatchGuiEvent(2, grid->GetItem(1)->FindElement("btn_grid"), 0);
    EXPECT_EQ(pack->GetSelectedItemId(), 502);
    ASSERT_TRUE(Find("btn_use")->IsEnabled());
    // Watching starts after the choice, so the one event counted below comes from the use button.
    ASSERT_TRUE(harness->WatchBattle());
    ASSERT_TRUE(harness->Click("btn_use"));
    EXPECT_TRUE(WaitClosed(CSceneBattlePack::kName));
    EXPECT_FALSE(controller->IsPaused());
    ASSERT_EQ(harness->GetBattleEvents().Count(BattleEvent::kCommandPushed), 1);
    EXPECT_EQ(static_cast<const IBattleCommand*>(harness->GetBattleEvents().events.front().second)->GetType(),
              CBattleUseItemCommand::kType);
    ASSERT_TRUE(RunCommands());
    EXPECT_EQ(battle->GetPack().GetItemCount(502), 0);
    EXPECT_EQ(battle->GetPack().GetItemCount(501), 2);
    EXPECT_GT(legion->GetStrength(), before);
}

}  // namespace
