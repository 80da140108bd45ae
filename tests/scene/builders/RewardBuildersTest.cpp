/*
 * Checks how bags, id and count pairs, grid entries and products are turned into visible cells and
 * price tags, and which rewards open the battle pop-up. Most tests open a demo form, fill one of
 * its panels or grids through a builder, and read back visibility, tags and label texts. Cells and
 * List do that reading for the reward panel. Cells and tags are often filled twice on purpose, to
 * show that a refill leaves nothing of the earlier content.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BuilderFixture.h"
#include "builders/GridBuilders.h"
#include "builders/RewardBuilders.h"
#include "data/RewardTables.h"
#include "data/TroopTables.h"
#include "profile/CItemInfo.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

// A missing element counts as hidden, so a false result does not prove that the element exists.
bool Shown(const CElement* cell, const char* name) {
    const CElement* element = cell->FindElement(name);
    return element != nullptr && element->IsVisible();
}

// What each reward cell shows, as "kind id" (items with their count).
std::vector<std::string> Cells(const CElement* panel) {
    // Stays empty both when the list has no cells and when the panel has no repeater of that name.
    std::vector<std::string> cells;
    const auto* list = dynamic_cast<const CRepeater*>(panel->FindElement("rpt_get_items"));
    if (list == nullptr) return cells;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        const CElement* cell = list->GetItem(i);
        if (Shown(cell, "gbox_troop")) {
            // Troop cells carry the id on the cell itself; generals and items carry it on a button
            // inside.
            cells.push_back("troop " + std::to_string(cell->GetTag()));
        } else if (Shown(cell, "gbox_general")) {
            // Fragments and generals share one box, and only the visible count box tells them
            // apart. A fragment filled with count 0 would therefore be listed as a general.
            const char* kind = Shown(cell, "gbox_fragment_info") ? "fragment " : "general ";
            cells.push_back(kind + std::to_string(cell->FindElement("btn_general_head")->GetTag()));
        } else if (Shown(cell, "gbox_item")) {
            const CElement* box = cell->FindElement("gbox_item");
            cells.push_back("item " + std::to_string(box->FindElement("btn_get_item")->GetTag()) + " x" +
                            box->FindElement("lbl_count")->GetText());
        } else {
            cells.push_back("empty");
        }
    }
    return cells;
}

// Gives null when the element is missing or is not a repeater; the tests use the result without
// checking it.
const CRepeater* List(const CElement* panel) {
    return dynamic_cast<const CRepeater*>(panel->FindElement("rpt_get_items"));
}

}  // namespace

TEST_F(BuilderTest, RewardListOrdersFragmentsGeneralsTroopCurrenciesThenItems) {
    ASSERT_NE(OpenForm("form_reward_demo"), nullptr);
    CElement* panel = harness->Find("gbox_reward_panel");
    ASSERT_NE(panel, nullptr);

    // The entries go in out of display order, so the expected list proves that the builder sorts
    // them. Types 1 and 2 come out as item ids 1001 and 1002, and types 3 and 4 take a general and
    // a troop.
    SBag bag;
    bag.AddByType(5001, 1);  // a sword
    bag.AddByType(1012, 2);  // the fragment of general 1012
    bag.AddByType(3, 12);    // general 12
    bag.AddByType(4, 3);     // troop 3
    bag.AddByType(2, 100);   // gold
    bag.AddByType(9999, 4);  // unknown: skipped
    // Six entries give five cells, because the unknown id leaves no gap or empty cell behind.
    FillRewardList(kernel, panel, &bag);
    EXPECT_EQ(Cells(panel), (std::vector<std::string>{"fragment 1012", "general 12", "troop 3",
                                                      "item 1002 x100", "item 5001 x1"}));
    // Cells say what a tap means: items and currencies their ids, troops theirs, generals 0.
    EXPECT_EQ(List(panel)->GetItem(0)->GetTag(), 1012);
    EXPECT_EQ(List(panel)->GetItem(1)->GetTag(), 0);
    EXPECT_EQ(List(panel)->GetItem(3)->GetTag(), 1002);

    SBag medals;
    medals.AddByType(1, 50);
    // The panel still holds five cells from the first bag; one cell afterwards shows that the old
    // ones were dropped.
    FillRewardList(kernel, panel, &medals);
    EXPECT_EQ(Cells(panel), (std::vector<std::string>{"item 1001 x50"}));
    EXPECT_EQ(List(panel)->GetItem(0)->GetTag(), 1001);

    // Refilled from scratch; an empty bag leaves an empty list.
    SBag empty;
    FillRewardList(kernel, panel, &empty);
    EXPECT_TRUE(Cells(panel).empty());
    // No expectation follows: a null panel only has to be survived.
    FillRewardList(kernel, nullptr, &bag);
}

// Both items have Level 2 in their data, but only the levelled one may show it; the other keeps
// the label with an empty text.
TEST_F(BuilderTest, RewardCellsShowLevelsOfLevelledItemsAndFragmentCounts) {
    ASSERT_NE(OpenForm("form_reward_demo"), nullptr);
    CElement* panel = harness->Find("gbox_reward_panel");
    ASSERT_NE(panel, nullptr);
    SBag bag;
    bag.AddByType(5101, 1);  // levelled, Level 2
    bag.AddByType(5201, 1);  // Level 2, not levelled
    FillRewardList(kernel, panel, &bag);
    const CRepeater* list = List(panel);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItem(0)->FindElement("gbox_item")->FindElement("lbl_level")->GetText(), "Lv2");
    EXPECT_EQ(list->GetItem(1)->FindElement("gbox_item")->FindElement("lbl_level")->GetText(), "");

    // A fragment of count 0 keeps its card but hides the count box.
    CElement* cell = list->GetItem(0);
    FillRewardItemCellById(kernel, cell, 1012, 0);
    EXPECT_TRUE(Shown(cell, "gbox_general"));
    EXPECT_FALSE(Shown(cell, "gbox_fragment_info"));
}

TEST_F(BuilderTest, PairListsNeedEvenCountsAndPutGeneralsLast) {
    ASSERT_NE(OpenForm("form_reward_demo"), nullptr);
    CElement* panel = harness->Find("gbox_reward_panel");
    ASSERT_NE(panel, nullptr);
    CVarSet odd;
    // Three values leave the last id without a count. The whole list is refused, not just the
    // incomplete pair, so even 5001 does not appear.
    for (int value : {5001, 1, 1002}) CVarSet::AddInt(odd, value);
    FillRewardListFromPairs(kernel, panel, &odd);
    EXPECT_TRUE(Cells(panel).empty());

    CVarSet pairs;
    // Read as pairs: 1013 with 7 means general 7, so there the second number is an id and not a
    // count. 1002 with 0 is dropped, and the fragment moves ahead of the item.
    for (int value : {1013, 7, 5001, 2, 1002, 0, 1012, 1}) CVarSet::AddInt(pairs, value);
    FillRewardListFromPairs(kernel, panel, &pairs);
    EXPECT_EQ(Cells(panel), (std::vector<std::string>{"fragment 1012", "item 5001 x2", "general 7"}));
    // Pair cells keep user value 0.
    EXPECT_EQ(List(panel)->GetItem(1)->GetTag(), 0);
}

TEST_F(BuilderTest, RewardGridPutsGoldBeforeMedals) {
    ASSERT_NE(OpenForm("form_item_grid_demo"), nullptr);
    auto* grid = dynamic_cast<CRepeater*>(harness->Find("rpt_item_grid"));
    ASSERT_NE(grid, nullptr);
    SBag bag;
    // Medals are added first, yet gold has to come out first, so the order cannot come from the
    // order of adding.
    bag.AddByType(1, 30);
    bag.AddByType(2, 5);
    FillBagRewardGrid(kernel, grid, &bag);
    ASSERT_EQ(grid->GetItemCount(), 2);
    // In this grid the item id sits on the button's tag, not on the cell's.
    EXPECT_EQ(grid->GetItem(0)->FindElement("btn_equip")->GetTag(), 1002);
    EXPECT_EQ(grid->GetItem(0)->FindElement("lbl_count")->GetText(), "5");
    EXPECT_EQ(grid->GetItem(1)->FindElement("btn_equip")->GetTag(), 1001);
    EXPECT_TRUE(Shown(grid->GetItem(1), "img_count_back"));
    EXPECT_FALSE(Shown(grid->GetItem(1), "btn_general"));
}

TEST_F(BuilderTest, GridCellsGreyEmptyStacksAndMarkNewEquipment) {
    ASSERT_NE(OpenForm("form_item_grid_demo"), nullptr);
    auto* grid = dynamic_cast<CRepeater*>(harness->Find("rpt_item_grid"));
    ASSERT_NE(grid, nullptr);
    // One cell is reused for all the cases below, so each fill also has to undo what the previous
    // one left.
    grid->SetItemCount(1, true);
    CElement* cell = grid->GetItem(0);
    // All rows use a count of 0. The icon turns grey only with greyAtZero, and the count appears
    // only with alwaysCount. The last row follows two grey ones, so it also shows that the grey is
    // taken off again.
    const struct {
        bool grey;
        bool always;
        bool iconGrey;
        bool countShown;
    } cases[] = {{true, false, true, false}, {true, true, true, true}, {false, false, false, false}};
    for (const auto& c : cases) {
        SItemGridEntry entry;
        entry.item = kernel->GetDataSystem()->GetItemSetting(5001);
        entry.count = 0;
        entry.greyAtZero = c.grey;
        entry.alwaysCount = c.always;
        FillItemGridCell(kernel, cell, entry);
        EXPECT_EQ(dynamic_cast<CImage*>(cell->FindElement("img_icon"))->IsGray(), c.iconGrey);
        EXPECT_EQ(Shown(cell, "img_count_back"), c.countShown);
    }
    // Equipment: no count, its level, and the red point of a new record.
    CItemInfo record(kernel->GetDataSystem()->GetItemSetting(5101), 1);
    record.SetNew(true);
    SItemGridEntry entry;
    entry.record = &record;
    entry.count = 1;
    // The test sets both the record's new mark and this switch before it expects the red point.
    entry.redPoint = true;
    FillItemGridCell(kernel, cell, entry);
    EXPECT_FALSE(Shown(cell, "img_count_back"));
    EXPECT_TRUE(Shown(cell, "lbl_level"));
    EXPECT_EQ(cell->FindElement("lbl_level")->GetText(), "Lv2");
    EXPECT_TRUE(Shown(cell, "img_item_red_point"));
}

TEST_F(BuilderTest, PriceTagsDiscountMedalsOnlyWhileTheActivityRuns) {
    auto* activities =
        static_cast<CFakeActivities*>(kernel->AddEntity("Activity", std::make_unique<CFakeActivities>()));
    ASSERT_NE(activities, nullptr);
    ASSERT_NE(OpenForm("form_item_grid_demo"), nullptr);
    CElement* tag = harness->Find("gbox_price_tag");
    ASSERT_NE(tag, nullptr);
    SPaySetting product;
    product.CostMedal = 100;
    product.Discount = 80;
    // The result is price times percent, 100 * 80 = 8000, and is not yet divided by 100; the tag
    // below shows 80.
    EXPECT_EQ(GetDiscountedMedalPrice(&product), 8000);

    // A multiplier of 0 leaves the single price, 100, and does not make it zero. No activity is
    // open yet, so the discount is ignored.
    FillPurchasePriceTag(kernel, &product, tag, 0);
    EXPECT_EQ(tag->FindElement("lbl_price")->GetText(), "100");
    // Opening activity 1 is the only change before the same call, so the drop from 100 to 80 comes
    // from it.
    activities->open = {1};
    FillPurchasePriceTag(kernel, &product, tag, 0);
    EXPECT_EQ(tag->FindElement("lbl_price")->GetText(), "80");
    EXPECT_TRUE(Shown(tag, "icon_medal"));
    EXPECT_TRUE(Shown(tag, "lbl_price"));
    EXPECT_FALSE(Shown(tag, "lbl_free"));
    // A multiplier counts for medal prices.
    FillPurchasePriceTag(kernel, &product, tag, 3);
    // The discount applies before the label is written: 3 * 80 = 240.
    EXPECT_EQ(tag->FindElement("lbl_price")->GetText(), "240");

    SPaySetting money;
    money.Rmb = 6.0f;
    // Index picks the text from the string table, so the label does not show the 6.0 set in Rmb,
    // and the multiplier of 3 does not change it.
    money.Index = 2;
    FillPurchasePriceTag(kernel, &money, tag, 3);
    EXPECT_TRUE(Shown(tag, "lbl_currency"));
    // The demo string table's "iap_money_2".
    EXPECT_EQ(tag->FindElement("lbl_currency")->GetText(), "$4.99");
    // The tag showed a medal price just before, so the money fill has to hide that label again.
    EXPECT_FALSE(Shown(tag, "lbl_price"));
}

TEST_F(BuilderTest, BattleRewardPopUpShowsOnlyNewGeneralsAndTroops) {
    SBag items;
    items.AddByType(2, 100);
    items.AddByType(5001, 1);
    // Gold and an item alone open nothing, so the list of shown bags stays empty.
    ShowBattleReward(kernel, items);
    EXPECT_TRUE(player->shown.empty());

    SBag won = items;
    won.AddByType(3, 12);
    won.AddByType(4, 3);
    ShowBattleReward(kernel, won);
    ASSERT_EQ(player->shown.size(), 1u);
    // The pop-up receives a reduced bag: general 12 and the troop counter of 3 remain, while the
    // gold and the sword from the same bag are left out.
    EXPECT_EQ(player->shown[0].GetIdSet(3), (std::set<int>{12}));
    EXPECT_EQ(player->shown[0].GetCounter(4), 3);
    EXPECT_EQ(player->shown[0].GetCounter(2), 0);
    EXPECT_TRUE(player->shown[0].Items.empty());

    // Without a player the call is dropped, and the count stays at the one pop-up from before.
    player->hasPlayer = false;
    ShowBattleReward(kernel, won);
    EXPECT_EQ(player->shown.size(), 1u);
}

TEST_F(BuilderTest, GeneralRewardCellsSwapTheItemPartsForTheHead) {
    ASSERT_NE(OpenForm("form_item_grid_demo"), nullptr);
    auto* grid = dynamic_cast<CRepeater*>(harness->Find("rpt_item_grid"));
    ASSERT_NE(grid, nullptr);
    CElement* cell = grid->AddItems(1);
    // The cell is filled as an item first, so the item parts are visible and the general fill has
    // something to hide.
    AddItemRewardCell(kernel, cell, 5001, 2);
    EXPECT_TRUE(Shown(cell, "img_reward_item_bg"));
    EXPECT_TRUE(Shown(cell, "btn_equip"));
    const SGeneralSetting* general = kernel->GetDataSystem()->GetGeneralTable().Map.at(12);
    AddGeneralRewardCell(cell, general);
    for (const char* hidden :
         {"img_reward_item_bg", "img_icon_back", "img_icon", "img_count_back", "btn_equip"})
        EXPECT_FALSE(Shown(cell, hidden)) << hidden;
    EXPECT_EQ(dynamic_cast<CImage*>(cell->FindElement("img_general_head_back"))->GetSourceName(),
              "ui_bg_general_head_3_s.png");
    EXPECT_EQ(dynamic_cast<CImage*>(cell->FindElement("img_general"))->GetSourceName(), "battlegen.g12.png");
    EXPECT_EQ(cell->FindElement("btn_general")->GetTag(), 12);
    // Nothing for an empty or unknown item.
    CElement* other = grid->AddItems(1);
    // A count of 0 and an unknown id both have to leave a fresh cell as it is, with its button
    // still hidden.
    AddItemRewardCell(kernel, other, 5001, 0);
    AddItemRewardCell(kernel, other, 424242, 1);
    EXPECT_FALSE(Shown(other, "btn_equip"));
}
