// The rogue and conquest stores and the arena bank: what they keep through a
// save, and the rules that fill them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "Game.pb.h"
#include "PayCenter.pb.h"
#include "SceneHarness.h"
#include "SealedBundle.h"
#include "conquest/CArenaBank.h"
#include "conquest/CChallengeRecords.h"
#include "corps/CCorps.h"
#include "daily/CEntityActivity.h"
#include "data/CDataSystem.h"
#include "data/ConquestTables.h"
#include "data/ExpeditionTables.h"
#include "data/RewardTables.h"
#include "data/StageTables.h"
#include "player/CEntityMultiplayer.h"
#include "ports/INetworkSystem.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityRogue.h"
#include "profile/CGeneralBank.h"
#include "progress/CEntityProgress.h"

namespace {

namespace pb = Game::ProtoBuf;

// A network that keeps what is sent and answers only when told.
class CFakeNetwork : public INetworkSystem {
public:
    // The last request as sent. A newer request overwrites all three values, so a test reads them
    // before it sends again.
    int command = 0;
    std::string body;
    RequestCompletion completion;

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void ClearQueue() override {}

protected:
    // Keeps the completion without calling it, so the caller stays in the waiting state until the
    // test plays the server's part.
    void PushRequest(int sent, const google::protobuf::Message* message, IScene* /*receiver*/,
                     bool /*silent*/, RequestCompletion done) override {
        command = sent;
        // A request without a message is kept as an empty body.
        body = message != nullptr ? message->SerializeAsString() : std::string();
        completion = std::move(done);
    }
};

// The harness's kernel with tables of our own: two rogue stages (rates 0.5
// and 1) and a plain one, relic chains of types 1 and 2, shrine levels,
// rogue grades, a conquest's thresholds and three arena grades.
class ModeRecordsTest : public ::testing::Test {
protected:
    // The fake is registered under the name "Network" before the kernel is built, so the kernel
    // creates it in place of a real network and GetNetwork returns it.
    CSceneHarness m_harness{[](CEntityFactory& factory) { factory.Register<CFakeNetwork>("Network"); }};
    CSealedBundle m_bundle{"mf_mode_records"};

    CKernel* Kernel() const { return m_harness.GetKernel(); }
    CDataSystem& Data() const { return *Kernel()->GetDataSystem(); }

    // Builds the world in a fixed order: tables first, then the Multiplayer entity with its corps,
    // then Progress. A failed ASSERT in SetUp keeps the test body from running on half a world.
    void SetUp() override {
        // A relic row's NeedExp is used in two ways: it is the experience needed to reach that
        // row's level, and the experience one item with that id gives. Item 5550101 thus gives 20,
        // exactly what level 1 of type 1 asks for.
        const std::vector<std::pair<std::string, std::string>> tables = {
            {"Chapter", R"([{"Id": 1, "Type": 1}, {"Id": 90, "Type": 9}])"},
            {"Stage", R"([{"Id": 1, "ChapterId": 1, "RewardRepeatRate": 0.5},
                {"Id": 901, "ChapterId": 90, "RewardRepeatRate": 0.5},
                {"Id": 902, "ChapterId": 90, "RewardRepeatRate": 1.0},
                {"Id": 2, "ChapterId": 1, "ConquestId": 2}])"},
            {"RogueRelic", R"([
                {"Id": 5550100, "Type": 1, "Level": 0, "BaseId": 5550100, "NextId": 5550101, "NeedExp": 10},
                {"Id": 5550101, "Type": 1, "Level": 1, "BaseId": 5550100, "NextId": 5550102, "NeedExp": 20},
                {"Id": 5550102, "Type": 1, "Level": 2, "BaseId": 5550100, "NextId": 5550103, "NeedExp": 30},
                {"Id": 5550103, "Type": 1, "Level": 3, "BaseId": 5550100, "NextId": 0, "NeedExp": 60},
                {"Id": 5550200, "Type": 2, "Level": 0, "BaseId": 5550200, "NextId": 5550201, "NeedExp": 5},
                {"Id": 5550201, "Type": 2, "Level": 1, "BaseId": 5550200, "NextId": 0, "NeedExp": 15}])"},
            {"RogueShrine", R"([{"Id": 1, "Level": 0, "NeedRelicExp": 0, "BattleRelicCount": 1},
                {"Id": 2, "Level": 1, "NeedRelicExp": 50, "BattleRelicCount": 2}])"},
            {"RogueGrade", R"([{"Id": 1, "Score": 100, "Level": 0, "RewardNums": [2, 50]},
                {"Id": 2, "Score": 400, "Level": 1, "RewardNums": [2, 101]}])"},
            {"Conquest", R"([{"Id": 2, "ScoreE": 100, "ScoreD": 200, "ScoreC": 300, "ScoreB": 400,
                "ScoreA": 500, "ScoreS": 600, "ScoreRate": 1.0}])"},
            {"Ranking", R"([{"Id": 11, "Type": 0, "Grade": 1, "Score": 0, "RewardNums": [2, 10]},
                {"Id": 12, "Type": 0, "Grade": 2, "Score": 1000, "RewardNums": [2, 20]},
                {"Id": 13, "Type": 0, "Grade": 3, "Score": 5000, "RewardNums": [2, 30]},
                {"Id": 21, "Type": 1, "Grade": 1, "Score": 0, "RewardNums": [2, 99]}])"},
        };
        for (const auto& [name, json] : tables) {
            // The table is written to the bundle before it is reloaded from there. Tests that need
            // another table repeat the same two steps.
            m_bundle.WriteTable(name, json);
            ASSERT_TRUE(ReloadTable(Data(), name)) << name;
        }
        // The kernel takes ownership of the entity; the returned pointer only borrows it.
        auto* multiplayer = static_cast<CEntityMultiplayer*>(
            Kernel()->AddEntity("Multiplayer", std::make_unique<CEntityMultiplayer>()));
        ASSERT_NE(multiplayer, nullptr);
        multiplayer->InitPlayerCorps();
        ASSERT_NE(Kernel()->AddEntity("Progress", std::make_unique<CEntityProgress>()), nullptr);
        ASSERT_NE(Corps(), nullptr);
    }

    // Looks the store up by name on each call, so tests hold no pointer of their own to it.
    CEntityRogue& Rogue() const {
        return *dynamic_cast<CEntityRogue*>(Kernel()->GetEntity(CEntityRogue::kName));
    }
    CEntityConquest& Conquest() const {
        return *dynamic_cast<CEntityConquest*>(Kernel()->GetEntity(CEntityConquest::kName));
    }
    CCorps* Corps() const { return GetCurrentCorps(Kernel()); }
    // Returns the row itself, not a copy, because ClaimGrade takes a table row.
    const SRankingSetting& Ranking(int id) const { return *Data().GetRankingTable().Map.at(id); }

    // Saves the store, loads the record back and saves again: both records' bytes.
    template <class Store>
    std::pair<std::string, std::string> SaveTwice(Store& store) {
        // The record is loaded back into the same store, which replaces its live state. Equal
        // bytes show that Load understands all that Save writes, but not that Save writes
        // everything.
        pb::ProgressArgs first;
        store.Save(&first);
        store.Load(first);
        pb::ProgressArgs second;
        store.Save(&second);
        return {first.SerializeAsString(), second.SerializeAsString()};
    }
};

