/*
 * Finds routes over the battle's areas by adding up step costs. A search asks an IWeightedGraph
 * for neighbours and edge costs, and the graph reads the mover and its rules from the option held
 * in the shared AreaSearchContext. Both search loops fill the context's predecessors and costs,
 * and TracePath turns the predecessors into a route. Each graph accepts only its own option class:
 * CWeightedGraph needs a CPassOption and AIWeightedGraph an AIPassOption, otherwise every step is
 * closed.
 */
#include "controller/CWeightedGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <queue>
#include <utility>

#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

constexpr int kWaterTerrain = 10100;
// A building of this category lets only its owner's legions in.
constexpr int kOwnerOnlyBuilding = 5;

bool AreHostile(const CBattleFactionInfo* a, const CBattleFactionInfo* b) {
    // A missing faction on either side counts as not hostile, so unowned buildings and movers
    // without a faction never block through this test.
    return a != nullptr && b != nullptr && a->IsEnemyOf(*b);
}

// A ship troop that can move.
bool CanSail(const CBattleLegionInfo* legion) {
    if (legion == nullptr) return false;
    const CBattleTroopInfo* ship = legion->GetTroop(1);
    return ship != nullptr && ship->GetSetting() != nullptr && ship->GetSetting()->Mobility > 0;
}

bool HasStandingBuilding(const CBattleAreaInfo& area) {
    const CBattleBuildingInfo* building = area.GetBuilding();
    return building != nullptr && building->GetStrength() > 0;
}

bool IsHostileLegionOn(const CBattleAreaInfo& area, const CBattleFactionInfo* mover) {
    const CBattleLegionInfo* standing = area.GetLegion();
    return standing != nullptr && AreHostile(standing->GetFaction(), mover);
}

bool IsHostileBuildingOn(const CBattleAreaInfo& area, const CBattleFactionInfo* mover) {
    return HasStandingBuilding(area) && AreHostile(area.GetFaction(), mover);
}

int ListNeighbors(CBattleInfo* battle, int areaId, std::vector<int>& out, bool inPlayOnly) {
    // Emptied before the lookup, so an unknown area leaves no neighbours from the caller's
    // previous use of the buffer.
    out.clear();
    CBattleAreaInfo* area = battle != nullptr ? battle->GetArea(areaId) : nullptr;
    if (area == nullptr) return 0;
    for (CBattleAreaInfo* near : area->GetNeighborAreas()) {
        if (!inPlayOnly || near->GetStatus() == 0) out.push_back(near->GetId());
    }
    return static_cast<int>(out.size());
}

using TOpen = std::pair<float, int>;
using THeap = std::priority_queue<TOpen, std::vector<TOpen>, std::greater<TOpen>>;

}  // namespace

// ---- Controller rules ----

CBattleLegionInfo* CPassOption::GetMover() const { return m_area != nullptr ? m_area->GetLegion() : nullptr; }

float CPassOption::GetPassCost(int areaId, int destinationId, AreaSearchContext&) {
    if (m_area == nullptr) return 0.0f;
    CBattleInfo& battle = m_area->GetBattle();
    const CBattleAreaInfo* a = battle.GetArea(areaId);
    const CBattleAreaInfo* b = battle.GetArea(destinationId);
    if (a == nullptr || b == nullptr) return 0.0f;
    const SBattlePoint pa = a->GetCenterPos();
    const SBattlePoint pb = b->GetCenterPos();
    const SBattlePoint pm = m_area->GetCenterPos();
    // Twice the area of the triangle of the area, the destination and the mover, so it grows with
    // the distance from the mover's line. With the mover at (0,0), the destination at (200,0) and
    // the area at (100,50) it is 10000, which gives an estimate of 10. The casts make each product
    // a double before it can overflow an int.
    const double cross =
        static_cast<double>(pa.X - pb.X) * (pm.Y - pb.Y) - static_cast<double>(pm.X - pb.X) * (pa.Y - pb.Y);
    return static_cast<float>(0.001 * std::fabs(cross));
}

