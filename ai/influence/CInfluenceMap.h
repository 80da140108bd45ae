#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class AIWeightedGraph;
class CBattleInfo;

// One faction's influence: an integer per area id; an area without entry has 0.
class CInfluenceMap {
    std::unordered_map<int32_t, int32_t> m_values;
    // Scratch of the spread: the areas reached with their steps, and the
    // areas marked in this spread (by id, marked with the spread's stamp).
    std::vector<std::pair<int32_t, int32_t>> m_reached;
    std::vector<uint32_t> m_marks;
    uint32_t m_stamp = 0;

    // Fills m_reached with every area within reach steps over areas in play;
    // false when an id falls outside the flat marks.
    bool SpreadBySteps(CBattleInfo& battle, int32_t areaId, int32_t reach);

public:
    CInfluenceMap() = default;
    virtual ~CInfluenceMap() = default;

    // Spreads trunc((1 - steps / reach) x amount) over every area within
    // reach of the start (nothing anywhere when `ignore` is set, only the
    // entries made). Amounts between -1 and 1 change nothing, and a negative
    // amount takes back what the positive one added.
    virtual void AddInfluence(AIWeightedGraph& graph, int32_t areaId, int32_t reach, bool ignore, float amount);

    int32_t GetInfluence(int32_t areaId) const;
    const std::unordered_map<int32_t, int32_t>& GetValues() const { return m_values; }
    void Clear() { m_values.clear(); }
};
