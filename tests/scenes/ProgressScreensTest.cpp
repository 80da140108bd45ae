/*
 * Checks the achievement, activity, star reward, reward pop-up, rewarded video and chapter unlock
 * screens: what they list, what a claim pays and what survives a restart. A case first sets up
 * progress on the entities and, where it counts, the server time, then opens the screen and reads
 * its widgets, the corps' gold and the entities again. Restart saves and builds a new harness, so
 * entity, screen and widget pointers taken earlier are dead after it. The cases at the end draw
 * real frames and need a graphics device, without which they skip or fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScreenCheck.h"
#include "builders/ModeBarBuilders.h"
#include "daily/CEntityAchievement.h"
#include "daily/CEntityActivity.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "graphics/knGlobalUniforms.h"
#include "progress/CEntityStageReward.h"
#include "progress/CSceneAchievement.h"
#include "progress/CSceneAchievementChildren.h"
#include "progress/CSceneActivity.h"
#include "progress/CSceneRewardInfo.h"
#include "progress/CSceneRewardUnlockStage.h"
#include "progress/CSceneRewardedVideo.h"
#include "progress/CSceneStageReward.h"
#include "progress/CSceneTaskReward.h"
#include "progress/RewardGrid.h"
#include "purchase/CEntityRewardedAd.h"
#include "scenes/FrontFixture.h"
#include "support/SkipOrFail.h"
#include "util/StringUtils.h"
#include "widgets/CProgressBar.h"
#include "widgets/CScrollViewer.h"

namespace {

// One day in seconds, 64-bit like the server times it is added to.
constexpr int64_t kDay = 86400;
// The achievement class whose chains the cases below move forward and claim.
constexpr int kClass = 1;

class ProgressScreensTest : public CFrontTest {
protected:
    // Looked up on each call, so that after Restart it gives the new harness's entity. The result
    // is dereferenced unchecked: the entity has to be registered.
    CEntityAchievement& Feats() const {
        return *m_game->Entity<CEntityAchievement>(CEntityAchievement::kName);
    }
    CEntityActivity& Events() const { return *m_game->Entity<CEntityActivity>("Activity"); }

    // The screen opened afresh; whatever of its name was open goes first.
    template <class T>
    T* OpenAgain(const char* name, const CVarSet& arguments = CVarSet()) {
        // An instance still open from the last round would hold rows built from old data. The half
        // second lets its removal finish before the new one opens.
        if (Game().IsOpen(name)) {
            Game()->GetManager()->RemoveScene(name);
            Game()->Wait(0.5f);
        }
        auto* screen = dynamic_cast<T*>(Game()->Open(name, arguments));
        // Runs the opening so that rows and texts can be read on return. The pointer is taken
        // before this wait, so the helper suits screens that stay open by themselves.
        Game()->Wait(0.5f);
        return screen;
    }
    template <class T>
    T* OpenWithInts(const char* name, const std::vector<int>& values) {
        // The arguments are positional: the screen tells them apart by their order in the list
        // alone.
        CVarSet arguments;
        for (int value : values) CVarSet::AddInt(arguments, value);
        return OpenAgain<T>(name, arguments);
    }
    // Keeps the screen's own order, which is what the sorting cases compare.
    std::vector<int> ShownTypes(const CSceneAchievement& screen) const {
        std::vector<int> types;
        for (const CEntityAchievement::SChain* chain : screen.GetShown()) types.push_back(chain->row->Type);
        return types;
    }
    // Null when the repeater is not found or has too few rows. Rows can be refilled by a claim, so
    // fetch the row again after one.
    CElement* Row(const char* repeater, int index) {
        auto* rows = dynamic_cast<CRepeater*>(Game()->Find(repeater));
        return rows != nullptr && index < rows->GetItemCount() ? rows->GetItem(index) : nullptr;
    }
    void Restart() {
        // Saved by hand before the harness goes; the old harness is then destroyed before the new
        // one loads, so the two do not overlap on the folder.
        Kernel()->GetDataSystem()->SaveAll();
        m_game.reset();
        m_game = std::make_unique<CFrontHarness>();
        // While this is 1 the main menu opens the agreement screen on entry, which would stand
        // over the menu in cases that go through it.
        Kernel()->GetSettings().SetInt("ShowAgreement", 0);
    }
    // A claim opens the reward pop-up on top of its screen. It has to go before clicks are sent to
    // Top() again.
    void CloseRewards() {
        Game()->GetManager()->RemoveScene(CSceneTaskReward::kName);
        Game()->Step();
    }
};

// ---- Achievements ----

// Demo class 1 chains: 41 (1), 42 (3), 60 (1, 5, 20), 61 (3), 62 (2, 3), 63 (2), 64 (1) and 70 (1).
TEST_F(ProgressScreensTest, AchievementsListClaimableThenInProgressThenFinishedWithTheTitleFirst) {
    struct SCase {
        const char* name;
        // Progress given to chain 62, the title. Its first level needs 2: with 0 it is in progress
        // and follows the claimable 60, with 2 it is claimable and goes ahead of 60.
        int titleStep;
        std::vector<int> order;
    };
    // The title chain moves from in progress to claimable between the cases.
    const SCase cases[] = {
        {"the title in progress", 0, {60, 62, 41, 42, 61, 63, 64, 70}},
        {"the title claimable", 2, {62, 60, 41, 42, 61, 63, 64, 70}},
    };
    // One step reaches the first level of chain 60, which makes it claimable in both cases.
    Feats().UpdateProgress(kClass, 60, 1);
    Feats().UpdateProgress(kClass, 70, 1);
    SBag bag;
    // Chain 70 has a single level, so claiming it leaves nothing to do and sends it to the end of
    // the list.
    ASSERT_TRUE(Feats().Claim(kClass, 70, &bag)) << "its only level: finished";
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run on one harness and progress carries over, so the lower step has to come
        // first.
        Feats().UpdateProgress(kClass, 62, c.titleStep);
        auto* screen = OpenWithInts<CSceneAchievement>(CSceneAchievement::kName, {1});
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(ShownTypes(*screen), c.order);
        // The title and chain 60 swap the first two rows between the cases, so the claimable row
        // picked below is 60's both times. Row 2 is chain 41 and row 7 is the finished 70 in
        // either order.
        const int titleRow = c.titleStep == 2 ? 0 : 1;
        EXPECT_EQ(Row("rpt_achievement", titleRow)->FindElement("img_purchase_sum")->IsVisible(),
                  c.titleStep == 0);
        // The claimable row's button claims; the finished one has none.
        CElement* claimable = Row("rpt_achievement", titleRow == 0 ? 1 : 0);
        EXPECT_TRUE(claimable->FindElement("btn_close")->IsEnabled());
        EXPECT_EQ(claimable->FindElement("lbl_complete")->GetText(), Game().Local("complete_string"));
        CElement* running = Row("rpt_achievement", 2);
        EXPECT_FALSE(running->FindElement("btn_close")->IsEnabled());
        EXPECT_EQ(running->FindElement("lbl_complete")->GetText(), Game().Local("no_complete_string"));
        CElement* finished = Row("rpt_achievement", 7);
        EXPECT_TRUE(finished->FindElement("img_finished")->IsVisible());
        EXPECT_FALSE(finished->FindElement("btn_close")->IsVisible());
    }
}

// In a conquest battle (mode 1) the conquest chains of its stage are listed, and no other.
TEST_F(ProgressScreensTest, AConquestBattleListsOnlyTheConquestFeatsOfItsStage) {
    struct SCase {
        // The second number is the battle mode, 1 for a conquest, and the third the stage. Stage 9
        // has no conquest chains, so its list is empty and does not fall back to the normal ones.
        std::vector<int> arguments;
        std::vector<int> types;
    };
    const SCase cases[] = {
        {{2, 1, 1}, {1}},
        {{2, 1, 2}, {2}},
        {{2, 1, 9}, {}},
        {{2, 0, 1}, {62, 41, 42, 60, 61, 63, 64, 70}},  // not a conquest: the normal chains, the title first
    };
    for (const SCase& c : cases) {
        auto* screen = OpenWithInts<CSceneAchievement>(CSceneAchievement::kName, c.arguments);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(ShownTypes(*screen), c.types);
    }
}

TEST_F(ProgressScreensTest, AClaimPaysTheLevelRefillsTheRowInPlaceAndOutlivesARestart) {
    // Chain 60 reaches the first of its three levels, and chain 63 its only one. Two claimable
    // rows are needed to show that one claim leaves the other alone.
    Feats().UpdateProgress(kClass, 60, 1);
    Feats().UpdateProgress(kClass, 63, 2);
    ASSERT_NE(OpenWithInts<CSceneAchievement>(CSceneAchievement::kName, {1}), nullptr);
    const int gold = Game().Corps()->GetGold();
    // Row 0 is 60 (claimable, 100 gold), row 1 is 63 (claimable, 400 gold).
    CElement* first = Row("rpt_achievement", 0);
    // Each row has its own "btn_close", so a press by name could not tell them apart. The click is
    // handed to the top screen with this row's button as its source.
    Game()->Top()->OnGuiEvent(
        SGuiEventRecord::GuiEvent(SGuiEventRecord::kEventClick, first->FindElement("btn_close")));
    Game()->Step();
    // Only row 0's 100 is paid; the 400 of row 1 stays unclaimed.
    EXPECT_EQ(Game().Corps()->GetGold(), gold + 100);
    EXPECT_TRUE(Game().IsOpen(CSceneTaskReward::kName));
    CloseRewards();
    // The chain moved to its second level in the same row: 1 of 5, not claimable.
    first = Row("rpt_achievement", 0);
    // Progress is kept from level to level: the one step that filled level 1 counts toward the 5
    // of level 2.
    EXPECT_EQ(first->FindElement("lbl_progress")->GetText(), "1/5");
    EXPECT_FALSE(first->FindElement("btn_close")->IsEnabled());
    auto* screen =
        dynamic_cast<CSceneAchievement*>(Game()->GetManager()->FindScene(CSceneAchievement::kName));
    ASSERT_NE(screen, nullptr);
    // By the sorting rule, 63, still claimable, would now come before 60. The claim refills the
    // row where it stands, so 60 stays first until the screen is opened again.
    EXPECT_EQ(ShownTypes(*screen).front(), 60) << "not sorted again";
    Restart();
    ASSERT_NE(Feats().GetChain(kClass, 60), nullptr);
    // The saved claim shows as the chain standing on its second level's table row.
    EXPECT_EQ(Feats().GetChain(kClass, 60)->row->Id, 2);
}

TEST_F(ProgressScreensTest, TheLevelsScreenMarksTheDoneLevelsAndGreysTheLaterOnes) {
    Feats().UpdateProgress(kClass, 60, 1);
    SBag bag;
    // Claiming level 1 of chain 60 moves it to level 2, which gives one level of each sort: done,
    // current and later.
    ASSERT_TRUE(Feats().Claim(kClass, 60, &bag));
    CVarSet arguments;
    // The screen is given the entity's chain by pointer rather than a copy. AddPointer takes a
    // non-const pointer, hence the cast.
    CVarSet::AddPointer(arguments, const_cast<CEntityAchievement::SChain*>(Feats().GetChain(kClass, 60)));
    auto* levels = OpenAgain<CSceneAchievementChildren>(CSceneAchievementChildren::kName, arguments);
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->GetLevels().size(), 3u);
    const bool done[] = {true, false, false};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CElement* row = Row("rpt_achievement", i);
        EXPECT_EQ(row->FindElement("img_finished")->IsVisible(), done[i]);
        // The levels share the chain's name and differ by a number counted from 1, as in "2."
        // before the name.
        EXPECT_EQ(row->FindElement("lbl_title")->GetText(),
                  std::to_string(i + 1) + "." + Game().Local("achievement_60"));
        // Only the levels after the current one are greyed.
        EXPECT_EQ(row->FindElement("gbox_item")->GetColor(), i == 2 ? 0xff7f7f7fu : 0xffffffffu);
    }
    auto* viewer = dynamic_cast<CScrollViewer*>(Game()->Find("sclv_task"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_NEAR(viewer->GetScrollOffset().y, 0.0f, 0.5f) << "the second level starts at the top";
    // Without arguments the form loads and shows nothing.
    ASSERT_NE(OpenAgain<CSceneAchievementChildren>(CSceneAchievementChildren::kName), nullptr);
    EXPECT_EQ(dynamic_cast<CRepeater*>(Game()->Find("rpt_achievement"))->GetItemCount(), 0);
}

// ---- Activities ----

TEST_F(ProgressScreensTest, ActivityTabsFollowTheCodeRangesAndTheSignInTabIsCheckedFirst) {
    Kernel()->SetServerTime(CFrontHarness::kNoon);
    struct SCase {
        // Codes 1, 2 and 3 have a tab each, 100 to 499 share tab 4 and 1000 to 99999 share tab 5;
        // 500 to 999 and 100000 have none. Tab 4 is checked whenever it shows, as with {499, 1,
        // 1000}; otherwise the lowest tab shown is, so {3, 2} checks 2. A checked tab of 0 means
        // that none shows.
        std::vector<int> codes;
        std::vector<int> tabs;
        int checked;
    };
    const SCase cases[] = {
        {{}, {}, 0},
        {{1}, {1}, 1},
        {{3, 2}, {2, 3}, 2},
        {{100}, {4}, 4},
        {{499, 1, 1000}, {1, 4, 5}, 4},
        {{99999}, {5}, 5},
        {{500, 999, 100000}, {}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.codes));
        // The entity keeps its activities between rounds, so the last case's codes would still
        // show their tabs.
        Events().Clear();
        for (int code : c.codes)
            Events().SetServerActivity(code, CFrontHarness::kNoon - 3600, CFrontHarness::kNoon + kDay,
                                       "2,100");
        auto* screen = OpenAgain<CSceneActivity>(CSceneActivity::kName);
        ASSERT_NE(screen, nullptr);
        std::vector<int> shown;
        for (int tab = 1; tab <= CSceneActivity::kTabs; ++tab) {
            if (Game()->Find("btn_tab_" + std::to_string(tab))->IsVisible()) shown.push_back(tab);
        }
        EXPECT_EQ(shown, c.tabs);
        EXPECT_EQ(screen->GetCheckedTab(), c.checked);
    }
}

TEST_F(ProgressScreensTest, AnActivityOutsideItsWindowSaysSoOnADisabledButton) {
    Kernel()->SetServerTime(CFrontHarness::kNoon);
    struct SCase {
        // The three windows lie after, before and around the server time. The screen compares them
        // with the server's clock, which is why it is set first.
        int64_t begin;
        int64_t end;
        const char* key;
        bool enabled;
    };
    const SCase cases[] = {
        {CFrontHarness::kNoon + 3600, CFrontHarness::kNoon + kDay, "activity_btn_waiting", false},
        {CFrontHarness::kNoon - kDay, CFrontHarness::kNoon - 3600, "activity_btn_end", false},
        {CFrontHarness::kNoon - 3600, CFrontHarness::kNoon + 3600, "activity_btn_goto", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.key);
        Events().Clear();
        // Code 1 belongs to the first tab, so its button and dot are the ones numbered 1 below.
        Events().SetServerActivity(1, c.begin, c.end, "");
        ASSERT_NE(OpenAgain<CSceneActivity>(CSceneActivity::kName), nullptr);
        CElement* go = Game()->Find("btn_goto_1");
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->FindElement("lbl_goto")->GetText(), Game().Local(c.key));
        EXPECT_EQ(go->IsEnabled(), c.enabled);
        EXPECT_EQ(Game()->Find("btn_tab_1")->FindElement("img_red_point")->IsVisible(), c.enabled)
            << "the tab's dot shows while it runs";
    }
}

TEST_F(ProgressScreensTest, ASecondSignInTheSameDayIsRefusedWithTheCooldownToTheNextDay) {
    // Half an hour past the harness's noon, so the countdown is not a whole number of hours from
    // that mark.
    const int64_t now = CFrontHarness::kNoon + 1800;
    Kernel()->SetServerTime(now);
    // Three daily steps separated by semicolons, each a reward type and an amount. The first,
    // "2,100", pays 100 gold, which the claim below checks.
    Events().SetServerActivity(100, CFrontHarness::kNoon - kDay, CFrontHarness::kNoon + 7 * kDay,
                               "2,100;1,5;2,300");
    ASSERT_NE(OpenAgain<CSceneActivity>(CSceneActivity::kName), nullptr);
    const int gold = Game().Corps()->GetGold();
    CElement* first = Row("rpt_days", 0);
    ASSERT_TRUE(first->FindElement("btn_get")->IsVisible());
    // All three day rows hold a "btn_get", so the click names the first row's button itself.
    Game()->Top()->OnGuiEvent(
        SGuiEventRecord::GuiEvent(SGuiEventRecord::kEventClick, first->FindElement("btn_get")));
    Game()->Wait(0.2f);
    EXPECT_EQ(Game().Corps()->GetGold(), gold + 100);
    CloseRewards();
    // Taken today: no claim button anywhere; the next day's row counts down to midnight.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Row("rpt_days", i)->FindElement("btn_get")->IsVisible()) << i;
    EXPECT_TRUE(Row("rpt_days", 0)->FindElement("img_ok")->IsVisible());
    CElement* cooldown = Row("rpt_days", 1)->FindElement("lbl_cooldown");
    EXPECT_TRUE(cooldown->IsVisible());
    // Dividing cuts the time down to whole days and adding one gives the start of the next. For a
    // time 45000 seconds into day 3, it is 4 * 86400, with 41400 seconds left. Exactly at midnight
    // it gives the following midnight, a full day ahead.
    const int64_t midnight = (now / kDay + 1) * kDay;
    EXPECT_EQ(cooldown->GetText(), FormatClock(static_cast<int>(midnight - now)));
    SBag bag;
    // The entity refuses too, not just the screen by hiding its button, and the gold stays as it
    // was after the first take.
    EXPECT_FALSE(Events().TakeDailyStep(100, &bag));
    EXPECT_EQ(Game().Corps()->GetGold(), gold + 100);
    // The next server day offers the second step.
    Kernel()->SetServerTime(now + kDay);
    // The screen was left open: it has to notice the new day by itself as it runs.
    Game()->Wait(0.2f);
    EXPECT_TRUE(Row("rpt_days", 1)->FindElement("btn_get")->IsVisible());
    Restart();
    std::vector<IActivities::SRecord> records;
    // The bounds are inclusive, so 100 to 100 collects the single sign-in activity.
    Events().CollectActivities(100, 100, records);
    ASSERT_EQ(records.size(), 1u);
    // One step is taken, so the index, counted from 0, points at the second.
    EXPECT_EQ(records[0].stepIndex, 1) << "the take is saved";
}

// The menu's request for the events hands the reply to the entity: the
// saved sign-in progress stays and the steps arrive, so the screen leaves
// its wait box and offers the next day's step.
TEST_F(ProgressScreensTest, TheMenusEventReplyKeepsTheSavedSignInProgress) {
    Kernel()->SetServerTime(CFrontHarness::kNoon);
    Events().SetServerActivity(100, CFrontHarness::kNoon - 3600, CFrontHarness::kNoon + 7 * kDay,
                               "2,100;2,200");
    SBag bag;
    // The first of two steps is taken, so there is both progress to keep and a step left to offer.
    ASSERT_TRUE(Events().TakeDailyStep(100, &bag));
    Restart();
    // The new kernel does not know the server time until it is set. One day later, the second step
    // is due.
    Kernel()->SetServerTime(CFrontHarness::kNoon + kDay);
    // Entering the menu sends the activities request, so there is something to answer in the next
    // lines.
    ASSERT_TRUE(Game().ChangeTo("SceneMain"));
    const PayCenter::GetEnabledActivitiesRtArgs reply = CFrontHarness::Activities({100}, 0);
    ASSERT_TRUE(Game().Answer(PayCenter::GetEnabledActivities, &reply));
    Game()->Step();
    std::vector<IActivities::SRecord> records;
    Events().CollectActivities(100, 100, records);
    ASSERT_EQ(records.size(), 1u);
    // The reply brings the steps but must not reset the index loaded from the save.
    EXPECT_EQ(records[0].stepIndex, 1);
    EXPECT_EQ(Events().GetSteps(100).size(), 2u);
    // The day's gift opens by itself on the first entry to the menu and would stand in front of
    // the activity screen.
    Game()->GetManager()->RemoveScene(CSceneDailyGift::kName);
    ASSERT_NE(OpenAgain<CSceneActivity>(CSceneActivity::kName), nullptr);
    EXPECT_TRUE(Game().IsShown("gbox_detail"));
    EXPECT_FALSE(Game().IsShown("gbox_wait"));
    EXPECT_TRUE(Row("rpt_days", 1)->FindElement("btn_get")->IsVisible());
}

// ---- Star rewards ----

TEST_F(ProgressScreensTest, StarRewardsClaimEveryReachedFreePartAndKeepItAcrossARestart) {
    // Exactly the score the first row of track 2 asks for, so level 1 is reached with nothing to
    // spare.
    Game().Corps()->AddScoreB(10);
    auto* screen = OpenAgain<CSceneStageReward>(CSceneStageReward::kName);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(Game().Press("btn_tab2"));
    EXPECT_EQ(screen->GetTab(), 2);
    EXPECT_EQ(Game().TextOf("lbl_level"), "Lv.1");
    EXPECT_EQ(Game().TextOf("lbl_exp"), "Exp: 10/30");
    // The label counts from zero, 10 of 30, but the bar counts from the level's own start: 10 - 10
    // out of 30 - 10, so it is empty.
    auto* bar = dynamic_cast<CProgressBar*>(Game()->Find("group_level")->FindElement("progress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetTag(), 7) << "nothing of the way to level 2 is filled";
    EXPECT_TRUE(Game().IsShown("btn_get_all"));
    const int gold = Game().Corps()->GetGold();
    ASSERT_TRUE(Game().Press("btn_get_all"));
    EXPECT_EQ(Game().Corps()->GetGold(), gold + 100) << "row 201's free part; the pass part needs the pass";
    CloseRewards();
    Game()->Wait(0.2f);
    // The button goes although the pass part of row 201 is still untaken: without the pass it does
    // not count as claimable.
    EXPECT_FALSE(Game().IsShown("btn_get_all"));
    Restart();
    auto* rewards = m_game->Entity<CEntityStageReward>(CEntityStageReward::kName);
    // Only the free part is marked as taken, so the pass part remains open in the saved status.
    EXPECT_EQ(rewards->GetStatus(201), CEntityStageReward::kNormalPart);
    EXPECT_FALSE(rewards->HasClaimableReward(2));
}

TEST_F(ProgressScreensTest, TheStarLevelIsTheLastRowTheScoreReaches) {
    const auto rows = CSceneStageReward::TrackRows(Kernel(), 2);
    ASSERT_EQ(rows.size(), 2u);
    struct SCase {
        int score, level, start, next;
    };
    // A row is reached at its exact score: 9 is level 0 and 10 is level 1. `next` is the score of
    // the row after, so at the last row it equals `start`, and code that divides by their
    // difference must expect zero.
    const SCase cases[] = {{0, 0, 0, 10}, {9, 0, 0, 10}, {10, 1, 10, 30}, {29, 1, 10, 30}, {30, 2, 30, 30}};
    for (const SCase& c : cases) {
        const CSceneStageReward::SLevel level = CSceneStageReward::MeasureLevel(rows, c.score);
        EXPECT_EQ(level.level, c.level) << c.score;
        EXPECT_EQ(level.start, c.start) << c.score;
        EXPECT_EQ(level.next, c.next) << c.score;
    }
}

// ---- Reward grids ----

TEST_F(ProgressScreensTest, RewardGridsAreRowsOfEightInAWindowOf550ForFewerThanFive) {
    struct SCase {
        int count;
        float gridWidth, gridHeight, windowWidth;
    };
    // Cells are 130 by 170. The width is that of the fullest row and the height grows by 170 for
    // each row begun: 9 cards make 8 * 130 = 1040 by 2 * 170 = 340. The window is 50 wider than
    // the grid, 700 for five cards, but a fixed 550 below five, so four cards get 550 and not 570.
    const SCase cases[] = {
        {1, 130, 170, 550},   {4, 520, 170, 550},   {5, 650, 170, 700},
        {8, 1040, 170, 1090}, {9, 1040, 340, 1090}, {17, 1040, 510, 1090},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.count);
        // The last argument is the height the window has beyond its grid; it comes back as
        // windowHeight minus gridHeight.
        const Progress::SGridSize size = Progress::MeasureRewardGrid(c.count, 130, 170, 130);
        EXPECT_EQ(size.gridWidth, c.gridWidth);
        EXPECT_EQ(size.gridHeight, c.gridHeight);
        EXPECT_EQ(size.windowWidth, c.windowWidth);
        EXPECT_EQ(size.windowHeight, c.gridHeight + 130);
    }
    // The task reward pop-up lays out what the corps' queue hands it.
    for (int count : {3, 6, 10}) {
        SCOPED_TRACE(count);
        CVarSet arguments;
        CVarSet::AddString(arguments, "");
        for (int i = 0; i < count; ++i) {
            // The two item ids repeat in turn. The repeater must still show `count` cards, so
            // equal ids in the arguments are not merged.
            CVarSet::AddInt(arguments, i % 2 == 0 ? 1002 : 1001);
            CVarSet::AddInt(arguments, 10 + i);
        }
        ASSERT_NE(OpenAgain<CSceneTaskReward>(CSceneTaskReward::kName, arguments), nullptr);
        const Progress::SGridSize size =
            Progress::MeasureRewardGrid(count, 130, 170, CSceneTaskReward::kExtraHeight);
        // The sizes are worked out by the same function the first half checked, here with the
        // pop-up's own extra height.
        EXPECT_EQ(Game()->Top()->GetForm()->GetWidth(), size.windowWidth);
        EXPECT_EQ(Game()->Top()->GetForm()->GetHeight(), size.windowHeight);
        EXPECT_EQ(dynamic_cast<CRepeater*>(Game()->Find("rpt_get_items"))->GetItemCount(), count);
    }
}

TEST_F(ProgressScreensTest, TheTaskRewardTakesItsTitleOnlyBeforeWholePairs) {
    struct SCase {
        // Counts all the arguments, the title included. A title with the pair 1002, 50 makes
        // three, and the title is used. One more id makes four, an incomplete pair, and the screen
        // shows its standard title.
        bool oddCount;
        bool titled;
    };
    for (const SCase c : {SCase{true, true}, SCase{false, false}}) {
        CVarSet arguments;
        CVarSet::AddString(arguments, "stage_reward_title");
        CVarSet::AddInt(arguments, 1002);
        CVarSet::AddInt(arguments, 50);
        if (!c.oddCount) CVarSet::AddInt(arguments, 1001);
        ASSERT_NE(OpenAgain<CSceneTaskReward>(CSceneTaskReward::kName, arguments), nullptr);
        EXPECT_EQ(Game().TextOf("lbl_window_title"),
                  Game().Local(c.titled ? "stage_reward_title" : "reward_title"));
    }
    // The corps' titled pop-up reaches the screen with its title.
    Game()->GetManager()->RemoveScene(CSceneTaskReward::kName);
    Game()->Wait(0.3f);
    SBag bag;
    bag.AddByType(2, 40);
    // Here the corps builds the arguments itself, which ties its pop-up to the odd-count rule
    // above.
    Game().Corps()->ShowReward("reward_unlock_title", bag);
    Game()->Wait(0.5f);
    ASSERT_TRUE(Game().IsOpen(CSceneTaskReward::kName));
    EXPECT_EQ(Game().TextOf("lbl_window_title"), Game().Local("reward_unlock_title"));
    const std::vector<std::string>& sounds = Game()->GetSounds();
    // Compared by its ending, so a folder in front of the recorded file name does not matter.
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const std::string& sound) {
        return sound.ends_with(CSceneTaskReward::kSound);
    }));
}

TEST_F(ProgressScreensTest, RewardInfoMarksTheCardsTheStagesOptionalGoalsGive) {
    // Stage 1: goals after its first pay 50 gold, 5 medals and item 1101.
    SBag bag;
    // Types 2 and 1 appear on the cards as items 1002 and 1001, gold and medals. The gold here is
    // 100 while the goals pay 50: a card is marked by its kind and not by its amount. Item 1201 is
    // in no optional goal and must stay unmarked.
    bag.AddByType(2, 100);
    bag.AddByType(1, 10);
    bag.AddByType(1101, 1);
    bag.AddByType(1201, 1);
    CVarSet arguments;
    // The screen receives the address of this local bag, which stays alive to the end of the case.
    CVarSet::AddPointer(arguments, &bag);
    CVarSet::AddString(arguments, "");
    CVarSet::AddInt(arguments, 1);
    CVarSet::AddString(arguments, "stage_reward_title");
    ASSERT_NE(OpenAgain<CSceneRewardInfo>(CSceneRewardInfo::kName, arguments), nullptr);
    auto* grid = dynamic_cast<CRepeater*>(Game()->Find("rpt_get_items"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetItemCount(), 4);
    std::vector<int> marked;
    for (int i = 0; i < grid->GetItemCount(); ++i) {
        CElement* card = grid->GetItem(i);
        if (!card->FindElement("img_branch")->IsVisible()) continue;
        // The item id is the tag of a button nested inside the card.
        marked.push_back(card->FindElement("gbox_item")->FindElement("btn_get_item")->GetTag());
    }
    // The order of the cards is not what is checked here, so the ids are sorted before comparing.
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(marked, (std::vector<int>{1001, 1002, 1101}));
    EXPECT_FALSE(Game().IsShown("lbl_tip")) << "no tip given";
    EXPECT_EQ(Game().TextOf("lbl_window_title"), Game().Local("stage_reward_title"));
    // Four cards are fewer than five, so the window takes its fixed narrow width.
    EXPECT_EQ(Game()->Top()->GetForm()->GetWidth(), Progress::kNarrowWindowWidth);
}

// ---- Rewarded video ----

TEST_F(ProgressScreensTest, TheVideoScreenShowsTheNextRewardPlaysTheAdAndClosesWhenAllAreWatched) {
    Kernel()->SetServerTime(CFrontHarness::kNoon);
    auto* ads = m_game->Entity<CEntityRewardedAd>(CEntityRewardedAd::kName);
    // The steps below count on this: two views leave the third row, and a third view ends the day.
    ASSERT_EQ(ads->GetDailyLimit(), 3);
    std::vector<std::string> shown;
    PublicMethod::SetRewardedVideoService({[](const char*) { return true; }, [](const char*) {},
                                           [&shown](const char* unit) { shown.emplace_back(unit); },
                                           nullptr});
    ASSERT_NE(OpenAgain<CSceneRewardedVideo>(CSceneRewardedVideo::kName), nullptr);
    EXPECT_EQ(Game().TextOf("lbl_tip"), Game().Local("watch_video_getall_tip"));
    ASSERT_TRUE(Game().Press("btn_ok"));
    EXPECT_EQ(shown, std::vector<std::string>{"korvanix"});
    // The ad service reports two rewards: the third row (5 medals) is next.
    SBag bag;
    // Pressing the button only asked for an ad. The view counts when the service reports its
    // reward, done here by calling the entity directly.
    ASSERT_TRUE(ads->OnVideoRewarded(CEntityRewardedAd::kMainKind, &bag));
    ASSERT_TRUE(ads->OnVideoRewarded(CEntityRewardedAd::kMainKind, &bag));
    Game()->Wait(0.2f);
    auto* grid = dynamic_cast<CRepeater*>(Game()->Find("rpt_get_items"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetItemCount(), 1);
    EXPECT_EQ(grid->GetItem(0)->GetTag(), 1001) << "the third row: medals";
    // The third of three views: the open screen finds nothing left to offer and closes itself.
    ASSERT_TRUE(ads->OnVideoRewarded(CEntityRewardedAd::kMainKind, &bag));
    Game()->Wait(0.5f);
    EXPECT_FALSE(Game().IsOpen(CSceneRewardedVideo::kName));
    // Opened again the same day it closes at once.
    Game()->Open(CSceneRewardedVideo::kName);
    Game()->Wait(0.5f);
    EXPECT_FALSE(Game().IsOpen(CSceneRewardedVideo::kName));
    // Replaces the callbacks before `shown` goes out of scope; the service is set through a static
    // call and would otherwise outlast this case.
    PublicMethod::SetRewardedVideoService({});
    Restart();
    // The count of views is saved, so a restart does not give the day's ads back.
    EXPECT_EQ(m_game->Entity<CEntityRewardedAd>(CEntityRewardedAd::kName)->GetViewsUsed(), 3);
}

// ---- Drawn ----

class ProgressDrawnTest : public ::testing::Test {
protected:
    // Declared before the harness, so the folder is destroyed after the game that writes to it.
    CWritableFolder m_folder;
    std::unique_ptr<CFrontHarness> m_game;

    void SetUp() override {
        // Built with true, unlike the plain harness of the cases above, as these cases draw and
        // need a graphics device.
        m_game = std::make_unique<CFrontHarness>(true);
        m_game->Kernel()->GetSettings().SetInt("ShowAgreement", 0);
    }
    void TearDown() override { m_game.reset(); }
};

// The chapter's notice hands the sprite programs its colour record as it
// draws: saturation 0 at the first frame, 1 from the end of the first second.
TEST_F(ProgressDrawnTest, TheUnlockNoticeFadesFromGreyToColour) {
    CFrontHarness& game = *m_game;
    // Has to come before anything is drawn: without a device there is no frame to look at.
    if (!game->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << game->GetDeviceError());
    CVarSet arguments;
    CVarSet::AddInt(arguments, 4);
    auto* notice =
        dynamic_cast<CSceneRewardUnlockStage*>(game->Open(CSceneRewardUnlockStage::kName, arguments));
    ASSERT_NE(notice, nullptr);
    // Draws a frame and then reads the colour record, because the notice hands it over while
    // drawing. The four values are copied out, so a later frame can't change an earlier sample.
    // The result is empty when the record does not exist.
    const auto drawn = [&game] {
        game->Screenshot();
        const knGlobalUniform* hsl =
            knGlobalUniforms::GetInstance().Find(CSceneRewardUnlockStage::kColourUniform);
        return hsl != nullptr ? std::vector<float>(hsl->values, hsl->values + 4) : std::vector<float>();
    };
    const std::vector<float> first = drawn();
    // Checked before the record is looked up again and its values are indexed below.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(knGlobalUniforms::GetInstance().Find(CSceneRewardUnlockStage::kColourUniform)->type,
              CSceneRewardUnlockStage::kColourKind);
    EXPECT_FLOAT_EQ(first[0], 1.0f);
    // Saturation is the second of the four values; the first and third stay at 1. A small margin
    // allows for the fade having just begun.
    EXPECT_LT(first[1], 0.05f) << "grey at first";
    EXPECT_FLOAT_EQ(first[2], 1.0f);
    // Half way through the one-second fade, so the value must lie strictly between the grey and
    // the full colour.
    game->Wait(0.5f);
    const std::vector<float> middle = drawn();
    EXPECT_GT(middle[1], first[1]);
    EXPECT_LT(middle[1], 1.0f);
    // About 1.5 seconds in all, past the end of the fade: the value must have stopped at exactly 1
    // and not run beyond it.
    game->Wait(1.0f);
    const std::vector<float> last = drawn();
    EXPECT_FLOAT_EQ(last[1], 1.0f) << "in colour at last";
    EXPECT_FLOAT_EQ(notice->GetSaturation(), 1.0f);
}

// The screens as a player first meets them with something to show: no fault of the screen check.
TEST_F(ProgressDrawnTest, TheProgressScreensWithTheirListsFilledPassTheScreenCheck) {
    CFrontHarness& game = *m_game;
    if (!game->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << game->GetDeviceError());
    game.Kernel()->SetServerTime(CFrontHarness::kNoon);
    auto* feats = game.Entity<CEntityAchievement>(CEntityAchievement::kName);
    // Chain 60 becomes claimable, while 63 stands at 1 of 2, so the list holds rows with and
    // without a working button.
    feats->UpdateProgress(kClass, 60, 1);
    feats->UpdateProgress(kClass, 63, 1);
    auto* events = game.Entity<CEntityActivity>("Activity");
    // Codes 1, 100 and 1001 put up tabs 1, 4 and 5, and six sign-in steps fill the list of days.
    events->SetServerActivity(1, CFrontHarness::kNoon - 3600, CFrontHarness::kNoon + kDay, "");
    events->SetServerActivity(100, CFrontHarness::kNoon - 3600, CFrontHarness::kNoon + 7 * kDay,
                              "2,100;1,5;1201,1;2,300;1,10;2,400");
    events->SetServerActivity(1001, CFrontHarness::kNoon - 3600, CFrontHarness::kNoon + kDay, "");
    // Reaches the first star level, so the star screen has a reward to claim.
    game.Corps()->AddScoreB(10);
    struct SScreen {
        const char* name;
        std::vector<int> arguments;
    };
    const SScreen screens[] = {
        {CSceneAchievement::kName, {1}},
        {CSceneActivity::kName, {}},
        {CSceneStageReward::kName, {}},
        {CSceneRewardedVideo::kName, {}},
    };
    // Gathered over all the screens, so that one run reports every fault instead of stopping at
    // the first screen that has one.
    std::vector<std::string> faults;
    for (const SScreen& screen : screens) {
        CVarSet arguments;
        for (int value : screen.arguments) CVarSet::AddInt(arguments, value);
        CSceneBase* opened = game->Open(screen.name, arguments);
        ASSERT_NE(opened, nullptr) << screen.name;
        // Lets the opening finish, so that the check looks at the screen at rest.
        game->Wait(1.0f);
        for (const std::string& fault : CheckScreen(*game, *opened)) faults.push_back(fault);
        // Removed and given time to go, so that the next screen is checked without this one behind
        // it.
        game->GetManager()->RemoveScene(screen.name);
        game->Wait(0.3f);
    }
    std::string lines;
    for (const std::string& fault : faults) lines += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << lines;
}

}  // namespace
