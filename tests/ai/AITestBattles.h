#pragma once

// Small battles and agent contexts for the AI's tests.

#include "agent/AIBTAgent.h"
#include "agent/AIBTContext.h"
#include "battle/BattleTestSupport.h"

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

}  // namespace aitest
