/*
 * Turns results into typed blackboard entries and the floats a tree reads, scores how close two
 * areas are, and links a ticked agent's context to its caller's. MapDiagonal is at least 1, so its
 * result can serve as the divisor in Near.
 */
#include "agent/AIBTValues.h"

#include <algorithm>
#include <cmath>

#include "agent/AIBTAgent.h"
#include "data/MapTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"

namespace aibt {

float StoreBool(AIBlackboard& board, int32_t key, bool value) {
    SAIValue::Payload payload;
    payload.boolean = value;
    board.Set(key, SAIValue::kBool, payload);
    return value ? 1.0f : 0.0f;
}

float StoreInt(AIBlackboard& board, int32_t key, int32_t value) {
    SAIValue::Payload payload;
    payload.integer = value;
    board.Set(key, SAIValue::kInt, payload);
    // Above 2^24 the float may round, while the blackboard keeps the exact integer.
    return static_cast<float>(value);
}

float StoreFloat(AIBlackboard& board, int32_t key, float value) {
    SAIValue::Payload payload;
    payload.real = value;
    board.Set(key, SAIValue::kFloat, payload);
    return value;
}

void StorePointer(AIBlackboard& board, int32_t key, void* value, int32_t kind) {
    board.SetPointer(key, value, kind);
}

float MapDiagonal(const CBattleInfo& battle) {
    const SMapSetting* map = battle.GetMapSetting();
    if (map == nullptr) return 1.0f;
    // Doubles keep the squares from overflowing; a 10 by 10 grid gives sqrt(200), floored to 14.
    const double cols = map->GridCols;
    const double rows = map->GridRows;
    return std::max(1.0f, static_cast<float>(std::floor(std::sqrt(cols * cols + rows * rows))));
}

float Near(const CBattleAreaInfo* a, const CBattleAreaInfo* b, float diagonal) {
    if (a == nullptr || b == nullptr) return 0.0f;
    // With a diagonal of 20, a distance of 10 gives x = -0.5 and a score of 0.0625.
    const float x = static_cast<float>(CBattleAreaInfo::GetAreaDistance(*a, *b)) / diagonal - 1.0f;
    return std::clamp(x * x * x * x, 0.0f, 1.0f);
}

bool Enemy(const CBattleFactionInfo* a, const CBattleFactionInfo* b) {
    return a != nullptr && b != nullptr && a->IsEnemyOf(*b);
}

// The child points at both the agent and the caller's context, so it must not outlive either.
AIBTContext ChildContext(AIBTAgent& agent, AIBTContext& parent) {
    AIBTContext child;
    child.agent = &agent;
    child.inputHandler = agent.GetInputHandler();
    child.outputHandler = agent.GetOutputHandler();
    child.allocations = parent.allocations;
    child.workingMemory = &agent.GetWorkingMemory();
    child.blackboard = &agent.GetBlackboard();
    child.influenceMaps = parent.influenceMaps;
    child.parent = &parent;
    return child;
}

}  // namespace aibt
