#pragma once

#include <cstdint>

class knElementNode;

// The run-time state of one keyframe of a layer: its child nodes, a slice
// of the owning node's child array.
struct knFrame {
    int32_t entryCount = 0;
    int32_t start = 0;
    knElementNode* children = nullptr;
};
