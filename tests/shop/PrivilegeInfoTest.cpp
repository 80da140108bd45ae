/*
 * Checks the privilege screen's one button in its roles: the way to the store, the collecting of
 * the daily rewards, and a countdown until the next server day. The daily test gives the corps its
 * privilege before the screen opens, then moves the server's clock under the open screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "shop/CScenePrivilegeInfo.h"
#include "shop/ShopFixture.h"
#include "widgets/CRepeater.h"

namespace {

constexpr int kDailyPrivilege = 1;
constexpr int64_t kDay = 86400;

using PrivilegeInfoTest = CShopTest;

TEST_F(PrivilegeInfoTest, WithoutAPrivilegeTheButtonLeadsToTheStore) {
    auto* screen = OpenScreen<CScenePrivilegeInfo>(CScenePrivilegeInfo::kName);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Game().TextOf("lbl_get"), Game().Local("privilege_goto_purchase"));
    EXPECT_TRUE(Game().IsShown("lbl_none"));
    ASSERT_TRUE(Game().Press("btn_get"));
    EXPECT_TRUE(Game().IsOpen(CScenePurchase::kName));
}

// Owned, a daily privilege's rewards are collected once a server day: the
// cards are marked, the button counts down and a tap tells the time left.
TEST_F(PrivilegeInfoTest, TheDailyRewardsAreCollectedOnceADay) {
    Corps().AddPrivilege(kDailyPrivilege);
    const int gold = Corps().GetGold();
    const int medals = Corps().GetMedal();
    auto* screen = OpenScreen<CScenePrivilegeInfo>(CScenePrivilegeInfo::kName);
    ASSERT_NE(screen, nullptr);
    auto* cards = dynamic_cast<CRepeater*>(screen->FindElement("rpt_items"));
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->GetItemCount(), 2);
    EXPECT_FALSE(cards->GetItem(0)->FindElement("img_ok")->IsVisible());
    EXPECT_EQ(Game().TextOf("lbl_get"), Game().Local("privilege_get_all"));

    ASSERT_TRUE(Game().Press("btn_get"));
    // The reward pop-up is removed here, so the button's text and the next press are checked on
    // the bare privilege screen.
    Game()->GetManager()->RemoveScene("SceneTaskReward");
    Game()->Wait(0.3f);
    EXPECT_EQ(Corps().GetGold(), gold + 500);
    EXPECT_EQ(Corps().GetMedal(), medals + 10);
    for (int i = 0; i < cards->GetItemCount(); ++i)
        EXPECT_TRUE(cards->GetItem(i)->FindElement("img_ok")->IsVisible());
    // Noon: twelve hours to the next day.
    EXPECT_EQ(Game().TextOf("lbl_get"), "12:00:00");
    ASSERT_TRUE(Game().Press("btn_get"));
    EXPECT_EQ(TopName(), "SceneTip");
    EXPECT_EQ(Corps().GetGold(), gold + 500);
    Game()->GetManager()->RemoveScene("SceneTip");

    // Noon plus 86400 seconds is noon of the next day. The screen stays open, so it has to notice
    // the change by itself within the wait.
    Kernel()->SetServerTime(CFrontHarness::kNoon + kDay);
    Game()->Wait(0.2f);
    EXPECT_EQ(Game().TextOf("lbl_get"), Game().Local("privilege_get_all"));
    ASSERT_TRUE(Game().Press("btn_get"));
    // Two collections of 500 each; the tap during the countdown paid nothing.
    EXPECT_EQ(Corps().GetGold(), gold + 1000);
}

}  // namespace
