#pragma once

#include <cstdint>
#include <unordered_map>

class AIWeightedGraph;

// One faction's influence: an integer per area id; an area without entry has 0.
class CInfluenceMap {
    std::unordered_map<int32_t, int32_t> m_values;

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
