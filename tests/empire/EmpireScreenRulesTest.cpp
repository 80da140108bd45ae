/*
 * Checks the rules behind the empire screens as plain function calls, with no kernel, camera or
 * screen started. Each test hands literal facts to a rule and compares the returned struct or
 * number, so the tests share no state and can run in any order. Where a rule has many cases, they
 * sit in a table whose rows often differ in a single field, which shows the field that decides the
 * result.
 */
#include <gtest/gtest.h>

#include "empire/CSceneEmpireStats.h"
#include "empire/EmpireScreenRules.h"

namespace {

TEST(EmpireScreenRules, TheCameraRangeFollowsTheInterfaceScale) {
    struct SCase {
        float scale, maxZoom, minZoom, threshold;
    };
    // In both rows the threshold lies 40% of the way from the least to the greatest zoom: 0.65 +
    // 0.4 x 2.35 = 1.59 and 0.4 + 0.4 x 0.8 = 0.72.
    for (const SCase& c : {SCase{1.0f, 3.0f, 0.65f, 1.59f}, SCase{0.5f, 1.2f, 0.4f, 0.72f}}) {
        const SEmpireZoomRange range = EmpireZoomRange(c.scale);
        EXPECT_FLOAT_EQ(range.maxZoom, c.maxZoom) << c.scale;
        EXPECT_FLOAT_EQ(range.minZoom, c.minZoom) << c.scale;
        // The threshold gets an absolute tolerance of 1e-5, wider than the few last-place units
        // EXPECT_FLOAT_EQ allows.
        EXPECT_NEAR(range.threshold, c.threshold, 1e-5f) << c.scale;
    }
    // The second argument is not simply added: 5.0 takes the zoom from 1.0 to 1.2, not 6.0. The
    // same call with the flag set leaves it at 1.0, and a negative input lowers it.
    EXPECT_FLOAT_EQ(EmpireZoomStep(1.0f, 5.0f, 1.2f, false), 1.2f);
    EXPECT_FLOAT_EQ(EmpireZoomStep(1.0f, 5.0f, 1.2f, true), 1.0f);
    EXPECT_FLOAT_EQ(EmpireZoomStep(1.0f, -2.0f, 0.0f, false), 0.8f);
}

TEST(EmpireScreenRules, EachCityGoesToTheScreenOfItsCase) {
    struct SCase {
        const char* name;
        SEmpireCityTap tap;
        SEmpireDispatch::EHow how;
        const char* scene;
        int box;
        bool hidePanel;
    };
    // Fills the fields the first table varies; the expedition fields keep their defaults until the
    // second table sets them on the returned copy.
    const auto tap = [](int type, bool unlocked, bool home, int root, int castle, bool arena, bool task) {
        SEmpireCityTap t;
        t.cityId = 1002;
        t.type = type;
        t.unlocked = unlocked;
        t.home = home;
        t.invasionRoot = root;
        t.castleLevel = castle;
        t.arenaOpen = arena;
        t.taskOpen = task;
        return t;
    };
    // The order of the checks matters. Invaded, locked and trade are all type 8: an invasion root
    // wins over the type's own screen, and so does a locked city. Invaded and locked open the same
    // scene, but only the locked one hides the panel. For type 11 the castle level decides: 4 gets
    // message box 19, 5 changes the scene.
    const SCase cases[] = {
        {"invaded", tap(8, true, false, 1005, 0, false, false), SEmpireDispatch::kOpen, "SceneEmpireUnlockCity", 0,
         false},
        {"locked", tap(8, false, false, 0, 0, false, false), SEmpireDispatch::kOpen, "SceneEmpireUnlockCity", 0, true},
        {"home", tap(0, true, true, 0, 0, false, false), SEmpireDispatch::kOpen, "SceneEmpireStats", 0, false},
        {"trade", tap(8, true, false, 0, 0, false, false), SEmpireDispatch::kOpenWithTime, "SceneTradeItemShop", 0,
         false},
        {"castle 4", tap(11, true, false, 0, 4, false, false), SEmpireDispatch::kMessageBox, "", 19, false},
        {"castle 5", tap(11, true, false, 0, 5, false, false), SEmpireDispatch::kChange, "SceneThreeKingdomsMain", 0,
         false},
        {"arena closed", tap(7, true, false, 0, 0, false, false), SEmpireDispatch::kMessageBox, "", 37, false},
        {"arena open", tap(7, true, false, 0, 0, true, false), SEmpireDispatch::kChange, "SceneArena", 0, false},
        {"training", tap(9, true, false, 0, 0, false, false), SEmpireDispatch::kOpen, "SceneEmpireTroopTrain", 0,
         false},
        {"treasure", tap(10, true, false, 0, 0, false, false), SEmpireDispatch::kChange, "SceneExpedition", 0, false},
        {"rogue", tap(12, true, false, 0, 0, false, false), SEmpireDispatch::kOpenWithTime, "SceneRogue", 0, false},
        {"task", tap(2, true, false, 0, 0, false, true), SEmpireDispatch::kOpen, "SceneEmpireCityTask", 0, true},
        {"no task", tap(2, true, false, 0, 0, false, false), SEmpireDispatch::kNothing, "", 0, false},
    };
    for (const SCase& c : cases) {
        // The expectations below carry no message of their own, so the trace names the failing
        // row.
        SCOPED_TRACE(c.name);
        const SEmpireDispatch out = DispatchEmpireCity(c.tap);
        EXPECT_EQ(out.how, c.how);
        EXPECT_EQ(out.scene, c.scene);
        EXPECT_EQ(out.box, c.box);
        EXPECT_EQ(out.hidePanel, c.hidePanel);
    }
    EXPECT_TRUE(DispatchEmpireCity(tap(8, false, false, 0, 0, false, false)).recordArgument);

    // An expedition city by its week: the sweep of a finished week, the board
    // of a new or started one, else this week's quick reward or its sweep.
    struct SExpeditionCase {
        const char* name;
        bool weekFinished;
        int sweepStage;
        bool complete;
        bool started;
        bool fastRewardTaken;
        SEmpireDispatch::EHow how;
        const char* scene;
    };
    // A finished week needs a sweep stage to sweep: 501 opens the sweep, 0 falls back to the
    // board. In an unfinished week the board comes up if the city was never completed or is
    // started again; only after that does the quick reward count.
    const SExpeditionCase expeditions[] = {
        {"finished week", true, 501, true, true, false, SEmpireDispatch::kOpenWithTime, "SceneSweep"},
        {"finished, no sweep", true, 0, true, true, false, SEmpireDispatch::kChange, "SceneExpedition"},
        {"never finished", false, 501, false, false, false, SEmpireDispatch::kChange, "SceneExpedition"},
        {"started again", false, 501, true, true, false, SEmpireDispatch::kChange, "SceneExpedition"},
        {"quick reward due", false, 501, true, false, false, SEmpireDispatch::kOpenWithTime,
         "SceneExpeditionGetFastReward"},
        {"quick reward taken", false, 501, true, false, true, SEmpireDispatch::kOpenWithTime, "SceneSweep"},
    };
    for (const SExpeditionCase& c : expeditions) {
        SCOPED_TRACE(c.name);
        SEmpireCityTap t = tap(5, true, false, 0, 0, false, false);
        t.weekFinished = c.weekFinished;
        t.sweepStage = c.sweepStage;
        t.complete = c.complete;
        t.started = c.started;
        t.fastRewardTaken = c.fastRewardTaken;
        const SEmpireDispatch out = DispatchEmpireCity(t);
        EXPECT_EQ(out.how, c.how);
        EXPECT_EQ(out.scene, c.scene);
        // The argument follows the way of opening: timed screens get the sweep, a scene change
        // gets the city, and no row sets both.
        EXPECT_EQ(out.sweepArgument, c.how == SEmpireDispatch::kOpenWithTime);
        EXPECT_EQ(out.cityArgument, c.how == SEmpireDispatch::kChange);
    }
    EXPECT_TRUE(DispatchEmpireCity(tap(0, true, true, 0, 0, false, false)).pointArgument);
}

TEST(EmpireScreenRules, EventIconsByEventAndCityType) {
    struct SCase {
        int eventType, cityType;
        bool row;
        int icon;
    };
    // City types from 7 up give their own number whatever the event, as 4/8 gives 8. Below that,
    // events 3 and 12 keep their own number, while 2, 4, 5 and 6 take the city's. Event 13 falls
    // back to 0, and event 2 without its row gives -1, no icon.
    const SCase cases[] = {{0, 1, true, 0},   {1, 1, true, 1},   {2, 4, true, 4},  {2, 4, false, -1},
                           {3, 1, true, 3},   {4, 1, true, 1},   {5, 2, true, 2},  {6, 5, true, 5},
                           {7, 7, true, 7},   {9, 9, true, 9},   {12, 3, true, 12}, {13, 1, true, 0},
                           {4, 8, true, 8},   {6, 10, true, 10}, {1, 12, true, 12}, {2, 11, true, 11}};
    for (const SCase& c : cases)
        EXPECT_EQ(EmpireEventIcon(c.eventType, c.cityType, c.row), c.icon) << c.eventType << "/" << c.cityType;
}

TEST(EmpireScreenRules, AnExpeditionEventsDotFollowsItsWeekAndTheDaysSweeps) {
    struct SCase {
        const char* name;
        SEventDotFacts facts;
        EEventDot dot;
    };
    // The base for the other facts. Each is a copy with a field or more changed, so a new field
    // set here reaches them all.
    SEventDotFacts finished;
    finished.eventType = 6;
    finished.hasSweepStage = true;
    finished.weekFinished = true;
    SEventDotFacts swept = finished;
    swept.sweepDone = true;
    SEventDotFacts rewarded = finished;
    // Cleared because the copy starts with a finished week, which alone would already give the
    // grey dot.
    rewarded.weekFinished = false;
    rewarded.hasExpedition = true;
    rewarded.complete = true;
    rewarded.fastRewardTaken = true;
    // Differs from the rewarded week only in the untaken reward, which is enough to hide the dot.
    SEventDotFacts running = rewarded;
    running.fastRewardTaken = false;
    SEventDotFacts noSweep = finished;
    noSweep.hasSweepStage = false;
    SEventDotFacts hunt = finished;
    hunt.treasureHunt = true;
    SEventDotFacts otherEvent = finished;
    otherEvent.eventType = 5;
    const SCase cases[] = {
        {"a finished week, sweeps left", finished, EEventDot::kGrey},
        {"a finished week, swept", swept, EEventDot::kLit},
        {"the quick reward taken", rewarded, EEventDot::kGrey},
        {"a week still running", running, EEventDot::kHidden},
        {"no sweep stage", noSweep, EEventDot::kHidden},
        {"a treasure hunt", hunt, EEventDot::kHidden},
        {"another event", otherEvent, EEventDot::kHidden},
    };
    for (const SCase& c : cases) EXPECT_EQ(EmpireEventDot(c.facts), c.dot) << c.name;
}

TEST(EmpireScreenRules, TheScoreBarAndItsDots) {
    const std::vector<int> rows = {10, 20, 40};
    SScoreBar bar = ComputeScoreBar(25, rows);
    EXPECT_TRUE(bar.shown);
    // The last row is the full width of 192: 25 / 40 x 192 = 120. Steps 10 and 20 are reached and
    // get their pictures; 40 is not, so its name stays empty.
    EXPECT_FLOAT_EQ(bar.width, 120.0f);
    EXPECT_EQ(bar.dots, (std::vector<std::string>{"ui_bar_score_1.png", "ui_bar_score_2.png", ""}));
    // A score past the last row is capped, so 50 shows as 40 and the bar stops at 192.
    bar = ComputeScoreBar(50, rows);
    EXPECT_FLOAT_EQ(bar.width, 192.0f);
    EXPECT_EQ(bar.shownScore, 40);
    EXPECT_EQ(bar.dots.back(), "ui_bar_score_3.png");
    bar = ComputeScoreBar(0, rows);
    EXPECT_FLOAT_EQ(bar.width, 0.0f);
    EXPECT_EQ(bar.dots, (std::vector<std::string>{"", "", ""}));
    // No rows, or a last row of 0, leave nothing to measure the score against, so the bar is
    // hidden.
    EXPECT_FALSE(ComputeScoreBar(5, {}).shown);
    EXPECT_FALSE(ComputeScoreBar(5, {0}).shown);
}

TEST(EmpireScreenRules, TheLadderLightsReachedSteps) {
    // A score equal to the step counts as reached; 19 of 20 already takes the dim colour.
    EXPECT_EQ(LadderColours(20, 20).number, 0xff1fd6ffu);
    EXPECT_EQ(LadderColours(20, 20).desc, 0xff151a20u);
    EXPECT_EQ(LadderColours(19, 20).number, 0xff0f6b80u);
    EXPECT_EQ(LadderColours(0, 10).desc, 0xff5e6062u);
}

TEST(EmpireScreenRules, TheStatsBubbleStaysOnScreen) {
    float left = 0.0f;
    float top = 0.0f;
    // The bubble is centred on the point and sits above it: 5 - 150 and 5 - 170 are both negative,
    // so the 10-unit margin holds on each axis.
    PlaceStatsBubble(5.0f, 5.0f, 300.0f, 170.0f, 1334.0f, 750.0f, left, top);
    EXPECT_FLOAT_EQ(left, 10.0f);
    EXPECT_FLOAT_EQ(top, 10.0f);
    PlaceStatsBubble(1330.0f, 740.0f, 300.0f, 170.0f, 1334.0f, 750.0f, left, top);
    // 1330 - 150 = 1180 would run off the right side, so left stops at 1334 - 300 - 10 = 1024. The
    // top, 740 - 170 = 570, just meets its own limit.
    EXPECT_FLOAT_EQ(left, 1024.0f);
    EXPECT_FLOAT_EQ(top, 570.0f);
    PlaceStatsBubble(600.0f, 400.0f, 300.0f, 170.0f, 1334.0f, 750.0f, left, top);
    EXPECT_FLOAT_EQ(left, 450.0f);
    EXPECT_FLOAT_EQ(top, 230.0f);
    // The argument is a set of flags, not a count: 3 has two bits set, so the result is 2.
    EXPECT_EQ(CSceneEmpireStats::CountFlaggedCountries(3), 2);
}

}  // namespace
