#include "influence/CInfluenceMap.h"

#include "controller/CWeightedGraph.h"

void CInfluenceMap::AddInfluence(AIWeightedGraph& graph, int32_t areaId, int32_t reach, bool ignore, float amount) {
    if (static_cast<int32_t>(amount) == 0 || graph.GetBattle() == nullptr) return;
    AIPassOption option(*graph.GetBattle(), 0, 0);
    option.SetAllFlags();
    AreaSearchContext context;
    context.option = &option;
    // Every offered step costs 1 here, so a closed step is not looked for.
    SearchAreas(graph.GetBattle(), areaId, reach, graph, context, false);
    for (const auto& [area, cost] : context.costs) {
        if (cost < 0) continue;
        const float d = reach <= 0 ? 1.0f : static_cast<float>(cost) / static_cast<float>(reach);
        const float f = ignore || d > 1.0f ? 0.0f : 1.0f - d;
        m_values[area] += static_cast<int32_t>(f * amount);
    }
}

int32_t CInfluenceMap::GetInfluence(int32_t areaId) const {
    const auto found = m_values.find(areaId);
    return found != m_values.end() ? found->second : 0;
}
