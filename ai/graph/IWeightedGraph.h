#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class IPassOption;

// What a search hands to every step and estimate: the area each reached area
// was entered from (the start maps to itself), the best cost found so far of
// each, and the search's options.
struct AreaSearchContext {
    std::unordered_map<int32_t, int32_t> predecessors;
    std::unordered_map<int32_t, int32_t> costs;
    IPassOption* option = nullptr;
};

// The graph of adjacent areas a search walks over.
class IWeightedGraph {
public:
    virtual ~IWeightedGraph() = default;
    // Replaces `out` with the area's neighbours; answers their count.
    virtual int32_t GetNeighbors(int32_t areaId, std::vector<int32_t>& out) = 0;
    // The cost of one step, -1 when the step is impassable.
    virtual int32_t GetEdgeCost(int32_t fromId, int32_t toId, AreaSearchContext& context) = 0;
};

// A search's options and the estimate that orders a targeted search.
class IPassOption {
public:
    virtual ~IPassOption() = default;
    virtual float GetPassCost(int32_t areaId, int32_t destinationId, AreaSearchContext& context) = 0;
};
