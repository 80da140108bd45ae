// A computer faction's economy: the upgrade and recruit candidates its
// trees read, and the commands its upgrade, recruit and general actions push.
#include <gtest/gtest.h>

#include <memory>

#include "CEntityAI.h"
#include "agent/AIBTAgent.h"
#include "agent/AIBTContext.h"
#include "battle/CommandTestSupport.h"
#include "command/BattleTurnCommands.h"

namespace {

using namespace battletest;

class EconomyAITest : public CommandTest {
protected:
    std::unique_ptr<CEntityAI> m_ai;
    AIBTContext m_context;

    void TearDown() override {
        if (m_ai) m_ai->Exit(nullptr);
        m_ai.reset();
        CommandTest::TearDown();
    }
    // Areas 1..3 the player's, 4..6 the computer's; a town on area 4, the computer's seat.
    pb::BattleArgs Field(int coin) {
        pb::BattleArgs args = Row(6);
        Build(args, 4, 1050100);
        FindAreaArgs(args, 4)->set_primary(true);
        FactionArgs(args, 2)->set_coin(coin);
        FactionArgs(args, 2)->set_tech(10);
        return args;
    }
    AIBTAgentFaction& Computer(const pb::BattleArgs& args) {
        Start(args);
        m_ai = std::make_unique<CEntityAI>(*m_controller, nullptr, nullptr);
        EXPECT_TRUE(m_ai->Init(nullptr));
        AIBTAgentFaction* agent = m_ai->FindFactionAgent(2);
        m_context = AIBTContext();
        m_context.agent = agent;
        m_context.inputHandler = agent->GetInputHandler();
        m_context.outputHandler = agent->GetOutputHandler();
        m_context.workingMemory = &agent->GetWorkingMemory();
        m_context.blackboard = &agent->GetBlackboard();
        m_context.allocations = &m_ai->GetAllocations();
        m_context.influenceMaps = m_ai->GetInfluenceMaps();
        return *agent;
    }
    float Read(int32_t category, int32_t code) { return m_context.inputHandler->GetValue(category, code, m_context); }
    EBTStatus Act(int32_t code) { return m_context.outputHandler->Execute(code, m_context); }
    void NewTick() {
        m_context.workingMemory->UnsetAll();
        m_context.blackboard->UnsetAll();
    }
};

TEST_F(EconomyAITest, UpgradeCandidatesNeedTheNextLevelAndItsPrice) {
    struct Case {
        int coin;
        float listed;
    };
    // The town's level facility costs 50 coin and 5 tech for its second level.
    for (const Case& c : {Case{100, 1.0f}, Case{20, 0.0f}}) {
        Computer(Field(c.coin));
        EXPECT_EQ(Read(2, 1), c.listed) << c.coin;
        EXPECT_FLOAT_EQ(Read(3, 40), c.listed) << c.coin;
        // No farm anywhere: nothing considered, ratio 0.
        EXPECT_EQ(Read(3, 49), 0.0f);
        m_ai->Exit(nullptr);
        m_ai.reset();
        NewController();
    }
}

TEST_F(EconomyAITest, AnUpgradeIsPushedThroughTheQueueAndAnEmptyListFails) {
    Computer(Field(100));
    // The computer's turn.
    ASSERT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
    for (int i = 0; i < 100 && Battle().GetCurrentFaction()->GetId() != 2; ++i) m_controller->UpdateState(0.1f);
    ASSERT_EQ(Battle().GetCurrentFaction()->GetId(), 2);
    m_controller->ClearCommands(true);
    EXPECT_EQ(Act(38), EBTStatus::Failure) << "no farm to upgrade";
    const std::size_t before = m_controller->GetPendingCount() + (m_controller->GetCurrentCommand() != nullptr ? 1 : 0);
    EXPECT_EQ(Act(30), EBTStatus::Success);
    EXPECT_EQ(m_controller->GetPendingCount() + (m_controller->GetCurrentCommand() != nullptr ? 1 : 0), before + 1);
    // Placing a general needs this tick's free general and query result.
    EXPECT_EQ(Act(63), EBTStatus::Failure);
    EXPECT_EQ(Act(64), EBTStatus::Failure);
}

}  // namespace
