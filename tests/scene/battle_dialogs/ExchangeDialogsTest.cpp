// The resource exchange and the famous building dialogs over the demo battle.
#include <gtest/gtest.h>

#include <string>

#include "battle/dialogs/CSceneExchangeRes.h"
#include "battle/dialogs/CSceneFamousBuilding.h"
#include "data/MapTables.h"
#include "scene/battle_dialogs/BattleDialogFixture.h"
#include "widgets/CImage.h"
#include "widgets/CSlider.h"

namespace {

// Adds two helpers that reach a slider through the id of the panel around it, because the element
// id sld_res alone does not say which direction of the exchange is meant. Slide stands in for the
// player's drag, and the tests then read the labels, the OK button and the other slider.
class ExchangeDialogTest : public BattleDialogTest {
protected:
    CSlider* Slider(const char* direction) const {
        CElement* panel = Find(direction);
        // Gives null both when the panel is missing and when its sld_res is not a CSlider, so a
        // caller that uses the result directly relies on the dialog being open.
        return panel != nullptr ? dynamic_cast<CSlider*>(panel->FindElement("sld_res")) : nullptr;
    }
    // The slider moved as a drag moves it: its value, then its change event.
    void Slide(const char* direction, float value) {
        CSlider* slider = Slider(direction);
        // A failed ASSERT leaves only this helper, not the test that called it; the failure is
        // recorded and the test goes on with its next line.
        ASSERT_NE(slider, nullptr);
        slider->SetValue(value);
        harness->Top()->DispatchGuiEvent(CSlider::kEventValueChanged, slider, 0);
    }
};

TEST_F(ExchangeDialogTest, TheTradeOfASliderFollowsTheStockAndTheRate) {
    // Paid is the percentage of the stock, received is paid times the rate with the fraction
    // dropped. In the second row 50 percent of 600 pays 300 and 300 * 0.5 brings 150. In the last
    // row the single unit would bring 0.5, which becomes 0, and a trade that brings nothing is not
    // valid even though something would be paid.
    const struct {
        float percent;
        int held;
        float rate;
        int paid;
        int received;
        bool valid;
    } cases[] = {
        {100.0f, 600, 0.5f, 600, 300, true},
        {50.0f, 600, 0.5f, 300, 150, true},
        {0.0f, 600, 0.5f, 0, 0, false},
        {100.0f, 1, 0.5f, 1, 0, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.percent);
        const CSceneExchangeRes::STrade trade =
            CSceneExchangeRes::ComputeTrade(row.percent, row.held, row.rate);
        EXPECT_EQ(trade.paid, row.paid);
        EXPECT_EQ(trade.received, row.received);
        EXPECT_EQ(trade.valid, row.valid);
    }
}

// A slider at 100 pays the whole stock and puts the other one back to 0; OK
// trades at once and closes.
TEST_F(ExchangeDialogTest, TheWholeStockIsTradedAndTheOtherSliderReset) {
    ASSERT_NE(harness->Open(CSceneExchangeRes::kName), nullptr);
    EXPECT_FALSE(Find("btn_ok")->IsEnabled());
    // Moved first so that this slider has a value other than 0; otherwise the reset checked after
    // the second slide would pass without anything having happened.
    Slide("gbox_food_to_coin", 40.0f);
    EXPECT_TRUE(Find("btn_ok")->IsEnabled());
    Slide("gbox_coin_to_food", 100.0f);
    EXPECT_EQ(Slider("gbox_food_to_coin")->GetValue(), 0.0f);
    const int coin = player->GetCoin();
    const int food = player->GetFood();
    // Worked out before OK is clicked, since the trade changes the coins it is based on. The cast
    // cuts toward zero: 101 coins at a rate of 0.5 would give 50. The check below makes sure the
    // stock is large enough for a real trade.
    const int received = static_cast<int>(static_cast<float>(coin) * battle->GetCoinToFoodRate());
    ASSERT_GT(received, 0);
    EXPECT_EQ(TextOf(Find("gbox_coin_to_food")->FindElement("lbl_left_res_dec")),
              "(-" + std::to_string(coin) + ")");
    EXPECT_EQ(TextOf(Find("gbox_coin_to_food")->FindElement("lbl_right_res_add")),
              "(+" + std::to_string(received) + ")");
    // The slider that was put back clears its label altogether instead of showing an amount of
    // zero.
    EXPECT_EQ(TextOf(Find("gbox_food_to_coin")->FindElement("lbl_left_res_dec")), "");
    ASSERT_TRUE(harness->Click("btn_ok"));
    EXPECT_TRUE(WaitClosed(CSceneExchangeRes::kName));
    EXPECT_EQ(player->GetCoin(), 0);
    EXPECT_EQ(player->GetFood(), food + received);
}

// Food sells below one coin a unit: a stock too small for one coin trades nothing.
TEST_F(ExchangeDialogTest, ATinyStockLeavesOkDisabled) {
    // Both bounds are needed for the stock chosen below: the rate is a divisor, so it may not be
    // 0, and at 1 or more a single unit of food would already fetch a coin.
    const float rate = battle->GetFoodToCoinRate();
    ASSERT_GT(rate, 0.0f);
    ASSERT_LT(rate, 1.0f);
    player->SetCoin(0);
    // The largest whole stock worth at most 0.99 coin. At a rate of 0.1 this is 9 food, worth 0.9
    // coin, which is cut to 0; at 0.5 it is 1 food, worth half a coin.
    player->SetFood(static_cast<int>(0.99f / rate));
    ASSERT_NE(harness->Open(CSceneExchangeRes::kName), nullptr);
    Slide("gbox_food_to_coin", 100.0f);
    EXPECT_EQ(TextOf(Find("gbox_food_to_coin")->FindElement("lbl_right_res_add")), "");
    EXPECT_FALSE(Find("btn_ok")->IsEnabled());
}

using FamousBuildingTest = BattleDialogTest;

TEST_F(FamousBuildingTest, TheNameAndTheMarkedDescriptionOfTheBuilding) {
    CBattleBuildingInfo* building = Building(101);
    ASSERT_NE(building, nullptr);
    ASSERT_NE(building->GetSetting(), nullptr);
    // The text key of the name is built from the id of the building's setting, not from the area
    // the building stands on.
    const int type = building->GetSetting()->Id;
    ASSERT_NE(OpenWith(CSceneFamousBuilding::kName, building), nullptr);
    EXPECT_EQ(TextAt("lbl_name"), Local("famous_building_" + std::to_string(type)));
    const std::string desc = TextAt("lbl_desc");
    // The two searches belong together: the colour mark must be in the text, and the placeholder
    // {0} must be gone, which shows that the description was filled in and not shown raw.
    EXPECT_NE(desc.find("[#148E0F#"), std::string::npos) << desc;
    EXPECT_EQ(desc.find("{0}"), std::string::npos) << desc;
}

// The photo of the building's terrain row; none, or one that is not drawn, leaves no empty frame.
TEST_F(FamousBuildingTest, ThePhotoShowsOnlyWhenTheBuildingHasOne) {
    CBattleBuildingInfo* building = Building(101);
    ASSERT_NE(building, nullptr);
    // The cast allows the row itself to be changed, so that the dialog meets each photo name in
    // the data it reads. The name is kept first and written back after the last case.
    auto* terrain = const_cast<STerrainSetting*>(building->GetTerrainSetting());
    ASSERT_NE(terrain, nullptr);
    const std::string kept = terrain->CityPhoto;
    const struct {
        const char* photo;
        bool shown;
    } cases[] = {{"famous_photo_10503.png", true}, {"", false}, {"no_such_photo.png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.photo);
        terrain->CityPhoto = c.photo;
        ASSERT_NE(OpenWith(CSceneFamousBuilding::kName, building), nullptr);
        auto* photo = dynamic_cast<CImage*>(Find("img_photo"));
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(photo->IsVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(photo->GetSourceName(), c.photo);
        }
        // Closed, with some time passing, so that the next photo name is judged on a newly opened
        // dialog and not on the image left from the case before.
        harness->GetManager()->CloseScene(CSceneFamousBuilding::kName);
        harness->Wait(0.3f);
    }
    terrain->CityPhoto = kept;
}

}  // namespace
