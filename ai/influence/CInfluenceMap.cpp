/*
 * Spreads an amount outward from a start area, weakening linearly with distance, and adds the
 * shares to the stored values. AddInfluence first tries the breadth-first walk and falls back to
 * the general graph search when an id does not fit the flat table. Both routes leave area and cost
 * pairs in m_reached, which the final loop turns into shares.
 */
#include "influence/CInfluenceMap.h"

#include <cstddef>
#include <utility>

#include "controller/CWeightedGraph.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"

namespace {

// Ids below this are marked in a flat table; a battle with larger ones takes
// the general search.
constexpr int32_t kFlatIds = 1 << 16;

}  // namespace

bool CInfluenceMap::SpreadBySteps(CBattleInfo& battle, int32_t areaId, int32_t reach) {
    m_reached.clear();
    if (areaId < 0 || areaId >= kFlatIds) return false;
    // A new stamp makes all older marks stale without clearing the table. On wrap to 0 the marks
    // are reset, since 0 means unmarked and old stamps would come round again.
    if (++m_stamp == 0) {
        m_marks.assign(m_marks.size(), 0);
        m_stamp = 1;
    }
    const auto mark = [this](int32_t id) {
        const auto index = static_cast<std::size_t>(id);
        if (index >= m_marks.size()) m_marks.resize(index + 1, 0);
        if (m_marks[index] == m_stamp) return false;
        m_marks[index] = m_stamp;
        return true;
    };
    // Every step costs 1: a breadth-first walk gives the search's step counts.
    mark(areaId);
    m_reached.emplace_back(areaId, 0);
    for (std::size_t next = 0; next < m_reached.size(); ++next) {
        // Copied, not referenced: the appends below can reallocate m_reached while it is being
        // walked.
        const auto [id, steps] = m_reached[next];
        if (steps >= reach) continue;
        CBattleAreaInfo* area = battle.GetArea(id);
        if (area == nullptr) continue;
        for (CBattleAreaInfo* near : area->GetNeighborAreas()) {
            if (near->GetStatus() != 0) continue;
            const int32_t nearId = near->GetId();
            // The partial list left here is harmless because the fallback assigns m_reached anew.
            if (nearId < 0 || nearId >= kFlatIds) return false;
            if (mark(nearId)) m_reached.emplace_back(nearId, steps + 1);
        }
    }
    return true;
}

void CInfluenceMap::AddInfluence(AIWeightedGraph& graph, int32_t areaId, int32_t reach, bool ignore, float amount) {
    if (static_cast<int32_t>(amount) == 0 || graph.GetBattle() == nullptr) return;
    if (!SpreadBySteps(*graph.GetBattle(), areaId, reach)) {
        AIPassOption option(*graph.GetBattle(), 0, 0);
        option.SetAllFlags();
        AreaSearchContext context;
        context.option = &option;
        // Every offered step costs 1 here, so a closed step is not looked for.
        SearchAreas(graph.GetBattle(), areaId, reach, graph, context, false);
        m_reached.assign(context.costs.begin(), context.costs.end());
    }
    for (const auto& [area, cost] : m_reached) {
        if (cost < 0) continue;
        // With reach 4 and amount 100, one step gives 75 and four steps give 0. Reach 0 gives even
        // the start area a share of 0.
        const float d = reach <= 0 ? 1.0f : static_cast<float>(cost) / static_cast<float>(reach);
        const float f = ignore || d > 1.0f ? 0.0f : 1.0f - d;
        m_values[area] += static_cast<int32_t>(f * amount);
    }
}

int32_t CInfluenceMap::GetInfluence(int32_t areaId) const {
    const auto found = m_values.find(areaId);
    return found != m_values.end() ? found->second : 0;
}
