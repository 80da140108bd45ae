/*
 * Checks the tips and detail panels of items, equipment, runes and gemstones, and the touch that
 * toggles the fetter list. TipBuilderTest loads small tables and opens a demo form, whose item
 * name label is the anchor the tips are placed by. A tip case opens the tip scene, directly or
 * through the builder, inspects the form that was chosen and closes the scene before the next
 * case, because the scene is found under one shared name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProfileDotFakes.h"
#include "builders/EquipInfoBuilders.h"
#include "builders/ItemInfoBuilders.h"
#include "builders/BuilderTools.h"
#include "builders/TipBuilders.h"
#include "controls/CGroupRepeater.h"
#include "data/ItemTables.h"
#include "dialogs/CSceneTip.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

// Ids 6201 to 6203 also have a row in the equipment table, and 3200 has one among the gemstones;
// the builders join the tables by id.
const char* const kTipItems = R"([
  {"Id": 6201, "BaseId": 6201, "Category": 1, "Level": 2, "Quality": 3},
  {"Id": 6202, "BaseId": 6202, "Category": 1, "Level": 2, "Quality": 3},
  {"Id": 6203, "BaseId": 6203, "Category": 1, "Level": 1, "Quality": 2},
  {"Id": 3005, "Category": 0, "Quality": 1},
  {"Id": 3006, "BaseId": 3001, "Category": 0, "Quality": 1},
  {"Id": 3100, "Category": 4, "Quality": 1, "NextId": 3101},
  {"Id": 3101, "Category": 0, "Quality": 2},
  {"Id": 3200, "Category": 0, "Quality": 2}
])";

// Runes 6201 and 6202 have the same position and buff and differ only in InfusionType, so whatever
// the second tip shows beyond the first comes from that field.
const char* const kTipEquipments = R"([
  {"Id": 6201, "Pos": 4, "BuffIds": [10901]},
  {"Id": 6202, "Pos": 4, "InfusionType": 2, "BuffIds": [10901]},
  {"Id": 6203, "Pos": 1, "PlusAbilities": [4]}
])";

class TipBuilderTest : public ProfileDotTest {
protected:
    void SetUp() override {
        ProfileDotTest::SetUp();
        LoadTables({{"Item", kTipItems},
                    {"Equipment", kTipEquipments},
                    {"Gemstone", R"([{"Id": 3200, "DamageResist": 5, "PlusCavalry": 3}])"}});
        ASSERT_NE(OpenForm("form_equip_info_demo"), nullptr);
        // The label belongs to the demo form and is valid only while that form is open.
        anchor = harness->Find("lbl_item_name");
        ASSERT_NE(anchor, nullptr);
    }

    CSceneTip* Tip() { return OpenTipScene(kernel); }
    void CloseTip() {
        // A frame is stepped after the removal, so the next tip does not open in the frame in
        // which the old one went.
        harness->GetManager()->RemoveScene(CSceneTip::kName);
        harness->Step();
    }

    CElement* anchor = nullptr;
};

}  // namespace

TEST_F(TipBuilderTest, ElementTipsAreAtLeastTheirMinimumWideOrTheWidthAsked) {
    const struct {
        const char* text;
        float width;
        float expected;
    } cases[] = {
        {"Fire", 0.0f, kElementTipMinWidth},
        {"Fire", 240.0f, 240.0f},
    };
    for (const auto& c : cases) {
        CSceneTip* tip = Tip();
        ASSERT_NE(tip, nullptr);
        ShowElementTip(tip, c.text, anchor, false, c.width);
        ASSERT_NE(tip->GetForm(), nullptr);
        EXPECT_EQ(tip->GetForm()->GetId(), "form_element_tip");
        EXPECT_FLOAT_EQ(tip->GetForm()->GetWidth(), c.expected) << c.width;
        EXPECT_FLOAT_EQ(tip->FindElement("lbl_name")->GetWidth(), c.expected - 10.0f);
        CloseTip();
    }
    // A long text grows the tip beyond the minimum.
    CSceneTip* tip = Tip();
    ShowElementTip(tip, "A much longer element description line", anchor, false, 0.0f);
    EXPECT_GT(tip->GetForm()->GetWidth(), kElementTipMinWidth);
}

TEST_F(TipBuilderTest, RuneTipsAddInfusionLinesOnlyForRunesWithAnInfusionType) {
    const struct {
        int id;
        size_t rows;
        // Each rune has a single buff. Rune 6201 gets one row and 6202 gets four, so the infusion
        // accounts for three of them.
        bool line;
    } cases[] = {{6201, 1, false}, {6202, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CSceneTip* tip = Tip();
        ASSERT_NE(tip, nullptr);
        ShowRuneTip(tip, anchor, FindEquipmentSetting(kernel, c.id));
        const auto* list = dynamic_cast<const CVGroupRepeater*>(tip->FindElement("rpt_prop"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItems().size(), c.rows);
        bool sawLine = false;
        float sum = 0.0f;
        for (const CGroupRepeaterItem* row : list->GetItems()) {
            // Gathered over all rows: the plain rune must not show the line in any row, while for
            // the other one row with it is enough.
            sawLine = sawLine || row->FindElement("gbox_line")->IsVisible();
            sum += row->GetHeight();
        }
        EXPECT_EQ(sawLine, c.line);
        // The form holds the name and every row; a short tip is narrowed to its text.
        EXPECT_GT(tip->GetForm()->GetHeight(), sum);
        EXPECT_LT(tip->GetForm()->GetWidth(), kRuneTipMaxWidth + 40.0f);
        CloseTip();
    }
}

TEST_F(TipBuilderTest, TouchingTheFetterButtonWhileSkinsShowOnlyClosesTheSkins) {
    CSceneBase* screen = harness->Top();
    ASSERT_NE(screen, nullptr);
    // The screen's own lists, made in code.
    CElement* form = screen->GetForm();
    // The skin list starts visible and the fetter list hidden. The form owns both, and the builder
    // finds them by these ids.
    auto* skins = form->AddChild(std::make_unique<CElement>(), false);
    skins->SetId("gbox_skin_content_border");
    auto* fetters = form->AddChild(std::make_unique<CElement>(), false);
    fetters->SetId("gbox_fetter_content_border");
    fetters->SetVisible(false);
    CElement button;
    button.SetTag(12);
    // The same call is made twice and its effect depends on what is visible: the first touch is
    // used up by hiding the skins, and only the second opens the fetter list.
    OnFetterListTouched(kernel, &button, screen);
    EXPECT_FALSE(skins->IsVisible());
    EXPECT_FALSE(fetters->IsVisible());
    OnFetterListTouched(kernel, &button, screen);
    EXPECT_TRUE(fetters->IsVisible());
    HideFetterList(screen);
    EXPECT_FALSE(fetters->IsVisible());
}

TEST_F(TipBuilderTest, ItemPanelsDescribeByBaseIdAndGemstonesListTheirBonuses) {
    SetString("item_desc_3005", "Own text");
    SetString("item_desc_3001", "Base text");
    SetString("item_3101", "Longbow");
    SetString("item_blueprint_desc", "Makes {0}");
    CElement* root = harness->Find("gbox_equip_panel");
    const struct {
        int id;
        const char* text;
    } cases[] = {{3005, "Own text"}, {3006, "Base text"}, {3100, "Makes Longbow"}};
    // Item 3005 has no BaseId and is described by its own id, while 3006 takes the text of its
    // BaseId 3001. Item 3100 is a blueprint, so the name of its NextId, item_3101, goes into the
    // blueprint sentence.
    for (const auto& c : cases) {
        FillItemInfoPanel(kernel, root, root, kernel->GetDataSystem()->GetItemSetting(c.id));
        const auto* list = dynamic_cast<const CVGroupRepeater*>(harness->Find("rpt_effect"));
        ASSERT_EQ(list->GetItems().size(), 5u) << c.id;  // four spacers, then the text
        EXPECT_EQ(list->GetItems().back()->FindElement("lbl_effect_desc")->GetText(), c.text);
    }
    // No selection: empty look, the old list kept.
    FillItemInfoPanel(kernel, root, root, nullptr);
    EXPECT_EQ(harness->Find("lbl_item_name")->GetText(), "");
    EXPECT_EQ(dynamic_cast<CImage*>(harness->Find("img_item_quality"))->GetSourceName(),
              "ui_ico_equip_back_big_0.png");
    EXPECT_EQ(dynamic_cast<const CVGroupRepeater*>(harness->Find("rpt_effect"))->GetItems().size(), 5u);

    // A gem stone: its positive bonuses in table order.
    FillGemstoneInfoPanel(kernel, root, kernel->GetDataSystem()->GetItemSetting(3200));
    auto* cells = dynamic_cast<CRepeater*>(harness->Find("rpt_base_prop"));
    ASSERT_NE(cells, nullptr);
    // Row 3200 sets two bonuses, and the ones it leaves out get no cell. DamageResist 5 is written
    // as a percentage, +5%, but PlusCavalry 3 as a plain +3.
    ASSERT_EQ(cells->GetItemCount(), 2);
    EXPECT_EQ(cells->GetItem(0)->FindElement("lbl_prop_name")->GetText(), Localise(kernel, "damage_resist"));
    EXPECT_EQ(cells->GetItem(0)->FindElement("lbl_prop_value")->GetText(), "+5%");
    EXPECT_EQ(cells->GetItem(1)->FindElement("lbl_prop_name")->GetText(), Localise(kernel, "general_ability_1"));
    EXPECT_EQ(cells->GetItem(1)->FindElement("lbl_prop_value")->GetText(), "+3");
    // An item without a gem-stone row leaves the cells as they were.
    FillGemstoneInfoPanel(kernel, root, kernel->GetDataSystem()->GetItemSetting(3005));
    EXPECT_EQ(cells->GetItemCount(), 2);
}

TEST_F(TipBuilderTest, ItemTipsChooseTheirFormByCategory) {
    SetString("item_3101", "Longbow");
    SetString("item_blueprint_desc", "Makes {0}");
    // The category alone does not settle the form: 6201 and 6203 are both Category 1 and are told
    // apart by the Pos of their equipment rows, 4 and 1.
    const struct {
        int id;
        const char* form;
    } cases[] = {
        {6201, "form_tip_rune"},   // equipment at the rune position
        {6203, "form_tip_equip"},  // any other equipment
        {3100, "form_tip2"},       // a blueprint: name and what it makes
        {3005, "form_tip4"},       // a plain item: name, description and the count held
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // ShowItemTip opens the scene itself, so the test looks the scene up by name afterwards
        // instead of calling Tip first.
        ShowItemTip(kernel, anchor, kernel->GetDataSystem()->GetItemSetting(c.id));
        auto* tip = dynamic_cast<CSceneTip*>(harness->GetManager()->FindScene(CSceneTip::kName));
        ASSERT_NE(tip, nullptr);
        ASSERT_NE(tip->GetForm(), nullptr);
        EXPECT_EQ(tip->GetForm()->GetId(), c.form);
        CloseTip();
    }
    ShowItemTip(kernel, anchor, kernel->GetDataSystem()->GetItemSetting(3100));
    auto* tip = dynamic_cast<CSceneTip*>(harness->GetManager()->FindScene(CSceneTip::kName));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->FindElement("lbl_desc")->GetText(), "Makes Longbow");
    CloseTip();

    // The equipment tip lists the piece's property rows under its header.
    ShowItemTip(kernel, anchor, kernel->GetDataSystem()->GetItemSetting(6203));
    // The pointer still refers to the blueprint's scene, which was closed, so it has to be looked
    // up again.
    tip = dynamic_cast<CSceneTip*>(harness->GetManager()->FindScene(CSceneTip::kName));
    ASSERT_NE(tip, nullptr);
    const auto* rows = dynamic_cast<const CVGroupRepeater*>(tip->FindElement("rpt_prop"));
    ASSERT_NE(rows, nullptr);
    // Item 6203 has no buffs and one ability bonus of 4, hence a single row that reads +4.
    ASSERT_EQ(rows->GetItems().size(), 1u);
    EXPECT_EQ(rows->GetItems()[0]->FindElement("lbl_prop_value")->GetText(), "+4");
}
