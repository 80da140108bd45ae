#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "data/ItemTables.h"
#include "data/RewardTables.h"
#include "data/TableLoad.h"
#include "profile/CItemBank.h"
#include "shop/CSceneTradeItemShop.h"
#include "shop/CSceneTradeItemShopCount.h"
#include "shop/ShopFixture.h"
#include "widgets/CRepeater.h"

namespace {

constexpr int64_t kDay = 86400;
// The demo rows: 1..3 of group 1 (one or two a day, 1..3 each), 4 and 5 of
// group 2 (one or two a day, 2..5 each), 6 of group 3, whose count range has
// a single value.
constexpr int kRations = 1;  // 1 x 1101 for 100 gold, tab 0
constexpr int kBanners = 2;  // 1 x 1102 for 150 gold, tab 0
constexpr int kFragments = 4;  // 1 x 2001 for 300 gold, tab 1
constexpr int kRationItem = 1101;

class TradeItemShopTest : public CShopTest {
protected:
    CItemBank& Bank() const { return Corps().GetItemBank(); }
    int64_t Now() const { return Kernel()->GetServerTime(); }
    bool Played(const std::string& sound) {
        const auto& sounds = Game()->GetSounds();
        return std::any_of(sounds.begin(), sounds.end(),
                           [&](const std::string& played) { return played.find(sound) != std::string::npos; });
    }
    CSceneTradeItemShop* Shop() {
        return dynamic_cast<CSceneTradeItemShop*>(Game()->GetManager()->FindScene(CSceneTradeItemShop::kName));
    }
    int Left(int rowId) const {
        for (const auto& [id, left] : Bank().GetEmpireTradeOffer())
            if (id == rowId) return left;
        return -1;
    }
    CSceneTradeItemShop* OpenShop() { return OpenScreen<CSceneTradeItemShop>(CSceneTradeItemShop::kName); }
    CElement* CellOf(CSceneTradeItemShop& shop, int rowId) {
        auto* grid = dynamic_cast<CRepeater*>(shop.FindElement("rpt_grids"));
        for (int i = 0; grid != nullptr && i < grid->GetItemCount(); ++i) {
            CElement* button = grid->GetItem(i)->FindElement("btn_grid");
            if (button != nullptr && button->IsVisible() && button->GetTag() == rowId) return grid->GetItem(i);
        }
        return nullptr;
    }
    // The shop opened on the row's tab, the row tapped and "Buy" tapped: the count window.
    CSceneTradeItemShopCount* OpenCount(int rowId) {
        CSceneTradeItemShop* shop = OpenShop();
        if (shop == nullptr) return nullptr;
        const STradeShopItemSetting* row = FindRow(GetDataTable<STradeShopItemTable>(Data()).Map, rowId);
        if (row == nullptr) return nullptr;
        shop->SelectTab(row->Type);
        CElement* cell = CellOf(*shop, rowId);
        if (cell == nullptr || !Tap(cell->FindElement("btn_grid")) || !Tap(Game()->Find("btn_buy"))) return nullptr;
        return dynamic_cast<CSceneTradeItemShopCount*>(Game()->Top());
    }
};

// Each UTC day draws a new stock: the groups whose count range has two
// values give that many rows, each with a limit in the group's range.
TEST_F(TradeItemShopTest, EachUtcDayDrawsRowsOnlyFromGroupsWithTwoCountValues) {
    CSceneTradeItemShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    const int64_t firstDay = Now() / kDay * kDay;
    EXPECT_EQ(Bank().GetEmpireTradeRefreshTime(), firstDay);
    for (int day = 0; day < 12; ++day) {
        SCOPED_TRACE(day);
        if (day > 0) {
            // One second before the day ends nothing changes; at its end the frame draws again.
            const auto before = Bank().GetEmpireTradeOffer();
            Kernel()->SetServerTime(firstDay + day * kDay - 1);
            Game()->Wait(0.1f);
            EXPECT_EQ(Bank().GetEmpireTradeOffer(), before);
            Game()->ClearSounds();
            Kernel()->SetServerTime(firstDay + day * kDay);
            Game()->Wait(0.1f);
            EXPECT_EQ(Bank().GetEmpireTradeRefreshTime(), firstDay + day * kDay);
            EXPECT_TRUE(Played("sfx_shop.wav"));
        }
        std::map<int, int> perGroup;
        for (const auto& [id, left] : Bank().GetEmpireTradeOffer()) {
            SCOPED_TRACE(id);
            const STradeShopItemSetting* row = FindRow(GetDataTable<STradeShopItemTable>(Data()).Map, id);
            ASSERT_NE(row, nullptr);
            ++perGroup[row->PercentId];
            if (row->PercentId == 1) {
                EXPECT_GE(left, 1);
                EXPECT_LE(left, 3);
            } else {
                EXPECT_GE(left, 2);
                EXPECT_LE(left, 5);
            }
        }
        EXPECT_EQ(perGroup.count(3), 0u) << "a single count value never shows its group";
        for (int group : {1, 2}) {
            EXPECT_GE(perGroup[group], 1);
            EXPECT_LE(perGroup[group], 2);
        }
        // The grid shows the tab's rows of the stock, nothing else.
        int onTab = 0;
        for (const auto& entry : shop->GetEntries()) onTab += entry.row->Type == shop->GetTab() ? 1 : 0;
        EXPECT_EQ(onTab, static_cast<int>(shop->GetEntries().size()));
        EXPECT_EQ(static_cast<int>(shop->GetEntries().size()), perGroup[1]);
    }
}

// Buying n through the count window pays n times the price, takes n from
// the day's stock and gives n times the goods, still there after a restart.
TEST_F(TradeItemShopTest, BuyingNPaysNTimesThePriceAndTakesNFromTheStock) {
    Bank().SetEmpireTradeOffer({{kRations, 5}, {kFragments, 2}}, Now());
    Corps().SetGold(1000);
    const int held = Corps().GetItemCount(kRationItem);
    CSceneTradeItemShopCount* count = OpenCount(kRations);
    ASSERT_NE(count, nullptr);
    ASSERT_TRUE(Tap(Game()->Find("btn_inc")));
    ASSERT_TRUE(Tap(Game()->Find("btn_inc")));
    EXPECT_EQ(count->GetCount(), 3);
    ASSERT_TRUE(Tap(Game()->Find("btn_buy")));
    EXPECT_FALSE(Game().IsOpen(CSceneTradeItemShopCount::kName));
    EXPECT_EQ(Corps().GetGold(), 700);
    EXPECT_EQ(Corps().GetItemCount(kRationItem), held + 3);
    EXPECT_EQ(Left(kRations), 2);
    // The shop shows what is left.
    CSceneTradeItemShop* shop = Shop();
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(shop->GetEntries().empty());
    EXPECT_EQ(shop->GetEntries().front().left, 2);

    m_game.reset();
    m_game = std::make_unique<CFrontHarness>();
    EXPECT_EQ(m_game->Corps()->GetGold(), 700);
    EXPECT_EQ(m_game->Corps()->GetItemCount(kRationItem), held + 3);
    Kernel()->SetServerTime(CFrontHarness::kNoon + 60);
    EXPECT_EQ(Left(kRations), 2) << "the day's stock is saved with the bag";
}

// The count stops at the stock left and where the goods would fill their stack.
TEST_F(TradeItemShopTest, TheCountStopsAtTheStockLeftAndTheStackSize) {
    const int stack = Data().GetItemSetting(kRationItem)->StackSize;
    const struct {
        int left;
        int owned;
        int most;
    } cases[] = {{2, 0, 2}, {5, stack - 3, 3}, {1, 0, 1}, {9, stack - 1, 1}};
    Corps().SetGold(100000);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "left " << c.left << ", owned " << c.owned);
        Bank().SetEmpireTradeOffer({{kRations, c.left}}, Now());
        SetItem(kRationItem, c.owned);
        CSceneTradeItemShopCount* count = OpenCount(kRations);
        ASSERT_NE(count, nullptr);
        for (int i = 0; i < 12; ++i) count->Step(1);
        EXPECT_EQ(count->GetCount(), c.most);
        EXPECT_FALSE(Game()->Find("btn_inc")->IsEnabled());
        EXPECT_TRUE(Game()->Find("btn_buy")->IsEnabled());
        Game()->GetManager()->CloseScene(CSceneTradeItemShopCount::kName);
        Game()->GetManager()->CloseScene(CSceneTradeItemShop::kName);
        Game()->Wait(0.5f);
    }
}

