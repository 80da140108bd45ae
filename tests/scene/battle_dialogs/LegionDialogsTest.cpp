// The capital move and the legion info dialogs over the demo battle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/dialogs/CSceneChangeCapital.h"
#include "battle/dialogs/CSceneLegionInfo.h"
#include "builders/TroopBuilders.h"
#include "command/BattleLegionCommands.h"
#include "command/BattleStateCommands.h"
#include "controller/EBattleEvent.h"
#include "data/TroopTables.h"
#include "model/legion/CBattleTroopInfo.h"
#include "scene/battle_dialogs/BattleDialogFixture.h"

namespace {

using CapitalDialogTest = BattleDialogTest;

TEST_F(CapitalDialogTest, ThePriceWithoutACostPercentAndTheCapitalBuffs) {
    CBattleAreaInfo* area = Area(103);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->IsPrimary());
    ASSERT_EQ(area->GetFaction(), player);
    ASSERT_NE(OpenWith(CSceneChangeCapital::kName, area), nullptr);
    // The two prices may come in either order; only the values and their number count here, unlike
    // the buffs below, whose order is checked.
    EXPECT_THAT(ListTexts("gbox_cost/rpt_cost_value", "lbl_cost_item_value"),
                ::testing::UnorderedElementsAre("500", "100"));
    CRepeater* buffs = Repeater("rpt_info");
    ASSERT_NE(buffs, nullptr);
    const std::vector<int> order = {18000, 15000, 16000, 17000};
    // The count is asserted before the loop because the loop fetches rows by index; it also
    // catches an extra buff that the comparison by position would miss.
    ASSERT_EQ(buffs->GetItemCount(), static_cast<int>(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(TextOf(buffs->GetItem(static_cast<int>(i))->FindElement("lbl_info")),
                  Local("buff_name_" + std::to_string(order[i])));
    }
    EXPECT_TRUE(Find("btn_ok")->IsEnabled());
}

TEST_F(CapitalDialogTest, OkMovesTheCapitalAndCloses) {
    // One coin below the price and exactly the price: 499 keeps OK disabled, 500 enables it. The
    // enabled case has to come last, because its dialog stays open and is the one confirmed after
    // the loop.
    const struct {
        int coin;
        bool enabled;
    } cases[] = {{499, false}, {500, true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.coin);
        player->SetCoin(row.coin);
        ASSERT_NE(OpenWith(CSceneChangeCapital::kName, Area(103)), nullptr);
        EXPECT_EQ(Find("btn_ok")->IsEnabled(), row.enabled);
        if (!row.enabled) {
            harness->GetManager()->CloseScene(CSceneChangeCapital::kName);
            harness->Step();
        }
    }
    // Watching starts before the click so that the pushed command is counted. OK only queues the
    // move; the capital and the coins are therefore checked after RunCommands, when the 500 coins
    // held have paid the price of 500 and 0 are left.
    ASSERT_TRUE(harness->WatchBattle());
    ASSERT_TRUE(harness->Click("btn_ok"));
    EXPECT_TRUE(WaitClosed(CSceneChangeCapital::kName));
    EXPECT_EQ(harness->GetBattleEvents().Count(BattleEvent::kCommandPushed), 1);
    ASSERT_TRUE(RunCommands());
    EXPECT_EQ(player->GetCapitalId(), 103);
    EXPECT_EQ(player->GetCoin(), 0);
}

// The helpers form pairs for comparing the dialog with the model: AttackShown reads the attack out
// of the properties panel, while AttackOf computes the same text from a troop. A test can so tell
// which of a legion's two troops the panel is showing.
class LegionInfoTest : public BattleDialogTest {
protected:
    CSceneLegionInfo* OpenInfo(CBattleLegionInfo* legion) {
        return dynamic_cast<CSceneLegionInfo*>(OpenWith(CSceneLegionInfo::kName, legion));
    }
    std::string CardTroop(const char* card) const { return TextAt(std::string(card) + "/lbl_troop_name"); }
    // The attack row of the properties panel.
    std::string AttackShown() const {
        CRepeater* rows = Repeater("gbox_cur_troop_info/rpt_props");
        // Row 0 holds the strength and row 1 the attack, so at least two rows are needed. The
        // empty text returned otherwise can never equal a result of AttackOf, which contains at
        // least the dash, so a missing row shows up as a failed comparison.
        return rows != nullptr && rows->GetItemCount() > 1
                   ? TextOf(rows->GetItem(1)->FindElement("lbl_item_value"))
                   : std::string();
    }
    // Computes the values from the troop's setting, level setting and level, then joins them as
    // the panel does: a minimum of 12 and a maximum of 18 become "12-18".
    static std::string AttackOf(const CBattleTroopInfo* troop) {
        PublicMethod::TroopPropertyValues values;
        PublicMethod::ComputeTroopProperties(nullptr, troop->GetSetting(), troop->GetLevelSetting(), values,
                                             troop->GetLevel(), nullptr);
        return std::to_string(values.AttackMin) + "-" + std::to_string(values.AttackMax);
    }
};

TEST_F(LegionInfoTest, ALegionOnWaterShowsItsShipFirstAndASwapShowsTheLandTroop) {
    CBattleLegionInfo* legion = Area(101)->GetLegion();
    ASSERT_NE(legion, nullptr);
    ASSERT_NE(legion->GetTroop(0), nullptr);
    ASSERT_NE(legion->GetTroop(1), nullptr);
    CBattleAreaInfo* water = Area(304);
    ASSERT_TRUE(water->HasTerrainType(CSceneLegionInfo::kWaterType));
    // Whatever legion stands on the water area is taken off before the tested one moves in, so the
    // area is free for it.
    if (CBattleLegionInfo* galley = water->GetLegion()) galley->SetArea(nullptr);
    legion->SetArea(water);
    // Slot 1 of the legion holds the ship and slot 0 the land troop. On water the dialog turns
    // this round: card 0 names the troop of slot 1 and card 1 that of slot 0, so card numbers and
    // slot numbers must not be mixed up in the checks below.
    const int ship = legion->GetTroop(1)->GetSetting()->Id;
    const int land = legion->GetTroop(0)->GetSetting()->Id;
    CSceneLegionInfo* info = OpenInfo(legion);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(CardTroop("btn_troop_0"), Local("troop_name_" + std::to_string(ship)));
    EXPECT_EQ(CardTroop("btn_troop_1"), Local("troop_name_" + std::to_string(land)));
    EXPECT_EQ(AttackShown(), AttackOf(legion->GetTroop(1)));

    harness->Top()->DispatchGuiEvent(2, Find("btn_troop_1"), 0);
    EXPECT_TRUE(info->IsSwapping());
    // A tap during the swap is ignored.
    harness->Top()->DispatchGuiEvent(2, Find("btn_troop_0"), 0);
    ASSERT_TRUE(harness->StepUntil([&] { return !info->IsSwapping(); }, 60));
    // The swap has ended on the land troop, which is not the active one on water. Had the tap
    // during the movement counted, the dialog could have turned back to the ship.
    EXPECT_FALSE(info->IsShowingActiveTroop());
    EXPECT_EQ(AttackShown(), AttackOf(legion->GetTroop(0)));
    // The cards changed places, side by side.
    EXPECT_FLOAT_EQ(Find("btn_troop_0")->GetX(), CSceneLegionInfo::kSecondCardX);
    EXPECT_FLOAT_EQ(Find("btn_troop_1")->GetX(), CSceneLegionInfo::kFirstCardX);
}

TEST_F(LegionInfoTest, AFixedLegionShowsOneCardNoDismissAndTheBuildingsStrength) {
    CBattleLegionInfo* tower = nullptr;
    for (int id : {101, 102, 103, 104, 201, 202, 203, 204, 301, 302, 303, 304}) {
        CBattleLegionInfo* legion = Area(id) != nullptr ? Area(id)->GetLegion() : nullptr;
        const CBattleTroopInfo* land = legion != nullptr ? legion->GetTroop(0) : nullptr;
        // The fixed legion is recognised by the category of its land troop, not by its area. The
        // loop does not stop at a match, so with several such legions the last one in the list is
        // tested.
        if (land != nullptr && land->GetSetting() != nullptr && land->GetSetting()->Category == 3)
            tower = legion;
    }
    ASSERT_NE(tower, nullptr);
    CBattleBuildingInfo* building = tower->GetAreaLink()->GetBuilding();
    ASSERT_NE(building, nullptr);
    CSceneLegionInfo* info = OpenInfo(tower);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(Visible("btn_troop_1"));
    EXPECT_FALSE(Visible("btn_dismiss"));
    const int troop = tower->GetTroop(0)->GetSetting()->Id;
    // The title is compared with the bare text key, while the names on the cards are compared with
    // the text that Local gives for such a key.
    EXPECT_EQ(info->GetForm()->GetText(), "troop_name_" + std::to_string(troop));
    CRepeater* rows = Repeater("gbox_cur_troop_info/rpt_props");
    ASSERT_NE(rows, nullptr);
    ASSERT_GT(rows->GetItemCount(), 0);
    // The strength shown is the building's, raised by its extra percentage in whole numbers: 250
    // with 10 percent extra gives 250 * 110 / 100 = 275. Multiplying before dividing matters,
    // since 110 / 100 alone would be cut to 1 and the extra would be lost.
    const int current = building->GetStrength() * (100 + building->GetExtraStrengthPercent()) / 100;
    EXPECT_EQ(TextOf(rows->GetItem(0)->FindElement("lbl_item_value")),
              std::to_string(current) + "/" + std::to_string(building->GetMaxStrength()));
    // A tap on the card swaps nothing.
    harness->Top()->DispatchGuiEvent(2, Find("btn_troop_0"), 0);
    EXPECT_FALSE(info->IsSwapping());
    EXPECT_TRUE(info->IsShowingActiveTroop());
}

// The area bar's legion button: dismissal goes through box 8 and the
// dismiss command, and the legion leaves the battle.
TEST_F(LegionInfoTest, OkOnBoxEightDismissesTheLegionAndCloses) {
    CBattleLegionInfo* legion = Area(102)->GetLegion();
    ASSERT_NE(legion, nullptr);
    // A legion led by a general has no dismiss button, so this precondition has to hold before the
    // button can be expected and clicked.
    ASSERT_EQ(legion->GetGeneralInfo(), nullptr);
    ASSERT_NE(OpenInfo(legion), nullptr);
    ASSERT_TRUE(Visible("btn_dismiss"));
    ASSERT_TRUE(harness->WatchBattle());
    ASSERT_TRUE(harness->Click("btn_dismiss"));
    ASSERT_FALSE(harness->GetBoxes().empty());
    EXPECT_EQ(harness->GetBoxes().back().id, CSceneLegionInfo::kDismissBox);
    // The box is checked for its id and its text before OK is clicked, so that the click is known
    // to answer the dismissal question.
    EXPECT_EQ(harness->GetBoxes().back().text, Local("disband_the_army"));
    ASSERT_TRUE(harness->Click("btn_ok"));
    EXPECT_TRUE(WaitClosed(CSceneLegionInfo::kName));
    // Confirming queues a single command. The legion leaves its area only when RunCommands has
    // carried it out, which is why the area is looked at last.
    EXPECT_EQ(harness->GetBattleEvents().Count(BattleEvent::kCommandPushed), 1);
    ASSERT_TRUE(RunCommands());
    EXPECT_EQ(Area(102)->GetLegion(), nullptr);
}

TEST_F(LegionInfoTest, ALegionWithAGeneralOrOfAnotherSideCannotBeDismissed) {
    for (int id : {101, 201}) {
        SCOPED_TRACE(id);
        CBattleLegionInfo* legion = Area(id)->GetLegion();
        ASSERT_NE(legion, nullptr);
        ASSERT_NE(OpenInfo(legion), nullptr);
        EXPECT_FALSE(Visible("btn_dismiss"));
        // Without the dismiss button the attribute panel is 800 wide, and both legions must give
        // the same layout whichever reason hides the button.
        EXPECT_FLOAT_EQ(Find("gbox_attr")->GetWidth(), 800.0f);
        harness->GetManager()->CloseScene(CSceneLegionInfo::kName);
        harness->Step();
    }
}

}  // namespace
