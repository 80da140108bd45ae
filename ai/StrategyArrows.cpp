/*
 * Samples a curve bowed to one side of its chord into points spaced evenly along it, up to a given
 * share of its length. A table of running lengths is built first and then read in reverse, from a
 * wanted length to the curve parameter.
 */
#include "StrategyArrows.h"

#include <algorithm>
#include <cmath>

namespace {

// Segments of the table that maps arc length to the curve parameter.
constexpr int kTableSteps = 64;

// The curve's first point is the origin, so its term drops out.
SPointF CubicAt(SPointF p1, SPointF p2, SPointF p3, float t) {
    const float s = 1.0f - t;
    const float b1 = 3.0f * s * s * t;
    const float b2 = 3.0f * s * t * t;
    const float b3 = t * t * t;
    return {b1 * p1.X + b2 * p2.X + b3 * p3.X, b1 * p1.Y + b2 * p2.Y + b3 * p3.Y};
}

}  // namespace

float BuildBentPath(float growth, float bend, SPointF chord, std::vector<SPointF>& points) {
    points.clear();
    const float chordLength = std::hypot(chord.X, chord.Y);
    if (!(chordLength * chordLength >= 10.0f)) return 0.0f;
    growth = std::clamp(growth, 0.0f, 1.0f);
    const float push = bend / 200.0f;
    // Left of the chord, scaled by its length.
    const SPointF control{chord.X * 0.5f - chord.Y * push, chord.Y * 0.5f + chord.X * push};

    float lengths[kTableSteps + 1];
    lengths[0] = 0.0f;
    SPointF last{0.0f, 0.0f};
    for (int i = 1; i <= kTableSteps; ++i) {
        const SPointF p = CubicAt(control, control, chord, static_cast<float>(i) / kTableSteps);
        lengths[i] = lengths[i - 1] + std::hypot(p.X - last.X, p.Y - last.Y);
        last = p;
    }
    const float total = lengths[kTableSteps];
    // Taken from the full length, not the grown part, so the point count stays the same during
    // growth: a total of 105 gives 10 points, about 5.8 apart at growth 0.5. There are at least
    // two because count - 1 is a divisor below.
    const int count = std::max(2, static_cast<int>(total / 10.0f));
    const float sampled = total * growth;
    points.reserve(static_cast<std::size_t>(count));
    // The wanted lengths never fall, so the search goes on from the last segment instead of
    // starting over.
    int segment = 0;
    for (int i = 0; i < count; ++i) {
        const float want = sampled * static_cast<float>(i) / static_cast<float>(count - 1);
        while (segment < kTableSteps - 1 && lengths[segment + 1] < want) ++segment;
        const float span = lengths[segment + 1] - lengths[segment];
        const float f = span > 0.0f ? std::clamp((want - lengths[segment]) / span, 0.0f, 1.0f) : 0.0f;
        const float t = (static_cast<float>(segment) + f) / kTableSteps;
        points.push_back(CubicAt(control, control, chord, t));
    }
    return sampled;
}
