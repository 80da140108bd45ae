// Hiring troops over the demo battle: a new legion on an empty area, a new
// ship for the legion standing there.
#include <gtest/gtest.h>

#include <string>

#include "battle/dialogs/CSceneLegionMercenary.h"
#include "command/BattleLegionCommands.h"
#include "command/IBattleCommand.h"
#include "controller/EBattleEvent.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "model/legion/CBattleTroopInfo.h"
#include "scene/battle_dialogs/BattleDialogFixture.h"
#include "widgets/CRepeaterItem.h"

namespace {

// The dialog works in two ways, and the helpers prepare both: Capital leaves the legion in place,
// so a troop is exchanged, while EmptyCapital clears the area, so a new legion is raised. The
// facilities passed in decide which troops the city itself can offer, and TroopItem and TapTroop
// then address a troop by its id, not by its place in the list.
class MercenaryDialogTest : public BattleDialogTest {
protected:
    static constexpr int kBarracks = 604;
    static constexpr int kHarbour = 605;

    void SetUp() override {
        BattleDialogTest::SetUp();
        // Ample stocks, so that the OK button in these tests depends on the chosen troop and not
        // on a price the player cannot pay.
        player->SetCoin(5000);
        player->SetTech(5000);
        player->SetFood(5000);
    }

    // The player's capital with the facility of the row added.
    CBattleAreaInfo* Capital(std::initializer_list<int> facilities) const {
        CBattleAreaInfo* area = Area(101);
        for (int id : facilities) {
            const SFacilitySetting* row = FindRow(kernel->GetDataSystem()->GetFacilityTable().Map, id);
            // An id without a row in the facility table is passed over silently; a test would
            // notice only later, when a troop is missing from the list. The area must already have
            // a building, as the facility is installed in it.
            if (row != nullptr) area->GetBuilding()->InstallFacility(*row);
        }
        return area;
    }
    // The capital's legion moved to the empty neutral area next to it.
    CBattleAreaInfo* EmptyCapital(std::initializer_list<int> facilities) const {
        CBattleAreaInfo* area = Capital(facilities);
        if (CBattleLegionInfo* legion = area->GetLegion()) legion->SetArea(Area(104));
        return area;
    }
    CSceneLegionMercenary* OpenHiring(CBattleAreaInfo* area) {
        return dynamic_cast<CSceneLegionMercenary*>(OpenWith(CSceneLegionMercenary::kName, area));
    }
    CRepeaterItem* TroopItem(int troopId) const {
        CRepeater* list = Repeater("rpt_troops");
        for (int i = 0; list != nullptr && i < list->GetItemCount(); ++i) {
            // Each list item carries its troop's id as its tag. Null means that the troop is not
            // offered or that there is no list.
            if (list->GetItem(i)->GetTag() == troopId) return list->GetItem(i);
        }
        return nullptr;
    }
    void TapTroop(int troopId) {
        CRepeaterItem* item = TroopItem(troopId);
        ASSERT_NE(item, nullptr) << troopId;
        harness->Top()->DispatchGuiEvent(2, item->FindElement("btn_troop"), 0);
    }
    std::vector<std::string> CostTexts() const {
        std::vector<std::string> texts;
        CRepeater* costs = Repeater("rpt_cost");
        for (int i = 0; costs != nullptr && i < costs->GetItemCount(); ++i)
            texts.push_back(TextOf(costs->GetItem(i)->FindElement("lbl_item_value")));
        return texts;
    }
};

TEST_F(MercenaryDialogTest, AMercenaryRowShowsOnlyItsUnitCostAndTheStock) {
    CBattleAreaInfo* area = EmptyCapital({});
    // A galley, which nothing in the city hosts: a held land troop is listed
    // as the city's own recruit row instead.
    player->AddMercenary(41101, 5);
    CSceneLegionMercenary* dialog = OpenHiring(area);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetForm()->GetText(), "recruit_troop");
    ASSERT_EQ(dialog->GetSelectedTroopId(), 41101);
    // One unit is needed out of the five held. Comparing the whole list also proves that no second
    // price, such as coins, is shown beside it.
    EXPECT_EQ(CostTexts(), std::vector<std::string>{"1/5"});
    EXPECT_TRUE(Find("btn_ok")->IsEnabled());
}

