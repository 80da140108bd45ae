/*
 * Loads achievement chains, daily step activities and fetters into a player's profile, acts on
 * them, and checks the rewards and the record that is saved again. Most tests fill a ProgressArgs
 * or give an activity its window, call the entity, then compare the corps, the bag and Saved().
 * Server time is set by hand, because steps depend on the UTC day and activities on their window.
 * The stores treat a repeated record differently: in chains and activities the later one wins, in
 * fetters the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game.pb.h"
#include "PayCenter.pb.h"
#include "corps/CEntityFetters.h"
#include "daily/CEntityAchievement.h"
#include "daily/CEntityActivity.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "data/TroopTables.h"
#include "entity/ProfileClockFixture.h"

namespace pb = Game::ProtoBuf;

namespace {

// Demo achievements: class 1 type 60 rows 1 -> 2 -> 3 (X 1, 5, 20), class 2
// type 1 rows 11 -> 12 (X 1, 3), class 1 type 70 row 21 (X 1).
class AchievementRecordsTest : public CProfileClockTest {
protected:
    CEntityAchievement* Achievements() const { return Get<CEntityAchievement>(CEntityAchievement::kName); }
    CEntityActivity* Activities() const { return Get<CEntityActivity>("Activity"); }
};

// The id is that of a row, not of a chain. Id 2, for example, says that class 1 type 60 stands at
// its second row.
pb::AchievementArgs Achievement(int id, int step, bool finished) {
    pb::AchievementArgs achievement;
    achievement.set_id(id);
    achievement.set_step(step);
    achievement.set_finished(finished);
    return achievement;
}

}  // namespace

// A chain that is finished at a row with a successor loads as the next row, unfinished, with its
// step kept: (2, 7, true) becomes (3, 7, false). Row 3 has no successor, so (3, 25, true) stays as
// it is. Chains without a saved element are written too, which is why ten elements come back each
// time.
TEST_F(AchievementRecordsTest, ChainsLoadKnownRowsAndMoveOnFromAFinishedRowWithAFurtherRow) {
    const struct {
        const char* name;
        std::vector<pb::AchievementArgs> saved;
        // Saved again: (id, step, finished) of class 1 types 41, 42, 60, 61, 62, 63, 64 and 70, then class 2 types 1 and 2.
        std::vector<std::tuple<int, int, bool>> loaded;
    } cases[] = {
        {"fresh chains start at their first row",
         {},
         {{51, 0, false}, {52, 0, false}, {1, 0, false}, {61, 0, false}, {31, 0, false}, {41, 0, false}, {53, 0, false}, {21, 0, false}, {11, 0, false}, {13, 0, false}}},
        {"a finished row with a further row moves on",
         {Achievement(2, 7, true)},
         {{51, 0, false}, {52, 0, false}, {3, 7, false}, {61, 0, false}, {31, 0, false}, {41, 0, false}, {53, 0, false}, {21, 0, false}, {11, 0, false}, {13, 0, false}}},
        {"a finished last row stays finished",
         {Achievement(3, 25, true)},
         {{51, 0, false}, {52, 0, false}, {3, 25, true}, {61, 0, false}, {31, 0, false}, {41, 0, false}, {53, 0, false}, {21, 0, false}, {11, 0, false}, {13, 0, false}}},
        {"an unknown row is dropped",
         {Achievement(99, 4, false), Achievement(12, 2, false)},
         {{51, 0, false}, {52, 0, false}, {1, 0, false}, {61, 0, false}, {31, 0, false}, {41, 0, false}, {53, 0, false}, {21, 0, false}, {12, 2, false}, {13, 0, false}}},
        {"a later element of the pair wins",
         {Achievement(1, 1, false), Achievement(2, 3, false)},
         {{51, 0, false}, {52, 0, false}, {2, 3, false}, {61, 0, false}, {31, 0, false}, {41, 0, false}, {53, 0, false}, {21, 0, false}, {11, 0, false}, {13, 0, false}}},
    };
    for (const auto& c : cases) {
        pb::ProgressArgs progress;
        for (const pb::AchievementArgs& achievement : c.saved) *progress.add_achievementlist() = achievement;
        // The profile is shared by the cases, so Load has to replace the state left by the one
        // before. The case with the unknown row 99 expects row 1 again, although the case ahead of
        // it left that chain finished at row 3.
        m_progress->Load(progress);
        const pb::ProgressArgs saved = Saved();
        ASSERT_EQ(saved.achievementlist_size(), static_cast<int>(c.loaded.size())) << c.name;
        for (size_t i = 0; i < c.loaded.size(); ++i) {
            const pb::AchievementArgs& element = saved.achievementlist(static_cast<int>(i));
            EXPECT_EQ(element.id(), std::get<0>(c.loaded[i])) << c.name;
            EXPECT_EQ(element.step(), std::get<1>(c.loaded[i])) << c.name;
            EXPECT_EQ(element.finished(), std::get<2>(c.loaded[i])) << c.name;
            // The flag is written even when it is false, so its presence is checked apart from its
            // value.
            EXPECT_TRUE(element.has_finished()) << "all three fields are written";
        }
    }
}

// The step belongs to the chain and is kept when a row is claimed. A step of 5 therefore pays row
// 1 (X 1) and row 2 (X 5) in turn and then stops at row 3, which needs 20.
TEST_F(AchievementRecordsTest, AClaimPaysTheRowAndMovesTheChainOnUntilItsLastRow) {
    SBag bag;
    EXPECT_FALSE(Achievements()->CanClaim(1, 60));
    EXPECT_FALSE(Achievements()->Claim(1, 60, &bag));
    Achievements()->AddProgress(1, 60, 5);
    // Type 0 asks about the class as a whole, and class 2 has made no progress yet.
    EXPECT_TRUE(Achievements()->CanClaim(1, 0)) << "any type of the class";
    EXPECT_FALSE(Achievements()->CanClaim(2, 0));
    const int gold = Corps().GetGold();
    ASSERT_TRUE(Achievements()->Claim(1, 60, &bag));
    EXPECT_EQ(Corps().GetGold(), gold + 100);
    EXPECT_EQ(Achievements()->GetChain(1, 60)->row->Id, 2);
    ASSERT_TRUE(Achievements()->Claim(1, 60, &bag)) << "the step reaches row 2's X as well";
    EXPECT_EQ(Achievements()->GetChain(1, 60)->row->Id, 3);
    EXPECT_FALSE(Achievements()->Claim(1, 60, &bag));
    // UpdateProgress works on every chain of the class and brings the step to 20 rather than
    // adding 20 to the 5, as the 20 checked at the end shows. That makes the claims on the other
    // types below possible.
    Achievements()->UpdateProgress(1, 20);
    ASSERT_TRUE(Achievements()->Claim(1, 60, &bag));
    EXPECT_TRUE(Achievements()->GetChain(1, 60)->finished);
    ASSERT_TRUE(Achievements()->Claim(1, 70, &bag)) << "the class's other chains rose too";
    ASSERT_TRUE(Achievements()->Claim(1, 61, &bag));
    ASSERT_TRUE(Achievements()->Claim(1, 62, &bag));
    ASSERT_TRUE(Achievements()->Claim(1, 62, &bag)) << "both of its levels";
    ASSERT_TRUE(Achievements()->Claim(1, 63, &bag));
    ASSERT_TRUE(Achievements()->Claim(1, 63, &bag)) << "its second row's X as well";
    for (const int forge : {41, 42, 64}) ASSERT_TRUE(Achievements()->Claim(1, forge, &bag)) << forge;
    // This holds only because every class 1 chain has been claimed to its end above and class 2
    // was never raised.
    EXPECT_FALSE(Achievements()->HasClaimableAchievement());
    Achievements()->AddProgress(1, 60, 100);
    EXPECT_EQ(Achievements()->GetChain(1, 60)->step, 20) << "a finished chain counts no more";
}

// Code 120 is a daily step activity; a step each server day.
TEST_F(AchievementRecordsTest, ADailyStepIsClaimedOnceAUtcDay) {
    // The last second of the day is chosen so that one more second crosses midnight UTC.
    const int64_t lastSecond = kToday + kSecondsPerDay - 1;
    m_kernel->SetServerTime(lastSecond);
    // Steps are parted by ';' and each is a list of type and count pairs. Type 2 is gold, as the
    // first claim shows, and a negative count is a price. The window reaches ten days ahead, so it
    // stays open through every clock change below.
    Activities()->SetServerActivity(120, kToday - kSecondsPerDay, kToday + 10 * kSecondsPerDay,
                                    "2,100;1,5,1201,1;2,300,1201,-1;2,50");
    Activities()->SetServerActivity(600, kToday - kSecondsPerDay, kToday + 10 * kSecondsPerDay, "2,100");
    EXPECT_TRUE(Activities()->IsStepClaimable(120));
    EXPECT_FALSE(Activities()->IsStepClaimable(600)) << "codes 100..499 only";

    SBag bag;
    EXPECT_FALSE(Activities()->TakeDailyStep(600, &bag));
    const int gold = Corps().GetGold();
    // The first step, "2,100", is paid straight to the corps, so the gold there goes up by 100.
    ASSERT_TRUE(Activities()->TakeDailyStep(120, &bag)) << "at 23:59:59";
    EXPECT_EQ(Corps().GetGold(), gold + 100);
    EXPECT_FALSE(Activities()->IsStepClaimable(120));
    EXPECT_FALSE(Activities()->TakeDailyStep(120, &bag)) << "the same second";
    m_kernel->SetClockTime(lastSecond + 1);
    m_progress->CheckServerTime();
    EXPECT_TRUE(Activities()->IsStepClaimable(120)) << "00:00:00 is a new day";
    ASSERT_TRUE(Activities()->TakeDailyStep(120, &bag));
    // The second step, "1,5,1201,1", mixes a counter with an item: the 5 is read from the bag, the
    // item from the corps.
    EXPECT_EQ(bag.GetCounter(1), 5);
    EXPECT_EQ(Corps().GetItemCount(1201), 1);

    // The third step costs one item 1201.
    m_kernel->SetClockTime(lastSecond + 1 + kSecondsPerDay);
    ASSERT_TRUE(Activities()->TakeDailyStep(120, &bag));
    // The item given by step two pays for step three, so the steps must be taken in this order for
    // the cost to be met.
    EXPECT_EQ(Corps().GetItemCount(1201), 0);
    m_kernel->SetClockTime(lastSecond + 1 + 2 * kSecondsPerDay);
    ASSERT_TRUE(Activities()->TakeDailyStep(120, &bag));
    m_kernel->SetClockTime(lastSecond + 1 + 3 * kSecondsPerDay);
    EXPECT_FALSE(Activities()->TakeDailyStep(120, &bag)) << "every step taken";

    const pb::ProgressArgs saved = Saved();
    ASSERT_EQ(saved.activities_size(), 2);
    EXPECT_EQ(saved.activities(0).code(), 120);
    // The index counts the steps taken, so 4 means the list is used up and a new day opens nothing
    // more.
    EXPECT_EQ(saved.activities(0).topstepindex(), 4);
    // The fourth step was taken at lastSecond + 1 plus two days, which is kToday plus three days.
    // The refused fifth try a day later leaves this time alone.
    EXPECT_EQ(saved.activities(0).lastgettime(), kToday + 3 * kSecondsPerDay);
    EXPECT_EQ(saved.activities(1).code(), 600);
}

// The step joins 300 gold with a price of one item 1201 that the corps does not hold. The price is
// settled before anything is given: the gold stays the same and the step is still open.
TEST_F(AchievementRecordsTest, AStepCostThatCannotBePaidTakesNothing) {
    m_kernel->SetServerTime(kNoon);
    Activities()->SetServerActivity(130, kToday, kToday + kSecondsPerDay, "2,300,1201,-1");
    const int gold = Corps().GetGold();
    SBag bag;
    EXPECT_FALSE(Activities()->TakeDailyStep(130, &bag));
    EXPECT_EQ(Corps().GetGold(), gold);
    EXPECT_TRUE(Activities()->IsStepClaimable(130));
}

TEST_F(AchievementRecordsTest, LoadedActivitiesStayClosedUntilTheServerGivesAWindow) {
    m_kernel->SetServerTime(kNoon);
    pb::ProgressArgs progress;
    for (const auto& [code, index] : std::vector<std::pair<int, int>>{{150, 1}, {110, 2}, {150, 3}}) {
        pb::ActivityArgs* activity = progress.add_activities();
        activity->set_code(code);
        activity->set_topstepindex(index);
        // The last claim lies a day back, so that only the missing window, and not the once-a-day
        // rule, keeps the step closed.
        activity->set_lastgettime(static_cast<int>(kToday - kSecondsPerDay));
    }
    m_progress->Load(progress);
    EXPECT_FALSE(Activities()->IsActivityOpen(150));
    SBag bag;
    EXPECT_FALSE(Activities()->TakeDailyStep(150, &bag));
    const pb::ProgressArgs saved = Saved();
    ASSERT_EQ(saved.activities_size(), 2);
    // Activities are saved in ascending order of code, so 110 comes before 150 although it was
    // loaded second.
    EXPECT_EQ(saved.activities(0).code(), 110);
    EXPECT_EQ(saved.activities(1).topstepindex(), 3) << "a later element of a code wins";

    Activities()->SetServerActivity(150, kToday, kToday + kSecondsPerDay, "2,1;2,2;2,3;2,4;2,5");
    ASSERT_TRUE(Activities()->TakeDailyStep(150, &bag)) << "the progress is kept";
    // Three steps were already taken, so the window's list goes on with the fourth, "2,4".
    EXPECT_EQ(bag.GetCounter(2), 4);
}

TEST_F(AchievementRecordsTest, TheServersListOpensItsActivitiesWithTheirSteps) {
    m_kernel->SetServerTime(kNoon);
    PayCenter::GetEnabledActivitiesRtArgs reply;
    reply.set_code(PayCenter::OK);
    reply.set_minimumversion(152000);
    for (const auto& [code, reward] :
         std::vector<std::pair<int, std::string>>{{120, "2,10;2,20"}, {2, ""}, {600, "2,5"}}) {
        PayCenter::ActivityArgs* activity = reply.add_activities();
        activity->set_code(code);
        activity->set_reward(reward);
        activity->set_begintime(static_cast<int>(kToday));
        activity->set_endtime(static_cast<int>(kToday + kSecondsPerDay));
    }
    // A start value that no reply would give shows that the call really writes the minimum
    // version.
    int minimumVersion = -7;
    // Codes 120 and 2 are counted and 600 is not. An empty reward does not keep an activity from
    // opening, as code 2 shows below.
    EXPECT_EQ(Activities()->ApplyServerReply(reply.SerializeAsString(), &minimumVersion), 2)
        << "codes below 500";
    EXPECT_EQ(minimumVersion, 152000);
    EXPECT_TRUE(Activities()->IsActivityOpen(2));
    EXPECT_TRUE(Activities()->IsStepClaimable(120));
    SBag bag;
    ASSERT_TRUE(Activities()->TakeDailyStep(120, &bag));
    EXPECT_EQ(bag.GetCounter(2), 10);

    reply.set_code(PayCenter::RequestFailed);
    EXPECT_EQ(Activities()->ApplyServerReply(reply.SerializeAsString(), &minimumVersion), -1);
    // The reply still carries 152000, but an error code makes the call ignore the contents and set
    // the version to 0.
    EXPECT_EQ(minimumVersion, 0);
    EXPECT_EQ(Activities()->ApplyServerReply("\xff\xff\xff", &minimumVersion), -1) << "a damaged reply";
}

// The second b-fetter record, level 5, is ignored and level 2 stays. The saved list is in order of
// text, so a-fetter comes first.
TEST_F(AchievementRecordsTest, FettersKeepTheFirstRecordOfATextAndNameTheirGenerals) {
    pb::ProgressArgs progress;
    for (const auto& [text, level] :
         std::vector<std::pair<std::string, int>>{{"b-fetter", 2}, {"a-fetter", 1}, {"b-fetter", 5}}) {
        pb::FetterArgs* fetter = progress.add_fetterargs();
        fetter->set_fetters(text);
        fetter->set_level(level);
    }
    m_progress->Load(progress);
    const pb::ProgressArgs saved = Saved();
    ASSERT_EQ(saved.fetterargs_size(), 2);
    EXPECT_EQ(saved.fetterargs(0).fetters(), "a-fetter");
    EXPECT_EQ(saved.fetterargs(1).fetters(), "b-fetter");
    EXPECT_EQ(saved.fetterargs(1).level(), 2);

    SFetterSetting row;
    row.GeneralIds = {12, 7, 30};
    // The ids are joined in the row's own order and are not sorted: {12, 7, 30} gives "12-7-30".
    // An empty list gives an empty name.
    EXPECT_EQ(CEntityFetters::MakeFetterName(row), "12-7-30");
    row.GeneralIds = {};
    EXPECT_EQ(CEntityFetters::MakeFetterName(row), "");
    const auto* fetters = Get<CEntityFetters>(CEntityFetters::kName);
    EXPECT_EQ(fetters->GetFetterName(2), "2001-2002-3001") << "named when the entity starts";
    EXPECT_EQ(fetters->GetFetterName(77), "");
}
