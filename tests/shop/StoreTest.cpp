#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "builders/LocalText.h"
#include "shop/ShopFixture.h"
#include "widgets/CButton.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

namespace {

constexpr int kUnownedGeneral = 1004;
constexpr int kGeneralPack = 11;
constexpr int kMoneyBag = 12;
constexpr int kMedalBag = 13;
constexpr int kTroopProduct = 14;
constexpr int kTroop = 11401;
constexpr int kRations = 15;
constexpr int kRationItem = 1101;

using StoreTest = CShopTest;

TEST_F(StoreTest, OpensOnTheTabOfItsArgument) {
    struct SCase {
        int argument;
        int typeTab;
        int topTab;
        int type;
        int shownProduct;
    };
    const SCase cases[] = {
        {0, 0, 0, 1, 1},
        {1001, 0, 0, 1, 1},
        // A general the player lacks: the tab that sells it.
        {kUnownedGeneral, 1, 0, 2, kGeneralPack},
        // An owned general is no reason for the general tab.
        {1001, 0, 0, 1, 2},
        {kRationItem, 3, 0, 5, kRations},
        {1501, 3, 1, 6, 17},
        // An item only a gift bag holds.
        {1102, 2, 0, 3, kMedalBag},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.argument);
        CScenePurchase* store = OpenStore(c.argument);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetTypeTab(), c.typeTab);
        EXPECT_EQ(store->GetTopTab(), c.topTab);
        EXPECT_EQ(store->GetCurrentType(), c.type);
        EXPECT_NE(store->FindProductElement(c.shownProduct), nullptr);
        Game()->GetManager()->CloseScene(CScenePurchase::kName);
        Game()->Wait(0.5f);
    }
}

TEST_F(StoreTest, TheItemTypesShowThreeTopTabsWithoutASkinRowToday) {
    CScenePurchase* store = OpenStore(kRationItem);
    ASSERT_NE(store, nullptr);
    ASSERT_FALSE(store->HasSkinTab());
    auto* tabs = dynamic_cast<CRepeater*>(store->FindElement("rpt_top_tab"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->IsVisible());
    EXPECT_EQ(tabs->GetItemCount(), 3);
    // The medal tab has no top tabs.
    auto* types = dynamic_cast<CRepeater*>(store->FindElement("rpt_type_tab"));
    ASSERT_TRUE(Tap(types->GetItem(0)->FindElement("btn_type_tab")));
    EXPECT_EQ(store->GetTypeTab(), 0);
    EXPECT_FALSE(tabs->IsVisible());
    // Each top tab selects its Type; the chosen one cannot be tapped again.
    ASSERT_TRUE(Tap(types->GetItem(3)->FindElement("btn_type_tab")));
    ASSERT_TRUE(Tap(tabs->GetItem(2)->FindElement("btn_top_tab")));
    EXPECT_EQ(store->GetCurrentType(), 4);
    EXPECT_FALSE(tabs->GetItem(2)->FindElement("btn_top_tab")->IsVisible());
}

TEST_F(StoreTest, AGiftBagShowsWhatIsLeftOfItsDailyLimit) {
    Corps().SetMedal(1000);
    const struct {
        int bought;
        const char* left;
        bool soldOut;
    } cases[] = {{0, "3/3", false}, {2, "1/3", false}, {3, "0/3", true}};
    int done = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bought);
        for (; done < c.bought; ++done) ASSERT_TRUE(Purchase().BuyWithMedals(kMedalBag, 1));
        Game()->GetManager()->RemoveScene("SceneTaskReward");
        CScenePurchase* store = OpenStore(1102);
        ASSERT_NE(store, nullptr);
        CElement* product = store->FindProductElement(kMedalBag);
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(product->FindElement("lbl_buy_limit_count")->GetText(), c.left);
        EXPECT_EQ(product->FindElement("lbl_purchased")->IsVisible(), c.soldOut);
        EXPECT_EQ(product->FindElement("img_purchased_giftbag")->IsVisible(), c.soldOut);
        // Sold out with a daily refresh: the time to the next day instead of the price.
        EXPECT_EQ(product->FindElement("lbl_timer")->IsVisible(), c.soldOut);
        // A sold-out bag's button is greyed, not green.
        auto* button = dynamic_cast<GUI::CButton*>(product->FindElement("btn_buy_item"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetGrayFlag(), c.soldOut);
        Game()->GetManager()->CloseScene(CScenePurchase::kName);
        Game()->Wait(0.5f);
    }
    // Bought out, the window opens with its buy button off.
    CScenePurchase* store = OpenStore(1102);
    ASSERT_TRUE(TapBuy(store, kMedalBag));
    ASSERT_TRUE(Game().IsOpen(CScenePurchaseBuyMany::kName));
    CElement* buy = Game()->Find("btn_buy");
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(buy->IsEnabled());
}

