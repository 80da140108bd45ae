/*
 * Tests the daily gift: one table row paid per server day, in row order, through a screen that can
 * also open by itself over the menu. The server time set on the kernel decides which day it is,
 * and the daily reward entity counts the rows already received. Cases move that clock, claim
 * through the screen's button and compare the count, the cards and the menu's gift group. The
 * helpers open the screen anew after the clock moves, so that it is built for the new day.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "builders/LocalText.h"
#include "builders/RewardBuilders.h"
#include "daily/CEntityDailyReward.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"
#include "scenes/FrontFixture.h"
#include "widgets/CScrollViewer.h"

namespace {

constexpr int64_t kDay = 86400;

class DailyGiftTest : public CFrontTest {
protected:
    CEntityDailyReward& Gifts() const {
        return *m_game->Entity<CEntityDailyReward>(CEntityDailyReward::kName);
    }
    int Rows() const {
        return static_cast<int>(Kernel()->GetDataSystem()->GetDailyRewardTable().List.size());
    }

    // An open screen is removed first and given half a second to go, so the caller gets a newly
    // built one. Null comes back when the opened scene is not a CSceneDailyGift.
    CSceneDailyGift* OpenGift() {
        if (Game().IsOpen(CSceneDailyGift::kName)) {
            Game()->GetManager()->RemoveScene(CSceneDailyGift::kName);
            Game()->Wait(0.5f);
        }
        auto* screen = dynamic_cast<CSceneDailyGift*>(Game()->Open(CSceneDailyGift::kName));
        Game()->Wait(0.5f);
        return screen;
    }
    // Today's gift through the screen's button; the reward box it shows is closed.
    void ClaimOn(int64_t time) {
        // The clock is set before opening, so the screen is built for the day to claim. The
        // results of opening and pressing are not checked, which lets a case call this on a day
        // with nothing left. The gift screen itself stays open afterwards.
        Kernel()->SetServerTime(time);
        OpenGift();
        Game().Press("btn_synthesis");
        Game()->GetManager()->RemoveScene("SceneTaskReward");
        Game()->Step();
    }
};

// The count is of gifts received, not of days passed. 43201 seconds before the next noon is
// 23:59:59 of the first day, so the count stays 1; at the next noon it becomes 2. The last claim
// comes three days after that one and still adds only one, giving 3.
TEST_F(DailyGiftTest, OneGiftAServerDayAndMissedDaysAreNotMadeUp) {
    struct SClaim {
        int64_t time;
        int days;
    };
    const SClaim claims[] = {
        {CFrontHarness::kNoon, 1},
        {CFrontHarness::kNoon + 3600, 1},          // the same day again
        {CFrontHarness::kNoon + kDay - 43201, 1},  // still the same day
        {CFrontHarness::kNoon + kDay, 2},
        {CFrontHarness::kNoon + 4 * kDay, 3},  // two days missed: the next row, not three
    };
    for (const SClaim& c : claims) {
        SCOPED_TRACE(c.time);
        ClaimOn(c.time);
        EXPECT_EQ(Gifts().GetReceivedNumDays(), c.days);
        EXPECT_EQ(Game().IsShown("btn_synthesis"), true);
        EXPECT_FALSE(Game()->Find("btn_synthesis")->IsEnabled()) << "nothing more today";
        EXPECT_EQ(Game().TextOf("lbl_synthesis"), Game().Local("dailygift_synthesis_next"));
    }
}

TEST_F(DailyGiftTest, TheFirstGiftPaysItsRowToTheCorps) {
    // Read before the claim, since the table row fixes only the difference and not the total.
    const int gold = Game().Corps()->GetGold();
    ClaimOn(CFrontHarness::kNoon);
    const SDailyRewardSetting* first = Kernel()->GetDataSystem()->GetDailyRewardTable().List[0];
    EXPECT_EQ(Game().Corps()->GetGold(), gold + first->RewardNums.GetCounter(2));
}

TEST_F(DailyGiftTest, NothingCanBeClaimedBeforeTheServerTimeIsKnown) {
    // Checks the starting condition that the rest of the case depends on: no server time has been
    // set yet.
    ASSERT_FALSE(Kernel()->IsSynchronised());
    CSceneDailyGift* screen = OpenGift();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetTodayRow(), nullptr);
    EXPECT_FALSE(Game()->Find("btn_synthesis")->IsEnabled());
    Game()->Raise(SGuiEventRecord::kEventClick, "btn_synthesis");
    EXPECT_EQ(Gifts().GetReceivedNumDays(), 0);
    EXPECT_FALSE(CSceneDailyGift::RefreshDailyGiftButton(Kernel(), screen));
}

TEST_F(DailyGiftTest, TodaysCardIsMarkedAndTheOthersSayTheirState) {
    ClaimOn(CFrontHarness::kNoon);
    // A day later the first card is received, the second can be claimed and the third has to wait,
    // so the three states fall on rows 0, 1 and 2. Today's row has tag 1 because tags count from
    // 0, while the day labels count from 1.
    Kernel()->SetServerTime(CFrontHarness::kNoon + kDay);
    CSceneDailyGift* screen = OpenGift();
    ASSERT_NE(screen->GetTodayRow(), nullptr);
    EXPECT_EQ(screen->GetTodayRow()->GetTag(), 1);
    auto* days = dynamic_cast<CRepeater*>(Game()->Find("rpt_days"));
    ASSERT_NE(days, nullptr);
    ASSERT_EQ(days->GetItemCount(), Rows());
    const char* states[] = {"dailygift_getted", "dailygift_can_get", "dailygift_cannt_get"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CElement* row = days->GetItem(i);
        EXPECT_EQ(row->FindElement("lbl_state")->GetText(), Game().Local(states[i]));
        EXPECT_EQ(row->FindElement("btn_day")->IsVisible(), i == 1);
        EXPECT_EQ(row->FindElement("img_ok")->IsVisible(), i == 0);
        EXPECT_EQ(row->FindElement("lbl_day")->GetText(),
                  PublicMethod::FormatLocal(Kernel(), "days", {i + 1}));
    }
    // The third day pays gold and an item: the gold in the first box, the item in the second.
    CElement* third = days->GetItem(2);
    EXPECT_EQ(
        third->FindElement("gbox_item1")->FindElement("gbox_item")->FindElement("btn_get_item")->GetTag(),
        PublicMethod::kGoldItemId);
    EXPECT_EQ(
        third->FindElement("gbox_item2")->FindElement("gbox_item")->FindElement("btn_get_item")->GetTag(),
        1201);
    EXPECT_FALSE(days->GetItem(1)->FindElement("gbox_item2")->IsVisible()) << "one reward, one box";
    // A tap on today's card claims it.
    Game()->Top()->OnGuiEvent(SGuiEventRecord::GuiEvent(SGuiEventRecord::kEventClick,
                                                        screen->GetTodayRow()->FindElement("btn_day")));
    EXPECT_EQ(Gifts().GetReceivedNumDays(), 2);
}

// Past the second claimed day the list opens scrolled so that the first
// unclaimed days show: one card's width a day beyond the second, up to its end.
TEST_F(DailyGiftTest, TheListOpensScrolledPastTheClaimedDays) {
    for (int claimed = 0; claimed <= 5; ++claimed) {
        SCOPED_TRACE(claimed);
        // Each round adds one claim, on the next day in turn; round 0 looks at the list before any
        // claim.
        if (claimed > 0) ClaimOn(CFrontHarness::kNoon + (claimed - 1) * kDay);
        ASSERT_EQ(Gifts().GetReceivedNumDays(), claimed);
        // Opened again because the claim was made on a screen that was already open, and the
        // position under test is the one set at opening.
        OpenGift();
        auto* viewer = dynamic_cast<CScrollViewer*>(Game()->Find("sclv_days"));
        auto* days = dynamic_cast<CRepeater*>(Game()->Find("rpt_days"));
        ASSERT_NE(viewer, nullptr);
        ASSERT_NE(days, nullptr);
        const float width = days->GetItemWidth();
        // Offsets grow negative towards the end, so the larger of two is the one scrolled less.
        // With 7 cards of 100 in a viewer of 500 the end is -200: 3 claimed days give -100, while
        // 5 would give -300 and stop at -200.
        const float end = viewer->GetWidth() - static_cast<float>(days->GetItemCount()) * width;
        const float expected = claimed > 2 ? std::max(-static_cast<float>(claimed - 2) * width, end) : 0.0f;
        EXPECT_NEAR(viewer->GetScrollOffset().x, expected, 0.5f);
    }
}

TEST_F(DailyGiftTest, EveryGiftReceivedHidesTheMenusGiftAndTheClaimButton) {
    for (int day = 0; day < Rows(); ++day) ClaimOn(CFrontHarness::kNoon + day * kDay);
    ASSERT_TRUE(Gifts().IsAllReceived());
    // One day past the last claim, so the button is missing because the table is finished. A claim
    // made today would only disable it.
    Kernel()->SetServerTime(CFrontHarness::kNoon + Rows() * kDay);
    CSceneDailyGift* screen = OpenGift();
    EXPECT_EQ(screen->GetTodayRow(), nullptr);
    EXPECT_FALSE(Game().IsShown("btn_synthesis"));
    Game()->GetManager()->RemoveScene(CSceneDailyGift::kName);
    ASSERT_TRUE(Game().ChangeTo("SceneMain"));
    Game()->Wait(0.5f);
    EXPECT_FALSE(Game().IsShown("group_gift"));
    EXPECT_FALSE(Game().IsOpen(CSceneDailyGift::kName));
}

TEST_F(DailyGiftTest, TheMenuOpensTheGiftOnceAndShowsItsDotWhileOneWaits) {
    Kernel()->SetServerTime(CFrontHarness::kNoon);
    ASSERT_TRUE(Game().ChangeTo("SceneMain"));
    Game()->Wait(0.5f);
    EXPECT_TRUE(Game().IsOpen(CSceneDailyGift::kName)) << "opened by itself";
    EXPECT_TRUE(Game().IsShown("group_gift"));
    EXPECT_TRUE(Game().IsShown("img_gift_dot"));
    Game()->GetManager()->RemoveScene(CSceneDailyGift::kName);
    ASSERT_TRUE(Game().ChangeTo("SceneMain"));
    Game()->Wait(0.5f);
    EXPECT_FALSE(Game().IsOpen(CSceneDailyGift::kName)) << "once a process";
    // Still the same server day as above. The claim removes the dot, but the gift's group stays
    // while later rows remain.
    ClaimOn(CFrontHarness::kNoon + 60);
    Game()->GetManager()->RemoveScene(CSceneDailyGift::kName);
    Game()->Wait(0.5f);
    EXPECT_FALSE(Game().IsShown("img_gift_dot")) << "claimed today";
    EXPECT_TRUE(Game().IsShown("group_gift"));
}

}  // namespace
