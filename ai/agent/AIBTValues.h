#pragma once

#include <cstdint>

#include "agent/AIBTContext.h"
#include "agent/AIBlackboard.h"

class AIBTAgent;
class CBattleAreaInfo;
class CBattleFactionInfo;
class CBattleInfo;

// What the handlers of every agent level share: keeping values in a
// blackboard, the map's scale and the contexts of the agents they tick.
namespace aibt {

// Keep the value under the key and answer it as a tree reads it.
float StoreBool(AIBlackboard& board, int32_t key, bool value);
float StoreInt(AIBlackboard& board, int32_t key, int32_t value);
float StoreFloat(AIBlackboard& board, int32_t key, float value);
void StorePointer(AIBlackboard& board, int32_t key, void* value, int32_t kind);

// The integer length of the map's diagonal, in cells (at least 1).
float MapDiagonal(const CBattleInfo& battle);
// 1 at distance 0, falling to 0 at the map's diagonal.
float Near(const CBattleAreaInfo* a, const CBattleAreaInfo* b, float diagonal);
bool Enemy(const CBattleFactionInfo* a, const CBattleFactionInfo* b);

// The context of an agent ticked by the action of another: its own handlers
// and memories, the caller's budgets and influence maps.
AIBTContext ChildContext(AIBTAgent& agent, AIBTContext& parent);

}  // namespace aibt
