/*
 * Checks when the red dot builders report a dot, and what the pending task rewards add up to. Each
 * test sets the fakes, the server time or the progress flags, calls a builder with the kernel and
 * compares the answer. The fakes keep their values between calls within a test, so later
 * expectations build on the state left by earlier steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProfileDotFakes.h"
#include "builders/RedDotBuilders.h"
#include "util/CVarSet.h"

using namespace PublicMethod;

namespace {

// A whole multiple of kDaySeconds, so it is the first second of a day: kToday - 60 falls on the
// day before, and kToday + kDaySeconds - 1 is the last second of the same day.
constexpr int64_t kToday = 20000LL * kDaySeconds;

class RedDotTest : public ProfileDotTest {
protected:
    CFakeActivities* activities = nullptr;

    // Replaces any activity entity already present, then switches activities on, since the gift
    // dot stays off while they are disabled.
    void SetUp() override {
        ProfileDotTest::SetUp();
        if (kernel->GetEntity("Activity") != nullptr) kernel->ReleaseEntity("Activity");
        activities =
            static_cast<CFakeActivities*>(kernel->AddEntity("Activity", std::make_unique<CFakeActivities>()));
        kernel->SetActivityEnabled(true);
    }

    void At(int64_t time) { kernel->SetServerTime(time); }

    // A record whose window runs from five days before kToday to five days after it. By default no
    // step of seven is taken.
    static IActivities::SRecord Gift(int code, int64_t lastTake, int stepIndex = 0, int stepCount = 7) {
        IActivities::SRecord record;
        record.code = code;
        record.startTime = kToday - 5 * kDaySeconds;
        record.endTime = kToday + 5 * kDaySeconds;
        record.lastTake = lastTake;
        record.stepIndex = stepIndex;
        record.stepCount = stepCount;
        return record;
    }
};

}  // namespace

// Each row after the first two changes one condition that must remove the dot. In the last one the
// window ends at kToday + 5 days and the clock stands at + 6 days.
TEST_F(RedDotTest, TheDailyGiftDotShowsUntilTodaysStepIsTaken) {
    const struct {
        const char* what;
        IActivities::SRecord record;
        int64_t now;
        bool dot;
    } cases[] = {
        {"claimed yesterday, early today", Gift(120, kToday - 60), kToday + 1, true},
        {"claimed yesterday, late today", Gift(120, kToday - 60), kToday + kDaySeconds - 1, true},
        {"claimed today", Gift(120, kToday + 10), kToday + 100, false},
        {"every step taken", Gift(120, kToday - 60, 7, 7), kToday + 100, false},
        {"not a daily gift code", Gift(950, kToday - 60), kToday + 100, false},
        {"window over", Gift(120, kToday - 60), kToday + 6 * kDaySeconds, false},
    };
    for (const auto& c : cases) {
        activities->records = {c.record};
        At(c.now);
        EXPECT_EQ(HasLimitTimeGiftToday(kernel), c.dot) << c.what;
    }
    // The same record shows a dot in the first rows, so only the disabled switch can turn the
    // answer to false here.
    activities->records = {Gift(120, kToday - 60)};
    At(kToday + 100);
    kernel->SetActivityEnabled(false);
    EXPECT_FALSE(HasLimitTimeGiftToday(kernel));
}

TEST_F(RedDotTest, TaskRewardsAreSummedAndDoubledDuringTheirActivity) {
    SBag first;
    first.AddByType(1, 10);
    SBag second;
    second.AddByType(2, 300);
    second.Items.emplace_back(5001, 2);
    corps->finishedTasks = {first, second};
    At(kToday);

    // The activity doubles every amount: 10 medals become 20, 300 gold become 600 and 2 items
    // become 4.
    const struct {
        bool doubled;
        int medals, gold, items;
    } cases[] = {{false, 10, 300, 2}, {true, 20, 600, 4}};
    for (const auto& c : cases) {
        activities->open.clear();
        if (c.doubled) activities->open.push_back(kDoubleTaskRewardActivity);
        CVarSet arguments;
        ASSERT_TRUE(BuildPendingTaskRewards(kernel, arguments));
        // One leading string and three pairs of id and count make 1 + 3 * 2 = 7 arguments; the
        // loop below reads from index 1 to skip the string.
        ASSERT_EQ(arguments.GetCount(), 7);
        EXPECT_STREQ(arguments.GetString(0), "");
        const int expected[] = {1001, c.medals, 1002, c.gold, 5001, c.items};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(arguments.GetInt(i + 1), expected[i]) << i;
    }

    // With nothing finished the builder returns false instead of giving an empty list.
    corps->finishedTasks.clear();
    CVarSet none;
    EXPECT_FALSE(BuildPendingTaskRewards(kernel, none));
}

TEST_F(RedDotTest, FamousFamilyAndLegendChapterTips) {
    LoadTables({{"FamousFamilyChapter", R"([{"Id": 31, "CountryId": 3}, {"Id": 41, "CountryId": 4}])"},
                {"Chapter", R"([{"Id": 7, "Type": 2}, {"Id": 8, "Type": 1}])"}});
    AddDotEntities();
    // Never clicked: a dot even without a ready reward.
    EXPECT_TRUE(HasFamousFamilyTip(kernel));
    // The flag name ends in the country id, not the chapter id: chapters 31 and 41 are covered by
    // 3 and 4. Both flags are needed before the dot goes.
    progress->AddProgressTip("FamousFamilyClick3");
    progress->AddProgressTip("FamousFamilyClick4");
    EXPECT_FALSE(HasFamousFamilyTip(kernel));
    // State 2 gives no dot, while state 1 means a reward is ready and brings the dot back despite
    // the click.
    dots->familyStates[41] = 2;
    EXPECT_FALSE(HasFamousFamilyTip(kernel));
    dots->familyStates[41] = 1;
    EXPECT_TRUE(HasFamousFamilyRewardReady(kernel, 4));
    EXPECT_TRUE(HasFamousFamilyTip(kernel));

    // Progress flags go when cleared, and only then.
    ClearProgressFlag(kernel, "FamousFamilyClick3");
    EXPECT_FALSE(progress->HasProgressTip("FamousFamilyClick3"));
    EXPECT_TRUE(progress->HasProgressTip("FamousFamilyClick4"));
    // Runs once more on a flag that is already gone.
    ClearProgressFlag(kernel, "FamousFamilyClick3");

    EXPECT_FALSE(HasLegendChapterTip(kernel));
    // Chapter 7 has Type 2 and chapter 8 has Type 1. Clicking 7 alone ends the tip below, so an
    // unlocked chapter 8 does not raise it.
    dots->unlockedChapters = {7, 8};
    EXPECT_TRUE(HasLegendChapterTip(kernel));
    dots->legendClicked.insert(7);
    EXPECT_FALSE(HasLegendChapterTip(kernel));
    dots->legendClicked.clear();
    // With the click forgotten, clearing the stage at index 0 is enough to keep the tip away.
    dots->clearedStages.insert({7, 0});
    EXPECT_FALSE(HasLegendChapterTip(kernel));
}