TEST_F(StoreTest, AnOwnedTroopIgnoresTapsAndAnUnownedOneIsConfirmedFirst) {
    Corps().SetMedal(500);
    CScenePurchase* store = OpenStore(kRationItem);
    ASSERT_NE(store, nullptr);
    store->SelectTopTab(2);
    Game()->Wait(0.3f);
    ASSERT_TRUE(TapBuy(store, kTroopProduct));
    EXPECT_EQ(TopName(), "SceneMessageBox");
    EXPECT_EQ(BoxId(), CScenePurchase::kConfirmBox);
    ASSERT_TRUE(AnswerOk());
    EXPECT_TRUE(Corps().GetBanks().GetTroopBank().IsUnlocked(kTroop));
    EXPECT_EQ(Corps().GetMedal(), 300);
    Game()->GetManager()->RemoveScene("SceneTaskReward");
    Game()->Wait(0.3f);
    // Owned now: bought out, and a tap asks nothing.
    const size_t boxes = Game()->GetBoxes().size();
    ASSERT_TRUE(TapBuy(store, kTroopProduct));
    EXPECT_EQ(Game()->GetBoxes().size(), boxes);
    EXPECT_EQ(Corps().GetMedal(), 300);
    EXPECT_TRUE(store->FindProductElement(kTroopProduct)->FindElement("lbl_purchased")->IsVisible());
}

TEST_F(StoreTest, TooFewMedalsLeadToTheMedalTab) {
    Corps().SetMedal(10);
    CScenePurchase* store = OpenStore(kRationItem);
    store->SelectTopTab(2);
    Game()->Wait(0.3f);
    ASSERT_TRUE(TapBuy(store, kTroopProduct));
    ASSERT_EQ(BoxId(), CScenePurchase::kNoMedalBox);
    ASSERT_TRUE(AnswerOk());
    EXPECT_EQ(store->GetTypeTab(), 0);
    EXPECT_EQ(store->GetCurrentType(), 1);
    EXPECT_FALSE(Corps().GetBanks().GetTroopBank().IsUnlocked(kTroop));
}

// Items bought for medals through the buy-many window are in the bag, and
// still there when the game starts again on the same folder.
TEST_F(StoreTest, ItemsBoughtForMedalsStayInTheBagAfterARestart) {
    Corps().SetMedal(1000);
    const int held = Corps().GetItemCount(kRationItem);
    CScenePurchase* store = OpenStore(kRationItem);
    ASSERT_TRUE(TapBuy(store, kRations));
    ASSERT_EQ(TopName(), CScenePurchaseBuyMany::kName);
    ASSERT_TRUE(Tap(Game()->Find("btn_inc")));
    ASSERT_TRUE(Tap(Game()->Find("btn_inc")));
    ASSERT_TRUE(Tap(Game()->Find("btn_buy")));
    ASSERT_EQ(BoxId(), CScenePurchaseBuyMany::kConfirmBox);
    // The box names the whole price.
    EXPECT_NE(Game()->GetBoxes().back().text.find("150"), std::string::npos)
        << Game()->GetBoxes().back().text;
    ASSERT_TRUE(AnswerOk());
    EXPECT_FALSE(Game().IsOpen(CScenePurchaseBuyMany::kName));
    EXPECT_EQ(Corps().GetItemCount(kRationItem), held + 30);
    EXPECT_EQ(Corps().GetMedal(), 850);
    EXPECT_EQ(Purchase().GetBoughtCount(kRations), 3);

    m_game.reset();
    m_game = std::make_unique<CFrontHarness>();
    EXPECT_EQ(m_game->Corps()->GetItemCount(kRationItem), held + 30);
    EXPECT_EQ(m_game->Corps()->GetMedal(), 850);
    EXPECT_EQ(m_game->Entity<CEntityPurchase>("Purchase")->GetBoughtCount(kRations), 3);
}

