// The city panel and the town dialog over the demo battle: what they show of
// an area's building, and the upgrades they run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneEvent.h"
#include "battle/BattleDialogTools.h"
#include "battle/dialogs/CSceneCity.h"
#include "battle/dialogs/CSceneTown.h"
#include "command/BattleBuildingCommands.h"
#include "command/BattleLegionCommands.h"
#include "controller/EBattleEvent.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "scene/battle_dialogs/BattleDialogFixture.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeaterItem.h"

namespace {

// Opens the city panel and the town dialog on one of the player's areas and compares their
// elements with the building's data. A test picks the area through PlayerCityOfLevel or
// CapitalAtLevel, sets up the building and the player's stock, and then opens the scene, so that
// it starts from that state. The two scenes run an upgrade differently: the city panel has it done
// by the time the click returns, while the town dialog pushes a command that RunCommands has to
// carry out.
class CityDialogTest : public BattleDialogTest {
protected:
    // Null when the table has no row with the id, so a test either asserts on the result first or
    // relies on CapitalAtLevel having found the row.
    const SFacilitySetting* Row(int id) const {
        return FindRow(kernel->GetDataSystem()->GetFacilityTable().Map, id);
    }

    // The player's area whose city facility has the level.
    CBattleAreaInfo* PlayerCityOfLevel(int level) const {
        // The first match in this order wins, so repeated calls give the same area as long as its
        // city keeps its level. An area without a building, or a building without a facility of
        // type 10, is passed over.
        for (int id : {101, 102, 103, 104}) {
            CBattleAreaInfo* area = Area(id);
            const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
            const SFacilitySetting* city = building != nullptr ? building->FindFacilityOfType(10) : nullptr;
            if (city != nullptr && city->Level == level && area->GetFaction() == player) return area;
        }
        return nullptr;
    }

    // The player's capital with its city facility put back to the level.
    CBattleAreaInfo* CapitalAtLevel(int level) const {
        // The search is for a level 3 city whatever level is asked for, so a second call in one
        // test would no longer find an area that the first call put back to level 2.
        CBattleAreaInfo* area = PlayerCityOfLevel(3);
        // The city's rows lie at 609 plus the level: level 2 is row 611 and level 3 is row 612.
        // Both lookups are checked before the building is touched, so a null result leaves the
        // battle as it was.
        if (area == nullptr || Row(609 + level) == nullptr) return nullptr;
        area->GetBuilding()->InstallFacility(*Row(609 + level));
        // The cap of 3 leaves a level 2 city one step to go and puts a level 3 city at its end.
        // The tests count on this for "Max3" and for the upgrade button.
        area->GetBuilding()->SetMaxLevel(3);
        return area;
    }

    // Null when the scene that opened is not the city panel. The area is used unchecked, so
    // callers assert on it first.
    CSceneCity* OpenCity(CBattleAreaInfo* area) {
        return dynamic_cast<CSceneCity*>(OpenWith(CSceneCity::kName, area->GetBuilding()));
    }

    // The item of "rpt_facility" showing the facility type; null when none does.
    CRepeaterItem* FacilityItem(int type) const {
        // The list belongs to the scene now open, and an item is known by the tag of its button,
        // which holds the facility type. A missing list gives null, just like a type without an
        // item.
        CRepeater* list = Repeater("rpt_facility");
        for (int i = 0; list != nullptr && i < list->GetItemCount(); ++i) {
            CElement* button = list->GetItem(i)->FindElement("btn_facility");
            if (button != nullptr && button->GetTag() == type) return list->GetItem(i);
        }
        return nullptr;
    }