// ---- Rogue ----

TEST_F(ModeRecordsTest, RogueLogsKeepTheTwentyNewestThroughASave) {
    // 25 lines, newest first, from a record and from battles.
    pb::ProgressArgs record;
    // Counting down puts stage 25 first, as a record lists its newest log first.
    for (int i = 25; i >= 1; --i) record.add_roguelogs()->set_stageid(i);
    Rogue().Load(record);
    // Load itself does not cut the list: all 25 logs are in memory, and the limit of 20 is applied
    // by Save.
    ASSERT_EQ(Rogue().GetLogs().size(), 25u);
    pb::ProgressArgs saved;
    Rogue().Save(&saved);
    ASSERT_EQ(saved.roguelogs_size(), 20);
    EXPECT_EQ(saved.roguelogs(0).stageid(), 25) << "newest first";
    EXPECT_EQ(saved.roguelogs(19).stageid(), 6);
    EXPECT_TRUE(saved.roguelogs(0).has_victory()) << "every scalar is written";
    Rogue().Load(saved);
    EXPECT_EQ(Rogue().GetLogs().size(), 20u);
    for (int i = 26; i <= 30; ++i) {
        CEntityRogue::TLog log;
        log.set_stageid(i);
        Rogue().AddLog(log);
    }
    // AddLog puts the new log in front and drops the oldest beyond 20. After adding 26 to 30,
    // stages 30 down to 11 are left.
    ASSERT_EQ(Rogue().GetLogs().size(), 20u);
    EXPECT_EQ(Rogue().GetLogs().front().stageid(), 30);
    EXPECT_EQ(Rogue().GetLogs().back().stageid(), 11);
}

// The store has one relic record per type in the table even before a record is loaded. Load starts
// from these first rows and then applies the saved levels, so nothing of an earlier load remains.
TEST_F(ModeRecordsTest, RelicRecordsStartAtLevelZeroAndLoadByTheirRowId) {
    ASSERT_EQ(Rogue().GetRelics().size(), 2u);
    EXPECT_EQ(Rogue().FindRelic(1)->row->Id, 5550100);
    EXPECT_EQ(Rogue().FindRelic(2)->row->Id, 5550200);
    struct SCase {
        int type, level, exp;
        int rowId, keptExp;
    };
    // A level without a row loses its experience too, since 7 points towards an unknown level mean
    // nothing. A row id of 0 in this list stands for a type that must not exist.
    const SCase cases[] = {
        {1, 2, 7, 5550102, 7},  // 5550000 + 1 * 100 + 2
        {2, 1, 0, 5550201, 0},
        {1, 9, 7, 5550100, 0},  // no such level: the first row stays
        {7, 1, 3, 0, 0},        // an unknown type is skipped
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type * 100 + c.level);
        pb::ProgressArgs progress;
        pb::RogueRelicArgs* relic = progress.add_roguerelics();
        relic->set_type(c.type);
        relic->set_level(c.level);
        relic->set_exp(c.exp);
        Rogue().Load(progress);
        const CEntityRogue::SRelic* loaded = Rogue().FindRelic(c.type);
        if (c.rowId == 0) {
            EXPECT_EQ(loaded, nullptr);
            continue;
        }
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->row->Id, c.rowId);
        EXPECT_EQ(loaded->exp, c.keptExp);
    }
}

// The gain is the item's NeedExp times the count. It is spent level by level, each step costing
// the NeedExp of the next row, until the rest is too small or the chain ends.
TEST_F(ModeRecordsTest, RelicExperienceRaisesSeveralLevelsAndStopsAtTheLast) {
    struct SCase {
        int itemId, count;
        int rowId, exp;
    };
    // Two units of 5550103 give 120: 20, 30 and 60 are spent on levels 1 to 3, and the last 10 are
    // dropped because no level follows.
    const SCase cases[] = {
        {5550101, 1, 5550101, 0},   // 20 reaches level 1 exactly
        {5550100, 1, 5550100, 10},  // 10 is short of 20
        {5550103, 1, 5550102, 10},  // 60 rises two levels at once (20 + 30), 10 left
        {5550103, 2, 5550103, 0},   // 10 + 60 reaches the last level: no experience kept
        {5550102, 1, 5550101, 10},  // 30: 20 to level 1, 10 left of 30
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.itemId);
        // An empty record sets the relics back to level 0, so the cases do not add up.
        Rogue().Load(pb::ProgressArgs());
        ASSERT_TRUE(Rogue().AddRelicExp(c.itemId, c.count));
        EXPECT_EQ(Rogue().FindRelic(1)->row->Id, c.rowId);
        EXPECT_EQ(Rogue().FindRelic(1)->exp, c.exp);
    }
    EXPECT_FALSE(Rogue().AddRelicExp(12345, 1)) << "no relic row";
    // At the last level nothing more is gained.
    Rogue().Load(pb::ProgressArgs());
    // Three units give 45 where 15 are enough; the surplus is not kept at the last level.
    ASSERT_TRUE(Rogue().AddRelicExp(5550201, 3));
    EXPECT_EQ(Rogue().FindRelic(2)->row->Id, 5550201);
    EXPECT_EQ(Rogue().FindRelic(2)->exp, 0);
}

