/*
 * Checks the small JSON summaries of a save and the choice of migration steps, through static
 * functions of CDataSystem that need no tables. A save summary is written to text and read back,
 * with attention to its exact form, the range of its time, and missing or broken input. A home
 * summary is only read. The migration is run against a recorder that notes the steps called, and
 * their order is compared with the returned list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/CDataSystem.h"
#include "data/SaveSummary.h"
#include "ports/ISaveMigration.h"

namespace {

TEST(SaveSummaryTest, ASummaryIsWrittenCompactlyInItsOrderAndReadBack) {
    SSaveSummary summary;
    summary.Time = 1700000000;
    // The quotes in the name must be escaped in the text and restored when it is read.
    summary.PlayerName = "Marshal \"Iron\" Ney";
    summary.StageId = 3;
    summary.GeneralCount = 8;
    summary.Medal = 20;
    summary.Money = 1000;
    summary.Star = 5;
    summary.Version = 152700;
    std::string text;
    CDataSystem::WriteSaveSummary(summary, text);
    EXPECT_EQ(
        text,
        "{\"Time\":1700000000,\"PlayerName\":\"Marshal \\\"Iron\\\" Ney\",\"StageId\":3,\"GeneralCount\":8,"
        "\"Medal\":20,\"Money\":1000,\"Star\":5,\"Version\":152700}");
    SSaveSummary read;
    ASSERT_TRUE(CDataSystem::ReadSaveSummary(read, text));
    EXPECT_EQ(read.PlayerName, summary.PlayerName);
    EXPECT_EQ(read.Time, summary.Time);
    EXPECT_EQ(read.Version, 152700);
}

TEST(SaveSummaryTest, TimeKeepsItsLow32BitsAndMissingMembersReadZero) {
    struct SCase {
        int64_t written;
        int64_t read;
    };
    // 2147483648 is one more than a signed 32-bit number can hold. Its low 32 bits, read as
    // signed, give -2147483648.
    const SCase cases[] = {{0, 0}, {2147483647, 2147483647}, {2147483648LL, -2147483648LL}};
    for (const SCase& c : cases) {
        SSaveSummary summary;
        summary.Time = c.written;
        std::string text;
        CDataSystem::WriteSaveSummary(summary, text);
        SSaveSummary read;
        ASSERT_TRUE(CDataSystem::ReadSaveSummary(read, text));
        EXPECT_EQ(read.Time, c.read) << c.written;
    }
    SSaveSummary partial;
    // Medal is set beforehand to show that a successful read also resets members that the text
    // lacks. Money is present but holds text instead of a number, and reads as 0.
    partial.Medal = 9;
    ASSERT_TRUE(CDataSystem::ReadSaveSummary(partial, "{\"Money\":\"many\",\"Star\":2}"));
    EXPECT_EQ(partial.Money, 0);
    EXPECT_EQ(partial.Star, 2);
    EXPECT_EQ(partial.Medal, 0);
    EXPECT_EQ(partial.PlayerName, "");
    SSaveSummary kept;
    kept.Star = 4;
    EXPECT_FALSE(CDataSystem::ReadSaveSummary(kept, "{\"Star\":"));
    EXPECT_EQ(kept.Star, 4) << "a text that does not parse changes nothing";
}

TEST(SaveSummaryTest, AHomeSummaryReadsItsEightMembers) {
    SHomeSummary home;
    ASSERT_TRUE(CDataSystem::ReadHomeSummary(
        home,
        "{\"StageId\":1,\"CityId\":2,\"NameId\":3,\"FrameId\":4,\"LeaderId\":5,\"CountryId\":6,"
        "\"Power\":7,\"PowerA\":8}"));
    EXPECT_EQ(home.StageId, 1);
    EXPECT_EQ(home.CityId, 2);
    EXPECT_EQ(home.NameId, 3);
    EXPECT_EQ(home.FrameId, 4);
    EXPECT_EQ(home.LeaderId, 5);
    EXPECT_EQ(home.CountryId, 6);
    EXPECT_EQ(home.Power, 7);
    EXPECT_EQ(home.PowerA, 8);
    EXPECT_FALSE(CDataSystem::ReadHomeSummary(home, "not json"));
}

// Each step adds its own number, so the vector shows which steps ran and in what order.
class CStepRecorder : public ISaveMigration {
public:
    std::vector<int> steps;
    void UnlockClearedSuccessors() override { steps.push_back(1); }
    void GrantPurchasePrivileges() override { steps.push_back(2); }
    void AddEmpireStageScores() override { steps.push_back(3); }
    void ResetEmpireCounters() override { steps.push_back(4); }
};

TEST(SaveSummaryTest, TheMigrationRunsItsStepsByTheSavedVersion) {
    struct SCase {
        int saved;
        int current;
        std::vector<int> steps;
    };
    // Steps 1 and 2 run in each case. For an older save, step 3 is added below version 151600 and
    // step 4 below 152000; both limits are exclusive. The last case lies below both, but its save
    // is already at the current version, so neither step is added.
    const SCase cases[] = {
        {0, 152700, {1, 2, 3, 4}},   {151599, 152700, {1, 2, 3, 4}}, {151600, 152700, {1, 2, 4}},
        {151999, 152700, {1, 2, 4}}, {152000, 152700, {1, 2}},       {152700, 152700, {1, 2}},
        {151000, 151000, {1, 2}},
    };
    for (const SCase& c : cases) {
        CStepRecorder recorder;
        const std::vector<int> ran = CDataSystem::MigrateSave(recorder, c.saved, c.current);
        EXPECT_EQ(recorder.steps, c.steps) << c.saved << " -> " << c.current;
        EXPECT_EQ(ran, c.steps);
    }
}

}  // namespace
