#pragma once

#include <vector>

class CBattleAreaInfo;
class CBattleInfo;
class CBattleLegionInfo;

// The length of the AI's planning path from one legion's area to every area
// at once: the same cost-ordered search as a planning path search with
// enemies and water ignored and the legion's own step costs, run to its end
// instead of stopping at one target, over flat tables indexed by area id.
class AIStepCounts {
    std::vector<CBattleAreaInfo*> m_areas;
    std::vector<int> m_costs;
    std::vector<int> m_steps;
    bool m_dense = false;

public:
    // False when the battle's area ids do not fit a flat table; nothing is searched then.
    bool Search(CBattleInfo& battle, CBattleAreaInfo& from, CBattleLegionInfo& legion);
    // The areas of the path to the area, the start excluded; -1 when it is not reached.
    int StepsTo(const CBattleAreaInfo& to) const;
};
