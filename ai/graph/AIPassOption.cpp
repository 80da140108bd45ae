/*
 * Holds the options of an AI area search and computes the estimate for a targeted search. The
 * estimate adds a penalty for enemies, the deviation from the straight line between start and
 * destination, and the cost spent so far; the flags are not read here but by the graph's edge
 * cost.
 */
#include "graph/AIPassOption.h"

#include <cmath>

#include "model/CBattleAreaInfo.h"
#include "model/CBattleBuildingInfo.h"
#include "model/CBattleFactionInfo.h"
#include "model/CBattleGridInfo.h"
#include "model/CBattleInfo.h"
#include "model/CBattleLegionInfo.h"

namespace {

// An unknown faction on either side counts as not hostile, so unowned areas add no penalty.
bool IsHostile(const CBattleFactionInfo* mover, const CBattleFactionInfo* other) {
    return mover != nullptr && other != nullptr && mover->IsEnemyOf(*other);
}

bool HasHostileLegion(const CBattleAreaInfo& area, const CBattleFactionInfo* mover) {
    const CBattleLegionInfo* legion = area.GetLegion();
    return legion != nullptr && IsHostile(mover, legion->GetFaction());
}

// A building with no strength left is no obstacle. Its side is taken from the area's faction, not
// from the building.
bool HasHostileBuilding(const CBattleAreaInfo& area, const CBattleFactionInfo* mover) {
    const CBattleBuildingInfo* building = area.GetBuilding();
    return building != nullptr && building->GetStrength() > 0 && IsHostile(mover, area.GetFaction());
}

}  // namespace

AIPassOption::AIPassOption(CBattleInfo& battle, int32_t from, int32_t to)
    : fromId(from), toId(to), fromArea(battle.GetArea(from)), toArea(battle.GetArea(to)), m_battle(battle) {}

// With all four set, AIWeightedGraph::GetEdgeCost needs no legion and answers 1 for every area
// whose status is 0.
void AIPassOption::SetAllFlags() {
    hostileDestination = ignoreEnemies = unitSteps = ignoreWater = true;
}

float AIPassOption::GetPassCost(int32_t areaId, int32_t, AreaSearchContext& context) {
    if (costMode == 0) return 0.0f;
    CBattleAreaInfo* area = m_battle.GetArea(areaId);
    if (area == nullptr || legion == nullptr || toArea == nullptr) return 0.0f;
    const CBattleFactionInfo* mover = legion->GetFaction();
    const int distance = CBattleAreaInfo::GetAreaDistance(*area, *toArea);
    const int mobility = legion->GetMobility();
    int x = 0;
    if (costMode == 1 || costMode == 2) {
        // With mobility 4 and distance 5, mode 1 weighs 4 + 15 = 19 and mode 2 weighs 15 - 2 = 13.
        // The weight is added once for a hostile building and once for a hostile legion, so mode 1
        // gives 38 for both; an area with neither gives 0.
        const int weight = costMode == 1 ? mobility + 3 * distance : 3 * distance - mobility / 2;
        if (HasHostileBuilding(*area, mover)) x += weight;
        if (HasHostileLegion(*area, mover)) x += weight;
    } else {
        int hostileNeighbors = 0;
        for (CBattleAreaInfo* next : area->GetNeighborAreas()) {
            if (HasHostileLegion(*next, mover)) ++hostileNeighbors;
        }
        // Counts enemies around the area, not in it: distance 5, mobility 4 and two hostile
        // neighbours give 15 + 8 = 23.
        x = 3 * distance + mobility * hostileNeighbors;
    }
    long long cross = 0;
    const CBattleGridInfo* from = fromArea != nullptr ? fromArea->GetFirstCell() : nullptr;
    const CBattleGridInfo* to = toArea->GetFirstCell();
    const CBattleGridInfo* here = area->GetFirstCell();
    if (from != nullptr && to != nullptr && here != nullptr) {
        // The cross product is 0 when the cell lies on the line from start to destination and
        // grows with the distance from it. With column and row, start (0,0), destination (4,0) and
        // cell (2,1) give 4. The factors are widened so that the product cannot overflow an int.
        cross = static_cast<long long>(from->GetColumn() - to->GetColumn()) * (to->GetRow() - here->GetRow()) +
                static_cast<long long>(from->GetRow() - to->GetRow()) * (here->GetColumn() - to->GetColumn());
    }
    const auto known = context.costs.find(areaId);
    const int cost = known != context.costs.end() ? known->second : 0;
    // An area not reached yet counts as cost 0, so the last term is then -3 times the mobility and
    // the whole estimate can be negative.
    return static_cast<float>(x + std::llabs(cross) + 3LL * (cost - mobility));
}
