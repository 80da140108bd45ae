#pragma once

#include <array>
#include <vector>

#include "graphics/knVertex.h"
#include "util/SPointF.h"

// The shapes the strategy plans draw on the map: the curved order arrow and
// the lasso that picks legions for a new group. Map coordinates throughout.

// How much thicker marks are drawn when the camera zooms out; 1 without a camera.
float StrategyZoomFactor(bool hasCamera, float scaleX, float scaleY);
// The arrow of a plan with `legions` legions grows by a fifth per extra one, to three times.
float StrategyArrowWidth(float zoom, int legions);

// The part of the arrow image the quads take.
struct SStrategyArrowImage {
    float width = 1.0f;
    float height = 1.0f;
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;
};

// Fills quads (four vertices each) along a curve from start to end bowed to
// the left; none when the way is too short. False when nothing was built.
bool BuildStrategyArrow(SPointF start, SPointF end, float width, const SStrategyArrowImage& image,
                        std::vector<knVertex>& quads);

// A freehand loop: its points in drawing order and their bounding box.
class CStrategyLasso {
    std::vector<SPointF> m_points;
    SPointF m_min;
    SPointF m_size;
    bool m_boxValid = false;

public:
    void Clear();
    void AddPoint(SPointF point);
    const std::vector<SPointF>& GetPoints() const { return m_points; }
    void UpdateBox();
    // Inside when within the box and every way from the point to the four
    // map corners crosses the loop.
    bool IsInside(SPointF point, const std::array<SPointF, 4>& corners);

    // The corners of a map's cell rectangle from column x0, row y0, w x h cells.
    static std::array<SPointF, 4> MapCorners(int x0, int y0, int w, int h);
};