TEST_F(MercenaryDialogTest, TapsOnTheSelectedTroopStepItsSizeAndWaitForTheCards) {
    CBattleAreaInfo* area = EmptyCapital({kBarracks});
    CSceneLegionMercenary* dialog = OpenHiring(area);
    ASSERT_NE(dialog, nullptr);
    const int troop = dialog->GetSelectedTroopId();
    ASSERT_GT(troop, 0);
    EXPECT_EQ(dialog->GetSize(troop), 1);
    EXPECT_TRUE(TroopItem(troop)->FindElement("gbox_troop_card_0")->IsVisible());
    EXPECT_FALSE(TroopItem(troop)->FindElement("gbox_troop_card_2")->IsVisible());
    // The size starts at 1, so three taps lead through 2 and 3 and back to 1; the last step covers
    // the wrap.
    for (int expected : {2, 3, 1}) {
        SCOPED_TRACE(expected);
        TapTroop(troop);
        EXPECT_EQ(dialog->GetSize(troop), expected);
        EXPECT_TRUE(dialog->IsAnimating());
        EXPECT_TRUE(Visible("btn_mask"));
        // A tap while the cards move changes nothing.
        TapTroop(troop);
        EXPECT_EQ(dialog->GetSize(troop), expected);
        ASSERT_TRUE(harness->StepUntil([&] { return !dialog->IsAnimating(); }, 60));
        EXPECT_FALSE(Visible("btn_mask"));
        // The new size's card ends in front (the first child is drawn last).
        CElement* front = TroopItem(troop)->FindElement("gbox_troop_card_" + std::to_string(expected - 1));
        ASSERT_NE(front, nullptr);
        const auto& children = front->GetParent()->GetChildren();
        int frontmost = -1;
        for (int i = 0; i < static_cast<int>(children.size()); ++i) {
            // The test rfind(prefix, 0) == 0 is true only for an id that begins with the prefix.
            // Other children of the same parent are thus skipped, and only the first card found is
            // remembered, as that is the one in front.
            if (frontmost < 0 && children[static_cast<size_t>(i)]->GetId().rfind("gbox_troop_card_", 0) == 0)
                frontmost = i;
        }
        ASSERT_GE(frontmost, 0);
        EXPECT_EQ(children[static_cast<size_t>(frontmost)].get(), front);
        // At rest the chosen size's card stands alone, not three cards over each other.
        for (int card = 0; card < 3; ++card)
            EXPECT_EQ(TroopItem(troop)->FindElement("gbox_troop_card_" + std::to_string(card))->IsVisible(),
                      card == expected - 1)
                << card;
    }
}

TEST_F(MercenaryDialogTest, ATroopTheLegionAlreadyHoldsCannotBeConfirmed) {
    CBattleAreaInfo* area = Capital({kBarracks, kHarbour});
    CBattleLegionInfo* legion = area->GetLegion();
    ASSERT_NE(legion, nullptr);
    // The troop in slot 1 is the legion's ship, which is why the harbour is installed together
    // with the barracks: the troop has to be in the list before it can be tapped.
    const int held = legion->GetTroop(1)->GetSetting()->Id;
    CSceneLegionMercenary* dialog = OpenHiring(area);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetForm()->GetText(), "change_troop");
    ASSERT_NE(TroopItem(held), nullptr);
    TapTroop(held);
    // The tap does select the troop, so the disabled OK button comes from the troop being held
    // already and not from a tap that was refused.
    EXPECT_EQ(dialog->GetSelectedTroopId(), held);
    EXPECT_TRUE(TroopItem(held)->FindElement("gbox_be_used")->IsVisible());
    EXPECT_FALSE(Find("btn_ok")->IsEnabled());
}

// The area bar's recruit button: OK queues the troop change for a legion
// and the new legion, with its size, for an empty area; the battle follows.
TEST_F(MercenaryDialogTest, OkChangesTheShipOrCreatesALegionOfTheChosenSize) {
    const struct {
        bool withLegion;
        int troop;
        int taps;
        int type;
    } cases[] = {
        {true, 41201, 1, CBattleChangeShipCommand::kType},
        {false, 11201, 2, CBattleCreateLegionCommand::kType},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.type);
        // Each row needs a battle of its own, since the row before has changed legions and stocks.
        // The framework has already run SetUp once, so TearDown comes first, and the battle of the
        // last row is left for the framework to take down.
        TearDown();
        SetUp();
        CBattleAreaInfo* area = row.withLegion ? Capital({kBarracks, kHarbour}) : EmptyCapital({kBarracks});
        CSceneLegionMercenary* dialog = OpenHiring(area);
        ASSERT_NE(dialog, nullptr);
        for (int tap = 0; tap < row.taps; ++tap) {
            TapTroop(row.troop);
            // Taps are ignored while the cards move, so without this wait the second tap of the
            // last row would be lost.
            ASSERT_TRUE(harness->StepUntil([&] { return !dialog->IsAnimating(); }, 60));
        }
        // Read back from the dialog before it closes, so the new legion is measured against the
        // size the player would have seen there.
        const int size = dialog->GetSize(row.troop);
        ASSERT_TRUE(Find("btn_ok")->IsEnabled());
        ASSERT_TRUE(harness->WatchBattle());
        ASSERT_TRUE(harness->Click("btn_ok"));
        EXPECT_TRUE(WaitClosed(CSceneLegionMercenary::kName));
        ASSERT_EQ(harness->GetBattleEvents().Count(BattleEvent::kCommandPushed), 1);
        // The event hands over an untyped pointer, so the count is asserted before the first event
        // is used. The command's type is read while it waits in the queue, ahead of RunCommands.
        const auto* command =
            static_cast<const IBattleCommand*>(harness->GetBattleEvents().events.front().second);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->GetType(), row.type);
        ASSERT_TRUE(RunCommands());
        CBattleLegionInfo* legion = area->GetLegion();
        ASSERT_NE(legion, nullptr);
        EXPECT_TRUE(legion->HasTroop(row.troop));
        // Only the created legion takes its size from the dialog; for a change of ship the test
        // asks just that the new troop is there.
        if (!row.withLegion) {
            EXPECT_EQ(legion->GetSize(), size);
        }
    }
}

}  // namespace
