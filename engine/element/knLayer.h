#pragma once

#include <cstdint>

#include "element/knFrame.h"

struct knMtx32;

// The run-time state of one layer of a container node: its keyframes, a
// slice of the owning node's keyframe array.
class knLayer {
public:
    int32_t frameCount = 0;
    knFrame* frames = nullptr;
    // Index entries of all its keyframes.
    int32_t entryTotal = 0;
    int32_t playMode = 0;
    // The item's timeline length.
    int32_t length = 0;
    int32_t current = 0;
    int32_t frame = 0;

    // The keyframe showing at frame s: the last one starting at or before
    // it (the first one when none does).
    void Seek(int32_t s);
    // One frame on: moves to the next keyframe (rewinding its children) or
    // steps the current keyframe's children; wraps at the timeline's end.
    void Step();
    void Draw(const knMtx32& matrix, uint32_t colour, float z);
};