// Held down for a second, the plus button steps about five times after its first half second.
TEST_F(TradeItemShopTest, HoldingThePlusButtonForASecondStepsAboutFiveTimes) {
    Bank().SetEmpireTradeOffer({{kRations, 40}}, Now());
    Corps().SetGold(100000);
    CSceneTradeItemShopCount* count = OpenCount(kRations);
    ASSERT_NE(count, nullptr);
    Press(Game()->Find("btn_inc"));
    Game()->Wait(0.45f);
    EXPECT_EQ(count->GetCount(), 1) << "nothing before half a second";
    Game()->Wait(0.55f);
    Release();
    Game()->Wait(0.2f);
    EXPECT_GE(count->GetCount(), 1 + 4);
    EXPECT_LE(count->GetCount(), 1 + 6);
    // The release that ends a hold adds no step of its own.
    const int held = count->GetCount();
    Game()->Wait(0.5f);
    EXPECT_EQ(count->GetCount(), held);
}

// A row bought out goes to the end of its tab, masked; a purchase the player
// cannot pay leaves the window open and the stock as it was.
TEST_F(TradeItemShopTest, ASoldOutRowGoesLastMaskedAndAnUnpaidBuyChangesNothing) {
    Bank().SetEmpireTradeOffer({{kRations, 1}, {kBanners, 2}}, Now());
    Corps().SetGold(100);
    CSceneTradeItemShopCount* count = OpenCount(kRations);
    ASSERT_NE(count, nullptr);
    ASSERT_TRUE(Tap(Game()->Find("btn_buy")));
    EXPECT_EQ(Left(kRations), 0);
    CSceneTradeItemShop* shop = Shop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->GetEntries().size(), 2u);
    EXPECT_EQ(shop->GetEntries()[0].row->Id, kBanners);
    EXPECT_EQ(shop->GetEntries()[1].row->Id, kRations);
    CElement* sold = CellOf(*shop, kRations);
    ASSERT_NE(sold, nullptr);
    EXPECT_TRUE(sold->FindElement("img_grid_mask")->IsVisible());
    EXPECT_FALSE(CellOf(*shop, kBanners)->FindElement("img_grid_mask")->IsVisible());
    EXPECT_EQ(shop->GetSelectedRow(), kBanners) << "the first cell is selected";
    shop->SelectRow(kRations);
    EXPECT_FALSE(shop->FindElement("btn_buy")->IsEnabled()) << "nothing is left to buy";
    shop->SelectRow(kBanners);

    // Banners cost 150 and 0 gold is left. The reward pop-up goes first.
    while (Game()->Top() != nullptr && Game()->Top() != shop) {
        Game()->GetManager()->CloseScene(Game()->Top()->GetName());
        Game()->Wait(0.5f);
    }
    ASSERT_TRUE(Tap(Game()->Find("btn_buy")));
    count = dynamic_cast<CSceneTradeItemShopCount*>(Game()->Top());
    ASSERT_NE(count, nullptr);
    EXPECT_FALSE(Game()->Find("btn_buy")->IsEnabled());
    EXPECT_FALSE(count->Buy());
    EXPECT_TRUE(Game().IsOpen(CSceneTradeItemShopCount::kName));
    EXPECT_EQ(Left(kBanners), 2);
    EXPECT_EQ(Corps().GetGold(), 0);
}

// Back closes the shop at once.
TEST_F(TradeItemShopTest, BackClosesTheShopAtOnce) {
    CSceneTradeItemShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->OnBack(Kernel()));
    Game()->Wait(0.5f);
    EXPECT_FALSE(Game().IsOpen(CSceneTradeItemShop::kName));
}

}  // namespace
