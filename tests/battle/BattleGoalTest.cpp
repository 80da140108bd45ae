// Stage goals: the events they write, reaching and losing them through the
// event rules, rounds, chains, their values and texts, and the battle's
// goal lists and win checks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/BattleTestSupport.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleEventRules.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"

namespace {

using namespace battletest;

// Test host whose texts come from a map that each test fills.
class CTextHost : public CTestHost {
public:
    std::map<std::string, std::string> texts;

    // A missing text returns its own key. A goal without its own entry thus shows the key that was
    // asked for, which CurrentValueAndText uses to check a key's spelling.
    std::string GetLocalText(const std::string& key) const override {
        const auto found = texts.find(key);
        return found != texts.end() ? found->second : key;
    }
};

// Fixture built in two stages: a test edits m_args first, then Play turns them into a battle.
// Edits to m_args made after Play do not count until the next Play.
class BattleGoalTest : public ::testing::Test {
protected:
    CTableBundle m_bundle;
    CTextHost m_host;
    // Declared after the host and tables it uses, so it is also destroyed before them.
    std::unique_ptr<CBattleInfo> m_battle;
    pb::BattleArgs m_args;
    IBattleEventHost m_eventHost;

    void SetUp() override {
        LoadStandardTables(m_bundle);
        m_host.data = &m_bundle.data;
        m_args = FieldBattle(7, SField{});
        AddFaction(m_args, 1, 1, true)->set_coin(100);
        AddFaction(m_args, 2, 2);
        // Faction 1 holds areas 1 to 3 and faction 2 holds 4 to 6. With key areas 1, 4 and 5, the
        // player starts with exactly one key area, so giving away area 1 drops the count from 1 to
        // 0.
        for (int id = 1; id <= 6; ++id) FindAreaArgs(m_args, id)->set_factionid(id <= 3 ? 1 : 2);
        for (int id : {1, 4, 5}) FindAreaArgs(m_args, id)->set_iskey(true);
    }
    void TearDown() override { m_battle.reset(); }

    // The returned goal still belongs to m_args; callers use it to set further fields before Play.
    pb::BattleGoalArgs* AddGoal(int id, int category, int condition, int x) {
        pb::BattleGoalArgs* goal = m_args.add_goals();
        goal->set_id(id);
        goal->set_category(category);
        goal->set_condition(condition);
        goal->set_parameterx(x);
        return goal;
    }

    // Builds a new battle from m_args in loading order and drops the previous one first.
    // References from an earlier call dangle afterwards.
    CBattleInfo& Play() {
        m_battle.reset();
        m_battle = std::make_unique<CBattleInfo>(m_host);
        m_battle->BuildFromArgs(m_args);
        m_battle->PostLoad();
        m_battle->PrepareForPlay();
        return *m_battle;
    }

    // Runs events until none is due and returns their ids in the order they ran. It searches again
    // after each event, so an event made ready by the previous one runs in the same call. Needs a
    // battle from Play.
    std::vector<int> RunAll() {
        CBattleEventRules rules(*m_battle, m_eventHost);
        std::vector<int> ran;
        while (CBattleEventInfo* event = rules.FindNextEvent()) {
            ran.push_back(event->GetId());
            rules.RunEvent(*event);
            // Ends the loop after 51 events, so events that keep triggering each other fail a test
            // instead of hanging it.
            if (ran.size() > 50) break;
        }
        return ran;
    }

