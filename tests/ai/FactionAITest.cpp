// A computer faction's inputs and its organising actions: the per-tick
// caches, the food and preference facts, goals and their sizes, and whole
// computer turns played through the faction's tree.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>

#include "CBattleFile.h"
#include "CEntityAI.h"
#include "agent/AIBTAgent.h"
#include "agent/AIBTContext.h"
#include "agent/AIBTHandlers.h"
#include "ai/AITestBattles.h"
#include "ai/AITestFakes.h"
#include "battle/BattleTestSupport.h"
#include "command/BattleTurnCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "domain/AIBTDomain.h"
#include "domain/BTNodeFactory.h"
#include "domain/BTPrefSet.h"
#include "influence/AIInfluenceMaps.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using namespace battletest;

// Power (30 + 20) x 1000 x 0.002 = 100 per legion; five food a round.
constexpr const char* kTroops = R"([
    {"Id": 11101, "Category": 1, "MaxAttack": 30, "Defence": 20, "Mobility": 9, "Strength": 1000, "MealFood": 5}])";

constexpr int32_t kRm = 1;
constexpr int32_t kWm = 2;
constexpr int32_t kBb = 3;

pb::BattleArgs Row(int areas = 6) { return aitest::RowBattle(areas); }

class FactionAITest : public BattleModelTest {
protected:
    AIBTHandlers m_handlers;
    BTPrefSet m_profile{1, "test"};
    std::unique_ptr<AIInfluenceMaps> m_influence;
    std::unique_ptr<AIBTAgentFaction> m_agent;
    AIBTContext m_context;

    void SetUp() override {
        BattleModelTest::SetUp();
        m_bundle.Load("Troop", kTroops);
    }
    void TearDown() override {
        m_agent.reset();
        m_influence.reset();
        BattleModelTest::TearDown();
    }

    // The agent of faction 2 with a unit for each of its legions, all of strategy 5.
    AIBTAgentFaction& Play(const pb::BattleArgs& args) {
        Build(args);
        m_influence = std::make_unique<AIInfluenceMaps>(*m_battle);
        m_influence->Update(true);
        m_agent = std::make_unique<AIBTAgentFaction>(m_battle->GetFaction(2), m_handlers);
        m_agent->SetProfile(&m_profile);
        std::vector<CBattleLegionInfo*> legions;
        m_battle->GetFaction(2)->GetLegions(&legions);
        for (CBattleLegionInfo* legion : legions) {
            legion->SetAIStrategy(5, false);
            m_agent->AddUnitAgent(std::make_unique<AIBTAgentUnit>(m_agent.get(), legion, m_handlers));
        }
        m_context = aitest::AgentContext(*m_agent);
        m_context.influenceMaps = m_influence.get();
        return *m_agent;
    }
    float Read(int32_t category, int32_t code) { return m_context.inputHandler->GetValue(category, code, m_context); }
    EBTStatus Act(int32_t code) { return m_context.outputHandler->Execute(code, m_context); }
    // A new tick: the agent's caches are unset.
    void NewTick() {
        m_context.workingMemory->UnsetAll();
        m_context.blackboard->UnsetAll();
    }
};

TEST_F(FactionAITest, RoundChangeIsSeenOncePerTickAndCachedWithinIt) {
    Play(Row());
    m_battle->SetCurrentRound(2);
    EXPECT_EQ(Read(kBb, 0), 1.0f);
    EXPECT_EQ(Read(kBb, 0), 1.0f) << "the second read in the tick comes from the blackboard";
    EXPECT_EQ(m_agent->lastRound, 2);
    NewTick();
    EXPECT_EQ(Read(kBb, 0), 0.0f);
    // Unknown category or code: -1, nothing cached.
    EXPECT_EQ(Read(0, 0), -1.0f);
    EXPECT_EQ(Read(kBb, 99), -1.0f);
    EXPECT_EQ(Read(kRm, 28), -1.0f);
    EXPECT_EQ(Read(kRm, 1), 0.0f) << "no budget record";
}

TEST_F(FactionAITest, FoodAndPreferenceFacts) {
    struct Case {
        const char* name;
        int legions;
        int food;
        float upkeepOverIncome;
        float roundsOfFood;
        float balance;
    };
    // No income: the ratio reads 10 (and 100 inside the balance); no upkeep:
    // rounds are unlimited (100 inside the balance). Preferences 7 = 0.5, 8 = 0.25.
    const Case cases[] = {
        {"two legions, 30 food", 2, 30, 10.0f, 3.0f, 0.5f * (1.0f - 100.0f) + 0.25f * 3.0f * 0.01f},
        {"no legions", 0, 30, 10.0f, static_cast<float>(INT_MAX), 0.5f * (1.0f - 100.0f) + 0.25f * 100.0f * 0.01f},
    };
    m_profile.Set(1, "food", 7, 0.5f);
    m_profile.Set(2, "reserve", 8, 0.25f);
    for (const Case& c : cases) {
        pb::BattleArgs args = Row();
        args.mutable_factions(1)->set_food(c.food);
        for (int i = 0; i < c.legions; ++i) AddLegion(args, 10 + i, 5 - i, 2)->set_strength(1000);
        Play(args);
        EXPECT_FLOAT_EQ(Read(kBb, 32), c.upkeepOverIncome) << c.name;
        EXPECT_FLOAT_EQ(Read(kBb, 34), c.roundsOfFood) << c.name;
        EXPECT_FLOAT_EQ(Read(kBb, 36), c.balance) << c.name;
        EXPECT_FLOAT_EQ(Read(kBb, 33), 0.5f) << c.name;
    }
}

