#include "element/knLayer.h"

#include <cstdint>

#include "element/knElementNode.h"

namespace {

void RewindChildren(knFrame& frame) {
    for (int32_t i = 0; i < frame.entryCount; ++i) frame.children[i].Rewind();
}

void StepChildren(knFrame& frame) {
    for (int32_t i = 0; i < frame.entryCount; ++i) frame.children[i].Step();
}

}  // namespace

void knLayer::Seek(int32_t s) {
    frame = s;
    current = 0;
    for (int32_t k = 1; k < frameCount && frames[k].start <= s; ++k) current = k;
}

void knLayer::Step() {
    // A layer without keyframes has nothing to show or step.
    if (frameCount <= 0 || playMode == 2) return;
    const bool last = current >= frameCount - 1;
    if (playMode == 1 && last) return;  // holds its last keyframe
    // A file may start a layer at the largest frame: it ends there, not wraps.
    if (frame < INT32_MAX) ++frame;
    if (last) {
        if (frame >= length) {
            current = 0;
            frame = 0;
            RewindChildren(frames[0]);
        } else {
            StepChildren(frames[current]);
        }
        return;
    }
    if (frame >= frames[current + 1].start) {
        ++current;
        RewindChildren(frames[current]);
    } else {
        StepChildren(frames[current]);
    }
}

void knLayer::Draw(const knMtx32& matrix, uint32_t colour, float z) {
    if (current < 0 || current >= frameCount) return;
    const knFrame& keyframe = frames[current];
    for (int32_t i = 0; i < keyframe.entryCount; ++i) keyframe.children[i].DrawWith(matrix, colour, z);
}