    // The goal id must exist, since the lookup result is used unchecked.
    bool Finished(int goalId) const { return m_battle->GetGoal(goalId)->IsFinished(); }
};

TEST_F(BattleGoalTest, PresetKindsTakeTheBattlesCountsAndOthersKeepTheirs) {
    AddGoal(1, 1, 10, 3);
    AddGoal(2, 1, 11, 3);
    // X is given as 9 but ends as 1, so the value in the arguments is replaced for this condition.
    AddGoal(3, 1, 200, 9);
    FindAreaArgs(m_args, 2)->set_primary(true);
    CBattleInfo& battle = Play();
    EXPECT_EQ(battle.GetGoal(1)->GetParameterX(), 3) << "three key areas";
    EXPECT_EQ(battle.GetGoal(2)->GetParameterX(), 3);
    EXPECT_EQ(battle.GetGoal(3)->GetParameterX(), 1) << "one primary area";
    // The main events test the player's key areas against X.
    const CBattleEventInfo* main = battle.GetEvent(CBattleGoalInfo::GetMainEventId(1));
    // ASSERT leaves the test on null; EXPECT would carry on into the dereference below.
    ASSERT_NE(main, nullptr);
    const CBattleEventCondition& test = *main->GetConditionMap().begin()->second;
    EXPECT_EQ(test.GetObjType(), 1);
    EXPECT_EQ(test.GetObjId(), 1);
    EXPECT_EQ(test.GetFieldId(), 150);
    EXPECT_EQ(test.GetData(), 3);
    EXPECT_EQ(main->GetResultMap().begin()->second->GetActionId(), 30);
}

TEST_F(BattleGoalTest, SetUpOnceAndSavedWithItsEvents) {
    AddGoal(1, 1, 21, 1);
    CBattleInfo& battle = Play();
    pb::BattleArgs saved;
    battle.SaveToArgs(&saved);
    ASSERT_EQ(saved.goals_size(), 1);
    EXPECT_TRUE(saved.goals(0).inited());
    EXPECT_EQ(saved.events_size(), 2) << "a main and a lose event";

    // A loaded set-up goal builds nothing again; the record saves unchanged.
    m_args = saved;
    CBattleInfo& again = Play();
    pb::BattleArgs twice;
    again.SaveToArgs(&twice);
    // Comparing the bytes also catches events that were built a second time, which would add to
    // the two already saved.
    EXPECT_EQ(twice.SerializeAsString(), saved.SerializeAsString());
}

TEST_F(BattleGoalTest, FinishedIsReadOnlyForSetUpGoals) {
    AddGoal(1, 1, 0, 0)->set_finished(true);
    AddGoal(2, 1, 0, 0)->set_finished(true);
    // Index 1 is goal 2. The goals differ in this flag and their id only, so the flag decides
    // whether the saved finished value is kept.
    m_args.mutable_goals(1)->set_inited(true);
    // Builds without Play, so the check sees the state straight after loading, before any later
    // step could change it.
    m_battle = std::make_unique<CBattleInfo>(m_host);
    m_battle->BuildFromArgs(m_args);
    EXPECT_FALSE(Finished(1));
    EXPECT_TRUE(Finished(2));
}

TEST_F(BattleGoalTest, MasterGoalWaitsForTheLastRound) {
    // The player already holds one key area, so X = 1 is met from the start and only the round
    // holds the goal back.
    AddGoal(1, 0, 21, 1);
    CBattleInfo& battle = Play();
    EXPECT_TRUE(RunAll().empty());
    battle.SetOverRound(true);
    RunAll();
    EXPECT_TRUE(Finished(1));
    EXPECT_TRUE(battle.CanPlayerWinByGoal());
}

TEST_F(BattleGoalTest, BranchGoalIsLostAndReachedAgain) {
    AddGoal(1, 1, 21, 1);
    CBattleInfo& battle = Play();
    RunAll();
    EXPECT_TRUE(Finished(1));
    // Takes the player's only key area. The goal changes only when events run, hence RunAll after
    // every change of owner.
    battle.GetArea(1)->SetFactionId(2);
    RunAll();
    EXPECT_FALSE(Finished(1)) << "the count dropped below X";
    battle.GetArea(1)->SetFactionId(1);
    RunAll();
    EXPECT_TRUE(Finished(1));
}

TEST_F(BattleGoalTest, OnceGoalStaysReached) {
    // The same loss of area 1 as in the branch goal test, but with the once flag the goal stays
    // finished.
    AddGoal(1, 1, 21, 1)->set_once(true);
    CBattleInfo& battle = Play();
    RunAll();
    battle.GetArea(1)->SetFactionId(2);
    RunAll();
    EXPECT_TRUE(Finished(1));
}

TEST_F(BattleGoalTest, FailureGoalLosesTheBattle) {
    AddGoal(1, 2, 110, 1);
    // Changed in the arguments, so the loss is already there when the battle starts.
    FindAreaArgs(m_args, 1)->set_factionid(2);
    CBattleInfo& battle = Play();
    RunAll();
    EXPECT_TRUE(Finished(1));
    EXPECT_EQ(battle.GetStatus(), 30);
}

TEST_F(BattleGoalTest, RoundWindow) {
    // The player's 100 coin already exceeds 50, so only the round decides the outcome.
    pb::BattleGoalArgs* goal = AddGoal(1, 1, 210, 50);
    goal->set_minround(5);
    goal->set_maxround(8);
    struct SCase {
        int round;
        bool reached;
    };
    // Both ends of the window count: rounds 5 and 8 reach the goal, 4 and 9 just miss it.
    for (const SCase c : {SCase{4, false}, SCase{5, true}, SCase{8, true}, SCase{9, false}}) {
        m_args.set_currentround(c.round);
        Play();
        RunAll();
        EXPECT_EQ(Finished(1), c.reached) << "round " << c.round;
    }
}

TEST_F(BattleGoalTest, MissionGoalsOfAGroupWaitForTheEarlierOne) {
    AddGoal(1, 10, 210, 500)->set_group(2);
    AddGoal(2, 10, 220, 0)->set_group(2);
    // Same condition as goal 2 but in another group. It finishes at once, which shows that goal 2
    // is held back by goal 1 and not by its own condition.
    AddGoal(3, 10, 220, 0)->set_group(4);
    CBattleInfo& battle = Play();
    EXPECT_EQ(RunAll(), std::vector<int>({CBattleGoalInfo::GetMainEventId(3)}));
    EXPECT_FALSE(Finished(2));
    battle.GetPlayerFaction()->SetCoin(600);
    // With 600 coin goal 1 passes its 500, and goal 2 follows within the same run. Goal 3 does not
    // run again.
    EXPECT_EQ(RunAll(), std::vector<int>({CBattleGoalInfo::GetMainEventId(1), CBattleGoalInfo::GetMainEventId(2)}));
    EXPECT_TRUE(Finished(2));
}

TEST_F(BattleGoalTest, ProvinceGoalTestsTheSetOfHeldProvinces) {
    AddGoal(1, 1, 420, 7);
    CBattleInfo& battle = Play();
    const CBattleEventInfo* main = battle.GetEvent(CBattleGoalInfo::GetMainEventId(1));
    const CBattleEventInfo* lose = battle.GetEvent(CBattleGoalInfo::GetLoseEventId(1));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(lose, nullptr);
    EXPECT_TRUE(lose->IsDynamic());
    // The lose event first asks that the goal is reached.
    std::vector<CBattleEventCondition*> conditions;
    // The count is asserted because the next lines index both entries.
    ASSERT_EQ(lose->GetConditions(&conditions), 2);
    EXPECT_EQ(conditions[0]->GetFieldId(), 11);
    EXPECT_EQ(conditions[0]->GetData(), 1);
    EXPECT_EQ(conditions[1]->GetFieldId(), 107);
    EXPECT_EQ(conditions[1]->GetRule(), 1);
    // Held provinces are empty: "contains 7" fails.
    EXPECT_TRUE(RunAll().empty());
}

TEST_F(BattleGoalTest, CurrentValueAndText) {
    AddGoal(1, 1, 210, 500);
    AddGoal(2, 1, 1000, 0);
    AddGoal(3, 1, 110, 2)->set_step(4);
    m_args.set_refstageid(6);
    // For this condition {0} and {3} are X, {1} is a round and {2} is the current value kept in
    // the step.
    m_host.texts["goal_condition_210"] = "Gather {0} coin by round {1} ({2}/{3})";
    CBattleInfo& battle = Play();
    battle.GetGoal(1)->UpdateCurrentValue();
    EXPECT_EQ(battle.GetGoal(1)->GetStep(), 100);
    EXPECT_EQ(battle.GetGoal(1)->GetText(), "Gather 500 coin by round 20 (100/500)");
    EXPECT_EQ(battle.GetGoal(2)->GetText(), "stage_6_goal_2");
    // A kind without a current value keeps its step.
    battle.GetGoal(3)->UpdateCurrentValue();
    EXPECT_EQ(battle.GetGoal(3)->GetStep(), 4);
}

TEST_F(BattleGoalTest, TextsNameTheirProvinceCountryAndTroop) {
    m_bundle.Load("Country", R"([{"Id": 1}, {"Id": 2}])");
    // Index 1 is faction 2. Goal 2 names a faction in X, and its text goes from faction 2 to
    // country 2, "the North"; faction 9 does not exist, so goal 4 falls back to country_0.
    m_args.mutable_factions(1)->set_countryid(2);
    AddGoal(1, 1, 420, 7);
    AddGoal(2, 1, 410, 2);
    // Here {0} is the troop named by parameter Y and {3} is X, so the meaning of {0} depends on
    // the condition.
    AddGoal(3, 1, 331, 5)->set_parametery(11101);
    AddGoal(4, 1, 410, 9);
    m_host.texts = {{"goal_condition_420", "Hold {0}"}, {"province_name_7", "the Marches"},
                    {"goal_condition_410", "Defeat {0}"}, {"country_2", "the North"},
                    {"goal_condition_331", "Supply {3} {0}"}, {"troop_name_11101", "spearmen"},
                    {"country_0", "nobody"}};
    CBattleInfo& battle = Play();
    EXPECT_EQ(battle.GetGoal(1)->GetText(), "Hold the Marches");
    EXPECT_EQ(battle.GetGoal(2)->GetText(), "Defeat the North");
    EXPECT_EQ(battle.GetGoal(3)->GetText(), "Supply 5 spearmen");
    EXPECT_EQ(battle.GetGoal(4)->GetText(), "Defeat nobody") << "no such faction";
    // The main events take the text as their title.
    EXPECT_EQ(battle.GetEvent(CBattleGoalInfo::GetMainEventId(1))->GetTitle(), "Hold the Marches");
    EXPECT_EQ(battle.GetEvent(CBattleGoalInfo::GetLoseEventId(1))->GetTitle(), "Hold the Marches lose");
}

// The two checks differ on purpose-built rows. Winning needs at least one enabled master goal with
// a condition, and all such goals finished; being done holds even with no goals, but an open
// disabled master still blocks it.
TEST_F(BattleGoalTest, WinByGoalAgainstAllGoalsDone) {
    struct SGoal {
        int category;
        int condition;
        bool disabled;
        bool finished;
    };
    struct SCase {
        const char* name;
        std::vector<SGoal> goals;
        bool canWin;
        bool allDone;
    };
    const SCase cases[] = {
        {"no goals", {}, false, true},
        {"master without condition", {{0, 0, false, true}}, false, true},
        {"master reached", {{0, 10, false, true}}, true, true},
        {"master open", {{0, 10, false, false}}, false, false},
        {"disabled master open", {{0, 10, true, false}, {0, 11, false, true}}, true, false},
        {"branch only", {{1, 10, false, false}}, false, true},
        {"one of two masters", {{0, 10, false, true}, {0, 11, false, false}}, false, false},
    };
    for (const SCase& c : cases) {
        pb::BattleArgs args = FieldBattle(7, SField{});
        m_battle = std::make_unique<CBattleInfo>(m_host);
        m_battle->BuildFromArgs(args);
        int id = 1;
        for (const SGoal& g : c.goals) {
            // The battle takes ownership and hands back a plain pointer for filling in the fields.
            // PrepareForPlay is not called, so the flags stay as the table gives them.
            CBattleGoalInfo* goal = m_battle->AddGoal(std::make_unique<CBattleGoalInfo>(*m_battle, id++));
            goal->SetCategory(g.category);
            goal->SetCondition(g.condition);
            goal->SetDisabled(g.disabled);
            goal->SetFinished(g.finished);
        }
        EXPECT_EQ(m_battle->CanPlayerWinByGoal(), c.canWin) << c.name;
        EXPECT_EQ(m_battle->AreAllGoalsDone(), c.allDone) << c.name;
    }
}

TEST_F(BattleGoalTest, StarGoalsByDifficulty) {
    AddGoal(1, 0, 10, 0)->set_difficulty(0);
    AddGoal(2, 1, 10, 0)->set_difficulty(2);
    AddGoal(3, 1, 10, 0)->set_difficulty(3);
    AddGoal(4, 2, 10, 0);
    AddGoal(5, 0, 10, 0)->set_disabled(true);
    AddGoal(6, 0, 10, 0)->set_difficulty(2);
    m_args.set_difficulty(2);
    CBattleInfo& battle = Play();
    std::vector<CBattleGoalInfo*> stars;
    // At difficulty 2, goals with difficulty 0 and 2 count and 3 does not. Goal 4 is left out as a
    // failure goal and goal 5 as disabled.
    EXPECT_EQ(battle.GetStarGoals(&stars), 3);
    std::vector<int> ids;
    for (const CBattleGoalInfo* goal : stars) ids.push_back(goal->GetId());
    EXPECT_EQ(ids, std::vector<int>({1, 2, 6}));
    // A null list asks for the count alone. Masters are goals 1 and 6, without the disabled 5.
    EXPECT_EQ(battle.GetMasterGoals(nullptr), 2);
    EXPECT_EQ(battle.GetFailureGoals(nullptr), 1);
}

TEST(BattleGoalEventIds, FollowTheGoalIdAndAreNoneWhenTheyWouldNotFit) {
    EXPECT_EQ(CBattleGoalInfo::GetMainEventId(3), 10030);
    EXPECT_EQ(CBattleGoalInfo::GetLoseEventId(3), 10031);
    // Goal 3 gives 10000 + 3 * 10 = 10030, and one more for the lose event. By that pattern this
    // id would need 8053073670, beyond a 32-bit int, so the result is 0 and not a wrapped number.
    EXPECT_EQ(CBattleGoalInfo::GetMainEventId(805306367), 0);
    EXPECT_EQ(CBattleGoalInfo::GetLoseEventId(-805306367), 0);
}

}  // namespace
