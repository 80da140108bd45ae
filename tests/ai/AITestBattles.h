#pragma once

// Small battles and agent contexts for the AI's tests.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CBattleFile.h"
#include "CEntityAI.h"
#include "agent/AIBTAgent.h"
#include "agent/AIBTContext.h"
#include "battle/BattleTestSupport.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"

namespace aitest {

// Areas 1..n in a row of one-cell areas; faction 1 the player's, 2 a computer's.
inline battletest::pb::BattleArgs RowBattle(int areas) {
    battletest::SField field;
    field.w = areas;
    field.h = 1;
    field.bw = 1;
    field.bh = 1;
    battletest::pb::BattleArgs args = battletest::FieldBattle(7, field);
    battletest::AddFaction(args, 1, 1, true);
    battletest::AddFaction(args, 2, 2);
    return args;
}

// The context of one tick of the agent: its handlers and its memories.
inline AIBTContext AgentContext(AIBTAgent& agent) {
    AIBTContext context;
    context.agent = &agent;
    context.inputHandler = agent.GetInputHandler();
    context.outputHandler = agent.GetOutputHandler();
    context.workingMemory = &agent.GetWorkingMemory();
    context.blackboard = &agent.GetBlackboard();
    return context;
}

// A game controller over the standard tables and the troops given, with the
// AI entity built for the battle it starts.
class ControllerAITest : public ::testing::Test {
protected:
    battletest::CTableBundle m_bundle;
    CHeadlessBattleDisplays m_displays;
    std::unique_ptr<CBattleGameController> m_controller;
    std::unique_ptr<CEntityAI> m_ai;

    void SetUpController(const char* troops) {
        battletest::LoadStandardTables(m_bundle);
        m_bundle.Load("Troop", troops);
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, nullptr, nullptr);
    }
    void TearDown() override {
        if (m_ai) m_ai->Exit(nullptr);
        if (m_controller) m_controller->SetAIDriver(nullptr);
        m_ai.reset();
        m_controller.reset();
    }
    // Writes the battle, starts it and builds the AI over the domain (null:
    // none); with `drive` the controller plays its computer turns with it.
    CBattleInfo& StartWithAI(const battletest::pb::BattleArgs& args, const AIBTDomain* domain, bool drive) {
        const std::filesystem::path dir = m_bundle.GetRoot() / "battle";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / "battle1.btlx").string();
        EXPECT_TRUE(CBattleFile::SaveBattle(path, args));
        EXPECT_TRUE(m_controller->StartBattle(path, 0, 0));
        m_ai = std::make_unique<CEntityAI>(*m_controller, domain, nullptr);
        if (drive) m_controller->SetAIDriver(m_ai.get());
        EXPECT_TRUE(m_ai->Init(nullptr));
        return *m_controller->GetBattle();
    }
};

}  // namespace aitest
