#pragma once

#include <unordered_map>
#include <vector>

class CBattleAreaInfo;
class CBattleInfo;
class CBattleLegionInfo;
class IPassOption;

// What one search over the area graph keeps: the area each reached area was
// entered from (the start maps to itself), the cheapest cost found so far,
// and the search's option.
struct AreaSearchContext {
    std::unordered_map<int, int> predecessors;
    std::unordered_map<int, int> costs;
    IPassOption* option = nullptr;
};

// The neighbours of an area and the cost of one step between two (-1: closed).
class IWeightedGraph {
public:
    virtual ~IWeightedGraph() = default;
    virtual int GetNeighbors(int areaId, std::vector<int>& out) = 0;
    virtual int GetEdgeCost(int fromId, int toId, AreaSearchContext& context) = 0;
};

// The options of one search and the estimate that orders a targeted search.
class IPassOption {
public:
    virtual ~IPassOption() = default;
    virtual float GetPassCost(int areaId, int destinationId, AreaSearchContext& context) = 0;
};

// The controller's rules: the mover is the legion on the option's area.
class CPassOption final : public IPassOption {
    CBattleAreaInfo* m_area = nullptr;

public:
    explicit CPassOption(CBattleAreaInfo* area) : m_area(area) {}
    CBattleAreaInfo* GetArea() const { return m_area; }
    CBattleLegionInfo* GetMover() const;
    // A straight-line preference: 0 on the line from the mover through b.
    float GetPassCost(int areaId, int destinationId, AreaSearchContext& context) override;
};

// The march rules of the controller over one battle; every neighbour is
// listed whatever its status, the step check closes what is out of play.
class CWeightedGraph final : public IWeightedGraph {
    CBattleInfo* m_battle = nullptr;

public:
    void SetBattle(CBattleInfo* battle) { m_battle = battle; }
    CBattleInfo* GetBattle() const { return m_battle; }
    int GetNeighbors(int areaId, std::vector<int>& out) override;
    int GetEdgeCost(int fromId, int toId, AreaSearchContext& context) override;
};

// The AI's planning options: four flags relax the march rules.
class AIPassOption final : public IPassOption {
public:
    int fromId = 0;
    int toId = 0;
    bool hostileDestination = true;
    bool ignoreEnemies = false;
    bool unitSteps = false;
    bool ignoreWater = true;
    int range = 0;
    CBattleLegionInfo* legion = nullptr;
    int costMode = 1;
    CBattleAreaInfo* fromArea = nullptr;
    CBattleAreaInfo* toArea = nullptr;

    AIPassOption(CBattleInfo& battle, int from, int to);
    float GetPassCost(int areaId, int destinationId, AreaSearchContext& context) override;
};

// The AI's graph: areas out of play are not even listed.
class AIWeightedGraph final : public IWeightedGraph {
    CBattleInfo* m_battle = nullptr;

public:
    explicit AIWeightedGraph(CBattleInfo* battle = nullptr) : m_battle(battle) {}
    void SetBattle(CBattleInfo* battle) { m_battle = battle; }
    int GetNeighbors(int areaId, std::vector<int>& out) override;
    int GetEdgeCost(int fromId, int toId, AreaSearchContext& context) override;
};

// Bounded cost-ordered search from the start: every area whose cheapest cost
// stays within the range, with its predecessor. The battle (may be null)
// keeps the running cost of the area being expanded for the legions' step
// costs. With checkSteps false a closed step (-1) is not skipped.
void SearchAreas(CBattleInfo* battle, int start, int range, IWeightedGraph& graph, AreaSearchContext& context,
                 bool checkSteps = true);
// Best-first search to the target without a bound, ordered by cost plus the
// option's estimate; the tables are not emptied first. True when it reached it.
bool FindGraphPath(CBattleInfo* battle, IWeightedGraph& graph, int start, int target,
                   AreaSearchContext& context);
// From the target back to the start along the predecessors: the path runs
// from the area after the start to the target; empty when it was not reached.
std::vector<int> TracePath(const AreaSearchContext& context, int start, int target);

// The number of areas of the AI path from A to B (A excluded), -1 when none;
// without an option every flag is set, costMode 0 and the mover is A's legion.
int FindAreaPath(CBattleInfo& battle, CBattleAreaInfo& from, CBattleAreaInfo& to,
                 std::vector<CBattleAreaInfo*>& path, AIPassOption* option = nullptr);
bool IsAreaWithinSteps(CBattleInfo& battle, CBattleAreaInfo& area, CBattleAreaInfo& target, int steps);