TEST_F(ModeRecordsTest, TheShrineLevelFollowsTheRelicsTotalExperience) {
    // With fresh relics the total is 0, which meets the first shrine row and allows one relic in
    // battle.
    EXPECT_EQ(Rogue().GetBattleRelicLimit(), 1);
    // Type 1 at level 2 with 5: 5 + 10 + 20 + 30 - 10 = 55.
    pb::ProgressArgs progress;
    pb::RogueRelicArgs* relic = progress.add_roguerelics();
    relic->set_type(1);
    relic->set_level(2);
    relic->set_exp(5);
    Rogue().Load(progress);
    EXPECT_EQ(CEntityRogue::GetTotalExp(*Rogue().FindRelic(1)), 55);
    // The second shrine row asks for 50. The total of 55 reaches it, and the type 2 relic, still
    // at its first row, adds nothing.
    EXPECT_EQ(Rogue().GetBattleRelicLimit(), 2);
    pb::BattleArgs battle;
    // Three types are asked for, with type 1 named twice. The limit of 2 keeps the first two, so
    // the relic at index 0 is type 1 with the level and experience loaded above.
    Rogue().WriteBattleRelics({1, 2, 1}, &battle);
    ASSERT_EQ(battle.roguerelics_size(), 2) << "the shrine's count";
    EXPECT_EQ(battle.roguerelics(0).level(), 2);
    EXPECT_EQ(battle.roguerelics(0).exp(), 5);
}

// Follows one offer through its life: drawn, earned by a won battle, claimed, and then empty until
// its refresh time has passed.
TEST_F(ModeRecordsTest, BonusesFollowTheRepeatRateAndRefreshOnTheirPeriod) {
    ASSERT_EQ(Rogue().GetBonuses().size(), 2u) << "the stages of type-9 chapters only";
    // This pointer is used until the end of the test, so it relies on refresh, battle and claim
    // changing the bonus in place.
    const CEntityRogue::SBonus* half = Rogue().FindBonus(901);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->itemCount, 10);
    EXPECT_EQ(half->period, 259200);
    EXPECT_EQ(Rogue().FindBonus(902)->period, 432000);
    EXPECT_EQ(Rogue().FindBonus(1), nullptr);

    const std::vector<int> generals = {1001, 1002};
    // Stands in for the random pick and returns index 1, which makes general 1002 the certain
    // choice.
    const auto second = [](int) { return 1; };
    EXPECT_FALSE(Rogue().RefreshRogueBonuses(0, generals, second)) << "no clock yet";
    EXPECT_FALSE(Rogue().RefreshRogueBonuses(1000000, {}, second)) << "no candidate";
    const int64_t now = 1000000;
    ASSERT_TRUE(Rogue().RefreshRogueBonuses(now, generals, second));
    EXPECT_EQ(half->itemId, 1002);
    EXPECT_FALSE(half->enabled);
    // 3 * 259200 is 777600 and already past, so the next multiple, 4 * 259200 = 1036800, is taken.
    // Refresh times thus lie on fixed steps and do not drift with the moment of the call.
    EXPECT_EQ(half->refreshTime, 1036800) << "the first multiple of 259200 after now";
    EXPECT_EQ(Rogue().GetStageHero(901), 1002);
    // One draw per refresh: the next goes to the other stage.
    ASSERT_TRUE(Rogue().RefreshRogueBonuses(now, generals, second));
    EXPECT_EQ(Rogue().FindBonus(902)->itemId, 1002);
    // Both stages now have an offer and a refresh time in the future, so a third call finds
    // nothing to draw for.
    EXPECT_FALSE(Rogue().RefreshRogueBonuses(now, generals, second)) << "nothing is due";

    SBag bag;
    EXPECT_FALSE(Rogue().ClaimBonus(901, now, &bag)) << "not earned yet";
    // A won battle of the stage earns the offer; the claim grants the item count.
    CEntityRogue::SBattleEnd end;
    end.stageId = 901;
    end.score = 450;
    EXPECT_TRUE(Rogue().RecordBattleEnd(end, &bag));
    EXPECT_EQ(bag.GetCounter(2), 50) << "the grade's 101 at rate 0.5, truncated";
    EXPECT_TRUE(half->enabled);
    // Removes the battle's gold, so that the claim's own items are all that is checked below.
    bag.Clear();
    ASSERT_TRUE(Rogue().ClaimBonus(901, 2000000, &bag));
    ASSERT_EQ(bag.Items.size(), 1u);
    EXPECT_EQ(bag.Items[0], SIntTriple(1002, 10));
    // An item id of 0 marks the offer as taken, which is what refuses the second claim even though
    // the bonus is still enabled.
    EXPECT_EQ(half->itemId, 0);
    EXPECT_TRUE(half->enabled) << "kept until the next draw";
    // The claim sets a new refresh time from its own moment: 8 * 259200 = 2073600 is the first
    // multiple after 2000000.
    EXPECT_EQ(half->refreshTime, 2073600);
    EXPECT_FALSE(Rogue().ClaimBonus(901, 2000000, &bag)) << "once";

    const auto [first, again] = SaveTwice(Rogue());
    EXPECT_EQ(first, again);
}

