#pragma once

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
