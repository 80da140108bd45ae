/*
 * Plays a three-gift activity in its fixed order and reads each gift both as a state from the
 * screen and as a caption from its list. The tests write to the profile's entities, and the gift
 * screen shows what they hold. Rewards are checked on the corps, purchase requests on the
 * harness's count of sent commands. One test rebuilds the harness to show that taken gifts outlive
 * a run.
 */
#include <gtest/gtest.h>

#include <string>

#include "daily/CEntityActivity.h"
#include "profile/CEntityStage.h"
#include "shop/CSceneLimitTimeGift.h"
#include "shop/ShopFixture.h"
#include "widgets/CRepeater.h"

namespace {

constexpr int kGiftActivity = 901;
constexpr int kPaidProduct = 18;
constexpr int kCommandBeginRecharge = 4;
using EState = CSceneLimitTimeGift::EState;

class LimitTimeGiftTest : public CShopTest {
protected:
    // Looked up through m_game at each call, so it still works after a test has replaced the
    // harness.
    CEntityActivity& Activity() const { return *m_game->Entity<CEntityActivity>("Activity"); }
    CSceneLimitTimeGift* OpenGifts() {
        // The window runs from an hour before the harness's noon to a day after it, so the time
        // set in SetUp falls inside.
        Activity().SetServerActivity(kGiftActivity, CFrontHarness::kNoon - 3600, CFrontHarness::kNoon + 86400,
                                     "");
        return OpenScreen<CSceneLimitTimeGift>(CSceneLimitTimeGift::kName);
    }
    std::string Caption(CSceneLimitTimeGift& screen, int index) {
        auto* list = dynamic_cast<CRepeater*>(screen.FindElement("rpt_items"));
        return list->GetItem(index)->FindElement("lbl_get")->GetText();
    }
    EState State(CSceneLimitTimeGift& screen, int index) {
        // The index counts from 0, while the activity's rows count from 1: gift 0 here is row 1 in
        // IsGiftTaken.
        return screen.GetState(screen.GetGifts()[static_cast<std::size_t>(index)]);
    }
};

// The gifts open one after another: the next once the one before is taken,
// a stage gift once its stage is cleared.
TEST_F(LimitTimeGiftTest, TheGiftsOpenOneAfterAnother) {
    CSceneLimitTimeGift* screen = OpenGifts();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetActivityCode(), kGiftActivity);
    ASSERT_EQ(screen->GetGifts().size(), 3u);
    EXPECT_EQ(Game().TextOf("lbl_activity_info").find("{"), std::string::npos);
    EXPECT_EQ(State(*screen, 0), EState::kStateCanTake);
    EXPECT_EQ(Caption(*screen, 0), Game().Local("free"));
    EXPECT_EQ(State(*screen, 1), EState::kStateLocked);
    EXPECT_EQ(State(*screen, 2), EState::kStateLocked);

    const int gold = Corps().GetGold();
    ASSERT_TRUE(screen->Take(0));
    EXPECT_EQ(Corps().GetGold(), gold + 2000);
    EXPECT_EQ(Caption(*screen, 0), Game().Local("dailygift_getted"));
    EXPECT_FALSE(screen->Take(0));
    EXPECT_EQ(Corps().GetGold(), gold + 2000);
    // Its stage is not cleared yet.
    EXPECT_EQ(State(*screen, 1), EState::kStateOpen);
    EXPECT_EQ(Caption(*screen, 1), Game().Local("city_task_confirm"));
    EXPECT_FALSE(screen->Take(1));
    // The stage is recorded past the screen, so FillGifts runs before the next take.
    m_game->Entity<CEntityStage>("Stage")->RecordStage(3, 0, 1);
    screen->FillGifts();
    ASSERT_TRUE(screen->Take(1));
    EXPECT_EQ(State(*screen, 2), EState::kStateCanTake);
    EXPECT_EQ(Caption(*screen, 2), Game().Local("iap_money_14"));

    // Taken gifts are kept by the profile.
    m_game.reset();
    // The old harness is gone before the new one is built. Assigning alone would build the second
    // while the first still lives.
    m_game = std::make_unique<CFrontHarness>();
    EXPECT_TRUE(Activity().IsGiftTaken(kGiftActivity, 1));
    EXPECT_TRUE(Activity().IsGiftTaken(kGiftActivity, 2));
}

// A paid gift can be bought while it can be taken; once sold out (state 2)
// a tap starts no purchase.
TEST_F(LimitTimeGiftTest, ASoldOutPaidGiftBuysNothing) {
    Activity().SetServerActivity(kGiftActivity, CFrontHarness::kNoon - 3600, CFrontHarness::kNoon + 86400,
                                 "");
    for (int row : {1, 2}) ASSERT_TRUE(Activity().TakeGift(kGiftActivity, row, {}));
    Purchase().RecordPurchase(kPaidProduct);
    CSceneLimitTimeGift* screen = OpenGifts();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(State(*screen, 2), EState::kStateTaken);
    EXPECT_EQ(Caption(*screen, 2), Game().Local("sell_out"));
    // Counted after the screen has opened, so only what the tap sends can change it.
    const int sent = Game().CountSent(kCommandBeginRecharge);
    auto* list = dynamic_cast<CRepeater*>(screen->FindElement("rpt_items"));
    CElement* button = list->GetItem(2)->FindElement("btn_get");
    EXPECT_FALSE(button->IsEnabled());
    // The click goes straight to the screen, past the touch path, so the screen itself must refuse
    // it and not just the disabled button.
    screen->DispatchGuiEvent(SGuiEventRecord::kEventClick, button, 0);
    EXPECT_FALSE(screen->Take(2));
    Game()->Wait(0.3f);
    EXPECT_EQ(Game().CountSent(kCommandBeginRecharge), sent);
    EXPECT_EQ(Purchase().GetBuyingProduct(), -1);
}

}  // namespace