// Victory needs three things together: a score that reaches some grade, a stage with a row, and
// all goals done. The reward depends on the grade alone, and the stage's rate only scales it.
TEST_F(ModeRecordsTest, ARogueBattleIsWonByItsGradeTheStageAndItsGoals) {
    struct SCase {
        int stageId, score;
        bool goalsDone;
        bool victory;
        int gold;
    };
    // Rewards are cut to whole numbers: 50 * 0.5 gives 25, and 101 * 0.5 gives 50. A stage without
    // a row has no rate, so the full 101 is paid.
    const SCase cases[] = {
        {901, 99, true, false, 0},     // below every grade: no reward
        {901, 100, true, true, 25},    // the lowest grade, at rate 0.5
        {902, 400, true, true, 101},   // the next grade at rate 1
        {901, 400, false, false, 50},  // a goal left: a reward, no victory
        {777, 400, true, false, 101},  // no stage row: unscaled, no victory
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.stageId * 1000 + c.score);
        CEntityRogue::SBattleEnd end;
        end.stageId = c.stageId;
        end.score = c.score;
        end.won = c.goalsDone;
        SBag bag;
        EXPECT_EQ(Rogue().RecordBattleEnd(end, &bag), c.victory);
        EXPECT_EQ(bag.GetCounter(2), c.gold);
        // A log is added for a lost battle as well, so the newest one must match the case either
        // way.
        EXPECT_EQ(Rogue().GetLogs().front().victory(), c.victory);
        EXPECT_EQ(Rogue().GetLogs().front().score(), c.score);
    }
}

// ---- Conquest ----

TEST_F(ModeRecordsTest, ConquestLogsKeepTheTwentyHighestIdsInMemoryToo) {
    // Ids are handed out from 1 upwards in the order of creation, which makes the highest ids the
    // newest logs.
    for (int i = 0; i < 23; ++i) Conquest().CreateLog(100 + i, 1, 1000 + i);
    ASSERT_EQ(Conquest().GetLogs().size(), 23u);
    pb::ProgressArgs saved;
    Conquest().Save(&saved);
    ASSERT_EQ(saved.conquestlogs_size(), 20);
    EXPECT_EQ(saved.conquestlogs(0).id(), 4);
    EXPECT_EQ(saved.conquestlogs(19).id(), 23);
    EXPECT_EQ(saved.conquestmaxlogid(), 23);
    // Save also trims the logs in memory. Pointers to logs taken before a save may refer to one
    // that is gone.
    EXPECT_EQ(Conquest().GetLogs().size(), 20u);
    EXPECT_EQ(Conquest().GetLogs().begin()->first, 4);
    // The next id comes from the highest id given out, not from the number of logs kept; counting
    // the 20 left would reuse an id.
    EXPECT_EQ(Conquest().CreateLog(500, 1, 0).id(), 24);
}

// A zero argument is left out and the later ones move up, so {5, 0, 7} becomes {5, 7}. A reader
// cannot tell from the position alone which argument was skipped.
TEST_F(ModeRecordsTest, LogItemsKeepOnlyTheirNonZeroArguments) {
    struct SCase {
        std::vector<int> arguments;
        std::vector<int> kept;
    };
    const SCase cases[] = {
        {{5, 0, 7}, {5, 7}},
        {{0, 0, 0}, {}},
        {{3, 4, 9}, {3, 4, 9}},
        {{0, 6}, {6}},
    };
    for (const SCase& c : cases) {
        CEntityConquest::TLogItem item;
        // The arguments are passed as a braced list, whose length is fixed when compiling, so the
        // two lengths need separate calls.
        if (c.arguments.size() == 3) {
            item = CEntityConquest::MakeLogItem(4, 21, {c.arguments[0], c.arguments[1], c.arguments[2]});
        } else {
            item = CEntityConquest::MakeLogItem(4, 21, {c.arguments[0], c.arguments[1]});
        }
        EXPECT_EQ(std::vector<int>(item.behaviorargs().begin(), item.behaviorargs().end()), c.kept);
        EXPECT_EQ(item.round(), 4);
        EXPECT_EQ(item.behaviortype(), 21);
    }
}

// The grade counts the thresholds reached, from 0 below ScoreE to 6 at ScoreS. A score equal to a
// threshold has reached it: 199 is still grade 1, 200 is grade 2.
TEST_F(ModeRecordsTest, TheGradeIsTheLastThresholdTheScoreReaches) {
    const SConquestSetting& conquest = *Data().GetConquestTable().Map.at(2);
    struct SCase {
        int score, grade;
    };
    const SCase cases[] = {{99, 0},  {100, 1}, {199, 1}, {200, 2}, {300, 3},   {399, 3},
                           {400, 4}, {500, 5}, {599, 5}, {600, 6}, {999999, 6}};
    for (const SCase& c : cases)
        EXPECT_EQ(CEntityConquest::ComputeGrade(conquest, c.score), c.grade) << c.score;
}

TEST_F(ModeRecordsTest, AConquestVictoryFinishesItsLogRaisesTheBestAndGrantsScoreB) {
    auto* progress = dynamic_cast<CEntityProgress*>(Kernel()->GetEntity("Progress"));
    // Opens the log that the finish below needs. It is the first one created, hence id 1 further
    // down, and it belongs to country 5.
    ASSERT_TRUE(progress->OpenConquestRecord(2, 5));
    IBattleProfile::SConquestFinish finish;
    finish.conquestId = 2;
    finish.time = 777;
    finish.score = 420;
    finish.grade = 4;
    finish.challenge = true;
    finish.countries = {3, 4};
    finish.primaryAreas = 6;
    finish.defeatedLegions = 9;
    // The corps may already hold some of this currency, so the checks compare against the value
    // from before.
    const int scoreB = Corps()->GetScoreB();
    progress->UpdateConquestBest(2, finish.score, finish.grade);
    progress->FinishConquestRecord(finish);
    const CEntityConquest::TLog* log = Conquest().GetLog(1);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->finished());
    EXPECT_EQ(log->time(), 777);
    EXPECT_EQ(log->ischallengeconquest(), 1);
    EXPECT_EQ(log->defeatlegioncount(), 9);
    ASSERT_GT(log->items_size(), 0);
    // Finishing adds a closing entry of type 40 at the end of the log.
    EXPECT_EQ(log->items(log->items_size() - 1).behaviortype(), 40);
    EXPECT_EQ(log->items(log->items_size() - 1).behaviorargs(0), 5) << "the player's country";
    // Grade 4 gives 4 * 10, and a further 10 comes on top: 50 in all.
    EXPECT_EQ(Corps()->GetScoreB(), scoreB + 4 * 10 + 10);
    int oldScore = 0;
    int newScore = 0;
    Conquest().GetRankingSyncValues(oldScore, newScore);
    // The value to sync follows the best score of the conquest, so it rises from 420 to 510 below
    // and not by the full second score.
    EXPECT_EQ(newScore, 420);
    // The same score again changes nothing; a higher one adds the gain.
    EXPECT_FALSE(Conquest().UpdateBestScore(2, 420, 4));
    EXPECT_TRUE(Conquest().UpdateBestScore(2, 510, 5));
    Conquest().GetRankingSyncValues(oldScore, newScore);
    EXPECT_EQ(newScore, 510);
    EXPECT_EQ(Conquest().GetRecord(2)->bestgrade(), 5);
    // A finish without an unfinished log grants nothing.
    progress->FinishConquestRecord(finish);
    EXPECT_EQ(Corps()->GetScoreB(), scoreB + 50);

    const auto [first, again] = SaveTwice(Conquest());
    EXPECT_EQ(first, again);
}

