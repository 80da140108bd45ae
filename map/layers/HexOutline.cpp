/*
 * Builds the curve pieces from which outlines around groups of hex cells are put together.
 * BuildOutlinePieces samples the arcs of each variant from a table of unit vectors, lets the
 * caller's placer turn the samples into points in one edge's frame, then turns that frame to the
 * six directions.
 */
#include "layers/HexOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct SArc {
    bool own;
    int from;
    int to;
    bool reversed;
};

struct SVariantArcs {
    SArc arcs[2];
    int count;
};

// Indexed by 2 * P + Q. With neither neighbour in the region the cell's own arc spans the edge; a
// neighbour in the region replaces the half on its side by an arc of its own, walked backwards so
// that the points still run from corner d to corner d + 1.
constexpr SVariantArcs kArcs[kOutlineVariants] = {
    {{{true, 330, 30, false}, {}}, 1},
    {{{true, 330, 360, false}, {false, 150, 180, true}}, 2},
    {{{false, 180, 210, true}, {true, 0, 30, false}}, 2},
    {{{false, 150, 210, true}, {}}, 1},
};

// From the frame of edge d (x outward, y along the edge) into map space.
SPointF ToMap(SPointF p, int direction) {
    // Map y grows downwards, hence the negated second row. For direction 0 the angle is 120
    // degrees and (1, 0) becomes about (-0.5, -0.87), the outward side between corners 0 and 1.
    const double theta = (60.0 * direction + 120.0) * std::numbers::pi / 180.0;
    const auto c = static_cast<float>(std::cos(theta));
    const auto s = static_cast<float>(std::sin(theta));
    return {p.X * c - p.Y * s, -p.X * s - p.Y * c};
}

}  // namespace

std::vector<SPointF> MakeUnitCircle(int level, float startAngle) {
    const int count = 6 << level;
    std::vector<SPointF> table(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / count + startAngle;
        table[static_cast<size_t>(i)] = {static_cast<float>(std::cos(angle)),
                                         static_cast<float>(std::sin(angle))};
    }
    return table;
}

std::vector<int> SampleArc(int tableSize, int from, int to) {
    std::vector<int> out;
    if (tableSize <= 0) return out;
    const float step = 360.0f / static_cast<float>(tableSize);
    // With 24 entries the step is 15 degrees: 330 to 30 becomes 330 to 390, so i runs from 22 to
    // 26 and gives 22, 23, 0, 1, 2.
    const int first = static_cast<int>(static_cast<float>(from) / step);
    const int last = static_cast<int>(static_cast<float>(to < from ? to + 360 : to) / step);
    for (int i = first; i <= last; ++i) out.push_back(i % tableSize);
    return out;
}

std::vector<std::vector<SPointF>> BuildOutlinePieces(const std::vector<SPointF>& unitCircle,
                                                     const OutlinePlacer& place, float squeezeX) {
    const int n = static_cast<int>(unitCircle.size());
    std::vector<std::vector<SPointF>> pieces(static_cast<size_t>(6 * kOutlineVariants));
    for (int variant = 0; variant < kOutlineVariants; ++variant) {
        std::vector<SPointF> frame;
        for (int a = 0; a < kArcs[variant].count; ++a) {
            const SArc& arc = kArcs[variant].arcs[a];
            std::vector<int> samples = SampleArc(n, arc.from, arc.to);
            if (arc.reversed) std::reverse(samples.begin(), samples.end());
            for (int index : samples) place(arc.own, unitCircle[static_cast<size_t>(index)], frame);
        }
        for (int d = 0; d < 6; ++d) {
            std::vector<SPointF>& piece = pieces[static_cast<size_t>(6 * variant + d)];
            for (SPointF p : frame) piece.push_back(ToMap(p, d));
        }
    }
    for (auto& piece : pieces) {
        // Done after the turning, so the squeeze acts along the map's x for every direction.
        for (SPointF& p : piece) p.X *= squeezeX;
    }
    return pieces;
}
