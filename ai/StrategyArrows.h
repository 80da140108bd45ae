#pragma once

#include <cstdint>
#include <vector>

#include "graphics/knVertex.h"
#include "util/SPointF.h"

// The order arrows and fight marks the strategy shows between areas in the
// strategic view; the map's strategic layer builds and animates them.
struct SStrategyArrow {
    enum EKind : int { kArrow = 0, kFight = 1 };
    enum EState : int { kNew = 0, kWaiting = 1, kGrowing = 2, kDone = 3 };

    int Kind = kArrow;
    int FromAreaId = 0;
    int ToAreaId = 0;
    // The legion the arrow belongs to; 0 for none.
    int LegionId = 0;
    int State = kNew;
    float Timer = 0.0f;
    // 0..1.
    float Growth = 0.0f;
    SPointF Start;
    // End minus start.
    SPointF Vector;
    float Bend = 0.0f;
    uint32_t Colour = kColourWhite;
    // Where the built path ends, from the start.
    SPointF PathEnd;
    // Quads (four vertices each) from the start.
    std::vector<knVertex> Strip;
};

// One node of the strategy with its arrows.
struct SStrategyArrowNode {
    bool Skip = false;
    std::vector<SStrategyArrow> Arrows;
};

// Samples the cubic Bezier curve from (0, 0) to the chord whose two inner
// control points lie at the chord's midpoint pushed sideways by bend / 200
// of the chord, at one point per 10 units of its length, evenly by arc
// length, up to the growth fraction of the curve. Returns the sampled
// length; chords shorter than sqrt(10) give no points and 0.
float BuildBentPath(float growth, float bend, SPointF chord, std::vector<SPointF>& points);
