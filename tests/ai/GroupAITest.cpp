// Group agents: the candidates a goal yields, how members are paired with
// them, running members one at a time and judging the goal.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "agent/AIBTAgent.h"
#include "agent/AIBTContext.h"
#include "agent/AIBTHandlers.h"
#include "agent/AIBTTaskHelper.h"
#include "ai/AITestBattles.h"
#include "battle/BattleTestSupport.h"
#include "domain/BTPrefSet.h"
#include "influence/AIInfluenceMaps.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using namespace battletest;

constexpr const char* kTroops = R"([
    {"Id": 11101, "Category": 1, "MaxAttack": 30, "Defence": 20, "Mobility": 9, "Strength": 1000}])";

// Areas 1..8 in a row; faction 1 the player's, 2 a computer's, 3 the computer's ally.
pb::BattleArgs Row() {
    pb::BattleArgs args = aitest::RowBattle(8);
    AddFaction(args, 3, 2);
    return args;
}

class GroupAITest : public BattleModelTest {
protected:
    AIBTHandlers m_handlers;
    BTPrefSet m_profile{1, "test"};
    std::unique_ptr<AIInfluenceMaps> m_influence;
    std::unique_ptr<AIBTAgentFaction> m_faction;
    AIBTContext m_factionContext;
    AIBTContext m_context;
    AIBTAgentGroup* m_group = nullptr;

    void SetUp() override {
        BattleModelTest::SetUp();
        m_bundle.Load("Troop", kTroops);
    }
    void TearDown() override {
        m_faction.reset();
        m_influence.reset();
        BattleModelTest::TearDown();
    }
    static AIBTContext ContextOf(AIBTAgent& agent) { return aitest::AgentContext(agent); }
    // Faction 2's agent with a unit for each of its legions and one group of the key holding them all.
    AIBTAgentGroup& Play(const pb::BattleArgs& args, SAIGroupKey key) {
        Build(args);
        m_influence = std::make_unique<AIInfluenceMaps>(*m_battle);
        m_influence->Update(true);
        m_faction = std::make_unique<AIBTAgentFaction>(m_battle->GetFaction(2), m_handlers);
        m_faction->SetProfile(&m_profile);
        m_group = m_faction->AcquireGroupAgent(key);
        std::vector<CBattleLegionInfo*> legions;
        m_battle->GetFaction(2)->GetLegions(&legions);
        for (CBattleLegionInfo* legion : legions) {
            auto unit = std::make_unique<AIBTAgentUnit>(m_faction.get(), legion, m_handlers);
            AIBTAgentUnit* made = unit.get();
            m_faction->AddUnitAgent(std::move(unit));
            m_faction->AssignUnit(made, m_group);
        }
        m_factionContext = ContextOf(*m_faction);
        m_factionContext.influenceMaps = m_influence.get();
        m_context = ContextOf(*m_group);
        m_context.influenceMaps = m_influence.get();
        m_context.parent = &m_factionContext;
        return *m_group;
    }
    EBTStatus Act(int32_t code) { return m_context.outputHandler->Execute(code, m_context); }
    std::vector<int> Scores() const {
        std::vector<int> scores;
        for (const SAIGroupCandidate& c : m_group->candidates) scores.push_back(static_cast<int>(c.score));
        return scores;
    }
};

TEST_F(GroupAITest, TakingAnAreaRanksKeyLegionsFirstAndEndsWhenTheAreaChangesHands) {
    pb::BattleArgs args = Row();
    FindAreaArgs(args, 4)->set_factionid(1);
    AddLegion(args, 1, 4, 1)->set_strength(1000);
    pb::BattleLegionArgs* key = AddLegion(args, 3, 5, 1);
    key->set_strength(1000);
    key->set_iskey(true);
    AddLegion(args, 2, 8, 2)->set_strength(1000);
    AIBTAgentGroup& group = Play(args, {2, 4});

    // Nothing before the plan: the check leaves a fresh group alone.
    EXPECT_EQ(Act(103), EBTStatus::Success);
    EXPECT_EQ(group.state, 0);

    // Preference 20 at 0: the list is not cut to the one member.
    m_profile.Set(1, "spread", 20, 0.0f);
    EXPECT_EQ(Act(101), EBTStatus::Success);
    EXPECT_EQ(group.state, 3);
    // The key legion next to the target (10 + 100) before the one on it (30).
    EXPECT_EQ(Scores(), (std::vector<int>{110, 30}));
    EXPECT_EQ(group.candidates[0].task, (SAIUnitTask{1, 2, 3}));
    // One member: the best-weighted candidate's task.
    EXPECT_EQ(group.members[0]->task.kind, 1);
    EXPECT_FALSE(group.members[0]->active);

    // Taken by an ally: the goal failed; taken by the faction: reached.
    m_battle->GetArea(4)->SetFactionId(3);
    Act(103);
    EXPECT_EQ(group.state, 2);
    group.state = 3;
    m_battle->GetArea(4)->SetFactionId(2);
    Act(103);
    EXPECT_EQ(group.state, 1);
}