// Two logs are open at once to show that closing one leaves the other. CloseConquestRecord takes a
// stage id and finds the conquest through the stage's ConquestId.
TEST_F(ModeRecordsTest, ALostConquestDropsTheUnfinishedLogOfTheStagesConquest) {
    auto* progress = dynamic_cast<CEntityProgress*>(Kernel()->GetEntity("Progress"));
    ASSERT_TRUE(progress->OpenConquestRecord(2, 5));
    ASSERT_TRUE(progress->OpenConquestRecord(8, 5));
    progress->CloseConquestRecord(2);  // stage 2 plays conquest 2
    EXPECT_EQ(Conquest().FindUnfinishedLog(2), nullptr);
    EXPECT_NE(Conquest().FindUnfinishedLog(8), nullptr);
    // The chosen country rows are paid once and saved.
    progress->AddConquestUnlock(41);
    pb::ProgressArgs saved;
    Conquest().Save(&saved);
    Conquest().Load(saved);
    EXPECT_TRUE(progress->HasConquestUnlock(41));
    // The log of conquest 8 is still unfinished in the record, and loading makes it the current
    // one again.
    EXPECT_NE(Conquest().GetCurrentLog(), nullptr) << "a loaded campaign goes on with its log";
}

// Scores are kept per stage and country. A lower score or a 0 does not reduce the stored one, and
// country 6 is not touched by what country 5 earns.
TEST_F(ModeRecordsTest, TheChallengeScoreKeepsTheMaximum) {
    auto* progress = dynamic_cast<CEntityProgress*>(Kernel()->GetEntity("Progress"));
    struct SCase {
        int score, kept;
    };
    const SCase cases[] = {{300, 300}, {200, 300}, {450, 450}, {0, 450}};
    for (const SCase& c : cases) {
        progress->SetChallengeScore(2, 5, c.score);
        EXPECT_EQ(progress->GetChallengeScore(2, 5), c.kept) << c.score;
    }
    EXPECT_EQ(progress->GetChallengeScore(2, 6), 0);
}

// ---- Arena ----

std::string Reply(int code, int season, const std::vector<int>& counts) {
    PayCenter::SyncArenaRtArgs reply;
    reply.set_code(code);
    // Calling mutable_activity creates the activity even for season 0, so replies built here carry
    // one in every case.
    reply.mutable_activity()->set_code(season);
    for (int count : counts) reply.add_rankingcounts(count);
    return reply.SerializeAsString();
}

// The cases run one after the other on the same bank, so a refused reply has to leave exactly the
// state that the next case starts from.
TEST_F(ModeRecordsTest, ArenaRepliesApplyOnlyWithCodeOne) {
    CArenaBank& bank = Corps()->GetArenaBank();
    pb::CorpsArgs corps;
    corps.mutable_arenabank()->set_season(7);
    corps.mutable_arenabank()->set_oldscore(10);
    corps.mutable_arenabank()->set_newscore(1500);
    corps.mutable_arenabank()->add_finishedgrades(1);
    bank.Load(corps);
    struct SCase {
        int code, season;
        bool applied;
        int oldScore, newScore;
        std::vector<int> counts;
        size_t finished;
    };
    // The kept counts are sums from the top: {5, 3, 2} becomes {5 + 3 + 2, 3 + 2, 2} = {10, 5, 2},
    // the number of players who reached at least that grade.
    const SCase cases[] = {
        {99, 8, false, 10, 1500, {}, 1},  // refused: nothing changes
        {4, 7, false, 10, 1500, {}, 1},
        {1, 7, true, 1500, 1500, {10, 5, 2}, 1},  // same season: kept, old = new
        {1, 9, true, 0, 0, {4}, 0},               // a new season starts afresh
    };
    // Runs in step with the cases by index. The sent counts are listed apart because a refused
    // reply sends {1} and still leaves the kept list empty.
    const std::vector<int> replyCounts[] = {{1}, {1}, {5, 3, 2}, {4}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SCase& c = cases[i];
        SCOPED_TRACE(i);
        const std::string bytes = Reply(c.code, c.season, replyCounts[i]);
        EXPECT_EQ(bank.ApplySyncReply(bytes.data(), bytes.size()), c.applied);
        EXPECT_EQ(bank.GetOldScore(), c.oldScore);
        EXPECT_EQ(bank.GetNewScore(), c.newScore);
        EXPECT_EQ(bank.GetRankingCountList(), c.counts);
        EXPECT_EQ(bank.GetFinishedGrades().size(), c.finished);
    }
    EXPECT_EQ(bank.GetSeason(), 9);
    // Each 0xff byte says that more of the number follows, so the bytes end inside the first field
    // and cannot be parsed.
    const std::string garbage = "\xff\xff\xff";
    EXPECT_FALSE(bank.ApplySyncReply(garbage.data(), garbage.size()));
}

