#include <gtest/gtest.h>

#include <string>

#include "builders/LocalText.h"
#include "shop/ShopFixture.h"
#include "widgets/CLabel.h"

namespace {

constexpr int kExpItemPack = 16;

class BuyManyTest : public CShopTest {
protected:
    CScenePurchaseBuyMany* OpenFor(const SPaySetting* row) {
        OpenStore(0);
        CVarSet arguments;
        CVarSet::AddPointer(arguments, const_cast<SPaySetting*>(row));
        return OpenScreen<CScenePurchaseBuyMany>(CScenePurchaseBuyMany::kName, arguments);
    }
    CElement* Button(const char* name) { return Game()->Find(name); }
};

TEST_F(BuyManyTest, ClicksKeepTheCountWithinOneToAHundred) {
    Corps().SetMedal(100000);
    CScenePurchaseBuyMany* window = OpenFor(Row(kExpItemPack));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetMaxCount(), 100);
    EXPECT_FALSE(Button("btn_dec")->IsEnabled());
    ASSERT_TRUE(Tap(Button("btn_dec")));
    EXPECT_EQ(window->GetCount(), 1);
    for (int i = 0; i < 105; ++i) window->Step(1);
    EXPECT_EQ(window->GetCount(), 100);
    EXPECT_FALSE(Button("btn_inc")->IsEnabled());
    ASSERT_TRUE(Tap(Button("btn_inc")));
    EXPECT_EQ(window->GetCount(), 100);
    EXPECT_EQ(Game().TextOf("lbl_amount"), "100");
    // The price follows the count.
    EXPECT_EQ(Button("btn_buy")->FindElement("lbl_price")->GetText(), "2000");
    for (int i = 0; i < 105; ++i) window->Step(-1);
    EXPECT_EQ(window->GetCount(), 1);
}

// Held down, the count stays for half a second, then steps every tenth; the
// release that ends a long hold adds no step of its own.
TEST_F(BuyManyTest, HoldingAButtonRepeatsAfterHalfASecond) {
    Corps().SetMedal(100000);
    CScenePurchaseBuyMany* window = OpenFor(Row(kExpItemPack));
    ASSERT_NE(window, nullptr);
    CElement* inc = Button("btn_inc");
    Press(inc);
    Game()->Wait(0.45f);
    EXPECT_EQ(window->GetCount(), 1);
    Game()->Wait(0.5f);
    const int held = window->GetCount();
    EXPECT_GE(held, 5);
    EXPECT_LE(held, 7);
    Release();
    Game()->Wait(0.3f);
    EXPECT_EQ(window->GetCount(), held);
    // Held to the top, it stops at 100.
    Press(inc);
    Game()->Wait(11.0f);
    Release();
    Game()->Wait(0.3f);
    EXPECT_EQ(window->GetCount(), 100);
    // A short press is a click: one step down.
    ASSERT_TRUE(Tap(Button("btn_dec")));
    EXPECT_EQ(window->GetCount(), 99);
}

TEST_F(BuyManyTest, MedalsNearTheCapLeaveNothingToBuy) {
    // A medal pack for medals: 100 a purchase.
    SPaySetting pack;
    pack.Id = 901;
    pack.Type = 5;
    pack.CostMedal = 1;
    pack.RewardMedal = 100;
    Corps().SetMedal(9999990);
    CScenePurchaseBuyMany* window = OpenFor(&pack);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetMaxCount(), 0);
    EXPECT_FALSE(Button("btn_buy")->IsEnabled());
    EXPECT_FALSE(Button("btn_inc")->IsEnabled());
    EXPECT_EQ(Game().TextOf("lbl_own_amount"), PublicMethod::FormatLocal(Kernel(), "item_has", {9999990}));
}

TEST_F(BuyManyTest, APriceAboveTheMedalsTurnsRedAndBuysNothing) {
    Corps().SetMedal(30);
    CScenePurchaseBuyMany* window = OpenFor(Row(kExpItemPack));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Button("btn_buy")->IsEnabled());
    window->Step(1);
    EXPECT_FALSE(Button("btn_buy")->IsEnabled());
    EXPECT_EQ(Button("btn_buy")->FindElement("lbl_price")->GetColor(), 0xff0000ffu);
    ASSERT_TRUE(Tap(Button("btn_buy")));
    EXPECT_EQ(Corps().GetMedal(), 30);
    EXPECT_NE(TopName(), "SceneMessageBox");
}

}  // namespace