    // A failed assertion leaves this helper but not the test that called it. The event goes
    // straight to the item's own button, because the items all name theirs "btn_facility" and the
    // name alone would not tell them apart.
    void ClickFacility(int type) {
        CRepeaterItem* item = FacilityItem(type);
        ASSERT_NE(item, nullptr) << "type " << type;
        CElement* button = item->FindElement("btn_facility");
        harness->Top()->DispatchGuiEvent(2, button, 0);
    }
};

TEST_F(CityDialogTest, ACityAtItsCapShowsItsLevelAloneWithoutAnUpgrade) {
    CBattleAreaInfo* area = PlayerCityOfLevel(3);
    ASSERT_NE(area, nullptr);
    // Level 3 under a cap of 3 leaves no next level, and this is what hides the price, the arrow
    // and the button below.
    area->GetBuilding()->SetMaxLevel(3);
    ASSERT_NE(OpenCity(area), nullptr);
    EXPECT_EQ(TextAt("lbl_city_level"), "Lv3(Max3)");
    EXPECT_EQ(TextAt("gbox_city_title/lbl_cur_value"), "Lv3");
    EXPECT_FALSE(Visible("gbox_city_title/lbl_next_value"));
    EXPECT_FALSE(Visible("gbox_city_title/gbox_empty"));
    EXPECT_FALSE(Visible("btn_upgrade"));
    EXPECT_FALSE(Visible("rpt_cost"));
    EXPECT_FALSE(Visible("gbox_arrow_city_up"));
}

// Exactly the facilities shown get an item: the city, the hidden kinds and the
// level kinds are left out of both the count and the filling.
TEST_F(CityDialogTest, TheFacilityListMakesOneItemPerFacilityItFills) {
    CBattleAreaInfo* area = PlayerCityOfLevel(3);
    ASSERT_NE(area, nullptr);
    CBattleBuildingInfo* building = area->GetBuilding();
    // One facility for each of the six types below, with the ids 9000 to 9005. The size has to
    // match the type array, since the loop indexes both with the same counter.
    std::vector<SFacilitySetting> extra(6);
    const int types[] = {11, 12, 16, 19, 21, 34};
    for (size_t i = 0; i < extra.size(); ++i) {
        extra[i].Id = 9000 + static_cast<int>(i);
        extra[i].Type = types[i];
        extra[i].Level = 1;
        ASSERT_TRUE(building->AddFacility(extra[i]));
    }
    std::vector<const SFacilitySetting*> facilities;
    building->GetFacilities(facilities);
    int listed = 0;
    // The expected count comes from the building itself after the additions, so it follows the
    // demo data. Each facility adds 0 or 1, depending on the scene's own test for listed types.
    for (const SFacilitySetting* facility : facilities)
        listed += CSceneCity::IsListedFacilityType(facility->Type);
    // With nothing listed, the comparisons below would hold for an empty list and prove nothing.
    ASSERT_GT(listed, 0);
    CSceneCity* city = OpenCity(area);
    ASSERT_NE(city, nullptr);
    CRepeater* list = Repeater("rpt_facility");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), listed);
    EXPECT_EQ(city->GetListedFacilityCount(), listed);
    // An item that was made but never filled would have an empty name, so this catches a count
    // that runs ahead of the filling.
    for (int i = 0; i < list->GetItemCount(); ++i) {
        EXPECT_FALSE(TextOf(list->GetItem(i)->FindElement("lbl_facility_name")).empty()) << "item " << i;
    }
    // Checks the six added types by themselves, without the scene's type test that the expected
    // count was built with.
    for (int type : types) EXPECT_EQ(FacilityItem(type), nullptr) << "type " << type;
}

TEST_F(CityDialogTest, AnUnbuiltFacilityIsGreyWithoutLevelAndShowsItsNextLevelAlone) {
    CBattleAreaInfo* area = PlayerCityOfLevel(3);
    ASSERT_NE(area, nullptr);
    ASSERT_NE(Row(606), nullptr);
    // Row 606 is a facility of type 6 that is not built yet, which is why its next level reads
    // "Lv1" below.
    ASSERT_TRUE(area->GetBuilding()->AddFacility(*Row(606)));
    ASSERT_NE(OpenCity(area), nullptr);
    CRepeaterItem* item = FacilityItem(6);
    ASSERT_NE(item, nullptr);
    auto* photo = dynamic_cast<CImage*>(item->FindElement("img_facility_photo"));
    ASSERT_NE(photo, nullptr);
    EXPECT_TRUE(photo->IsGray());
    EXPECT_FALSE(item->FindElement("img_facility_level")->IsVisible());
    // A built one beside it is in colour with its level.
    CRepeaterItem* farm = FacilityItem(1);
    ASSERT_NE(farm, nullptr);
    EXPECT_FALSE(dynamic_cast<CImage*>(farm->FindElement("img_facility_photo"))->IsGray());
    EXPECT_TRUE(farm->FindElement("img_facility_level")->IsVisible());

    // Selecting the facility swaps the city's upgrade box for the facility's and moves the
    // selection mark from the city to the item. The item pointer taken before the click is used
    // again afterwards, so this also needs the click to keep the list's items.
    ClickFacility(6);
    EXPECT_TRUE(Visible("gbox_facility_upgrade_info"));
    EXPECT_FALSE(Visible("gbox_city_upgrade_info"));
    EXPECT_FALSE(Visible("gbox_cur_props"));
    EXPECT_FALSE(Visible("gbox_facility_upgrade_info/gbox_arrow"));
    EXPECT_TRUE(Visible("gbox_next_props"));
    EXPECT_EQ(TextAt("gbox_next_props/lbl_level"), "Lv1");
    EXPECT_TRUE(Visible("lbl_next_facility_desc"));
    EXPECT_FALSE(Visible("lbl_cur_facility_desc"));
    EXPECT_TRUE(item->FindElement("img_facility_sel")->IsVisible());
    EXPECT_FALSE(Visible("img_city_sel"));
}

