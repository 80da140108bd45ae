#include <gtest/gtest.h>

#include <string>

#include "builders/CostBuilders.h"
#include "data/ItemTables.h"
#include "profile/CItemBank.h"
#include "shop/CSceneItemShop.h"
#include "shop/ShopFixture.h"
#include "widgets/CRepeater.h"

namespace {

constexpr int kTent = 1103;
constexpr int kTentPrice = 300;
constexpr int kTentBatch = 3;
constexpr int kWeeklyChest = 1502;
constexpr int64_t kWeek = 604800;

class ItemShopTest : public CShopTest {
protected:
    CItemBank& Bank() const { return Corps().GetItemBank(); }
    CSceneItemShop* OpenShop(int argument = 0) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, argument);
        return OpenScreen<CSceneItemShop>(CSceneItemShop::kName, arguments);
    }
    // The grid cell of the item on the shop's tab; -1 when none.
    static int IndexOf(const CSceneItemShop& shop, int itemId) {
        const auto& entries = shop.GetEntries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].item != nullptr && entries[i].item->Id == itemId) return static_cast<int>(i);
        return -1;
    }
    CElement* Cell(CSceneItemShop& shop, int index) {
        auto* grid = dynamic_cast<CRepeater*>(shop.FindElement("rpt_grids"));
        return grid != nullptr ? grid->GetItem(index) : nullptr;
    }
    bool TapCell(CSceneItemShop& shop, int index) {
        CElement* cell = Cell(shop, index);
        return cell != nullptr && Tap(cell->FindElement("btn_grid"));
    }
};

TEST_F(ItemShopTest, OpensOnTheTabOfItsTradeItem) {
    const std::pair<int, int> cases[] = {{0, 0}, {101, 2}, {203, 3}, {1101, 0}, {1001, 0}};
    for (const auto& [argument, tab] : cases) {
        SCOPED_TRACE(argument);
        CSceneItemShop* shop = OpenShop(argument);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->GetTab(), tab);
        EXPECT_EQ(Game().IsShown("gbox_cost_other_info"), tab >= 2);
        Game()->GetManager()->CloseScene(CSceneItemShop::kName);
        Game()->Wait(0.5f);
    }
}

// The first stock comes at once; then one free refresh each 21,600 s, and
// in between a new stock costs 50 medals.
TEST_F(ItemShopTest, TheStockIsFreeEverySixHoursAndOtherwiseCostsFiftyMedals) {
    const int64_t start = CFrontHarness::kNoon;
    CSceneItemShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    Game()->Wait(0.2f);
    EXPECT_EQ(Bank().GetLastRefreshedTime(), start);
    EXPECT_NE(IndexOf(*shop, kTent), -1);

    Kernel()->SetServerTime(start + CItemBank::kFreeRefreshSeconds - 1);
    Game()->Wait(0.2f);
    EXPECT_EQ(Bank().GetLastRefreshedTime(), start);

    const struct {
        int medals;
        bool refreshed;
    } paid[] = {{49, false}, {50, true}};
    for (const auto& c : paid) {
        SCOPED_TRACE(c.medals);
        Corps().SetMedal(c.medals);
        Kernel()->SetServerTime(Bank().GetLastRefreshedTime() + 60);
        const int64_t now = Kernel()->GetCurrentTime();
        ASSERT_TRUE(Tap(shop->FindElement("btn_refresh")));
        // Short of them, the medal prompt comes instead and leads to the store.
        ASSERT_EQ(BoxId(), c.refreshed ? CSceneItemShop::kRefreshBox : PublicMethod::kMedalMissingBox);
        ASSERT_TRUE(AnswerOk());
        EXPECT_EQ(Bank().GetLastRefreshedTime() == now, c.refreshed);
        EXPECT_EQ(Corps().GetMedal(), c.refreshed ? 0 : c.medals);
        if (!c.refreshed) {
            ASSERT_TRUE(Game()->StepUntil([this] { return TopName() == CScenePurchase::kName; }));
            Game()->GetManager()->CloseScene(CScenePurchase::kName);
            Game()->Wait(0.5f);
        }
    }
    const int64_t stamped = Bank().GetLastRefreshedTime();
    Kernel()->SetServerTime(stamped + CItemBank::kFreeRefreshSeconds);
    Game()->Wait(0.2f);
    EXPECT_EQ(Bank().GetLastRefreshedTime(), stamped + CItemBank::kFreeRefreshSeconds);
    EXPECT_EQ(Corps().GetMedal(), 0);
}