TEST_F(ModeRecordsTest, ArenaSyncSendsTheBankAndTellsTheCompletionWhatTheReplyDid) {
    auto* network = dynamic_cast<CFakeNetwork*>(Kernel()->GetNetwork());
    ASSERT_NE(network, nullptr);
    CArenaBank& bank = Corps()->GetArenaBank();
    bank.RaiseScore(300);
    // The refused reply comes first and leaves the score at 300, so both rounds can expect the
    // same request.
    for (const int code : {99, 1}) {
        std::vector<bool> heard;
        // The callback writes to a vector of this round, which works because the completion is
        // called before the round ends.
        ASSERT_TRUE(bank.Sync([&](bool ok) { heard.push_back(ok); }));
        EXPECT_EQ(network->command, CArenaBank::kCommandSyncArena);
        PayCenter::SyncArenaArgs sent;
        ASSERT_TRUE(sent.ParseFromString(network->body));
        EXPECT_EQ(sent.newscore(), 300);
        // What the data scene does with the reply, then the network's completion.
        const std::string bytes = Reply(code, 0, {1});
        // The reply has to be applied before the completion runs, since the completion reports
        // whether it was accepted. In the other order it would have no result of this reply to
        // report.
        bank.ApplySyncReply(bytes.data(), bytes.size());
        network->completion(CArenaBank::kCommandSyncArena, bytes);
        // Comparing the whole vector also proves that the callback was called exactly once.
        EXPECT_EQ(heard, std::vector<bool>{code == 1}) << code;
    }
}

TEST_F(ModeRecordsTest, ArenaScoresRiseWithinTheirLimitAndGradesAreClaimedOnce) {
    CArenaBank& bank = Corps()->GetArenaBank();
    bank.Load(pb::CorpsArgs());
    EXPECT_EQ(bank.GetCurrentGrade(), 1) << "grade 1 needs a score of 0";
    bank.RaiseScore(1200);
    bank.RaiseScore(800);
    EXPECT_EQ(bank.GetNewScore(), 1200) << "a lower score changes nothing";
    bank.RaiseScore(1200000);
    EXPECT_EQ(bank.GetNewScore(), 999999);
    // Drops the score of 999999, with which every grade would be reached and the refusals below
    // could not be seen.
    bank.Load(pb::CorpsArgs());
    bank.RaiseScore(1200);
    const int gold = Corps()->GetGold();
    struct SCase {
        int rowId;
        bool claimed;
    };
    // With 1200 points, grade 2 at 1000 can be claimed once and grade 3 at 5000 cannot. Row 21 has
    // a score of 0 but is of type 1, so it is no grade of this ranking.
    const SCase cases[] = {{12, true}, {12, false}, {13, false}, {21, false}, {11, true}};
    for (const SCase& c : cases) EXPECT_EQ(bank.ClaimGrade(Ranking(c.rowId)), c.claimed) << c.rowId;
    // Rows 12 and 11 were paid, 20 + 10; a refused claim pays nothing.
    EXPECT_EQ(Corps()->GetGold(), gold + 30);
    std::map<int, int> counts;
    const std::string bytes = Reply(1, 0, {5, 3});
    ASSERT_TRUE(bank.ApplySyncReply(bytes.data(), bytes.size()));
    bank.GetRankingCounts(counts);
    // The counts are keyed by ranking row id. Row 11 gets 5 + 3 = 8, row 12 gets 3, and row 13 is
    // listed with 0 because the reply had no count for it.
    EXPECT_EQ(counts, (std::map<int, int>{{11, 8}, {12, 3}, {13, 0}}));

    // The bank goes through the corps' record byte for byte.
    pb::CorpsArgs first;
    Corps()->Save(&first);
    Corps()->Load(first);
    pb::CorpsArgs second;
    Corps()->Save(&second);
    EXPECT_EQ(first.arenabank().SerializeAsString(), second.arenabank().SerializeAsString());
    // Grade numbers are stored, not row ids, and in ascending order although grade 2 was claimed
    // first.
    EXPECT_EQ(std::vector<int>(first.arenabank().finishedgrades().begin(),
                               first.arenabank().finishedgrades().end()),
              (std::vector<int>{1, 2}));
}

}  // namespace

namespace {

// A granted reward reaches the bank and the relics through the corps' own grant.
TEST_F(ModeRecordsTest, AGrantedRewardRaisesTheArenaScoreAndFeedsTheRelics) {
    // Category 5 marks an item as relic experience; the item of category 0 is there to show that
    // ordinary items still land in the bag.
    m_bundle.WriteTable("Item", R"([{"Id": 5550101, "Category": 5}, {"Id": 3001, "Category": 0}])");
    ASSERT_TRUE(ReloadTable(Data(), "Item"));
    auto* wallet = dynamic_cast<CEntityMultiplayer*>(Kernel()->GetEntity("Multiplayer"));
    ASSERT_NE(wallet, nullptr);
    CArenaBank& bank = Corps()->GetArenaBank();
    struct SCase {
        int arenaScore, newScore;
    };
    // An arena score in a reward works as a result to beat, not as points to add: 700 and then 500
    // leaves 700. The limit of 999999 applies here as well.
    const SCase cases[] = {{700, 700}, {500, 700}, {1200000, 999999}};
    for (const SCase& c : cases) {
        SBag bag;
        bag.ArenaScore = c.arenaScore;
        wallet->ApplyBag(bag);
        EXPECT_EQ(bank.GetNewScore(), c.newScore) << c.arenaScore;
    }
    SBag relics;
    // Both kinds of item share one bag, so handling the relic item must not make the grant skip
    // the one after it.
    relics.Items.emplace_back(5550101, 2);
    relics.Items.emplace_back(3001, 1);
    wallet->ApplyBag(relics);
    EXPECT_EQ(Rogue().FindRelic(1)->row->Id, 5550101) << "two units of 20: level 1, then 20 of 30";
    EXPECT_EQ(Rogue().FindRelic(1)->exp, 20);
    EXPECT_EQ(Corps()->GetItemCount(5550101), 0) << "a relic item is no stack of the bag";
    EXPECT_EQ(Corps()->GetItemCount(3001), 1);
}

}  // namespace

