/*
 * Checks the daily records kept in the player's progress: errand tasks, chapter sweeps and
 * rewarded videos. A test loads a ProgressArgs, moves the clock, acts on the entity and compares
 * the corps' purse or the record saved again. The order of loading and setting the clock decides
 * the outcome, because day changes apply only once the kernel has heard the server's time.
 * SetServerTime gives that time, while SetClockTime alone leaves a fresh kernel unsynchronised.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "RecordingUserActions.h"
#include "daily/CEntityAchievement.h"
#include "daily/CEntityActivity.h"
#include "daily/CEntityDailyTask.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "entity/ProfileClockFixture.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "purchase/CEntityRewardedAd.h"

namespace pb = Game::ProtoBuf;

namespace {

// The demo task table: rows 1, 2 of Type 1; 11, 12, 13 of Type 2 Level 1; 21,
// 22 of Level 2; 31 of Level 3. The demo building 1 (Type 1) allows one Type 1
// task, two of Level 1 and one of Level 2, and three sweeps a day.
class TaskRecordsTest : public CProfileClockTest {
protected:
    CEntityDailyTask* Tasks() const { return Get<CEntityDailyTask>(CEntityDailyTask::kName); }

    // A profile whose empire owns the task building, with the given tasks and refresh day.
    void LoadTasks(const std::vector<pb::DailyTaskArgs>& tasks, int64_t refreshDay) {
        pb::ProgressArgs progress;
        progress.mutable_empire()->add_buildings()->set_buildingid(1);
        for (const pb::DailyTaskArgs& task : tasks) *progress.add_dailytask() = task;
        progress.set_dailytaskrefresh(static_cast<int>(refreshDay));
        m_progress->Load(progress);
    }
    // Returns null for an id outside the table. Several tests dereference the result directly, so
    // they must use ids of the demo rows.
    const SDailyTaskSetting* Row(int id) const {
        for (const SDailyTaskSetting* row : Data().GetDailyTaskTable().List) {
            if (row->Id == id) return row;
        }
        return nullptr;
    }
    CBankGeneralInfo* General(int id) const {
        return Corps().GetBanks().GetGeneralBank().GetOrCreateGeneral(Data(), id);
    }
};

// A time of 0 leaves its field unset instead of storing 0, because tests ask has_starttime to tell
// a waiting task from a started one. An itemIndex of -1 means that the row offers no item.
pb::DailyTaskArgs Task(int uid, int id, int abilityType, int itemIndex, int startTime = 0,
                       int finishTime = 0) {
    pb::DailyTaskArgs task;
    task.set_uid(uid);
    task.set_id(id);
    task.set_abilitytype(abilityType);
    task.set_itemindex(itemIndex);
    task.set_rewardfactor(1.0f);
    if (startTime != 0) task.set_starttime(startTime);
    if (finishTime != 0) task.set_finishtime(finishTime);
    return task;
}

}  // namespace

TEST_F(TaskRecordsTest, ANewDayMakesTheBuildingsQuotaOfTasksWithUidsOfTheDay) {
    const int64_t day = kToday / kSecondsPerDay;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // The draw is random, so the rules below are checked over 40 seeds, and the trace above
        // names the seed in a failure.
        Tasks()->SetRandomSeed(seed);
        m_kernel->SetClockTime(kNoon);
        // In each round the load alone leaves the list empty and the refresh day at yesterday. The
        // tasks appear with the SetServerTime call.
        LoadTasks({}, day - 1);
        EXPECT_TRUE(Tasks()->GetTasks().empty()) << "nothing before the server's time is known";
        EXPECT_EQ(Tasks()->GetRefreshDay(), day - 1);
        m_kernel->SetServerTime(kNoon);
        ASSERT_EQ(Tasks()->GetRefreshDay(), day);

        std::set<int> uids;
        std::map<std::pair<int, int>, int> perTypeLevel;
        std::set<int> shardRows;
        for (const pb::DailyTaskArgs& task : Tasks()->GetTasks()) {
            EXPECT_NE(task.uid(), 0);
            EXPECT_TRUE(uids.insert(task.uid()).second) << "uids are unique";
            // A uid is the day times 65536 plus a number from 0 to 65534. Day 20000, for example,
            // gives 1310720000 to 1310785534, and shifting right by 16 bits yields 20000 again.
            EXPECT_GE(int64_t{task.uid()}, day * 65536);
            EXPECT_LE(int64_t{task.uid()}, day * 65536 + 65534);
            EXPECT_EQ(task.uid() >> 16, day) << "the upper bits give the day";
            EXPECT_GE(task.abilitytype(), 1);
            EXPECT_LE(task.abilitytype(), 4);
            const SDailyTaskSetting* row = Row(task.id());
            ASSERT_NE(row, nullptr);
            const int items = static_cast<int>(row->RewardNums.Items.size());
            if (items == 0) {
                EXPECT_EQ(task.itemindex(), -1);
            } else {
                EXPECT_GE(task.itemindex(), 0);
                EXPECT_LT(task.itemindex(), items);
            }
            EXPECT_FLOAT_EQ(task.rewardfactor(), 1.0f);
            EXPECT_FALSE(task.has_starttime());
            EXPECT_EQ(task.generallist_size(), 0);
            // Level separates the quotas for Type 2 only; other types are counted together under
            // level 0.
            ++perTypeLevel[{row->Type, row->Type == 2 ? row->Level : 0}];
            if (row->Type == 1) {
                EXPECT_TRUE(shardRows.insert(row->Id).second) << "one task per row a day";
            }
        }
        // Comparing whole maps also fails on an unexpected key, such as a Type 2 task of Level 3,
        // which this building does not allow.
        const std::map<std::pair<int, int>, int> quota = {{{1, 0}, 1}, {{2, 1}, 2}, {{2, 2}, 1}};
        EXPECT_EQ(perTypeLevel, quota);
        EXPECT_FALSE(Tasks()->RefreshTasks()) << "once a day";
    }
}

TEST_F(TaskRecordsTest, AStartedUncollectedTaskSurvivesTheRefreshAndFillsItsQuota) {
    const int64_t day = kToday / kSecondsPerDay;
    const int yesterday = static_cast<int>((day - 1) * 65536);
    // Ability 12 and factor 2.0 differ from what a new task would carry, so the byte comparison
    // below would reveal a refresh that rewrote the kept task.
    pb::DailyTaskArgs started = Task(yesterday + 5, 21, 3, 1, static_cast<int>(kNoon - 3600));
    started.add_generallist(1001);
    started.set_ability(12);
    started.set_rewardfactor(2.0f);
    // One task for each case, all from yesterday: never started, started but not collected, and
    // collected. Only the second may stay.
    LoadTasks({Task(yesterday + 1, 11, 1, 0), started,
               Task(yesterday + 9, 12, 2, 0, static_cast<int>(kNoon - 9000), static_cast<int>(kNoon - 100))},
              day - 1);
    m_kernel->SetServerTime(kNoon);

    int level2 = 0;
    const pb::DailyTaskArgs* kept = Tasks()->FindTask(yesterday + 5);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->SerializeAsString(), started.SerializeAsString()) << "kept with all its fields";
    EXPECT_EQ(Tasks()->FindTask(yesterday + 1), nullptr) << "not started: dropped";
    EXPECT_EQ(Tasks()->FindTask(yesterday + 9), nullptr) << "collected: dropped";
    for (const pb::DailyTaskArgs& task : Tasks()->GetTasks()) {
        if (Row(task.id())->Type == 2 && Row(task.id())->Level == 2) ++level2;
    }
    EXPECT_EQ(level2, 1) << "the kept task takes the one task of Level 2";
    // The quota is one of Type 1, two of Level 1 and one of Level 2. The kept task fills the last,
    // so three new ones bring the list to 4.
    EXPECT_EQ(Tasks()->GetTasks().size(), 4u);
    EXPECT_TRUE(Tasks()->IsGeneralDispatched(1001));
    EXPECT_FALSE(Tasks()->IsGeneralDispatched(1002));

    const pb::ProgressArgs saved = Saved();
    EXPECT_EQ(saved.dailytaskrefresh(), day);
    ASSERT_EQ(saved.dailytask_size(), 4);
    EXPECT_EQ(saved.dailytask(0).uid(), yesterday + 5) << "in list order";
}

TEST_F(TaskRecordsTest, TasksMadeWhileTheDoublingActivityRunsPayTwice) {
    auto* activities = Get<CEntityActivity>("Activity");
    const int64_t day = kToday / kSecondsPerDay;
    LoadTasks({}, day - 1);
    // Must come before the server's time is set, since that call makes the tasks and they take
    // their factor from the activities running then.
    activities->SetServerActivity(CEntityDailyTask::kDoubleRewardActivity, kNoon - 10, kNoon + 10, "");
    m_kernel->SetServerTime(kNoon);
    ASSERT_FALSE(Tasks()->GetTasks().empty());
    for (const pb::DailyTaskArgs& task : Tasks()->GetTasks()) EXPECT_FLOAT_EQ(task.rewardfactor(), 2.0f);

    // One second past the activity's end the day's tasks, none of them started, are back at 1.0,
    // so the factor is not fixed when a task is made.
    m_kernel->SetServerTime(kNoon + 11);
    m_progress->CheckServerTime();
    for (const pb::DailyTaskArgs& task : Tasks()->GetTasks()) EXPECT_FLOAT_EQ(task.rewardfactor(), 1.0f);
}

TEST_F(TaskRecordsTest, UidsStayInsideTheirFieldOnFarDays) {
    // Day 40000 times 65536 is past the int32 range.
    const int64_t farNoon = int64_t{40000} * kSecondsPerDay + 43200;
    LoadTasks({}, 0);
    m_kernel->SetServerTime(farNoon);
    std::set<int> uids;
    ASSERT_FALSE(Tasks()->GetTasks().empty());
    for (const pb::DailyTaskArgs& task : Tasks()->GetTasks()) {
        // The product 2621440000 would turn negative in an int32, so uids this far on are checked
        // only for being positive and unique. The refresh day is stored as a plain day number and
        // still fits.
        EXPECT_GT(task.uid(), 0);
        EXPECT_TRUE(uids.insert(task.uid()).second);
    }
    EXPECT_EQ(Saved().dailytaskrefresh(), 40000);
}

TEST_F(TaskRecordsTest, StartAndCollectFollowTheRowsAbilityTimeAndRewards) {
    m_kernel->SetServerTime(kNoon);
    const int64_t day = kToday / kSecondsPerDay;
    const int base = static_cast<int>(day * 65536);
    CBankGeneralInfo* first = General(1001);
    CBankGeneralInfo* second = General(1002);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Row 11 (RandMin 2, RandMax 5, 1800 s) with its first item (1101 x2); row 1
    // (Type 1, FragmentNum 2, RandMax 5, no item).
    pb::DailyTaskArgs doubled = Task(base + 3, 11, 1, 0);
    doubled.set_rewardfactor(2.0f);
    // The refresh day is already today, so no refresh replaces these three tasks while the clock
    // moves through the test.
    LoadTasks({Task(base + 1, 11, 1, 0), Task(base + 2, 1, 2, -1), doubled}, day);
    // A task's ability is the sum over its generals of the one ability its abilitytype names, here
    // 1.
    const int ability = first->GetAbility(1) + second->GetAbility(1);
    ASSERT_GE(ability, Row(11)->RandMin) << "the demo generals can take the task";

    EXPECT_FALSE(Tasks()->StartTask(base + 77, {1001})) << "no such task";
    EXPECT_FALSE(Tasks()->StartTask(base + 1, {9999})) << "no ability without an owned general";
    // A locked general adds nothing to the sum even though it is still in the bank, so both
    // together fall short of RandMin. Unlocking restores them for the real start.
    first->SetLocked(true);
    second->SetLocked(true);
    EXPECT_FALSE(Tasks()->StartTask(base + 1, {1001, 1002})) << "removed generals count nothing";
    first->SetLocked(false);
    second->SetLocked(false);
    ASSERT_TRUE(Tasks()->StartTask(base + 1, {1001, 1002}));
    // The sum is stored in the task at the start.
    EXPECT_EQ(Tasks()->FindTask(base + 1)->ability(), ability);
    EXPECT_EQ(Tasks()->FindTask(base + 1)->starttime(), kNoon);
    EXPECT_FALSE(Tasks()->StartTask(base + 1, {1001})) << "started once";
    EXPECT_TRUE(Tasks()->IsGeneralDispatched(1002));

    SBag bag;
    const int gold = Corps().GetGold();
    const int medal = Corps().GetMedal();
    const int items = Corps().GetItemCount(1101);
    const int exp = first->GetTotalExp();
    // The limit is inclusive: after 1799 of the row's 1800 seconds the claim is refused, and at
    // exactly 1800 it pays.
    m_kernel->SetServerTime(kNoon + 1799);
    EXPECT_FALSE(Tasks()->ClaimTask(base + 1, &bag)) << "its time has not run";
    m_kernel->SetServerTime(kNoon + 1800);
    ASSERT_TRUE(Tasks()->ClaimTask(base + 1, &bag));
    EXPECT_EQ(Tasks()->FindTask(base + 1)->finishtime(), kNoon + 1800);
    EXPECT_FALSE(Tasks()->ClaimTask(base + 1, &bag)) << "collected once";
    // Collecting frees the generals, which is why the same two can be sent out again below.
    EXPECT_FALSE(Tasks()->IsGeneralDispatched(1002));
    EXPECT_EQ(Corps().GetGold(), gold + 200);
    EXPECT_EQ(Corps().GetMedal(), medal + 2);
    // Reaching RandMin is enough for the gold and medals, but the item needs RandMax. With a sum
    // of 4 nothing is added to item 1101; with 5 the count rises by 2.
    const bool itemPaid = ability >= Row(11)->RandMax;
    EXPECT_EQ(Corps().GetItemCount(1101), items + (itemPaid ? 2 : 0));
    EXPECT_EQ(first->GetTotalExp(), exp + CEntityDailyTask::kGeneralExp);
    const CEntityAchievement::SChain* errands = Get<CEntityAchievement>("Achievement")->GetChain(1, 60);
    ASSERT_NE(errands, nullptr);
    EXPECT_EQ(errands->step, 1) << "a collected task counts toward achievement (1, 60)";

    // The fragment task pays its first general's id as an item.
    ASSERT_TRUE(Tasks()->StartTask(base + 2, {1002, 1001}));
    m_kernel->SetServerTime(kNoon + 1800 + Row(1)->Times);
    const int fragments = Corps().GetItemCount(1002);
    ASSERT_TRUE(Tasks()->ClaimTask(base + 2, &bag));
    EXPECT_EQ(Corps().GetItemCount(1002), fragments + 2);

    // Rewards times the task's factor.
    ASSERT_TRUE(Tasks()->StartTask(base + 3, {1001, 1002}));
    // The task began at kNoon + 1800 + Row(1)->Times and needs 1800 seconds itself, so this moment
    // is late enough only while row 1 takes at most 6400 seconds.
    m_kernel->SetServerTime(kNoon + 10000);
    ASSERT_TRUE(Tasks()->ClaimTask(base + 3, &bag));
    // The factor 2.0 turns 200 gold (counter 2) and 2 medals (counter 1) into 400 and 4. The bag
    // is reused from the earlier claims, so the exact amounts also show that a claim replaces its
    // contents.
    EXPECT_EQ(bag.GetCounter(2), 400);
    EXPECT_EQ(bag.GetCounter(1), 4);
}

TEST_F(TaskRecordsTest, StartingBelowTheRowsRandMinIsRefused) {
    m_kernel->SetServerTime(kNoon);
    const int64_t day = kToday / kSecondsPerDay;
    const int base = static_cast<int>(day * 65536);
    // Row 31 asks for an ability sum of 9 or more.
    LoadTasks({Task(base + 1, 31, 4, 0)}, day);
    const int ability = General(1001)->GetAbility(4);
    // Guards the test itself: if the demo general grew strong enough, the refusal below would no
    // longer be what is tested.
    ASSERT_LT(ability, Row(31)->RandMin);
    EXPECT_FALSE(Tasks()->StartTask(base + 1, {1001}));
    EXPECT_FALSE(Tasks()->FindTask(base + 1)->has_starttime());
    EXPECT_FALSE(Tasks()->IsGeneralDispatched(1001));
}

// Demo chapter 1: three sweeps a day, each costs one item 1201.
TEST_F(TaskRecordsTest, SweepResults) {
    m_kernel->SetServerTime(kNoon);
    // No tasks are needed here; the call gives the empire the building that allows the three
    // sweeps.
    LoadTasks({}, kToday / kSecondsPerDay);
    SBag bag;
    EXPECT_EQ(Tasks()->Sweep(99, &bag), CEntityDailyTask::kUnknownChapter);
    // A sweep that cannot be paid for is not counted, so the day's three are still there once the
    // tokens arrive.
    EXPECT_EQ(Tasks()->Sweep(1, &bag), CEntityDailyTask::kCannotPay) << "no item 1201";
    EXPECT_EQ(Tasks()->GetSweepTimes(1), 0);
    SBag tokens;
    tokens.AddByType(1201, 10);
    Corps().ApplyBag(tokens);
    EXPECT_EQ(Tasks()->GetSweepsLeft(1), 3);
    for (int sweep = 1; sweep <= 3; ++sweep) {
        const int gold = Corps().GetGold();
        ASSERT_EQ(Tasks()->Sweep(1, &bag), CEntityDailyTask::kSwept) << sweep;
        EXPECT_EQ(Corps().GetGold(), gold + 100);
        EXPECT_EQ(Tasks()->GetSweepTimes(1), sweep);
        EXPECT_EQ(Tasks()->GetSweepsLeft(1), 3 - sweep);
    }
    EXPECT_EQ(Corps().GetItemCount(1201), 7);
    // Seven tokens remain, so this refusal comes from the daily limit and not from the price.
    EXPECT_EQ(Tasks()->Sweep(1, &bag), CEntityDailyTask::kNoSweepsLeft);
    EXPECT_EQ(Corps().GetItemCount(1201), 7) << "a refusal takes nothing";
    const pb::ProgressArgs saved = Saved();
    ASSERT_EQ(saved.dailysweep_size(), 1);
    // Despite its name, endtime holds a day number and not a time in seconds.
    EXPECT_EQ(saved.dailysweep(0).endtime(), kToday / kSecondsPerDay);
    EXPECT_EQ(saved.dailysweep(0).ntimes(), 3);
}

TEST_F(TaskRecordsTest, SweepCountersOfAnotherDayResetOnceTheClockIsKnown) {
    const int64_t day = kToday / kSecondsPerDay;
    pb::ProgressArgs progress;
    // Chapter 1 is in the demo table and 42 is not, so only the first may come back from a load.
    for (int chapter : {1, 42}) {
        pb::DailySweepArgs* sweep = progress.add_dailysweep();
        sweep->set_chapterid(chapter);
        sweep->set_endtime(day);
        sweep->set_ntimes(2);
    }
    // The kernel stays synchronised once it heard the server: the unknown clock comes first.
    const struct {
        const char* name;
        bool synchronised;
        int64_t now;
        int64_t endTime;
        int times;
    } cases[] = {
        {"next day, clock unknown", false, kNoon + kSecondsPerDay, day, 2},
        {"same day", true, kNoon, day, 2},
        {"next day", true, kNoon + kSecondsPerDay, day + 1, 0},
    };
    for (const auto& c : cases) {
        if (c.synchronised) {
            m_kernel->SetServerTime(c.now);
        } else {
            m_kernel->SetClockTime(c.now);
        }
        // Loaded again for each case, so the counter starts from 2 whatever the previous case did
        // to it.
        m_progress->Load(progress);
        const pb::ProgressArgs saved = Saved();
        ASSERT_EQ(saved.dailysweep_size(), 1) << c.name << ": the unknown chapter is dropped";
        EXPECT_EQ(saved.dailysweep(0).chapterid(), 1);
        EXPECT_EQ(saved.dailysweep(0).endtime(), c.endTime) << c.name;
        EXPECT_EQ(saved.dailysweep(0).ntimes(), c.times) << c.name;
    }
}

// The demo ad table has three rows: 100 gold, 200 gold, 5 medals.
TEST_F(TaskRecordsTest, VideosPayTheRowsInOrderAndTheCountResetsAtMidnight) {
    auto* ads = Get<CEntityRewardedAd>(CEntityRewardedAd::kName);
    ASSERT_NE(ads, nullptr);
    const int64_t midnight = kToday + kSecondsPerDay;
    pb::ProgressArgs progress;
    // The last second of the day, so a single second separates the saved refresh from the new day.
    // The saved limit of 99 is deliberately unlike the table's three rows, to show which one
    // counts.
    progress.mutable_rewardedad()->set_refreshtime(midnight - 1);
    progress.mutable_rewardedad()->set_videotimes(2);
    progress.mutable_rewardedad()->set_videolimit(99);
    m_kernel->SetClockTime(midnight);
    m_progress->Load(progress);
    m_progress->CheckServerTime();
    EXPECT_EQ(ads->GetViewsUsed(), 2) << "kept until the server's time is known";
    EXPECT_EQ(ads->GetDailyLimit(), 3) << "the limit comes from the table";

    m_kernel->SetServerTime(midnight - 1);
    EXPECT_EQ(ads->GetViewsUsed(), 2) << "the same day";
    // The kernel has heard the server by now, so a plain clock change counts as known time. The
    // reset is then applied by the CheckServerTime call.
    m_kernel->SetClockTime(midnight);
    m_progress->CheckServerTime();
    EXPECT_EQ(ads->GetViewsUsed(), 0) << "a new day, one second after the last refresh";
    EXPECT_EQ(ads->GetRefreshTime(), midnight);

    // The posts are reached through a static call and may hold entries from elsewhere, so they are
    // emptied before the recorder is added. It has to be in place before the first video.
    CRecordingUserActions::Posts().clear();
    ASSERT_NE(m_kernel->AddSystem("UserActionSystem", std::make_unique<CRecordingUserActions>()), nullptr);
    SBag bag;
    const int gold = Corps().GetGold();
    ASSERT_TRUE(ads->OnVideoRewarded(CEntityRewardedAd::kMainKind, &bag));
    ASSERT_TRUE(ads->OnVideoRewarded(CEntityRewardedAd::kMainKind, &bag));
    const std::vector<CRecordingUserActions::SPost> posted = {{"scene", {2, 1}, "VideoAdReward"},
                                                              {"scene", {2, 2}, "VideoAdReward"}};
    EXPECT_EQ(CRecordingUserActions::Posts(), posted) << "each paid video is posted with the new count";
    // Rows 1 and 2 pay 100 and 200 gold. The third video moves on to the 5 medals, which is
    // counter 1 of the bag.
    EXPECT_EQ(Corps().GetGold(), gold + 300);
    ASSERT_TRUE(ads->OnVideoRewarded(CEntityRewardedAd::kMainKind, &bag));
    EXPECT_EQ(bag.GetCounter(1), 5);
    EXPECT_FALSE(ads->OnVideoRewarded(CEntityRewardedAd::kMainKind, &bag)) << "three a day";
    // The bag still held the 5 medals of the third video, so a refused call empties it.
    EXPECT_TRUE(bag.IsEmpty());
    // Another kind is accepted although the main kind has used up its day. It has its own count,
    // and the saved videotimes stays at 3.
    EXPECT_TRUE(ads->OnVideoRewarded(7, &bag));
    EXPECT_EQ(ads->GetOtherViews(7), 1);

    const pb::RewardedAdArgs saved = Saved().rewardedad();
    EXPECT_EQ(saved.refreshtime(), midnight);
    EXPECT_EQ(saved.videolimit(), 3);
    EXPECT_EQ(saved.videotimes(), 3);
}