int CWeightedGraph::GetNeighbors(int areaId, std::vector<int>& out) {
    return ListNeighbors(m_battle, areaId, out, false);
}

int CWeightedGraph::GetEdgeCost(int fromId, int toId, AreaSearchContext& context) {
    if (m_battle == nullptr) return -1;
    // An option of another class casts to null, which leaves no mover and closes the step.
    auto* option = dynamic_cast<CPassOption*>(context.option);
    CBattleLegionInfo* mover = option != nullptr ? option->GetMover() : nullptr;
    CBattleAreaInfo* a = m_battle->GetArea(fromId);
    CBattleAreaInfo* b = m_battle->GetArea(toId);
    if (mover == nullptr || a == nullptr || b == nullptr) return -1;
    if (b->GetStatus() != 0) return -1;
    const CBattleFactionInfo* own = mover->GetFaction();
    if (IsHostileLegionOn(*b, own)) return -1;
    if (HasStandingBuilding(*b) && b->GetFaction() != nullptr) {
        if (AreHostile(b->GetFaction(), own)) return -1;
        const STerrainTypeSetting* setting = b->GetBuilding()->GetSetting();
        // Compares owner ids and not hostility, so a legion of a friendly faction is kept out too.
        // A building on an area without a faction never gets here.
        if (setting != nullptr && setting->Func == kOwnerOnlyBuilding &&
            b->GetFactionId() != mover->GetFactionId()) {
            return -1;
        }
    }
    if (b->HasTerrainType(kWaterTerrain) && !CanSail(mover)) return -1;
    return mover->GetMoveCost(*a, *b);
}

// ---- AI rules ----

AIPassOption::AIPassOption(CBattleInfo& battle, int from, int to)
    : fromId(from), toId(to), fromArea(battle.GetArea(from)), toArea(battle.GetArea(to)) {}

float AIPassOption::GetPassCost(int areaId, int, AreaSearchContext& context) {
    // Mode 0 turns the estimate off, which leaves FindGraphPath ordered by cost alone.
    if (costMode == 0 || legion == nullptr || toArea == nullptr || fromArea == nullptr) return 0.0f;
    CBattleAreaInfo* s = toArea->GetBattle().GetArea(areaId);
    if (s == nullptr) return 0.0f;
    const CBattleFactionInfo* own = legion->GetFaction();
    const int64_t d = CBattleAreaInfo::GetAreaDistance(*s, *toArea);
    const int64_t m = legion->GetMobility();
    int64_t x = 0;
    if (costMode == 1 || costMode == 2) {
        // With mobility 10 and distance 4, mode 1 weighs an obstacle 22 and mode 2 weighs it 7. A
        // hostile building and a hostile legion on the same area add the weight twice. Close to
        // the target mode 2 can go below zero: distance 1 gives 3 - 5 = -2.
        const int64_t weight = costMode == 1 ? m + 3 * d : 3 * d - m / 2;
        if (IsHostileBuildingOn(*s, own)) x += weight;
        if (IsHostileLegionOn(*s, own)) x += weight;
    } else {
        int hostile = 0;
        for (CBattleAreaInfo* near : s->GetNeighborAreas()) {
            if (IsHostileLegionOn(*near, own)) ++hostile;
        }
        // Any other mode looks at the surroundings instead: the distance always counts, and each
        // neighbouring area with a hostile legion adds the full mobility.
        x = 3 * d + m * hostile;
    }
    int64_t cross = 0;
    const CBattleGridInfo* f = fromArea->GetFirstCell();
    const CBattleGridInfo* t = toArea->GetFirstCell();
    const CBattleGridInfo* c = s->GetFirstCell();
    if (f != nullptr && t != nullptr && c != nullptr) {
        // The same off-the-line measure as in CPassOption, but in grid columns and rows of the
        // first cells and without scaling. An area lacking a cell simply drops this term.
        cross = static_cast<int64_t>(f->GetColumn() - t->GetColumn()) * (t->GetRow() - c->GetRow()) +
                static_cast<int64_t>(f->GetRow() - t->GetRow()) * (c->GetColumn() - t->GetColumn());
    }
    // FindGraphPath stores the area's new cost before it asks for the estimate, so this finds the
    // cost of the route being tried.
    const auto found = context.costs.find(areaId);
    const int64_t spent = found != context.costs.end() ? found->second : 0;
    // The last term is negative while the cost is below the mobility: cost 4 with mobility 10
    // gives -18. Estimates, and so heap keys, can therefore be negative.
    return static_cast<float>(x + std::llabs(cross) + 3 * (spent - m));
}