namespace {

// Tier k of the conquest ranking is claimed once, when the total reaches it.
TEST_F(ModeRecordsTest, RankingTiersAreClaimedOnceWhenReached) {
    m_bundle.WriteTable("Achievement", R"([
        {"Id": 201, "Class": 2, "Type": 1, "X": 100, "RewardNums": [2, 5]},
        {"Id": 202, "Class": 2, "Type": 2, "X": 500, "RewardNums": [2, 7]},
        {"Id": 203, "Class": 2, "Type": 3, "X": 900, "RewardNums": [2, 9]}])");
    ASSERT_TRUE(ReloadTable(Data(), "Achievement"));
    // A total of 600 passes 100 and 500 but not 900, which leaves tier 3 out of reach.
    Conquest().SetSyncedValues(0, 600);
    EXPECT_EQ(Conquest().CountReachedRankingTiers(), 2);
    struct SCase {
        int tier;
        bool claimed;
        int gold;
    };
    // Tiers count from 1, so tier 0 is refused. Tier 2 can be claimed before tier 1, as claims
    // need no order.
    const SCase cases[] = {{2, true, 7}, {2, false, 0}, {3, false, 0}, {0, false, 0}, {1, true, 5}};
    for (const SCase& c : cases) {
        SBag reward;
        EXPECT_EQ(Conquest().ClaimRankingTier(c.tier, &reward), c.claimed) << c.tier;
        EXPECT_EQ(reward.GetCounter(2), c.gold) << c.tier;
    }
    // Bit k stands for tier k, so tiers 1 and 2 set bits 1 and 2 and bit 0 stays unused.
    EXPECT_EQ(Conquest().GetClaimedRankingMask(), 0b110);
    pb::ProgressArgs saved;
    Conquest().Save(&saved);
    EXPECT_EQ(saved.conquestrankreward(), 0b110) << "the claims are saved";
}

}  // namespace

namespace {

// Challenge records are kept by stage and country, ascending, and a reset
// country earns again; a stage's total unlocks its total-score rows once.
TEST_F(ModeRecordsTest, ChallengeRecordsKeepTheirOrderAndTheirTotals) {
    m_bundle.WriteTable("ConquestScoreReward", R"([
        {"Id": 1, "ConquestId": 2, "TotalScore": 0, "RewardNums": [2, 3]},
        {"Id": 2, "ConquestId": 2, "TotalScore": 500, "RewardNums": [2, 4]},
        {"Id": 3, "ConquestId": 9, "TotalScore": 0, "RewardNums": [2, 5]}])");
    ASSERT_TRUE(ReloadTable(Data(), "ConquestScoreReward"));
    CChallengeRecords& records = Corps()->GetChallengeRecords();
    // Row 1 asks for a total of 0, yet a stage without any score cannot claim it.
    EXPECT_FALSE(records.CanClaimTotalReward(Data(), 1)) << "a total of 0 claims nothing";
    // The scores are added out of order on purpose; the saved record below has to list stage 2
    // before 7 and country 1 before 6.
    records.RaiseScore(7, 3, 10);
    records.RaiseScore(2, 6, 200);
    records.RaiseScore(2, 1, 350);
    EXPECT_FALSE(records.RaiseScore(2, 1, 100));
    // The total adds the best score of each country, 200 + 350. The refused 100 is not part of it.
    EXPECT_EQ(records.GetTotal(2), 550);
    struct SCase {
        int rowId;
        bool claimed;
        int gold;
    };
    // Row 3 belongs to conquest 9, whose total is still 0, and row 99 does not exist; both grant
    // nothing.
    const SCase cases[] = {{1, true, 3}, {1, false, 0}, {2, true, 4}, {3, false, 0}, {99, false, 0}};
    for (const SCase& c : cases) {
        SBag reward;
        EXPECT_EQ(records.ClaimTotalReward(Data(), c.rowId, &reward), c.claimed) << c.rowId;
        EXPECT_EQ(reward.GetCounter(2), c.gold) << c.rowId;
    }
    pb::CorpsArgs first;
    Corps()->Save(&first);
    ASSERT_EQ(first.challconquestrewardrecordargs_size(), 2);
    EXPECT_EQ(first.challconquestrewardrecordargs(0).stageid(), 2);
    EXPECT_EQ(first.challconquestrewardrecordargs(0).countrys(0).countryid(), 1);
    EXPECT_EQ(first.challconquestrewardrecordargs(0).countrys(1).countryid(), 6);
    Corps()->Load(first);
    pb::CorpsArgs second;
    Corps()->Save(&second);
    EXPECT_EQ(first.SerializeAsString(), second.SerializeAsString());
    EXPECT_TRUE(Corps()->GetChallengeRecords().IsTotalRewardClaimed(2));
    Corps()->GetChallengeRecords().RemoveCountry(2, 1);
    EXPECT_EQ(Corps()->GetChallengeScore(2, 1), 0);
    // Removing the country forgets its best of 350 completely, so a score as low as 40 counts as a
    // rise.
    EXPECT_TRUE(Corps()->GetChallengeRecords().RaiseScore(2, 1, 40)) << "a reset country earns again";
}