// The city's price against what the faction holds.
TEST_F(CityDialogTest, ThePriceColoursAndTheButtonFollowTheFactionsCoin) {
    CBattleAreaInfo* area = CapitalAtLevel(2);
    ASSERT_NE(area, nullptr);
    area->GetBuilding()->SetMaxLevel(3);
    int coin = 0;
    int tech = 0;
    // The price is asked from the controller rather than written down here, so the cases below
    // follow the table. Null would mean that there is no upgrade to price.
    ASSERT_NE(
        controller->GetFacilityUpgradeCost(area, area->GetBuilding()->FindFacilityOfType(10), &coin, &tech),
        nullptr);
    ASSERT_GT(coin, 0);
    const struct {
        int held;
        uint32_t colour;
        bool enabled;
    } cases[] = {
        {coin - 1, BattleDialogs::kShortColour, false},
        {coin, BattleDialogs::kCoveredColour, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.held);
        player->SetCoin(row.held);
        // Tech is held at exactly its price in both cases, so coin alone decides the button.
        player->SetTech(tech);
        ASSERT_NE(OpenCity(area), nullptr);
        CRepeater* costs = Repeater("rpt_cost");
        ASSERT_NE(costs, nullptr);
        ASSERT_GE(costs->GetItemCount(), 1);
        CElement* value = costs->GetItem(0)->FindElement("lbl_item_value");
        EXPECT_EQ(TextOf(value), std::to_string(coin));
        EXPECT_EQ(value->GetColor(), row.colour);
        EXPECT_TRUE(Visible("btn_upgrade"));
        EXPECT_EQ(Find("btn_upgrade")->IsEnabled(), row.enabled);
        EXPECT_EQ(Visible("gbox_arrow_city_up"), row.enabled);
        // Each case gets a panel of its own, opened after the stock has been set.
        harness->GetManager()->CloseScene(CSceneCity::kName);
        harness->Step();
    }
}

TEST_F(CityDialogTest, TheStrengthBarIsEmptyWhenTheScaledSumIsBelowOneHundred) {
    CBattleAreaInfo* area = PlayerCityOfLevel(3);
    ASSERT_NE(area, nullptr);
    CBattleBuildingInfo* building = area->GetBuilding();
    const struct {
        int percent;
        bool empty;
    } cases[] = {{100, false}, {0, true}};
    // The strength asked for is at least 1 in both cases, so it is the percent that makes the
    // difference: at 100 the bar has its full width, at 0 the scaled sum is 0 and the mask has no
    // width.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.percent);
        building->SetDefStrengthPercent(row.percent);
        building->SetStrength(building->GetBaseMaxStrength() > 0 ? building->GetBaseMaxStrength() : 1);
        ASSERT_NE(OpenCity(area), nullptr);
        const float width = Find("gbox_city_hp_mask")->GetWidth();
        if (row.empty) {
            EXPECT_EQ(width, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(width, CSceneCity::kHpBarWidth);
        }
        harness->GetManager()->CloseScene(CSceneCity::kName);
        harness->Step();
    }
}

// The area bar's city button: the panel upgrades the city at once, the
// battle changes and the panel shows the new level.
TEST_F(CityDialogTest, UpgradingTheCityRunsTheCommandAndRefreshesThePanel) {
    CBattleAreaInfo* area = CapitalAtLevel(2);
    ASSERT_NE(area, nullptr);
    CBattleBuildingInfo* building = area->GetBuilding();
    building->SetMaxLevel(3);
    player->SetCoin(5000);
    player->SetTech(5000);
    ASSERT_NE(OpenCity(area), nullptr);
    ASSERT_TRUE(Find("btn_upgrade")->IsEnabled());
    const int coinBefore = player->GetCoin();
    // No RunCommands follows this click, so the level, the coin and the labels must all have
    // changed by the time it returns.
    ASSERT_TRUE(harness->Click("btn_upgrade"));
    EXPECT_EQ(building->FindFacilityOfType(10)->Level, 3);
    EXPECT_LT(player->GetCoin(), coinBefore);
    EXPECT_EQ(TextAt("lbl_city_level"), "Lv3(Max3)");
    EXPECT_FALSE(Visible("btn_upgrade"));
    EXPECT_EQ(harness->Top()->GetName(), CSceneCity::kName);
}