int AIWeightedGraph::GetNeighbors(int areaId, std::vector<int>& out) {
    return ListNeighbors(m_battle, areaId, out, true);
}

int AIWeightedGraph::GetEdgeCost(int fromId, int toId, AreaSearchContext& context) {
    auto* option = dynamic_cast<AIPassOption*>(context.option);
    if (option == nullptr || m_battle == nullptr) return -1;
    // Unit steps need no legion; real move costs do.
    if (!option->unitSteps && option->legion == nullptr) return -1;
    CBattleAreaInfo* a = m_battle->GetArea(fromId);
    CBattleAreaInfo* b = m_battle->GetArea(toId);
    if (a == nullptr || b == nullptr || b->GetStatus() != 0) return -1;
    if (!option->ignoreWater && option->legion != nullptr && b->HasTerrainType(kWaterTerrain) &&
        !CanSail(option->legion)) {
        return -1;
    }
    // Lets a route end on an enemy-held area, as for an attack, while enemy-held areas on the way
    // stay closed.
    const bool openDestination = toId == option->toId && option->hostileDestination;
    if (!option->ignoreEnemies && !openDestination) {
        const CBattleFactionInfo* own = option->legion != nullptr ? option->legion->GetFaction() : nullptr;
        if (IsHostileLegionOn(*b, own) || IsHostileBuildingOn(*b, own)) return -1;
    }
    // Must come before the move cost, because the legion may be null in this mode.
    if (option->unitSteps) return 1;
    return option->legion->GetMoveCost(*a, *b);
}

// ---- Searches ----

void SearchAreas(CBattleInfo* battle, int start, int range, IWeightedGraph& graph, AreaSearchContext& context,
                 bool checkSteps) {
    context.predecessors.clear();
    context.costs.clear();
    THeap open;
    open.emplace(0.0f, start);
    context.predecessors[start] = start;
    context.costs[start] = 0;
    std::vector<int> neighbors;
    while (!open.empty()) {
        const auto [key, g] = open.top();
        open.pop();
        const int c = context.costs[g];
        // An entry left behind by a cheaper one was expanded at that cost.
        if (key > static_cast<float>(c)) continue;
        // Set before the edge costs are asked for, as they may depend on what has been spent so
        // far.
        if (battle != nullptr) battle->SetPathSpentCost(c);
        graph.GetNeighbors(g, neighbors);
        for (int n : neighbors) {
            const int e = graph.GetEdgeCost(g, n, context);
            if (checkSteps && e < 0) continue;
            // Summed in 64 bits so that a large step cost cannot wrap below the range; whatever
            // passes the check fits an int again.
            const int64_t t = static_cast<int64_t>(c) + e;
            if (t > range) continue;
            const auto found = context.costs.find(n);
            if (found == context.costs.end() || t < found->second) {
                context.costs[n] = static_cast<int>(t);
                context.predecessors[n] = g;
                open.emplace(static_cast<float>(t), n);
            }
        }
    }
    // Reset so that move costs asked for outside a search don't see the last expanded area's cost.
    if (battle != nullptr) battle->SetPathSpentCost(0);
}

