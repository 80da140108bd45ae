#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class CBattleAreaInfo;
class CBattleInfo;
class CBattleLegionInfo;

// The length of the AI's planning path from one legion's area to every area
// at once: the same cost-ordered search as a planning path search with
// enemies and water ignored and the legion's own step costs, run to its end
// instead of stopping at one target, over flat tables indexed by area id.
class AIStepCounts {
    using TOpen = std::pair<float, int>;
    // The area list the id table was built from, and its highest id (-1: ids
    // that do not fit).
    const void* m_list = nullptr;
    std::size_t m_listSize = 0;
    const CBattleInfo* m_battle = nullptr;
    int m_top = -1;
    std::vector<CBattleAreaInfo*> m_areas;
    std::vector<TOpen> m_open;
    std::vector<int> m_costs;
    std::vector<int> m_steps;
    std::vector<char> m_wanted;
    bool m_dense = false;

public:
    // False when the battle's area ids do not fit a flat table; nothing is
    // searched then. The search ends once every target's count is settled.
    // The id table is kept for the next search over the same area list: an
    // object serves searches while the battle's areas stay as they are.
    bool Search(CBattleInfo& battle, CBattleAreaInfo& from, CBattleLegionInfo& legion,
                const std::vector<CBattleAreaInfo*>& targets);
    // The areas of the path to a target of the search, the start excluded; -1
    // when it is not reached. Areas that were no target may be left unsettled.
    int StepsTo(const CBattleAreaInfo& to) const;
};
