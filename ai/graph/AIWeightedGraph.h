#pragma once

#include <cstdint>
#include <vector>

#include "graph/IWeightedGraph.h"

class CBattleInfo;

// The AI's area graph over one battle: areas whose Status is not 0 are no
// one's neighbours, and the pass option's flags relax the march rules.
class AIWeightedGraph : public IWeightedGraph {
    CBattleInfo& m_battle;

public:
    explicit AIWeightedGraph(CBattleInfo& battle) : m_battle(battle) {}
    ~AIWeightedGraph() override = default;

    CBattleInfo& GetBattle() const { return m_battle; }
    int32_t GetNeighbors(int32_t areaId, std::vector<int32_t>& out) override;
    int32_t GetEdgeCost(int32_t fromId, int32_t toId, AreaSearchContext& context) override;
};

// Bounded cost-ordered search from the start: fills the context's tables with
// every area reached within `range` and its cost (the start at 0). Steps the
// graph refuses (cost < 0) are skipped unless `checkSteps` is false.
void SearchAreas(int32_t start, int32_t range, IWeightedGraph& graph, AreaSearchContext& context,
                 bool checkSteps = true);

// The search the influence maps use; its graph and option make every offered
// step cost 1.
void SearchAreasInRange(int32_t start, int32_t range, IWeightedGraph& graph, AreaSearchContext& context);