TEST_F(GroupAITest, CandidateListsFollowPreferenceTwenty) {
    struct Case {
        float preference;
        int members;
        size_t kept;
    };
    // Five members, two enemy legions to defeat; two members, six enemies.
    const Case cases[] = {{1.0f, 5, 2}, {0.0f, 5, 5}, {1.0f, 2, 2}, {0.0f, 2, 6}};
    for (const Case& c : cases) {
        pb::BattleArgs args = Row();
        const int enemies = c.members == 5 ? 2 : 6;
        for (int i = 0; i < enemies; ++i) AddLegion(args, 10 + i, 1 + i, 1)->set_strength(1000);
        for (int i = 0; i < c.members; ++i) AddLegion(args, 30 + i, 8 - i, 2)->set_strength(1000);
        m_profile.Set(1, "spread", 20, c.preference);
        AIBTAgentGroup& group = Play(args, {4, 1});
        Act(101);
        EXPECT_EQ(group.candidates.size(), c.kept) << c.preference << " " << c.members;
        int given = 0;
        for (const AIBTAgentUnit* member : group.members) given += member->task.kind != 0 ? 1 : 0;
        EXPECT_GE(given, 1);
        EXPECT_LE(given, c.members);
    }
}

TEST_F(GroupAITest, MembersRunOneAtATime) {
    pb::BattleArgs args = Row();
    AddLegion(args, 1, 1, 1)->set_strength(1000);
    AddLegion(args, 2, 7, 2)->set_strength(1000);
    AddLegion(args, 3, 8, 2)->set_strength(1000);
    AIBTAgentGroup& group = Play(args, {4, 1});
    // The members' trees are empty: each fails, is marked done, and the run goes on.
    group.members[0]->taskState = 2;
    EXPECT_EQ(Act(100), EBTStatus::Running);
    EXPECT_FALSE(group.members[0]->done) << "a member with task state 2 is skipped";
    EXPECT_TRUE(group.members[1]->done);
    EXPECT_EQ(Act(100), EBTStatus::Success);
    EXPECT_EQ(Act(104), EBTStatus::Success);
    EXPECT_TRUE(group.finished);
    EXPECT_EQ(Act(102), EBTStatus::Failure);
}

TEST_F(GroupAITest, TaskCompletionRules) {
    pb::BattleArgs args = Row();
    FindAreaArgs(args, 3)->set_factionid(1);
    AddLegion(args, 1, 3, 1)->set_strength(1000);
    AddLegion(args, 2, 6, 2)->set_strength(1000);
    Build(args);
    const CBattleFactionInfo* own = m_battle->GetFaction(2);
    const CBattleLegionInfo* mover = m_battle->GetLegion(2);
    struct Case {
        SAIUnitTask task;
        bool completed;
    };
    const Case cases[] = {
        {{1, 2, 1}, false},  // the enemy legion lives
        {{1, 2, 9}, true},   // no such legion
        {{2, 1, 3}, false},  // an enemy stands on it
        {{2, 1, 5}, false},  // unowned and empty
        {{3, 1, 6}, false},  // defending never ends
        {{5, 1, 6}, false},  // nor guarding
        {{4, 1, 6}, true},   // go to: already there (warning range 0)
        {{4, 1, 5}, false},
        {{0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AIBTTaskHelper::IsUnitTaskCompleted(c.task, own, mover), c.completed)
            << c.task.kind << "/" << c.task.targetKind << "/" << c.task.targetId;
    }
}

}  // namespace
