/*
 * Checks what is computed and shown for troops: properties by level, food cost, property rows,
 * formations, stored levels, tips and cards. The troop rows, mainly 3, 4 and 100, come from the
 * data system of the fixture's kernel, and the expected numbers depend on them. Tests that fill a
 * panel open a form first and then read the elements back. One panel is filled several times in a
 * row, so a check speaks only for the latest fill.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BuilderFixture.h"
#include "builders/TroopBuilders.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "data/TroopTables.h"
#include "profile/CGeneralInfo.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

// A general whose food property (ability 4) is the value.
class CFoodGeneral : public CGeneralInfo {
    int m_food;

public:
    CFoodGeneral(const CDataSystem& data, int food) : CGeneralInfo(data, 0), m_food(food) {}
    // The other abilities answer 0, so a change in the cost can come only from the food property.
    int GetAbility(int index) const override { return index == 4 ? m_food : 0; }
};

}  // namespace

TEST_F(BuilderTest, TroopPropertiesFollowLevelAndLevelRow) {
    CDataSystem& data = *kernel->GetDataSystem();
    const STroopSetting* troop = data.GetTroopTable().Map.at(100);
    const STroopLevelSetting* row = data.GetTroopSetting(100, 3);
    ASSERT_NE(row, nullptr);
    // Guards the fourth case below, whose strength is worked out with this 20 percent.
    ASSERT_EQ(row->PlusStrength, 20);
    // Strength starts at 100 and gains 70 a level, so level 6 has 100 + 5 * 70 = 450. Maximum
    // attack gains 6 a level, a fifth of 30, and reaches 60. The level row raises strength from
    // 240 to 240 * 1.2 = 288 and leaves the attack at 42.
    const struct {
        int level;
        const STroopLevelSetting* levelRow;
        int strength;
        int maxAttack;
    } cases[] = {
        {1, nullptr, 100, 30},
        // The first level whose attack grows: by a fifth.
        {2, nullptr, 170, 36},
        {3, nullptr, 240, 42},
        {3, row, 288, 42},
        {6, nullptr, 450, 60},
    };
    for (const auto& c : cases) {
        TroopPropertyValues values;
        ComputeTroopProperties(kernel, troop, c.levelRow, values, c.level, nullptr);
        EXPECT_EQ(values.StrengthMax, c.strength) << c.level;
        EXPECT_EQ(values.StrengthCurrent, c.strength) << c.level;
        EXPECT_EQ(values.AttackMax, c.maxAttack) << c.level;
        EXPECT_EQ(values.MoraleMax, 80);
    }
    TroopPropertyValues untouched;
    // A null troop is accepted, and the maximum strength stays 0.
    ComputeTroopProperties(kernel, nullptr, nullptr, untouched, 3, nullptr);
    EXPECT_EQ(untouched.StrengthMax, 0);
}

TEST_F(BuilderTest, FoodCostShrinksWithTheGeneralsFoodProperty) {
    CDataSystem& data = *kernel->GetDataSystem();
    const STroopSetting* troop = data.GetTroopTable().Map.at(100);
    // A food property of 50 costs the same 10 as having no general, while 100 brings the cost down
    // to 6.
    const CFoodGeneral thrifty(data, 100);
    const CFoodGeneral plain(data, 50);
    EXPECT_EQ(GetTroopFoodCost(kernel, troop, 5, nullptr), 10);
    EXPECT_EQ(GetTroopFoodCost(kernel, troop, 5, &thrifty), 6);
    EXPECT_EQ(GetTroopFoodCost(kernel, troop, 5, &plain), 10);
    // Conquest battles take the conquest meal.
    EXPECT_EQ(GetTroopFoodCost(kernel, troop, 5, nullptr, 1), 15);
    EXPECT_EQ(GetTroopFoodCost(kernel, nullptr, 5, nullptr), 0);
}

TEST_F(BuilderTest, PropertyRowsSkipEmptyValuesUnlessAllAreShown) {
    const STroopSetting* troop = kernel->GetDataSystem()->GetTroopTable().Map.at(100);
    TroopPropertyValues values;
    ComputeTroopProperties(kernel, troop, nullptr, values, 1, nullptr);
    // The row builder needs the id to find the troop's own values, which the red range at the end
    // is compared with.
    values.TroopId = 100;
    ASSERT_NE(OpenForm("form_item_grid_demo"), nullptr);
    CElement* panel = harness->Find("gbox_grid_panel");
    ASSERT_NE(panel, nullptr);
    auto* rows = dynamic_cast<CRepeater*>(panel->FindElement("rpt_props"));
    ASSERT_NE(rows, nullptr);
    // A row's tag is the number of its property, so the tags show which properties got a row and
    // in what order.
    const auto tags = [&] {
        std::vector<int> shown;
        for (int i = 0; i < rows->GetItemCount(); ++i) shown.push_back(rows->GetItem(i)->GetTag());
        return shown;
    };
    // Takes the position in the list, not the property number. While defence is left out, position
    // 2 is property 3; once all rows are shown, it is defence itself.
    const auto value = [&](int row) { return rows->GetItem(row)->FindElement("lbl_item_value")->GetText(); };

    // Defence 0: no row unless every row is shown, then "0".
    FillTroopPropertyRows(kernel, panel, values, false);
    EXPECT_EQ(tags(), (std::vector<int>{0, 1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(value(2), "100%");
    FillTroopPropertyRows(kernel, panel, values, true);
    EXPECT_EQ(tags(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(value(0), "100/100");
    EXPECT_EQ(value(1), "20-30");
    EXPECT_EQ(value(2), "0");
    EXPECT_EQ(value(3), "100%");
    EXPECT_EQ(value(6), "1-2");
    // The name is the text of "troop_prop_0".
    EXPECT_EQ(rows->GetItem(0)->FindElement("lbl_item_name")->GetText(), "Strength");

    // A range below the troop's own shows its top in red.
    values.RangeMax = 1;
    FillTroopPropertyRows(kernel, panel, values, true);
    // The same row read 1-2 before. Only the upper number gets the colour markup; the lower one
    // stays plain.
    EXPECT_EQ(value(6), "1-[#A9210C#1]");
}

TEST_F(BuilderTest, FormationsComeFromTheLayoutTriples) {
    const STroopSetting* troop = kernel->GetDataSystem()->GetTroopTable().Map.at(100);
    // Nine numbers: three triples serve formations of 1 and 2 figures.
    const std::vector<STroopFigure> one = GetTroopFormation(*troop, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FLOAT_EQ(one[0].x, 10.0f);
    EXPECT_FLOAT_EQ(one[0].y, 20.0f);
    EXPECT_FLOAT_EQ(one[0].scale, 1.0f);
    // Formations are stored one after another: a single figure uses the first triple, and two
    // figures use the second and third, so this one starts at x 30.
    const std::vector<STroopFigure> two = GetTroopFormation(*troop, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_FLOAT_EQ(two[0].x, 30.0f);
    EXPECT_FLOAT_EQ(two[0].scale, 2.0f);
    EXPECT_EQ(two[1].index, 1);
    // Three figures would need 1 + 2 + 3 = 6 triples, and the troop has only three, so the result
    // is empty rather than cut short.
    EXPECT_TRUE(GetTroopFormation(*troop, 3).empty());

    EXPECT_EQ(GetTroopDisplayType(kernel, 3), 5);
    EXPECT_EQ(GetTroopDisplayType(kernel, 4), 3);
    EXPECT_EQ(GetTroopDisplayType(kernel, 999), 0);
}

TEST_F(BuilderTest, TroopLevelsComeFromTheStore) {
    // A store offer is levelled by the troop its bag grants.
    SPaySetting offer;
    // Type 4 with id 100 makes this an offer of troop 100. The other offer keeps an empty bag and
    // stays unlevelled even after the troop has gained a level.
    offer.RewardNums.AddByType(4, 100);
    SPaySetting noTroop;
    EXPECT_FALSE(IsTroopLevelled(kernel, 100));
    EXPECT_FALSE(IsOfferTroopLevelled(kernel, &offer));
    EXPECT_EQ(GetOwnedTroopLevel(kernel, 100), 0);
    ASSERT_TRUE(player->troops.SetTroopLevel(*kernel->GetDataSystem(), 100, 3));
    EXPECT_TRUE(IsTroopLevelled(kernel, 100));
    EXPECT_TRUE(IsOfferTroopLevelled(kernel, &offer));
    EXPECT_FALSE(IsOfferTroopLevelled(kernel, &noTroop));
    EXPECT_FALSE(IsOfferTroopLevelled(kernel, nullptr));
    EXPECT_EQ(GetOwnedTroopLevel(kernel, 100), 3);
    // The level is still in the store, but without a player it no longer counts.
    player->hasPlayer = false;
    EXPECT_FALSE(IsTroopLevelled(kernel, 100));
}

// A property row's tip and a known attribute's tip open over the element;
// an unknown attribute opens none.
TEST_F(BuilderTest, PropertyAndAttributeTipsOpenOverTheirElement) {
    // Attribute 7 is the only row, so 8 stands for an unknown id and 0 for none at all.
    LoadTables({{"Attribute", R"([{"Id": 7, "Level": 2, "Icon": "attr_seven", "Show": 1}])"}});
    CSceneBase* host = OpenForm("form_placeholder");
    ASSERT_NE(host, nullptr);
    CElement* anchor = host->FindElement("btn_close");
    ASSERT_NE(anchor, nullptr);
    const struct {
        const char* what;
        std::function<void()> show;
        bool opens;
    } cases[] = {
        {"property", [&] { ShowTroopPropertyTip(kernel, anchor, 2); }, true},
        {"attribute", [&] { ShowTroopAttributeTip(kernel, anchor, 7, 300.0f, 0.0f); }, true},
        {"unknown attribute", [&] { ShowTroopAttributeTip(kernel, anchor, 8, 300.0f, 0.0f); }, false},
        {"no attribute", [&] { ShowTroopAttributeTip(kernel, anchor, 0, 300.0f, 0.0f); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        harness->Step();
        // One comparison covers both outcomes: where no tip is expected, the top of the stack must
        // be something other than the tip scene.
        EXPECT_EQ(harness->Stack().back() == "SceneTip", c.opens);
        if (c.opens) harness->GetManager()->CloseScene("SceneTip");
        // Gives the closed tip time to leave the stack; a leftover one would make the next case
        // look as if it had opened a tip.
        harness->Wait(0.3f);
    }
}

TEST_F(BuilderTest, TroopCardsShowNameLevelQualityAndTypeIcons) {
    ASSERT_NE(OpenForm("form_item_grid_demo"), nullptr);
    CElement* card = harness->Find("gbox_troop_card");
    ASSERT_NE(card, nullptr);
    const auto& troops = kernel->GetDataSystem()->GetTroopTable().Map;
    const STroopSetting* plain = troops.at(3);
    const STroopSetting* mixed = troops.at(4);  // Category 2: icons of the second troop
    const auto* icons = dynamic_cast<const CRepeater*>(card->FindElement("rpt_troop_type_icon"));
    ASSERT_NE(icons, nullptr);

    FillTroopCard(card, plain, "", 0, 2, nullptr, true);
    EXPECT_EQ(card->FindElement("lbl_troop_name")->GetText(), "troop_name_3");
    // Level 0 writes its number but hides the back.
    EXPECT_EQ(card->FindElement("lbl_troop_level")->GetText(), "Lv0");
    EXPECT_FALSE(card->FindElement("img_troop_level_back")->IsVisible());
    EXPECT_EQ(dynamic_cast<const CImage*>(card->FindElement("img_troop_quality"))->GetSourceName(),
              "ui_bg_troop_typec_1.png");
    // The number of icons is the fifth argument, here 2, and each shows the type of the troop.
    ASSERT_EQ(icons->GetItemCount(), 2);
    EXPECT_EQ(
        dynamic_cast<const CImage*>(icons->GetItem(1)->FindElement("img_troop_type_icon"))->GetSourceName(),
        "battleres.bt15_type_3.png");

    FillTroopCard(card, plain, "", 4, 1, nullptr, true);
    EXPECT_TRUE(card->FindElement("img_troop_level_back")->IsVisible());
    // The level back needs both a level above 0 and the last argument set, so level 4 alone does
    // not show it.
    FillTroopCard(card, plain, "", 4, 1, nullptr, false);
    EXPECT_FALSE(card->FindElement("img_troop_level_back")->IsVisible());

    // A Category 2 troop takes its icons from the second troop. Without one the list is empty
    // although three are asked for; with troop 3 passed, three icons of its type appear.
    FillTroopCard(card, mixed, "", 1, 3, nullptr, true);
    EXPECT_EQ(icons->GetItemCount(), 0);
    FillTroopCard(card, mixed, "", 1, 3, plain, true);
    ASSERT_EQ(icons->GetItemCount(), 3);
    EXPECT_EQ(
        dynamic_cast<const CImage*>(icons->GetItem(0)->FindElement("img_troop_type_icon"))->GetSourceName(),
        "battleres.bt15_type_3.png");

    // Formations: one soldier per figure of the layout, placed three times out.
    const STroopSetting* formed = troops.at(100);
    const auto* soldiers = dynamic_cast<const CRepeater*>(card->FindElement("rpt_troop_skel"));
    FillTroopFormationCard(card, formed, "", 1, 2, nullptr, true, true);
    ASSERT_EQ(soldiers->GetItemCount(), 2);
    EXPECT_EQ(soldiers->GetItem(0)->FindElement("skel_animation")->GetTag(), 1);
    // The layout of troop 100 has no formation of three, so the two soldiers from the previous
    // fill are removed. This differs from a troop without a layout, which gets one soldier per
    // figure.
    FillTroopSizeCard(card, formed, "", 1, 3, nullptr, false, true);
    EXPECT_EQ(soldiers->GetItemCount(), 0);
    // Without a layout, one soldier per figure.
    FillTroopFormationCard(card, plain, "", 1, 4, nullptr, false, true);
    EXPECT_EQ(soldiers->GetItemCount(), 4);
}
