#pragma once

#include <functional>
#include <vector>

#include "util/SPointF.h"

// What the three outline meshes share: the cell's corners, the table of
// unit vectors and the sampling of arcs from it.

// Corner d of a cell about its centre; direction d runs from corner d to
// corner d + 1.
inline constexpr SPointF kHexCorners[6] = {{0.0f, -32.0f}, {-27.5f, -16.0f}, {-27.5f, 16.0f},
                                           {0.0f, 32.0f},  {27.5f, 16.0f},   {27.5f, -16.0f}};

// 6 * 2^level unit vectors, entry i at i * 360 / count degrees plus the
// start angle (radians).
std::vector<SPointF> MakeUnitCircle(int level, float startAngle);

// The table indices of the arc from `from` to `to` (whole degrees, both
// included, wrapping through 0 when `to` is below `from`), in increasing
// order; none when the arc holds no entry.
std::vector<int> SampleArc(int tableSize, int from, int to);

// The curve variants an outline edge takes (2 * P + Q, P and Q: the
// neighbours d - 1 and d + 1 are in the region).
inline constexpr int kOutlineVariants = 4;

// Adds the frame points of one sample of an outline curve: own is true on
// the cell's own arc, false on the neighbour's; u is the sample's unit vector.
using OutlinePlacer = std::function<void(bool own, SPointF u, std::vector<SPointF>& frame)>;

// The pieces of every variant's curve, from the corner-d side to the
// corner-(d + 1) side, turned to every direction (index 6 * variant +
// direction) and squeezed across by squeezeX.
std::vector<std::vector<SPointF>> BuildOutlinePieces(const std::vector<SPointF>& unitCircle,
                                                     const OutlinePlacer& place, float squeezeX);