TEST_F(CityDialogTest, TheTownDialogQueuesTheUpgradeAndRefreshesWhenItHasFinished) {
    CBattleAreaInfo* area = CapitalAtLevel(2);
    ASSERT_NE(area, nullptr);
    CBattleBuildingInfo* building = area->GetBuilding();
    building->SetMaxLevel(3);
    // Coin is enough here, because the step to row 612 has a single price entry, which is in coin.
    player->SetCoin(5000);
    ASSERT_NE(OpenWith(CSceneTown::kName, building), nullptr);
    EXPECT_EQ(TextAt("lbl_town_level"), "Lv2(Max3)");
    ASSERT_TRUE(Find("btn_upgrade")->IsEnabled());
    // Watching has to start before the click, or the pushed command would not be counted.
    ASSERT_TRUE(harness->WatchBattle());
    ASSERT_TRUE(harness->Click("btn_upgrade"));
    EXPECT_EQ(harness->GetBattleEvents().Count(BattleEvent::kCommandPushed), 1);
    // The click has only queued the command. The new level and the refreshed labels are there once
    // the queue has run.
    ASSERT_TRUE(RunCommands());
    EXPECT_EQ(building->FindFacilityOfType(10)->Level, 3);
    EXPECT_EQ(TextAt("lbl_town_level"), "Lv3(Max3)");
    EXPECT_FALSE(Visible("btn_upgrade"));
    EXPECT_FALSE(Visible("gbox_next_props"));
    EXPECT_FALSE(Visible("rpt_cost"));
    EXPECT_EQ(harness->Top()->GetName(), CSceneTown::kName);
}

// A town at its last level shows its current box alone: no next level, no
// price and no upgrade button.
TEST_F(CityDialogTest, ATownAtItsLastLevelShowsOnlyItsCurrentBox) {
    CBattleAreaInfo* area = CapitalAtLevel(3);
    ASSERT_NE(area, nullptr);
    ASSERT_NE(OpenWith(CSceneTown::kName, area->GetBuilding()), nullptr);
    EXPECT_EQ(TextAt("lbl_town_name"), Local("facilitys_10"));
    EXPECT_EQ(TextAt("lbl_town_level"), "Lv3(Max3)");
    EXPECT_TRUE(Visible("gbox_cur_props"));
    EXPECT_EQ(TextAt("gbox_cur_props/lbl_town_type_name"), Local("facilitys_10") + "Lv3");
    EXPECT_FALSE(Visible("gbox_arrow"));
    EXPECT_FALSE(Visible("gbox_next_props"));
    EXPECT_FALSE(Visible("rpt_cost"));
    EXPECT_FALSE(Visible("btn_upgrade"));
    // The walls' row has its current value only.
    CRepeater* rows = Repeater("rpt_upgrade_info");
    ASSERT_NE(rows, nullptr);
    ASSERT_GT(rows->GetItemCount(), 0);
    // The label may hold other text around the number, so the strength of row 612 is searched for
    // within it.
    EXPECT_NE(TextOf(rows->GetItem(0)->FindElement("lbl_cur_value")).find(std::to_string(Row(612)->Strength)),
              std::string::npos);
    EXPECT_FALSE(rows->GetItem(0)->FindElement("lbl_next_value")->IsVisible());
}