// The reward text of the season's activity replaces the grades' rewards while it runs.
TEST_F(ModeRecordsTest, TheSeasonsRewardTextReplacesTheGradeRewards) {
    CArenaBank& bank = Corps()->GetArenaBank();
    bank.Load(pb::CorpsArgs());
    // The activity's time window is set around the kernel's own clock, since that decides whether
    // the season is running.
    const auto now = static_cast<int>(Kernel()->GetCurrentTime());
    struct SCase {
        int season;
        const char* text;
        int begin, end;
        int grade1Gold, grade2Gold;
    };
    // The text has one section per grade, split by semicolons. A shorter text from the same season
    // replaces only the grades it names, so "2,45" leaves the earlier 60 for grade 2.
    const SCase cases[] = {
        {101, "2,40;2,60,1", now - 10, now + 10, 40, 60},  // the odd number is ignored
        {101, "2,45", now - 10, now + 10, 45, 60},         // the same season keeps the rest
        {102, "2,45", now - 10, now + 10, 45, 20},         // a new season starts from the table
        {103, "2,40;2,60", now + 10, now + 20, 10, 20},    // not running yet
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        PayCenter::SyncArenaRtArgs reply;
        reply.set_code(1);
        reply.mutable_activity()->set_code(c.season);
        reply.mutable_activity()->set_reward(c.text);
        reply.mutable_activity()->set_begintime(c.begin);
        reply.mutable_activity()->set_endtime(c.end);
        const std::string bytes = reply.SerializeAsString();
        ASSERT_TRUE(bank.ApplySyncReply(bytes.data(), bytes.size()));
        // The expected 10 and 20 in the last cases are the RewardNums of ranking rows 11 and 12,
        // used where no text applies.
        EXPECT_EQ(bank.GetGradeReward(Ranking(11)).GetCounter(2), c.grade1Gold);
        EXPECT_EQ(bank.GetGradeReward(Ranking(12)).GetCounter(2), c.grade2Gold);
    }
}

}  // namespace

namespace {

// The season of a reply: its Season field, else its activity's code; a
// reply without an activity adds no activity record.
TEST_F(ModeRecordsTest, TheArenaSeasonComesFromTheReplysSeasonElseItsActivity) {
    CArenaBank& bank = Corps()->GetArenaBank();
    struct SCase {
        const char* name;
        int season;    // 0: not sent
        int activity;  // 0: no activity sent
        int kept;
    };
    const SCase cases[] = {
        {"season only", 1, 0, 1},
        {"both", 2, 1001, 2},
        {"activity only", 0, 5, 5},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        bank.Load(pb::CorpsArgs());
        PayCenter::SyncArenaRtArgs reply;
        reply.set_code(1);
        // A 0 is left unset and not written as 0, because the point is how the bank treats a field
        // that is absent.
        if (c.season > 0) reply.set_season(c.season);
        if (c.activity > 0) reply.mutable_activity()->set_code(c.activity);
        const std::string bytes = reply.SerializeAsString();
        ASSERT_TRUE(bank.ApplySyncReply(bytes.data(), bytes.size()));
        EXPECT_EQ(bank.GetSeason(), c.kept);
    }
    // The reply with only a season must not leave an activity behind that was built from default
    // values.
    auto* activities = dynamic_cast<CEntityActivity*>(Kernel()->GetEntity("Activity"));
    ASSERT_NE(activities, nullptr);
    std::vector<IActivities::SRecord> records;
    activities->CollectActivities(0, 0, records);
    EXPECT_TRUE(records.empty()) << "no activity of code 0";
}

// The season picks the stage whose season range holds it.
TEST_F(ModeRecordsTest, TheSeasonPicksItsArenaStage) {
    m_bundle.WriteTable("Stage",
                        R"([{"Id": 61, "ArenaSeasonRngs": [1, 3]}, {"Id": 62, "ArenaSeasonRngs": [4, 9]},
        {"Id": 63, "ArenaSeasonRngs": [5]}, {"Id": 64, "ArenaSeasonRngs": []}])");
    ASSERT_TRUE(ReloadTable(Data(), "Stage"));
    CArenaBank& bank = Corps()->GetArenaBank();
    struct SCase {
        int season, stageId;
    };
    const SCase cases[] = {{0, 0}, {-2, 0}, {1, 61}, {3, 61}, {4, 62}, {5, 62}, {10, 0}};
    for (const SCase& c : cases) {
        pb::CorpsArgs corps;
        corps.mutable_arenabank()->set_season(c.season);
        bank.Load(corps);
        const SStageSetting* stage = bank.FindSeasonStage();
        // Seasons outside all ranges, 0 and negative ones included, give a null stage, which is
        // written as 0 here.
        EXPECT_EQ(stage != nullptr ? stage->Id : 0, c.stageId) << c.season;
    }
}

}  // namespace

namespace {

// The refresh draws among the corps' generals that may be offered.
TEST_F(ModeRecordsTest, TheRefreshOffersOnlyHighQualityGeneralsNotLocked) {
    m_bundle.WriteTable("General",
                        R"([{"Id": 1001, "Quality": 4, "Sex": 1}, {"Id": 1002, "Quality": 3, "Sex": 1},
        {"Id": 1004, "Quality": 5, "Sex": 4}, {"Id": 3001, "Quality": 4, "Sex": 2}, {"Id": 3002, "Quality": 6, "Sex": 2}])");
    ASSERT_TRUE(ReloadTable(Data(), "General"));
    auto* progress = dynamic_cast<CEntityProgress*>(Kernel()->GetEntity("Progress"));
    // The refresh refuses a time of 0, so without a running clock the next check would fail for
    // the wrong reason.
    ASSERT_GE(progress->GetCurrentTime(), 1);
    EXPECT_FALSE(progress->RefreshRogueBonuses()) << "no general yet";
    CGeneralBank& bank = Corps()->GetBanks().GetGeneralBank();
    // The bank takes over each general, which is why 1001 is fetched from the bank again to be
    // locked.
    for (int id : {1001, 1002, 1004, 3001}) bank.AddGeneral(std::make_unique<CBankGeneralInfo>(Data(), id));
    bank.GetGeneral(1001)->SetLocked(true);
    // Only 3001 qualifies: 1001 is locked, 1002 of too low a quality, 1004 has bit 4.
    ASSERT_TRUE(progress->RefreshRogueBonuses());
    EXPECT_EQ(Rogue().FindBonus(901)->itemId, 3001);
    // One refresh draws for one stage, so a second is needed for 902. With a single candidate
    // left, the random pick has only one possible result.
    ASSERT_TRUE(progress->RefreshRogueBonuses());
    EXPECT_EQ(Rogue().FindBonus(902)->itemId, 3001);
}

}  // namespace
