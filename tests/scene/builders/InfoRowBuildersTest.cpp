/*
 * Adds rows of several kinds to the list of a demo form and checks the height each builder returns
 * against the text or box that sets it. Both tests open the form first, because the panel and the
 * list come from it. Rows pile up in that one list and LastRow sees just the newest, so a row is
 * checked before the next is added.
 */
#include <gtest/gtest.h>

#include <string>

#include "BuilderFixture.h"
#include "builders/InfoRowBuilders.h"
#include "controls/CGroupRepeater.h"
#include "widgets/CLabel.h"

using namespace PublicMethod;

namespace {

// Null for a null element, for one that is not a repeater and for an empty list.
const CGroupRepeaterItem* LastRow(const CElement* list) {
    const auto* rows = dynamic_cast<const CVGroupRepeater*>(list);
    return rows != nullptr && !rows->GetItems().empty() ? rows->GetItems().back() : nullptr;
}

// The height of the text as laid out, not of the label's box, so it grows when the text wraps.
float TextHeightOf(const CElement* row, const char* label) {
    return dynamic_cast<const CLabel*>(row->FindElement(label))->GetTextHeight();
}

}  // namespace

TEST_F(BuilderTest, RowHeightsFollowTheirTexts) {
    ASSERT_NE(OpenForm("form_info_rows_demo"), nullptr);
    CElement* root = harness->Find("gbox_info_panel");
    CElement* list = harness->Find("vgr_info_rows");
    ASSERT_NE(list, nullptr);

    // Titles: text height plus 10, on the box and the row.
    const float title = AddTitleRow(root, list, "A title", 0xff554c3au, "font_text_3");
    const CGroupRepeaterItem* row = LastRow(list);
    ASSERT_NE(row, nullptr);
    const float titleText = TextHeightOf(row, "lbl_title_desc");
    EXPECT_GT(titleText, 0.0f);
    // A text 20 high would give a row of 30, both as the returned value and as the row's own
    // height.
    EXPECT_FLOAT_EQ(title, titleText + kTitleRowPadding);
    EXPECT_FLOAT_EQ(row->GetHeight(), title);
    // The row holds this button in both cases; a plain title hides it and an infusion title shows
    // it.
    EXPECT_FALSE(row->FindElement("btn_infusion_prop_info")->IsVisible());
    AddInfusionTitleRow(root, list, "Infusion", 0xff554c3au, "");
    EXPECT_TRUE(LastRow(list)->FindElement("btn_infusion_prop_info")->IsVisible());

    // Properties: at least the minimum, else the name's height.
    EXPECT_FLOAT_EQ(AddPropRow(root, list, "ui_ico_star.png", "Short", "12", 0xff554c3au, true, 44.0f),
                    44.0f);
    EXPECT_TRUE(LastRow(list)->FindElement("gbox_arrow_up")->IsVisible());
    const std::string longName =
        "A property name long enough to wrap over several lines of the narrow name column of the row";
    const float tall = AddPropRow(root, list, "ui_ico_star.png", longName, "12", 0xff554c3au, false, 44.0f);
    EXPECT_GT(tall, 44.0f);
    // Once the name is taller than the minimum its height is taken as it is, without the padding
    // of the titles.
    EXPECT_FLOAT_EQ(tall, TextHeightOf(LastRow(list), "lbl_prop_name"));

    // Spacers take their box's height.
    EXPECT_FLOAT_EQ(AddEmptyRow(list), 12.0f);
    EXPECT_FLOAT_EQ(AddLineRow(list), 4.0f);
    // Without a list there is nothing to add to, and a height of 0 leaves a caller's sum
    // unchanged.
    EXPECT_FLOAT_EQ(AddEmptyRow(nullptr), 0.0f);
}

TEST_F(BuilderTest, EffectTextsColourTheirNumbers) {
    // {0} and {1} enclose the part to highlight. The first text splits into three runs, each with
    // its own tag and closing bracket. With an empty highlight the text comes back untouched,
    // markers included, and the base colour is not applied either.
    const struct {
        const char* text;
        const char* base;
        const char* highlight;
        const char* shown;
    } cases[] = {
        {"Attack {0}+5{1} more", "[#3A4C55#", "[#178F13#", "[#3A4C55#Attack ][#178F13#+5][#3A4C55# more]"},
        {"No numbers", "[#3A4C55#", "[#178F13#", "[#3A4C55#No numbers]"},
        {"Attack {0}+5{1}", "[#3A4C55#", "", "Attack {0}+5{1}"},
    };
    for (const auto& c : cases) EXPECT_EQ(ComposeEffectText(c.text, c.base, c.highlight), c.shown) << c.text;

    ASSERT_NE(OpenForm("form_info_rows_demo"), nullptr);
    CElement* root = harness->Find("gbox_info_panel");
    CElement* list = harness->Find("vgr_info_rows");
    const float height = AddElementEffectRow(root, list, "Burn", 3, "[#3A4C55#", "[#3A4C55#", false);
    const CGroupRepeaterItem* row = LastRow(list);
    EXPECT_EQ(row->FindElement("lbl_effect_desc")->GetText(), "[ICON#element_3][#3A4C55#Burn]");
    EXPECT_FLOAT_EQ(height, TextHeightOf(row, "lbl_effect_desc"));
    AddEffectRow(root, list, "Worn", "", "", false, true);
    EXPECT_TRUE(LastRow(list)->FindElement("lbl_equipped")->IsVisible());
    AddInfusionEffectRow(root, list, "Glow", 2, "", "", false, false);
    // The quality 2 completes the icon's name, and an empty base colour leaves the text outside a
    // coloured run.
    EXPECT_EQ(LastRow(list)->FindElement("lbl_effect_desc")->GetText(), "[ICON#infusion_quality_2]Glow");
    AddExtraRow(root, list, "Note", "[#A9210C#");
    EXPECT_EQ(LastRow(list)->FindElement("lbl_extra_desc")->GetText(), "[#A9210C#Note]");
}