// A price above the player's stock is red and the button stays off; one
// within it is dark and the button works.
TEST_F(CityDialogTest, ATownPriceBeyondTheStockIsRedAndTheUpgradeRefused) {
    CBattleAreaInfo* area = CapitalAtLevel(2);
    ASSERT_NE(area, nullptr);
    // Nothing is clicked in this loop, so the city stays at level 2 and both cases price the same
    // step.
    for (const int coin : {0, 5000}) {
        player->SetCoin(coin);
        player->SetTech(5000);
        ASSERT_NE(OpenWith(CSceneTown::kName, area->GetBuilding()), nullptr);
        CRepeater* costs = Repeater("rpt_cost");
        ASSERT_NE(costs, nullptr);
        ASSERT_TRUE(costs->IsVisible());
        // Tech gets no entry because this step costs none, and so entry 0 is sure to be the coin
        // price.
        ASSERT_EQ(costs->GetItemCount(), 1) << "the walls cost coin only";
        EXPECT_EQ(TextOf(costs->GetItem(0)->FindElement("lbl_item_value")), std::to_string(Row(612)->CostCoin));
        EXPECT_EQ(costs->GetItem(0)->FindElement("lbl_item_value")->GetColor(),
                  coin == 0 ? CSceneTown::kCostShortColour : CSceneTown::kCostHeldColour);
        EXPECT_TRUE(Visible("btn_upgrade"));
        EXPECT_EQ(Find("btn_upgrade")->IsEnabled(), coin > 0);
        EXPECT_TRUE(Visible("gbox_next_props"));
        EXPECT_EQ(TextAt("gbox_next_props/lbl_town_type_name"), Local("facilitys_10") + "Lv3");
        harness->GetManager()->CloseScene(CSceneTown::kName);
        harness->Step();
    }
}

// The hit points: the facilities' strength at the building's percent; below
// one point the bar's back goes and the mask is empty.
TEST_F(CityDialogTest, ATownsHitPointsBarFollowsItsStrengthAndPercent) {
    CBattleAreaInfo* area = CapitalAtLevel(2);
    ASSERT_NE(area, nullptr);
    CBattleBuildingInfo* building = area->GetBuilding();
    const int strength = Row(611)->Strength;
    const struct {
        int percent;
        int max;
    } cases[] = {{100, strength}, {10, strength / 10}, {0, 0}};
    // For a row strength of 1500 the maxima are 1500, 150 and 0. Half of the maximum is set as the
    // building's own strength, so the bar is expected about half full.
    for (const auto& c : cases) {
        building->SetDefStrengthPercent(c.percent);
        building->SetOwnStrength(c.max / 2);
        EXPECT_EQ(CSceneTown::MaxHitPoints(*building), c.max) << c.percent << " %";
        ASSERT_NE(OpenWith(CSceneTown::kName, building), nullptr);
        EXPECT_EQ(TextAt("lbl_town_hp"), std::to_string(building->GetStrength()) + "/" + std::to_string(c.max));
        EXPECT_EQ(Visible("img_town_hp_back"), c.max >= 1) << c.percent << " %";
        const float width = Find("gbox_town_hp_mask")->GetWidth();
        // The branch also keeps the division below away from a maximum of 0. The width is worked
        // out in whole numbers, multiplying first: 75 of 150 points give 75 * 380 / 150 = 190.
        if (c.max < 1)
            EXPECT_EQ(width, 0.0f);
        else
            EXPECT_FLOAT_EQ(width, static_cast<float>(building->GetStrength() * 380 / c.max));
        harness->GetManager()->CloseScene(CSceneTown::kName);
        harness->Step();
    }
}

// Only a finished facility upgrade refreshes the dialog.
TEST_F(CityDialogTest, TheTownRefreshesOnAFinishedUpgradeAlone) {
    CBattleAreaInfo* area = CapitalAtLevel(2);
    ASSERT_NE(area, nullptr);
    CBattleBuildingInfo* building = area->GetBuilding();
    ASSERT_NE(OpenWith(CSceneTown::kName, building), nullptr);
    ASSERT_EQ(TextAt("lbl_town_level"), "Lv2(Max3)");
    // The building changes behind the dialog's back, so a label that still says level 2 shows that
    // no refresh has run.
    building->InstallFacility(*Row(612));
    CBattleRecallLegionCommand other(*controller, area);
    // The same event for the same area, but carrying another kind of command, must leave the stale
    // labels alone.
    RaiseSceneEvent("FinishCommand", &other);
    EXPECT_EQ(TextAt("lbl_town_level"), "Lv2(Max3)");
    EXPECT_TRUE(Visible("btn_upgrade"));
    // This command is never run and only serves as the event's payload. It names row 611, the
    // level upgraded from, while the building already holds row 612 for the refresh to read.
    CBattleUpgradeFacilityCommand upgrade(*controller, area, Row(611));
    RaiseSceneEvent("FinishCommand", &upgrade);
    EXPECT_EQ(TextAt("lbl_town_level"), "Lv3(Max3)");
    EXPECT_FALSE(Visible("btn_upgrade"));
}

}  // namespace
