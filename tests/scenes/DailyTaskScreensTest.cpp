/*
 * Tests the daily task screens: the list that sends generals on timed tasks and pays for them, the
 * selection that fills a task's slots, and the notice shown when a chapter opens. Cases load tasks
 * into the daily task entity, open a screen on them and compare both the elements and the stored
 * tasks. Choosing generals and starting a task are separate steps, and the start time tells a mere
 * choice from a task that was sent. One fixture covers these rules; a second one renders pictures
 * to check colour and layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScreenCheck.h"
#include "daily/CEntityActivity.h"
#include "daily/CEntityDailyTask.h"
#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "graphics/knGlobalUniforms.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEntityStage.h"
#include "profile/CGeneralBank.h"
#include "progress/CEntityProgress.h"
#include "progress/CSceneDailyTask.h"
#include "progress/CSceneDailyTaskSelectGeneral.h"
#include "progress/CSceneRewardUnlockStage.h"
#include "progress/CSceneTaskReward.h"
#include "scenes/FrontFixture.h"
#include "support/SkipOrFail.h"
#include "widgets/CRepeater.h"

namespace pb = Game::ProtoBuf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// Here a day number, not a length in seconds: the whole days of 86400 seconds up to kNoon.
constexpr int64_t kDay = CFrontHarness::kNoon / 86400;
// Uids carry the day above their low 16 bits: day 20000 starts at 1310720000, and its task 3 is
// 1310720003. The product fits an int up to day 32767.
constexpr int kBase = static_cast<int>(kDay * 65536);

// Demo task rows used here (ability needed RandMin..RandMax, slots, seconds):
// 1: Type 1, 3..5, one slot, 1800; 2: Type 1, 4..6, one, 3600;
// 11: 2..5, one, 1800, 2 medals, 200 gold, items 1101 x2 or 1201 x1;
// 12: 3..6, one, 3600; 13: 5..9, two, 5400; 23: 6..8, three, 5400;
// 31: 9..14, three, 14400. Attack of the demo generals: 1001 and 2001 5,
// 3001 and 1003 4, 1002 3, 2002 2.
pb::DailyTaskArgs Task(int uid, int id, int abilityType, int itemIndex = -1, int64_t start = 0,
                       std::vector<int> generals = {}, int ability = 0) {
    pb::DailyTaskArgs task;
    task.set_uid(kBase + uid);
    task.set_id(id);
    task.set_abilitytype(abilityType);
    // For row 11, index 0 pays item 1101 x2 and index 1 pays 1201 x1.
    task.set_itemindex(itemIndex);
    task.set_rewardfactor(1.0f);
    // Left unset for 0 instead of being written as 0, so has_starttime() stays false on a task not
    // yet sent.
    if (start > 0) task.set_starttime(static_cast<int32_t>(start));
    for (int general : generals) task.add_generallist(general);
    // The stored sum is taken as given and not worked out from the generals, so a case passes the
    // matching value itself, such as 5 for 1001 alone on attack.
    task.set_ability(ability);
    return task;
}

// The task screens over a profile whose tasks the case sets, with the
// server's clock at noon and moving only when the case moves it.
class DailyTaskScreensTest : public CFrontTest {
protected:
    // Shared with the clock function, which captures its own pointer to the time and not this
    // fixture, so the value lives as long as the kernel keeps that function.
    std::shared_ptr<int64_t> m_utc = std::make_shared<int64_t>(CFrontHarness::kStillUtc);

    void SetUp() override {
        CFrontTest::SetUp();
        std::shared_ptr<int64_t> utc = m_utc;
        // A harness built later within a case does not get this clock, so Advance has no effect on
        // it.
        Kernel()->SetUtcClock([utc] { return *utc; });
        Kernel()->SetServerTime(CFrontHarness::kNoon);
        // Called for its side effect: the lookup creates the generals that the corps does not have
        // yet.
        for (int id : {1001, 2001, 3001, 1003, 1002, 2002}) General(id);
    }
    CEntityDailyTask& Tasks() const { return *m_game->Entity<CEntityDailyTask>(CEntityDailyTask::kName); }
    CBankGeneralInfo* General(int id) {
        return Game().Corps()->GetBanks().GetGeneralBank().GetOrCreateGeneral(*Kernel()->GetDataSystem(), id);
    }
    // The task screens close first: leaving drops the choices of the tasks they showed.
    void LoadTasks(const std::vector<pb::DailyTaskArgs>& tasks) {
        // The selection goes before the list it was opened from, and each gets time to finish
        // closing.
        for (const char* name : {CSceneDailyTaskSelectGeneral::kName, CSceneDailyTask::kName}) {
            if (!Game().IsOpen(name)) continue;
            Game()->GetManager()->RemoveScene(name);
            Game()->Wait(0.5f);
        }
        pb::ProgressArgs progress;
        // The task is copied into the message, so a case can load the same list again later.
        for (const pb::DailyTaskArgs& task : tasks) *progress.add_dailytask() = task;
        // Stamped with the day that the server's clock shows, so the loaded tasks count as
        // today's.
        progress.set_dailytaskrefresh(static_cast<int>(kDay));
        Tasks().Load(progress);
    }
    void Advance(int64_t seconds) { *m_utc += seconds; }
    template <class T>
    T* Open(const char* name, const CVarSet& arguments = CVarSet()) {
        // An open screen is replaced, not reused, so that its rows are built from the tasks as
        // they are now. Null means that the scene did not open or has another type.
        if (Game().IsOpen(name)) {
            Game()->GetManager()->RemoveScene(name);
            Game()->Wait(0.5f);
        }
        auto* screen = dynamic_cast<T*>(Game()->Open(name, arguments));
        Game()->Wait(0.5f);
        return screen;
    }
    CSceneDailyTask* OpenTasks() { return Open<CSceneDailyTask>(CSceneDailyTask::kName); }
    CSceneDailyTaskSelectGeneral* OpenSelection(int uid) {
        CVarSet arguments;
        // The argument points at the task held by the entity, so the tasks must be loaded before
        // this call. LoadTasks closes the screen before it replaces them.
        CVarSet::AddPointer(arguments, Tasks().FindTask(kBase + uid));
        return Open<CSceneDailyTaskSelectGeneral>(CSceneDailyTaskSelectGeneral::kName, arguments);
    }
    CElement* Row(int index) const {
        auto* rows = dynamic_cast<CRepeater*>((*m_game)->Find("rpt_task"));
        // Null past the last row or without a list. The row is looked up on each call, since a
        // reopened screen has other elements.
        return rows != nullptr && index < rows->GetItemCount() ? rows->GetItem(index) : nullptr;
    }
    static std::vector<int> Uids(const CSceneDailyTask& screen) {
        std::vector<int> uids;
        for (const auto* task : screen.GetShown()) uids.push_back(task->uid() - kBase);
        return uids;
    }
    std::vector<int> Generals(int uid) const {
        const pb::DailyTaskArgs* task = Tasks().FindTask(kBase + uid);
        // A missing task gives {-1}, which sets it apart from the empty list of a task without
        // generals.
        return task != nullptr ? std::vector<int>(task->generallist().begin(), task->generallist().end())
                               : std::vector<int>{-1};
    }
    static void Press(CSceneBase& screen, CElement* element) {
        ASSERT_NE(element, nullptr);
        // The element itself is sent, not its name, because the rows have buttons of the same
        // names. A null element ends only this helper, not the calling test.
        screen.DispatchGuiEvent(kClick, element, 0);
    }
    // The counts of a row's reward cells, in order.
    static std::vector<std::string> RewardCounts(const CElement* root) {
        std::vector<std::string> counts;
        const auto* rewards = dynamic_cast<const CRepeater*>(root->FindElement("rpt_reward"));
        // With no repeater the loop is skipped and the result is empty, so the caller's comparison
        // reports it.
        for (int i = 0; rewards != nullptr && i < rewards->GetItemCount(); ++i)
            counts.push_back(rewards->GetItem(i)->FindElement("lbl_count")->GetText());
        return counts;
    }
};

// ---- The task list ----

TEST_F(DailyTaskScreensTest, TheListShowsClaimableThenNotStartedThenRunningEachByTypeIdAndUid) {
    struct SCase {
        const char* name;
        std::vector<pb::DailyTaskArgs> tasks;
        std::vector<int> shown;
    };
    const int64_t noon = CFrontHarness::kNoon;
    pb::DailyTaskArgs collected = Task(1, 13, 1, -1, noon - 9000, {1001, 2001}, 10);
    // The finish time marks the task as collected, which keeps it off the list although its 5400
    // seconds are over.
    collected.set_finishtime(static_cast<int32_t>(noon - 100));
    // Row 11 takes 1800 seconds and row 2 takes 3600, so uids 7 and 8, sent 4000 seconds ago, are
    // claimable, while uid 2, sent 100 seconds ago, still runs. That gives 8, 7 (rows 2, 11), then
    // the unsent 9, 5, 3 (rows 1, 11, 12), then 2. In the second case uid 4 leads despite its
    // higher ability type, so the ability type does not come before the uid.
    const SCase cases[] = {
        {"every state",
         {Task(3, 12, 1), Task(5, 11, 2), Task(9, 1, 3), Task(2, 11, 1, 0, noon - 100, {1001}, 5),
          Task(7, 11, 1, 0, noon - 4000, {2001}, 5), Task(8, 2, 1, -1, noon - 4000, {3001}, 4), collected},
         {8, 7, 9, 5, 3, 2}},
        {"the uid breaks ties", {Task(6, 11, 1), Task(4, 11, 2)}, {4, 6}},
        {"only collected tasks", {collected}, {}},
        {"none", {}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTasks(c.tasks);
        CSceneDailyTask* screen = OpenTasks();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Uids(*screen), c.shown);
        EXPECT_EQ(dynamic_cast<CRepeater*>(Game()->Find("rpt_task"))->GetItemCount(),
                  static_cast<int>(c.shown.size()));
    }
    // The first case's rows: collect at once, send, and a countdown.
    LoadTasks(cases[0].tasks);
    ASSERT_NE(OpenTasks(), nullptr);
    CElement* claimable = Row(0)->FindElement("btn_red");
    EXPECT_TRUE(claimable->IsVisible() && claimable->IsEnabled());
    EXPECT_EQ(claimable->FindElement("lbl_red")->GetText(), Game().Local("daily_task_get"));
    EXPECT_FALSE(Row(0)->FindElement("btn_blue")->IsVisible());
    EXPECT_EQ(Row(2)->FindElement("lbl_blue")->GetText(), Game().Local("daily_task_onekey"));
    CElement* running = Row(5)->FindElement("btn_red");
    EXPECT_FALSE(running->IsEnabled());
    // 1800 - 100 = 1700 seconds are left, which is 28 minutes and 20 seconds.
    EXPECT_EQ(running->FindElement("lbl_red")->GetText(), "28:20");
    // A single-general task shows its one general; the others their slots.
    EXPECT_TRUE(Row(0)->FindElement("group_fragment_general")->IsVisible());
    EXPECT_FALSE(Row(1)->FindElement("group_fragment_general")->IsVisible());
    EXPECT_TRUE(Row(1)->FindElement("general_1")->IsVisible());
    EXPECT_FALSE(Row(1)->FindElement("general_2")->IsVisible());
}

// Generals are taken by attack, highest first, until RandMax is reached or the slots are full. Row
// 23 asks for 8 at most: 5 + 5 = 10 passes it, and the third slot stays empty. Row 31 asks for 14:
// without 1001 the best three give 5 + 4 + 4 = 13, and without 2001 as well they give 4 + 4 + 3 =
// 11.
TEST_F(DailyTaskScreensTest, OneKeyTakesTheStrongestFreeGeneralsAndStopsAtTheFullReward) {
    struct SCase {
        const char* name;
        int row;
        std::vector<int> busy;     // sent on another task
        std::vector<int> removed;  // flagged removed
        std::vector<int> picked;
    };
    const SCase cases[] = {
        {"the sum reaches RandMax with a slot left", 23, {}, {}, {1001, 2001}},
        {"the slots run out first", 31, {1001}, {}, {2001, 3001, 1003}},
        {"dispatched and removed generals are skipped", 31, {1001}, {2001}, {3001, 1003, 1002}},
        {"no general is free", 13, {1001, 2001, 3001}, {1003, 1002, 2002}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The generals outlive a round of the loop, so the flags of the case before are cleared
        // before this one's are set.
        for (int id : {1001, 2001, 3001, 1003, 1002, 2002}) General(id)->SetLocked(false);
        for (int id : c.removed) General(id)->SetLocked(true);
        // Uid 2 keeps the busy generals on a running task. Running tasks sort last, which leaves
        // uid 1 in row 0.
        LoadTasks({Task(1, c.row, 1), Task(2, 11, 1, 0, CFrontHarness::kNoon - 10, c.busy, 5)});
        CSceneDailyTask* screen = OpenTasks();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(Uids(*screen).front(), 1);
        // One press only picks. A second press on the same button, by then labelled accept, would
        // start the task.
        Press(*screen, Row(0)->FindElement("btn_blue"));
        std::vector<int> picked = Generals(1);
        std::vector<int> expected = c.picked;
        // Equal abilities may come in either order.
        std::sort(picked.begin(), picked.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(picked, expected);
        EXPECT_EQ(Row(0)->FindElement("lbl_blue")->GetText(),
                  Game().Local(c.picked.empty() ? "daily_task_onekey" : "daily_task_accept"));
        EXPECT_FALSE(Tasks().FindTask(kBase + 1)->has_starttime()) << "one key only picks";
    }
}

// Task 12 has one slot and takes one of the two generals with attack 5. For task 13 a single 5 is
// short of its RandMax of 9, so it fills both slots.
TEST_F(DailyTaskScreensTest, AcceptStartsTheTaskAndLeavingDropsAChoiceNotStarted) {
    LoadTasks({Task(1, 13, 1), Task(2, 12, 1)});
    CSceneDailyTask* screen = OpenTasks();
    ASSERT_NE(screen, nullptr);
    // Row 0 is task 12 (one slot), row 1 task 13 (two slots).
    Press(*screen, Row(0)->FindElement("btn_blue"));
    Press(*screen, Row(1)->FindElement("btn_blue"));
    ASSERT_EQ(Generals(2).size(), 1u);
    ASSERT_EQ(Generals(1).size(), 2u);
    CElement* accept = Row(0)->FindElement("btn_blue");
    EXPECT_TRUE(accept->IsEnabled());
    EXPECT_EQ(accept->GetSound(), "sfx_occupy.wav");
    Press(*screen, accept);
    EXPECT_EQ(Tasks().FindTask(kBase + 2)->starttime(), CFrontHarness::kNoon);
    // The sum is stored when the task starts. Either of the two strongest generals gives 5, so it
    // does not matter which one was picked.
    EXPECT_EQ(Tasks().FindTask(kBase + 2)->ability(), 5);
    EXPECT_TRUE(Row(0)->FindElement("btn_red")->IsVisible());
    Game()->GetManager()->RemoveScene(CSceneDailyTask::kName);
    Game()->Wait(0.5f);
    EXPECT_TRUE(Generals(1).empty()) << "the unstarted choice is dropped";
    EXPECT_EQ(Generals(2).size(), 1u) << "the started task keeps its generals";
}

// Tasks sent stay sent after a restart, whether the clock has moved on
// within the day or into the next one.
TEST_F(DailyTaskScreensTest, SentTasksStaySentAcrossARestartUnderAMovedClock) {
    // 600 seconds stay within the day; 13 hours after noon is 01:00 of the next one.
    for (int64_t later : {int64_t{600}, int64_t{13 * 3600}}) {
        SCOPED_TRACE(later);
        // The reset comes first because make_unique builds the new harness before the assignment
        // drops the old one, and two games would then exist at once.
        m_game.reset();
        m_game = std::make_unique<CFrontHarness>();
        Kernel()->SetServerTime(CFrontHarness::kNoon);
        for (int id : {1001, 2001, 3001, 1003, 1002, 2002}) General(id);
        LoadTasks({Task(1, 13, 1), Task(2, 12, 1), Task(3, 11, 1)});
        CSceneDailyTask* screen = OpenTasks();
        ASSERT_NE(screen, nullptr);
        // The first press picks the generals and the second accepts. A started row keeps its place
        // in the open list, so row 1 is still the next task.
        for (int row : {0, 1}) {
            Press(*screen, Row(row)->FindElement("btn_blue"));
            Press(*screen, Row(row)->FindElement("btn_blue"));
        }
        // Copied out because the tasks go away with the harness below. These are full uids, with
        // kBase included, so the lookup after the restart adds nothing to them.
        std::vector<int> sent;
        for (const pb::DailyTaskArgs& task : Tasks().GetTasks())
            if (task.starttime() > 0) sent.push_back(task.uid());
        ASSERT_EQ(sent.size(), 2u);
        m_game.reset();
        m_game = std::make_unique<CFrontHarness>();
        Kernel()->SetServerTime(CFrontHarness::kNoon + later);
        screen = OpenTasks();
        ASSERT_NE(screen, nullptr);
        for (int uid : sent) {
            const pb::DailyTaskArgs* task = Tasks().FindTask(uid);
            ASSERT_NE(task, nullptr) << uid;
            // The start time has to be the old noon, not the moved clock's time, or the countdown
            // would begin again.
            EXPECT_EQ(task->starttime(), CFrontHarness::kNoon) << uid;
            EXPECT_FALSE(task->generallist().empty()) << uid;
        }
    }
}

// The running task's button turns to collect when its time runs out, in
// place; the claim pays the doubled reward and outlives a restart.
TEST_F(DailyTaskScreensTest, TheCountdownEnablesCollectAtZeroAndTheClaimOutlivesARestart) {
    // Row 11 takes 1800 seconds and was sent 1790 seconds ago, so 10 are left.
    LoadTasks({Task(1, 11, 1, 0, CFrontHarness::kNoon - 1790, {1001}, 5)});
    // The activity runs from an hour before noon to a day after it, so it covers both the building
    // of the list and the claim.
    m_game->Entity<CEntityActivity>("Activity")
        ->SetServerActivity(CEntityDailyTask::kDoubleRewardActivity, CFrontHarness::kNoon - 3600,
                            CFrontHarness::kNoon + 86400, "");
    CSceneDailyTask* screen = OpenTasks();
    ASSERT_NE(screen, nullptr);
    CElement* row = Row(0);
    CElement* collect = row->FindElement("btn_red");
    EXPECT_FALSE(collect->IsEnabled());
    EXPECT_EQ(collect->FindElement("lbl_red")->GetText(), "00:10");
    EXPECT_TRUE(row->FindElement("img_double")->IsVisible());
    // Gold, medals, then two of item 1101 (the stored ability reaches RandMax), each doubled.
    EXPECT_EQ(RewardCounts(row), (std::vector<std::string>{"400", "4", "4"}));
    // Advance moves the clock, and Wait gives the screen time to read it. Waiting alone would
    // leave the countdown at 00:10.
    Advance(4);
    Game()->Wait(0.2f);
    EXPECT_EQ(collect->FindElement("lbl_red")->GetText(), "00:06");
    Advance(6);
    Game()->Wait(0.2f);
    // Finding the same element shows that the row was updated in place, which also keeps row and
    // collect valid for the lines below.
    ASSERT_EQ(Row(0), row) << "no rebuild";
    EXPECT_TRUE(collect->IsEnabled());
    EXPECT_EQ(collect->FindElement("lbl_red")->GetText(), Game().Local("daily_task_get"));
    const int gold = Game().Corps()->GetGold();
    Press(*screen, collect);
    Game()->Wait(0.5f);
    // Row 11 pays 200 gold, doubled by the activity, as the first cell showed.
    EXPECT_EQ(Game().Corps()->GetGold(), gold + 400);
    EXPECT_TRUE(Game().IsOpen(CSceneTaskReward::kName));
    EXPECT_TRUE(row->FindElement("img_complete")->IsVisible());
    EXPECT_FALSE(collect->IsVisible());
    // The claim is looked up in a second game to show that it was saved; a finish time above 0
    // marks a collected task.
    m_game.reset();
    m_game = std::make_unique<CFrontHarness>();
    ASSERT_NE(Tasks().FindTask(kBase + 1), nullptr);
    EXPECT_GT(Tasks().FindTask(kBase + 1)->finishtime(), 0);
}

// The product is cut, not rounded: 1.5 x 3 = 4.5 shows 4, and 1.5 x 1 shows 1.
TEST_F(DailyTaskScreensTest, RewardCountsAreTheFactorTimesTheAmountTruncatedAndShortItemsMasked) {
    struct SCase {
        float factor;
        int amount;
        const char* count;
    };
    LoadTasks({Task(1, 11, 1, 1)});
    ASSERT_NE(OpenTasks(), nullptr);
    // The repeater itself is used as the cell: the loop fills it and reads the lbl_count found
    // beneath it.
    CElement* cell = Row(0)->FindElement("rpt_reward");
    for (const SCase c : {SCase{2.0f, 3, "6"}, SCase{1.5f, 3, "4"}, SCase{1.0f, 7, "7"}, SCase{1.5f, 1, "1"}}) {
        CSceneDailyTask::FillReward(Kernel(), cell, 1002, c.amount, c.factor, false);
        EXPECT_EQ(cell->FindElement("lbl_count")->GetText(), c.count) << c.factor << " x " << c.amount;
    }
    // Without generals the item (1201) is masked, not hidden, and the sum shows red.
    LoadTasks({Task(1, 11, 1, 1)});
    ASSERT_NE(OpenTasks(), nullptr);
    const auto* rewards = dynamic_cast<CRepeater*>(Row(0)->FindElement("rpt_reward"));
    // The cells are gold, medals and the item at index 1. With no generals the sum is 0, under the
    // 2 that row 11 needs, so the item is masked while the gold is not.
    ASSERT_EQ(rewards->GetItemCount(), 3);
    EXPECT_TRUE(rewards->GetItem(2)->FindElement("img_mask")->IsVisible());
    EXPECT_FALSE(rewards->GetItem(0)->FindElement("img_mask")->IsVisible());
    EXPECT_NE(Row(0)->FindElement("lbl_prog")->GetText().find("[#FF0000#0]"), std::string::npos);
}

// ---- The general selection ----

TEST_F(DailyTaskScreensTest, SelectionFillsFreeSlotsOnlyAndStartsTheTaskThroughTheList) {
    // Uid 1 is unsent and sorts before the running uid 2, so it is row 0. The selection is opened
    // through the list's own button, because the list has to be there to start the task at the
    // end.
    LoadTasks({Task(1, 13, 1), Task(2, 11, 1, 0, CFrontHarness::kNoon - 10, {1003}, 4)});
    CSceneDailyTask* list = OpenTasks();
    ASSERT_NE(list, nullptr);
    Press(*list, Row(0)->FindElement("btn_general"));
    Game()->Wait(0.5f);
    auto* select =
        dynamic_cast<CSceneDailyTaskSelectGeneral*>(Game()->GetManager()->FindScene(CSceneDailyTaskSelectGeneral::kName));
    ASSERT_NE(select, nullptr);
    // The dispatched general is no candidate.
    std::vector<int> candidates;
    for (const CBankGeneralInfo* general : select->GetCandidates()) candidates.push_back(general->GetSetting()->Id);
    std::sort(candidates.begin(), candidates.end());
    EXPECT_EQ(candidates, (std::vector<int>{1001, 1002, 2001, 2002, 3001}));
    EXPECT_FALSE(Game()->Find("btn_start")->IsEnabled());
    // Toggle puts a general into the first free slot, takes a chosen one out, and does nothing
    // when the slots are full. A slot given up stays as null, so the others keep their places:
    // once 1002 leaves, 1001 takes slot 0 and 3001 stays in slot 1.
    select->Toggle(1002);
    select->Toggle(3001);
    select->Toggle(1001);  // both slots are full: nothing
    ASSERT_EQ(select->GetSlots().size(), 2u);
    EXPECT_EQ(select->GetSlots()[0]->GetSetting()->Id, 1002);
    EXPECT_EQ(select->GetSlots()[1]->GetSetting()->Id, 3001);
    select->Toggle(1002);  // out again: the first slot is free
    EXPECT_EQ(select->GetSlots()[0], nullptr);
    select->Toggle(1001);
    EXPECT_EQ(select->GetSlots()[0]->GetSetting()->Id, 1001);
    // Attack 5 of 1001 and 4 of 3001, which is exactly the RandMax of row 13.
    EXPECT_EQ(select->GetSum(), 9);
    EXPECT_TRUE(Game()->Find("btn_start")->IsEnabled());
    Press(*select, Game()->Find("btn_start"));
    Game()->Wait(0.5f);
    EXPECT_FALSE(Game().IsOpen(CSceneDailyTaskSelectGeneral::kName));
    // The stored order is that of the slots, not of the choosing: 3001 was chosen before 1001.
    EXPECT_EQ(Generals(1), (std::vector<int>{1001, 3001}));
    EXPECT_EQ(Tasks().FindTask(kBase + 1)->starttime(), CFrontHarness::kNoon) << "the list started it";
}

TEST_F(DailyTaskScreensTest, ClosingTheSelectionDropsTheChoiceAndRemovedGeneralsLeaveEmptySlots) {
    struct SCase {
        const char* name;
        std::vector<int> removed;
        int filledSlots;
    };
    const SCase cases[] = {{"both kept", {}, 2}, {"one removed", {2001}, 1}, {"all removed", {1001, 2001}, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are cleared first, since the generals and their flags carry over from the
        // case before.
        for (int id : {1001, 2001}) General(id)->SetLocked(false);
        for (int id : c.removed) General(id)->SetLocked(true);
        // A choice without a start time, as one key leaves it. The selection fills its slots from
        // it, and a general flagged as removed leaves a null slot.
        LoadTasks({Task(1, 13, 1, -1, 0, {1001, 2001})});
        CSceneDailyTaskSelectGeneral* select = OpenSelection(1);
        ASSERT_NE(select, nullptr);
        // A reference into the screen's own slots, so it is read before the close button is
        // pressed.
        const auto& slots = select->GetSlots();
        EXPECT_EQ(std::count_if(slots.begin(), slots.end(), [](const auto* g) { return g != nullptr; }),
                  c.filledSlots);
        Press(*select, Game()->Find("inner_winbtn_close"));
        Game()->Wait(0.5f);
        EXPECT_FALSE(Game().IsOpen(CSceneDailyTaskSelectGeneral::kName));
        // Closing clears the stored choice in all three cases, even where both generals were still
        // available.
        EXPECT_TRUE(Generals(1).empty());
    }
}

// The same choice is style 1 in the list above 0.3 of RandMax and style 7 in
// the selection below 0.4.
TEST_F(DailyTaskScreensTest, TheProgressStyleThresholdIsPointThreeInTheListAndPointFourInTheSelection) {
    struct SCase {
        int row;
        int listStyle;
        int selectionStyle;
    };
    // 1001 alone: 5 of 14 (0.36) and 5 of 9 (0.56).
    for (const SCase c : {SCase{31, 1, 7}, SCase{13, 1, 1}}) {
        SCOPED_TRACE(c.row);
        LoadTasks({Task(1, c.row, 1, -1, 0, {1001})});
        ASSERT_NE(OpenTasks(), nullptr);
        EXPECT_EQ(Row(0)->FindElement("progress")->GetTag(), c.listStyle);
        ASSERT_NE(OpenSelection(1), nullptr);
        EXPECT_EQ(Game()->Find("progress")->GetTag(), c.selectionStyle);
    }
}

// ---- The chapter notice ----

TEST_F(DailyTaskScreensTest, OpeningTheFirstStageOfAChapterQueuesItsNoticeOnce) {
    auto* progress = m_game->Entity<CEntityProgress>("Progress");
    ASSERT_NE(progress, nullptr);
    auto* stage = m_game->Entity<CEntityStage>(CEntityStage::kName);
    ASSERT_NE(stage, nullptr);
    for (int id : {1, 2, 3}) stage->RecordStage(id, 0, 1);
    progress->UnlockStage(3);  // chapter 1 was open: no notice
    Game()->Wait(0.3f);
    EXPECT_FALSE(Game().IsOpen(CSceneRewardUnlockStage::kName));
    // Stage 4 is the first of chapter 2, whose name the notice has to show. The notice is queued
    // and not opened within the call, hence the short wait.
    progress->UnlockStage(4);
    Game()->Wait(0.3f);
    ASSERT_TRUE(Game().IsOpen(CSceneRewardUnlockStage::kName));
    EXPECT_EQ(Game().TextOf("lbl_stage_name"), Game().Local("campaign_name_2"));
    // Removed first, so that a notice found open after stage 5 could only be a new one.
    Game()->GetManager()->RemoveScene(CSceneRewardUnlockStage::kName);
    Game()->Wait(0.3f);
    progress->UnlockStage(5);  // chapter 2 is open now
    Game()->Wait(0.3f);
    EXPECT_FALSE(Game().IsOpen(CSceneRewardUnlockStage::kName));
}

// ---- Drawn ----

class DailyTaskDrawnTest : public ::testing::Test {
protected:
    CWritableFolder m_folder;
    std::unique_ptr<CFrontHarness> m_game;

    void SetUp() override {
        // Built with true, the harness tries to get a device to draw with. There may be none, so
        // each case asks HasDevice before its first picture.
        m_game = std::make_unique<CFrontHarness>(true);
        // 0 is the value the agree button stores, so the game runs as one whose agreement was
        // accepted.
        m_game->Kernel()->GetSettings().SetInt("ShowAgreement", 0);
    }
    void TearDown() override { m_game.reset(); }
    // The picture's mean colourfulness: max - min of the channels.
    static double Chroma(const CSceneHarness::SPicture& picture) {
        // A grey pixel has three equal channels and adds 0, while (200, 150, 100) adds 100. Alpha
        // is left out, and an empty picture gives 0 instead of a division by zero.
        double sum = 0.0;
        const size_t pixels = picture.rgba.size() / 4;
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* p = &picture.rgba[i * 4];
            sum += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
        }
        return pixels > 0 ? sum / static_cast<double>(pixels) : 0.0;
    }
};

// The sprites are grey at the notice's first frame and in colour at its last.
TEST_F(DailyTaskDrawnTest, TheUnlockNoticeIsDrawnGreyFirstAndInColourAtLast) {
    CFrontHarness& game = *m_game;
    if (!game->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << game->GetDeviceError());
    ASSERT_TRUE(game.ChangeTo("SceneMain"));
    game->Wait(0.5f);
    // Measured on the menu before the notice opens, to compare with the menu after it has closed.
    const double before = Chroma(game->Screenshot());
    CVarSet arguments;
    CVarSet::AddInt(arguments, 4);
    ASSERT_NE(game->Open(CSceneRewardUnlockStage::kName, arguments), nullptr);
    // There is no wait after opening, since the picture has to show the fade's first frame.
    const double first = Chroma(game->Screenshot());
    game->Wait(1.5f);
    const double last = Chroma(game->Screenshot());
    EXPECT_LT(first, 1.0) << "every sprite grey";
    // The floor of 0.5 keeps the limit at 5 even when the first frame is wholly grey; a first
    // value of 0.8 raises it to 8.
    EXPECT_GT(last, 10.0 * std::max(first, 0.5));
    game->GetManager()->RemoveScene(CSceneRewardUnlockStage::kName);
    game->Wait(0.5f);
    EXPECT_NEAR(Chroma(game->Screenshot()), before, before * 0.2) << "the colours come back whole";
}

// A grey-to-colour screen closed halfway hands the sprite programs back their full colour.
TEST_F(DailyTaskDrawnTest, AFadeClosedHalfwayLeavesTheSpritesInFullColour) {
    CFrontHarness& game = *m_game;
    if (!game->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << game->GetDeviceError());
    struct SCase {
        const char* scene;
        std::function<void(CVarSet&)> fill;
    };
    // The two scenes take different arguments, so each case fills its own set and shares the rest
    // of the check.
    const SCase cases[] = {
        {CSceneRewardUnlockStage::kName, [](CVarSet& arguments) { CVarSet::AddInt(arguments, 4); }},
        {"ScenePicText",
         [](CVarSet& arguments) {
             CVarSet::AddInt(arguments, 1);
             CVarSet::AddInt(arguments, 7);
             CVarSet::AddString(arguments, "pic_text_demo.png");
             CVarSet::AddString(arguments, "pic_text_short");
         }},
    };
    // The uniforms are shared through one instance, so a value left behind by a closed screen
    // would still be there for the next one. A missing uniform gives -1, which cannot equal the 1
    // expected after closing.
    const auto saturation = [] {
        const knGlobalUniform* hsl = knGlobalUniforms::GetInstance().Find(CSceneRewardUnlockStage::kColourUniform);
        return hsl != nullptr ? hsl->values[1] : -1.0f;
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.scene);
        CVarSet arguments;
        c.fill(arguments);
        ASSERT_NE(game->Open(c.scene, arguments), nullptr);
        game->Wait(0.2f);
        // The picture is not used; the call draws a frame, so that the uniform is read as of the
        // latest drawing.
        game->Screenshot();
        EXPECT_LT(saturation(), 0.9f) << "still fading";
        game->GetManager()->RemoveScene(c.scene);
        game->Wait(0.3f);
        game->Screenshot();
        EXPECT_FLOAT_EQ(saturation(), 1.0f);
    }
}

// The task screens with their lists filled: no fault of the screen check.
TEST_F(DailyTaskDrawnTest, TheTaskScreensWithTheirListsFilledPassTheScreenCheck) {
    CFrontHarness& game = *m_game;
    if (!game->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << game->GetDeviceError());
    game.Kernel()->SetServerTime(CFrontHarness::kNoon);
    for (int id : {1001, 2001, 3001}) game.Corps()->AddGeneral(id);
    pb::ProgressArgs progress;
    const int64_t noon = CFrontHarness::kNoon;
    // One list holds different states: uid 1 is unsent, uid 2 has a choice not started, uid 3 is
    // past its 1800 seconds and claimable, and uid 4 is 60 seconds into its 14400.
    for (const pb::DailyTaskArgs& task : {Task(1, 1, 1), Task(2, 13, 2, -1, 0, {2001}),
                                          Task(3, 11, 3, 1, noon - 4000, {1001}, 4),
                                          Task(4, 31, 4, 0, noon - 60, {3001}, 4)})
        *progress.add_dailytask() = task;
    progress.set_dailytaskrefresh(static_cast<int>(kDay));
    auto* tasks = game.Entity<CEntityDailyTask>(CEntityDailyTask::kName);
    tasks->Load(progress);
    // The faults of both screens are gathered before the assertion, so one run reports them
    // together.
    std::vector<std::string> faults;
    CSceneBase* list = game->Open(CSceneDailyTask::kName);
    ASSERT_NE(list, nullptr);
    game->Wait(1.0f);
    for (const std::string& fault : CheckScreen(*game, *list)) faults.push_back(fault);
    CVarSet arguments;
    // Uid 2 already holds general 2001, so the selection is checked with one of its two slots
    // filled.
    CVarSet::AddPointer(arguments, tasks->FindTask(kBase + 2));
    CSceneBase* select = game->Open(CSceneDailyTaskSelectGeneral::kName, arguments);
    ASSERT_NE(select, nullptr);
    game->Wait(1.0f);
    for (const std::string& fault : CheckScreen(*game, *select)) faults.push_back(fault);
    std::string lines;
    for (const std::string& fault : faults) lines += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << lines;
}

}  // namespace
