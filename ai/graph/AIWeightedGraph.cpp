/*
 * Provides the AI's area graph and the bounded search that runs over it. SearchAreas takes the
 * cheapest open area, asks the graph for its neighbours and prices each step with GetEdgeCost,
 * which in turn reads the option and the costs found so far from the shared context. The search
 * therefore has to keep the context's cost table current while it runs, and the context needs its
 * option set before the start.
 */
#include "graph/AIWeightedGraph.h"

#include <functional>
#include <queue>
#include <utility>

#include "data/TroopTables.h"
#include "graph/AIPassOption.h"
#include "model/CBattleAreaInfo.h"
#include "model/CBattleBuildingInfo.h"
#include "model/CBattleFactionInfo.h"
#include "model/CBattleInfo.h"
#include "model/CBattleLegionInfo.h"
#include "model/CBattleTroopInfo.h"

namespace {

constexpr int kWaterTerrainType = 10100;

bool IsHostile(const CBattleFactionInfo* mover, const CBattleFactionInfo* other) {
    return mover != nullptr && other != nullptr && mover->IsEnemyOf(*other);
}

// The ship is the troop at index 1; it must exist, have a setting and have a Mobility above 0 to
// carry the legion over water.
bool HasSeaworthyShip(const CBattleLegionInfo& legion) {
    const CBattleTroopInfo* ship = legion.GetTroop(1);
    return ship != nullptr && ship->GetSetting() != nullptr && ship->GetSetting()->Mobility > 0;
}

}  // namespace

int32_t AIWeightedGraph::GetNeighbors(int32_t areaId, std::vector<int32_t>& out) {
    // Cleared before the area is looked up, so a caller that reuses one vector, as SearchAreas
    // does, sees no old neighbours when the id is unknown.
    out.clear();
    CBattleAreaInfo* area = m_battle.GetArea(areaId);
    if (area == nullptr) return 0;
    for (CBattleAreaInfo* next : area->GetNeighborAreas()) {
        if (next->GetStatus() == 0) out.push_back(next->GetId());
    }
    return static_cast<int32_t>(out.size());
}

int32_t AIWeightedGraph::GetEdgeCost(int32_t fromId, int32_t toId, AreaSearchContext& context) {
    auto* option = dynamic_cast<AIPassOption*>(context.option);
    // The legion may be missing only with unitSteps, because the march cost at the end is asked of
    // the legion.
    if (option == nullptr || (!option->unitSteps && option->legion == nullptr)) return -1;
    CBattleAreaInfo* to = m_battle.GetArea(toId);
    if (to == nullptr || to->GetStatus() != 0) return -1;
    CBattleLegionInfo* legion = option->legion;
    if (!option->ignoreWater && legion != nullptr && to->HasTerrainType(kWaterTerrainType) &&
        !HasSeaworthyShip(*legion))
        return -1;
    // The exemption holds for the destination alone: an enemy on any other area of the route still
    // blocks, unless ignoreEnemies is set.
    const bool mayHoldEnemy = option->hostileDestination && toId == option->toId;
    if (!option->ignoreEnemies && !mayHoldEnemy && legion != nullptr) {
        const CBattleFactionInfo* mover = legion->GetFaction();
        const CBattleLegionInfo* other = to->GetLegion();
        if (other != nullptr && IsHostile(mover, other->GetFaction())) return -1;
        const CBattleBuildingInfo* building = to->GetBuilding();
        if (building != nullptr && building->GetStrength() > 0 && IsHostile(mover, to->GetFaction())) return -1;
    }
    // Comes after the checks above, so unitSteps makes steps equal in cost but does not by itself
    // open water or enemy areas.
    if (option->unitSteps) return 1;
    CBattleAreaInfo* from = m_battle.GetArea(fromId);
    if (from == nullptr) return -1;
    // The march cost reads how far the search has come.
    const auto spent = context.costs.find(fromId);
    // Must be set before GetMoveCost and anew for each step, since the value is kept in the battle
    // and would otherwise belong to another area.
    m_battle.SetPathSpentCost(spent != context.costs.end() ? spent->second : 0);
    return legion->GetMoveCost(*from, *to);
}

void SearchAreas(int32_t start, int32_t range, IWeightedGraph& graph, AreaSearchContext& context, bool checkSteps) {
    context.predecessors.clear();
    context.costs.clear();
    using TEntry = std::pair<float, int32_t>;
    // std::greater puts the lowest cost on top; equal costs are taken in order of area id.
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> open;
    open.push({0.0f, start});
    // The start is its own predecessor, which gives a walk back along the path its end.
    context.predecessors[start] = start;
    context.costs[start] = 0;
    std::vector<int32_t> neighbors;
    while (!open.empty()) {
        const int32_t area = open.top().second;
        open.pop();
        // Read from the table, not from the queue entry. An area that was queued again at a lower
        // cost leaves its older entry behind; when that one comes up, it works with the better
        // cost and finds nothing to improve.
        const int32_t cost = context.costs[area];
        graph.GetNeighbors(area, neighbors);
        for (const int32_t next : neighbors) {
            const int32_t step = graph.GetEdgeCost(area, next, context);
            if (checkSteps && step < 0) continue;
            const int32_t total = cost + step;
            if (total > range) continue;
            const auto known = context.costs.find(next);
            // Only a strictly lower total replaces a known one: with 7 known, 6 is taken and 7 is
            // not. This also keeps steps of cost 0 from circling forever.
            if (known != context.costs.end() && total >= known->second) continue;
            context.costs[next] = total;
            context.predecessors[next] = area;
            open.push({static_cast<float>(total), next});
        }
    }
}

void SearchAreasInRange(int32_t start, int32_t range, IWeightedGraph& graph, AreaSearchContext& context) {
    SearchAreas(start, range, graph, context, false);
}
