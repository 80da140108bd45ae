#pragma once

#include <cstdint>

#include "graph/IWeightedGraph.h"

class CBattleAreaInfo;
class CBattleInfo;
class CBattleLegionInfo;

// The AI's search options; its flags relax the march rules for planning.
class AIPassOption : public IPassOption {
public:
    int32_t fromId = 0;
    int32_t toId = 0;
    // The destination may hold an enemy.
    bool hostileDestination = true;
    // Enemy legions and buildings never block.
    bool ignoreEnemies = false;
    // Every step costs 1.
    bool unitSteps = false;
    // No ship is needed on water.
    bool ignoreWater = true;
    int32_t range = 0;
    CBattleLegionInfo* legion = nullptr;
    // 0 no estimate; 1-3 the estimates that steer around hostile areas.
    int32_t costMode = 1;
    CBattleAreaInfo* fromArea = nullptr;
    CBattleAreaInfo* toArea = nullptr;

    // Resolves both areas by id in the battle (null when unknown).
    AIPassOption(CBattleInfo& battle, int32_t from, int32_t to);
    ~AIPassOption() override = default;

    // Sets all four flags.
    void SetAllFlags();
    float GetPassCost(int32_t areaId, int32_t destinationId, AreaSearchContext& context) override;

private:
    CBattleInfo& m_battle;
};