TEST_F(StoreTest, RestoreQueuesTheListedOrders) {
    CScenePurchase* store = OpenStore(0);
    ASSERT_NE(store, nullptr);
    const int before = Game().CountSent(CScenePurchase::kCommandIncompleteOrders);
    ASSERT_TRUE(Tap(store->FindElement("btn_restore")));
    EXPECT_EQ(Game().CountSent(CScenePurchase::kCommandIncompleteOrders), before + 1);
}

TEST_F(StoreTest, MedalPacksShowTheirMedalsAndTheFirstPurchaseNote) {
    CScenePurchase* store = OpenStore(0);
    ASSERT_NE(store, nullptr);
    CElement* first = store->FindProductElement(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FindElement("lbl_medal_1")->GetText(),
              PublicMethod::FormatLocal(Kernel(), "payid_1", {Row(1)->RewardMedal}));
    EXPECT_TRUE(first->FindElement("img_double")->IsVisible());
    EXPECT_TRUE(Game().IsShown("2x_remind"));
    // A money product shows its store price.
    EXPECT_TRUE(first->FindElement("lbl_currency")->IsVisible());
    EXPECT_EQ(first->FindElement("lbl_currency")->GetText(), Game().Local("iap_money_1"));
    (void)kMoneyBag;
}

// The medal packs have their heading where the item types have top tabs; it
// goes with the other Types.
TEST_F(StoreTest, OnlyTheMedalPacksHaveTheMedalHeading) {
    CScenePurchase* store = OpenStore(0);
    ASSERT_NE(store, nullptr);
    auto* heading = dynamic_cast<CRepeater*>(store->FindElement("rpt_medal_tab"));
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->IsVisible() && heading->IsParentVisible());
    ASSERT_EQ(heading->GetItemCount(), 1);
    EXPECT_EQ(heading->GetItem(0)->FindElement("lbl_tab")->GetText(), Game().Local("pay_medal_tab"));
    auto* types = dynamic_cast<CRepeater*>(store->FindElement("rpt_type_tab"));
    ASSERT_NE(types, nullptr);
    ASSERT_TRUE(Tap(types->GetItem(3)->FindElement("btn_type_tab")));
    auto* tops = dynamic_cast<CRepeater*>(store->FindElement("rpt_top_tab"));
    ASSERT_TRUE(Tap(tops->GetItem(2)->FindElement("btn_top_tab")));
    // The troops share the medal packs' body, not their heading.
    ASSERT_EQ(store->GetCurrentType(), 4);
    EXPECT_TRUE(store->FindElement("group_body2")->IsVisible());
    EXPECT_FALSE(heading->IsVisible());
}

// A body's arrow shows while rows lie below its view, and its lit state
// keeps fading out and in, half a second each way.
TEST_F(StoreTest, TheArrowPulsesWhileMoreRowsLieBelow) {
    CScenePurchase* store = OpenStore(kRationItem);
    ASSERT_NE(store, nullptr);
    CElement* body = store->FindElement("group_body3");
    ASSERT_NE(body, nullptr);
    CElement* arrow = body->FindElement("group_arrow");
    CElement* lit = body->FindElement("img_arrow_lit");
    auto* scroll = dynamic_cast<CScrollViewer*>(body->FindElement("sclv_item"));
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(lit, nullptr);
    ASSERT_NE(scroll, nullptr);
    // Two rows fit the view.
    EXPECT_FALSE(arrow->IsVisible());
    // A shorter view leaves the second row below it.
    scroll->SetHeight(300.0f);
    store->GetForm()->DoLayout();
    Game()->Step();
    EXPECT_TRUE(arrow->IsVisible());
    // Over many rounds the lit state sweeps from clear to full and back.
    float lowest = 1.0f;
    float highest = 0.0f;
    float previous = lit->GetAlpha();
    int turns = 0;
    bool falling = true;
    for (int frame = 0; frame < 240; ++frame) {
        Game()->Step(1.0f / 60.0f);
        const float alpha = lit->GetAlpha();
        lowest = std::min(lowest, alpha);
        highest = std::max(highest, alpha);
        if (frame > 0 && (alpha < previous) != falling && alpha != previous) {
            falling = alpha < previous;
            ++turns;
        }
        previous = alpha;
    }
    EXPECT_LT(lowest, 0.05f);
    EXPECT_GT(highest, 0.95f);
    // Four seconds: about eight half-second sweeps.
    EXPECT_GE(turns, 6);
    EXPECT_LE(turns, 9);
    // At the end of the rows it goes.
    scroll->ScrollToEnd(1, true);
    Game()->Step();
    EXPECT_FALSE(arrow->IsVisible());
}

}  // namespace