// A stock item's gold shortfall is paid in medals: one for each 200 gold
// missing, rounded up, once the player agrees to it.
TEST_F(ItemShopTest, AGoldShortfallIsPaidWithMedalsRoundedUp) {
    const int price = kTentPrice * kTentBatch;
    const struct {
        int gold;
        int medals;
    } cases[] = {{price - 400, 2}, {price - 401, 3}, {price - 1, 1}, {0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gold);
        Corps().SetGold(c.gold);
        Corps().SetMedal(100);
        Bank().RefreshItemShop(Kernel()->GetCurrentTime(), {});
        const int held = Corps().GetItemCount(kTent);
        CSceneItemShop* shop = OpenShop();
        ASSERT_NE(shop, nullptr);
        const int index = IndexOf(*shop, kTent);
        ASSERT_NE(index, -1);
        ASSERT_TRUE(TapCell(*shop, index));
        ASSERT_EQ(shop->GetSelected(), index);
        ASSERT_TRUE(Tap(shop->FindElement("btn_buy")));
        ASSERT_EQ(BoxId(), PublicMethod::kGoldMissingMedalsCoverBox);
        ASSERT_TRUE(AnswerOk());
        EXPECT_EQ(Corps().GetGold(), 0);
        EXPECT_EQ(Corps().GetMedal(), 100 - c.medals);
        EXPECT_EQ(Corps().GetItemCount(kTent), held + kTentBatch);
        // Bought, it leaves the stock.
        EXPECT_EQ(IndexOf(*shop, kTent), -1);
        Game()->GetManager()->RemoveScene("SceneTaskReward");
        Game()->GetManager()->CloseScene(CSceneItemShop::kName);
        Game()->Wait(0.5f);
    }
    EXPECT_EQ(CItemBank::kFreeRefreshSeconds, 21600);
}

TEST_F(ItemShopTest, AWeeklyItemIsMaskedWithCountZeroUntilTheNextWeek) {
    CSceneItemShop* shop = OpenShop(101);
    ASSERT_NE(shop, nullptr);
    const int index = IndexOf(*shop, kWeeklyChest);
    ASSERT_NE(index, -1);
    EXPECT_EQ(shop->GetEntries()[static_cast<std::size_t>(index)].kind, 1);
    const int tokens = Corps().GetItemCount(101);
    const int chests = Corps().GetItemCount(kWeeklyChest);
    ASSERT_TRUE(TapCell(*shop, index));
    EXPECT_TRUE(Game().IsShown("lbl_week_item_desc"));
    ASSERT_TRUE(Tap(shop->FindElement("btn_buy")));
    ASSERT_EQ(BoxId(), CSceneItemShop::kConfirmBox);
    ASSERT_TRUE(AnswerOk());
    EXPECT_EQ(Corps().GetItemCount(101), tokens - 20);
    EXPECT_EQ(Corps().GetItemCount(kWeeklyChest), chests + 1);
    Game()->GetManager()->RemoveScene("SceneTaskReward");
    Game()->Wait(0.3f);
    CElement* cell = Cell(*shop, IndexOf(*shop, kWeeklyChest));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->FindElement("img_grid_mask")->IsVisible());
    EXPECT_EQ(cell->FindElement("lbl_count")->GetText(), "0");
    ASSERT_TRUE(TapCell(*shop, IndexOf(*shop, kWeeklyChest)));
    EXPECT_FALSE(shop->FindElement("btn_buy")->IsEnabled());
    // Still this week a day later; the next week's index opens it again.
    Kernel()->SetServerTime(CFrontHarness::kNoon + 86400);
    Game()->Wait(0.2f);
    EXPECT_TRUE(Cell(*shop, IndexOf(*shop, kWeeklyChest))->FindElement("img_grid_mask")->IsVisible());
    Kernel()->SetServerTime(CFrontHarness::kNoon + kWeek);
    Game()->Wait(0.2f);
    cell = Cell(*shop, IndexOf(*shop, kWeeklyChest));
    EXPECT_FALSE(cell->FindElement("img_grid_mask")->IsVisible());
    EXPECT_EQ(cell->FindElement("lbl_count")->GetText(), "1");
}

TEST_F(ItemShopTest, FillerCellsCompleteTheRowsOfFour) {
    const struct {
        int entries;
        int rows;
        int cells;
    } cases[] = {{0, 4, 16}, {3, 4, 16}, {16, 4, 16}, {17, 4, 20}, {21, 2, 24}, {5, 0, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        EXPECT_EQ(CSceneItemShop::CellCount(c.entries, c.rows), c.cells);
    }
    // On the screen: the honour tab's two entries and fillers without buttons.
    CSceneItemShop* shop = OpenShop(203);
    ASSERT_NE(shop, nullptr);
    const int entries = static_cast<int>(shop->GetEntries().size());
    ASSERT_EQ(entries, 2);
    auto* grid = dynamic_cast<CRepeater*>(shop->FindElement("rpt_grids"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetItemCount() % CSceneItemShop::kCellsPerRow, 0);
    EXPECT_GT(grid->GetItemCount(), entries);
    for (int i = 0; i < grid->GetItemCount(); ++i)
        EXPECT_EQ(grid->GetItem(i)->FindElement("btn_grid")->IsVisible(), i < entries) << i;
}

}  // namespace