bool FindGraphPath(CBattleInfo* battle, IWeightedGraph& graph, int start, int target,
                   AreaSearchContext& context) {
    THeap open;
    open.emplace(0.0f, start);
    // Entries left in the context compete with this search: an area already listed at 3 is not
    // entered at 3 or more. FindAreaPath passes a fresh context.
    context.predecessors[start] = start;
    context.costs[start] = 0;
    std::vector<int> neighbors;
    bool reached = false;
    while (!open.empty()) {
        const int g = open.top().second;
        open.pop();
        // The search ends when the target is taken from the heap, not when it is first seen, so a
        // better entry can still overtake it. As estimates may exceed the real remaining cost, the
        // route is not guaranteed to be the cheapest.
        if (g == target) {
            reached = true;
            break;
        }
        // Keys include the estimate, so they can't reveal outdated entries. An area queued twice
        // is expanded twice, each time from its lowest known cost.
        const int c = context.costs[g];
        if (battle != nullptr) battle->SetPathSpentCost(c);
        graph.GetNeighbors(g, neighbors);
        for (int n : neighbors) {
            const int e = graph.GetEdgeCost(g, n, context);
            if (e < 0) continue;
            const int t = c + e;
            const auto found = context.costs.find(n);
            if (found == context.costs.end() || t < found->second) {
                // Stored before the estimate is computed, because AIPassOption reads it from the
                // context.
                context.costs[n] = t;
                context.predecessors[n] = g;
                const float estimate =
                    context.option != nullptr ? context.option->GetPassCost(n, target, context) : 0.0f;
                open.emplace(static_cast<float>(t) + estimate, n);
            }
        }
    }
    if (battle != nullptr) battle->SetPathSpentCost(0);
    return reached;
}

std::vector<int> TracePath(const AreaSearchContext& context, int start, int target) {
    std::vector<int> path;
    if (!context.predecessors.contains(target)) return path;
    int at = target;
    // A table of n entries holds a chain of at most n steps.
    for (std::size_t guard = 0; at != start && guard <= context.predecessors.size(); ++guard) {
        const auto found = context.predecessors.find(at);
        // Only the start may map to itself; a chain ending at another such area belongs to a
        // different start and gives no path.
        if (found == context.predecessors.end() || found->second == at) return {};
        path.push_back(at);
        at = found->second;
    }
    if (at != start) return {};
    // With start 1 and predecessors 7 to 4 and 4 to 1, the loop collects 7, 4 and the result is 4,
    // 7. A target equal to the start gives an empty path.
    std::reverse(path.begin(), path.end());
    return path;
}

int FindAreaPath(CBattleInfo& battle, CBattleAreaInfo& from, CBattleAreaInfo& to,
                 std::vector<CBattleAreaInfo*>& path, AIPassOption* option) {
    path.clear();
    // Lives in this frame because the context keeps only a pointer to the option during the
    // search.
    AIPassOption fallback(battle, from.GetId(), to.GetId());
    if (option == nullptr) {
        fallback.ignoreEnemies = true;
        fallback.unitSteps = true;
        fallback.costMode = 0;
        fallback.legion = from.GetLegion();
        option = &fallback;
    }
    AIWeightedGraph graph(&battle);
    AreaSearchContext context;
    context.option = option;
    // Tells an unreachable target (-1) from a target equal to the start, which is reached with an
    // empty path and returns 0.
    if (!FindGraphPath(&battle, graph, from.GetId(), to.GetId(), context)) return -1;
    for (int id : TracePath(context, from.GetId(), to.GetId())) path.push_back(battle.GetArea(id));
    return static_cast<int>(path.size());
}

bool IsAreaWithinSteps(CBattleInfo& battle, CBattleAreaInfo& area, CBattleAreaInfo& target, int steps) {
    // Zero steps reach only the area itself, and a negative count reaches nothing, not even that.
    if (steps <= 0) return steps == 0 && &area == &target;
    if (&area == &target) return true;
    if (steps == 1) {
        const auto& near = area.GetNeighborAreas();
        // Direct neighbours count whatever their status, while the longer search below enters only
        // areas of status 0.
        return std::find(near.begin(), near.end(), &target) != near.end();
    }
    std::vector<CBattleAreaInfo*> path;
    // Without an option each step costs 1 and enemies and water are ignored, so the length is the
    // smallest number of steps.
    const int length = FindAreaPath(battle, area, target, path);
    return length >= 0 && length <= steps;
}
