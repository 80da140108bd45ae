#pragma once

#include "bt/BTContext.h"

class AIAllocations;
class AIBlackboard;
class AIInfluenceMaps;
class AIWorkingMemory;

// The battle AI's tick record: the library's three fields (agent, input and
// output handler) followed by what the AI's leaves need.
struct AIBTContext : BTContext {
    AIAllocations* allocations = nullptr;
    AIWorkingMemory* workingMemory = nullptr;
    AIBlackboard* blackboard = nullptr;
    AIInfluenceMaps* influenceMaps = nullptr;
    // The context of the agent whose action started this tick; null for a
    // faction agent.
    AIBTContext* parent = nullptr;
};
