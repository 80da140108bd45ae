/*
 * Checks how stage, star reward and daily gift records are loaded, changed and written back. Most
 * tests fill a ProgressArgs message, pass it to the progress object's Load, then look at the
 * entities or at the message that Saved returns. Load does more than copy: it drops unknown
 * stages, opens allowed ones, merges duplicate countries and rounds gift times down. The gift
 * tests also move the kernel's clock, since a gift depends on the server's day; time set through
 * SetClockTime takes effect on the gift at the next CheckServerTime.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "CKernel.h"
#include "ServerDay.h"
#include "corps/CCorps.h"
#include "daily/CEntityDailyReward.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "entity/ProfileClockFixture.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CEntityStage.h"
#include "progress/CEntityStageReward.h"
#include "purchase/CEntityPurchase.h"

namespace pb = Game::ProtoBuf;

namespace {

class DailyRecordsTest : public CProfileClockTest {
protected:
    // The table size is cast to int so that it compares with signed literals without a sign
    // mismatch.
    int DailyRows() const { return static_cast<int>(Data().GetDailyRewardTable().List.size()); }
};

// In these tests -1 is a locked stage, 0 an open one, and 0x101 or 0x103 a cleared one that lets
// the next stage open.
pb::StageArgs Stage(int id, int status) {
    pb::StageArgs stage;
    stage.set_id(id);
    stage.set_status(status);
    return stage;
}

}  // namespace

// The demo stages: 1 open from the start, 2 after 1, 3 after 2.
TEST_F(DailyRecordsTest, StagesLoadKnownIdsAndOpenWhatTheirRowsAllow) {
    const struct {
        const char* name;
        std::vector<pb::StageArgs> saved;
        std::vector<std::pair<int, int>> loaded;  // id, status; every other id has no element
    } cases[] = {
        {"locked, open from the start", {Stage(1, -1)}, {{1, 0}}},
        {"locked, its previous stage not cleared", {Stage(2, -1)}, {{2, -1}}},
        {"locked, its previous stage cleared", {Stage(1, 0x101), Stage(2, -1)}, {{1, 0x101}, {2, 0}}},
        {"locked, its previous stage only open", {Stage(1, 0), Stage(2, -1)}, {{1, 0}, {2, -1}}},
        {"no record, its previous stage cleared", {Stage(1, 0x101)}, {{1, 0x101}, {2, 0}}},
        {"no record, its previous stage only open", {Stage(1, 0)}, {{1, 0}}},
        {"unknown id dropped", {Stage(99, 0x101), Stage(3, 0)}, {{3, 0}}},
        {"read in any order, written ascending",
         {Stage(3, -1), Stage(2, 0x103), Stage(1, 0x101)},
         {{1, 0x101}, {2, 0x103}, {3, 0}}},
    };
    // The cases run on one progress object, so Load has to replace what the case before left
    // behind. In the last case stage 3 is read first, while locked, and still ends at 0 because
    // stage 2 is cleared by a later element: opening must not depend on the order of the records.
    for (const auto& c : cases) {
        pb::ProgressArgs progress;
        for (const pb::StageArgs& stage : c.saved) *progress.add_stages() = stage;
        m_progress->Load(progress);
        const pb::ProgressArgs saved = Saved();
        // Stops the test on a wrong size, because the loop below indexes the saved stages by the
        // expected count.
        ASSERT_EQ(saved.stages_size(), static_cast<int>(c.loaded.size())) << c.name;
        for (size_t i = 0; i < c.loaded.size(); ++i) {
            EXPECT_EQ(saved.stages(static_cast<int>(i)).id(), c.loaded[i].first) << c.name;
            EXPECT_EQ(saved.stages(static_cast<int>(i)).status(), c.loaded[i].second) << c.name;
        }
    }
}

TEST_F(DailyRecordsTest, StageCountriesKeepOneElementEachAscending) {
    auto* stage = Get<CEntityStage>(CEntityStage::kName);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->GetStatus(1), 0) << "open from the start without a record";
    EXPECT_EQ(stage->GetStatus(2), -1);
    pb::ProgressArgs progress;
    // Points into the message, so the countries added below land in progress. The stage is
    // assigned first; assigning it after them would wipe them.
    pb::StageArgs* record = progress.add_stages();
    *record = Stage(1, 0x103);
    // Country 7 comes twice and out of order, so loading has to merge 1 and 4 into a single
    // element of 5 and sort it behind 3.
    for (const auto& [country, bits] : std::vector<std::pair<int, int>>{{7, 1}, {3, 2}, {7, 4}}) {
        pb::ItemArgs* entry = record->add_countryrecords();
        entry->set_id(country);
        entry->set_count(bits);
    }
    m_progress->Load(progress);
    // Country 5 has no element yet; the new one must go between 3 and 7, not at the end.
    stage->RecordStage(1, 5, 1);
    // Stages are written ascending, so index 0 is stage 1.
    const pb::StageArgs saved = Saved().stages(0);
    ASSERT_EQ(saved.countryrecords_size(), 3);
    const std::pair<int, int> expected[] = {{3, 2}, {5, 1}, {7, 5}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(saved.countryrecords(i).id(), expected[i].first);
        EXPECT_EQ(saved.countryrecords(i).count(), expected[i].second);
    }
}

// Demo rows: 101..103 of Type 1 at ScoreA 1..3, 201..202 of Type 2 at ScoreB 10 and 30.
TEST_F(DailyRecordsTest, StarRewardPartsAreBitsOneAndTwo) {
    auto* rewards = Get<CEntityStageReward>(CEntityStageReward::kName);
    ASSERT_NE(rewards, nullptr);
    pb::CorpsArgs corps;
    // ScoreA 2 reaches rows 101 and 102 but not 103, which leaves two rows of type 1 with two
    // parts each to claim.
    corps.set_scorea(2);
    Corps().Load(corps);
    // Read after the load, so the later comparison measures the claim alone.
    const int gold = Corps().GetGold();
    EXPECT_TRUE(rewards->HasClaimableReward(1));
    EXPECT_FALSE(rewards->HasClaimableReward(2)) << "ScoreB 0 reaches no row of type 2";

    SBag bag;
    // Four refusals for four different reasons, made before the first success so that none of them
    // can pass merely because the row was already claimed.
    EXPECT_FALSE(rewards->Claim(103, 1, &bag)) << "ScoreA 2 does not reach row 103";
    EXPECT_FALSE(rewards->Claim(777, 1, &bag)) << "no such row";
    EXPECT_FALSE(rewards->Claim(101, 3, &bag)) << "parts are 1 and 2";
    EXPECT_FALSE(rewards->Claim(101, 2, &bag)) << "the special part needs product 26";
    ASSERT_TRUE(rewards->Claim(101, 1, &bag));
    // Counter 2 of the bag is the gold paid, so the corps' gold has to rise by the same 100.
    EXPECT_EQ(bag.GetCounter(2), 100);
    EXPECT_EQ(Corps().GetGold(), gold + 100);
    EXPECT_EQ(rewards->GetStatus(101), 1);
    EXPECT_FALSE(rewards->Claim(101, 1, &bag)) << "claimed once";
    // The bag still held the 100 from the successful claim; a refused claim has to empty it, so a
    // caller never sees an old reward.
    EXPECT_TRUE(bag.IsEmpty());

    Get<CEntityPurchase>("Purchase")->RecordPurchase(CEntityStageReward::kSpecialProduct);
    ASSERT_TRUE(rewards->Claim(101, 2, &bag));
    // The status joins the claimed parts as bits: 1 for the normal part, 2 for the special one, 1
    // | 2 = 3 for both.
    EXPECT_EQ(rewards->GetStatus(101), 3);
    // The parts can be taken in either order: the special one first gives status 2, with bit 1
    // still free.
    ASSERT_TRUE(rewards->Claim(102, 2, &bag));
    EXPECT_EQ(rewards->GetStatus(102), 2);
    EXPECT_TRUE(rewards->HasClaimableReward(1)) << "row 102's normal part waits";
    ASSERT_TRUE(rewards->Claim(102, 1, &bag));
    // Rows 101 and 102 now stand at 3 and row 103 is out of reach, so type 1 has nothing left.
    EXPECT_FALSE(rewards->HasClaimableReward(1));

    const pb::ProgressArgs saved = Saved();
    // Row 103 was refused and gets no element; claimed rows are written in ascending order.
    ASSERT_EQ(saved.stagerewards_size(), 2);
    EXPECT_EQ(saved.stagerewards(0).id(), 101);
    EXPECT_EQ(saved.stagerewards(0).status(), 3);
    EXPECT_EQ(saved.stagerewards(1).id(), 102);
    m_progress->Load(saved);
    EXPECT_EQ(rewards->GetStatus(101), 3);
    EXPECT_EQ(rewards->GetStatus(102), 3);
}

TEST_F(DailyRecordsTest, GiftTimeLoadsRoundedDownToItsDay) {
    const struct {
        int64_t saved;
        int64_t loaded;
    } cases[] = {{100000, 86400}, {86400, 86400}, {86399, 0}, {0, 0}, {-5, 0}, {kNoon, kToday}};
    for (const auto& c : cases) {
        pb::ProgressArgs progress;
        progress.mutable_dailygift()->set_receivedtime(c.saved);
        m_progress->Load(progress);
        EXPECT_EQ(Saved().dailygift().receivedtime(), c.loaded) << c.saved;
    }
}

TEST_F(DailyRecordsTest, OneGiftAServerDayAndTheLastRowPaysAfterTheTable) {
    auto* gift = Get<CEntityDailyReward>(CEntityDailyReward::kName);
    ASSERT_NE(gift, nullptr);
    // The literal 7 in the loop below stands for the last row, so another table size has to stop
    // the test here.
    ASSERT_EQ(DailyRows(), 7) << "the demo calendar";
    const std::vector<SDailyRewardSetting*>& rows = m_kernel->GetDataSystem()->GetDailyRewardTable().List;
    SBag bag;

    m_kernel->SetClockTime(kNoon);
    // The clock alone is not enough: with no server time set, even an explicit check leaves the
    // gift closed.
    m_progress->CheckServerTime();
    EXPECT_FALSE(gift->CanClaim()) << "nothing before the server's time is known";
    EXPECT_EQ(gift->Claim(&bag), nullptr);

    for (int day = 1; day <= 9; ++day) {
        // Moves to noon of the next day. The gift is claimable right after this call, without
        // CheckServerTime.
        m_kernel->SetServerTime(kNoon + (day - 1) * kSecondsPerDay);
        ASSERT_TRUE(gift->CanClaim()) << day;
        const int gold = Corps().GetGold();
        const int medal = Corps().GetMedal();
        const SDailyRewardSetting* paid = gift->Claim(&bag);
        // Claims 1 to 7 pay rows 0 to 6; claims 8 and 9 pay row 6 again. The pointers are
        // compared, so it must be the table's own row.
        const SDailyRewardSetting* expected = rows[std::min(day, 7) - 1];
        EXPECT_EQ(paid, expected) << "claim " << day;
        // Gold is expected to stop at kMaxMoney, so the sum is capped before comparing.
        EXPECT_EQ(Corps().GetGold(), std::min(gold + expected->RewardNums.GetCounter(2), CCorps::kMaxMoney));
        EXPECT_EQ(Corps().GetMedal(), medal + expected->RewardNums.GetCounter(1));
        EXPECT_EQ(gift->GetReceivedNumDays(), std::min(day, 7));
        EXPECT_EQ(gift->IsAllReceived(), day >= 7);
        EXPECT_FALSE(gift->CanClaim());
        EXPECT_EQ(gift->Claim(&bag), nullptr) << "one claim a day";
        m_progress->CheckServerTime();
        EXPECT_FALSE(gift->CanClaim()) << "the same day";
    }

    // A day ends at 00:00 UTC, whatever the time of the last claim.
    m_kernel->SetServerTime(kToday + 20 * kSecondsPerDay - 1);
    ASSERT_NE(gift->Claim(&bag), nullptr);
    m_kernel->SetClockTime(kToday + 20 * kSecondsPerDay);
    EXPECT_FALSE(gift->CanClaim()) << "seen at the next check";
    m_progress->CheckServerTime();
    EXPECT_TRUE(gift->CanClaim());
}

TEST_F(DailyRecordsTest, APendingGiftIsDerivedAgainAfterALoad) {
    auto* gift = Get<CEntityDailyReward>(CEntityDailyReward::kName);
    pb::ProgressArgs progress;
    progress.mutable_dailygift()->set_receivedtime(kToday);
    progress.mutable_dailygift()->set_receivednumdays(12);
    // Set before Load, since the checks follow it directly, with no CheckServerTime between: Load
    // itself has to work out whether a gift is pending.
    m_kernel->SetServerTime(kNoon);
    m_progress->Load(progress);
    EXPECT_FALSE(gift->CanClaim()) << "claimed today";
    EXPECT_EQ(Saved().dailygift().receivednumdays(), 12) << "kept until a gift becomes pending";

    // One day back makes a gift pending, and the stored 12 is then cut to the 7 rows of the
    // calendar.
    progress.mutable_dailygift()->set_receivedtime(kToday - kSecondsPerDay);
    m_progress->Load(progress);
    EXPECT_TRUE(gift->CanClaim());
    EXPECT_EQ(gift->GetReceivedNumDays(), 7) << "clamped to the rows";
    const pb::ProgressArgs saved = Saved();
    // Presence is checked apart from the values, because a getter on an unset field returns a
    // default and would hide a missing one.
    EXPECT_TRUE(saved.has_dailygift());
    EXPECT_TRUE(saved.dailygift().has_receivedtime());
    EXPECT_TRUE(saved.dailygift().has_receivednumdays());
}