TEST_F(FactionAITest, EnemyOnOwnLandNeedsPreferenceSixteen) {
    pb::BattleArgs args = Row();
    FindAreaArgs(args, 5)->set_factionid(2);
    AddLegion(args, 1, 5, 1)->set_strength(1000);
    AddLegion(args, 2, 6, 2)->set_strength(1000);
    Play(args);
    EXPECT_EQ(Read(kBb, 31), 0.0f) << "no entry with key 16 counts as 0";
    EXPECT_EQ(Read(kBb, 37), 1.0f) << "no entry with key 9 means yes";
    NewTick();
    m_profile.Set(1, "defend", 16, 1.0f);
    EXPECT_EQ(Read(kBb, 31), 1.0f);
    // Unit power and soldier legions: one legion of power 100 without a general.
    EXPECT_FLOAT_EQ(Read(kWm, 29), 100.0f);
    EXPECT_EQ(Read(kWm, 31), 1.0f);
    EXPECT_EQ(Read(kWm, 30), 0.0f) << "no free general";
    EXPECT_EQ(Read(kBb, 38), 0.0f);
}

TEST_F(FactionAITest, GoalsFollowHostilityAndPower) {
    // Without a hostile faction: only the default goal, for the active unit.
    {
        pb::BattleArgs args = Row();
        args.mutable_factions(0)->set_groupid(2);
        AddLegion(args, 2, 6, 2)->set_strength(1000);
        AIBTAgentFaction& agent = Play(args);
        ASSERT_EQ(Act(4), EBTStatus::Success);
        ASSERT_EQ(Act(0), EBTStatus::Success);
        ASSERT_EQ(agent.goals.size(), 1u);
        EXPECT_EQ(agent.goals[0].kind, 1);
        EXPECT_EQ(agent.goals[0].score, 99999.0f);
        ASSERT_EQ(agent.GetGroups().size(), 1u);
        EXPECT_EQ(agent.GetGroups()[0]->members.size(), 1u);
    }
    // A hostile player with legions, and no power of one's own: the first
    // goal already asks for more than there is, so it alone stays.
    {
        pb::BattleArgs args = Row();
        FindAreaArgs(args, 1)->set_factionid(1);
        FindAreaArgs(args, 6)->set_factionid(2);
        AddLegion(args, 1, 1, 1)->set_strength(1000);
        AIBTAgentFaction& agent = Play(args);
        ASSERT_EQ(Act(4), EBTStatus::Success);
        EXPECT_EQ(m_battle->GetFaction(2)->GetTargetFaction(), m_battle->GetFaction(1));
        ASSERT_EQ(Act(0), EBTStatus::Success);
        ASSERT_EQ(agent.goals.size(), 1u);
        EXPECT_EQ(agent.demands.size(), 1u);
        EXPECT_EQ(agent.GetGroups().size(), 1u);
        // No group is unfinished after a tick of each; then the run ends.
        EXPECT_EQ(Act(2), EBTStatus::Running);
        EXPECT_EQ(Act(2), EBTStatus::Success);
        Act(3);
        EXPECT_FALSE(agent.GetGroups()[0]->finished);
    }
    // Action 2 without groups ends at once.
    Play(Row());
    EXPECT_EQ(Act(2), EBTStatus::Success);
    EXPECT_EQ(Act(77), EBTStatus::Failure);
}

// ---- Whole computer turns ----

class ComputerTurnTest : public aitest::ControllerAITest {
protected:
    AIBTDomain m_domain;

    void SetUp() override {
        SetUpController(kTroops);
        const BTNodeFactory factory;
        // The shape of a faction's turn: reset, plan on a new round, assign,
        // run the groups (which plan, run their members, whose own trees are
        // empty, check and finish), end the turn.
        ASSERT_TRUE(m_domain.LoadBuffer(factory, aitest::NewText(R"(<domain><forest>
              <bt id="0"><sequence>
                <action method="3"/>
                <always-success><sequence>
                  <condition ltype="INPUT" lcat="bb" lvalue="0" op="NE" rvalue="0"/>
                  <action method="4"/><action method="0"/></sequence></always-success>
                <action method="1"/><action method="2"/><action method="5"/>
              </sequence></bt>
              <bt id="1"><sequence><action method="101"/><action method="100"/>
                <action method="103"/><action method="104"/></sequence></bt></forest></domain>)"),
                                        "test"));
    }
    bool RunUntil(const std::function<bool()>& done, int frames = 2000) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            m_controller->UpdateState(0.1f);
        }
        return done();
    }
};

TEST_F(ComputerTurnTest, TheComputerEndsEachTurnThroughItsTree) {
    pb::BattleArgs args = Row();
    FindAreaArgs(args, 1)->set_factionid(1);
    FindAreaArgs(args, 6)->set_factionid(2);
    AddLegion(args, 1, 1, 1)->set_strength(1000);
    AddLegion(args, 2, 6, 2)->set_strength(1000);
    CBattleInfo& battle = StartWithAI(args, &m_domain, true);
    m_controller->BeginPlay();

    for (int round = 2; round <= 3; ++round) {
        ASSERT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
        ASSERT_TRUE(RunUntil([&] { return battle.GetCurrentRound() == round; })) << "round " << round;
        EXPECT_EQ(battle.GetCurrentFaction()->GetId(), 1);
    }
    // The computer planned against the player and kept its target.
    AIBTAgentFaction* computer = m_ai->FindFactionAgent(2);
    ASSERT_NE(computer, nullptr);
    EXPECT_FALSE(computer->goals.empty());
    EXPECT_EQ(battle.GetFaction(2)->GetTargetFaction(), battle.GetFaction(1));
}

}  // namespace
