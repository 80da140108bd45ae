/*
 * Lays a picture as a strip of quads along a bent path. BuildRibbon works out a chord around (0,
 * 0) from the picture's width, the scale and the rotation, then hands it to BuildRibbonStrip,
 * which finds two edges beside the path and joins them into quads. The vertices go into the
 * caller's vector, which is emptied first, so an empty vector afterwards means that nothing was
 * built.
 */
#include "layers/GridRibbon.h"

#include <cmath>
#include <numbers>

#include "StrategyArrows.h"
#include "image/knImage.h"

namespace {

SPointF Side(SPointF point, SPointF normal, int side, float amount) {
    if (side == 1) return {point.X + normal.X * amount, point.Y + normal.Y * amount};
    if (side == 2) return {point.X - normal.X * amount, point.Y - normal.Y * amount};
    return point;
}

}  // namespace

const std::map<std::string, SRibbonStyle>& RibbonStyles() {
    static const std::map<std::string, SRibbonStyle> styles = {
        {"anno_arrow", SRibbonStyle{"anno_arrow", 0, 0, 0.0f}},
    };
    return styles;
}

bool IsFightMark(const std::string& name) { return name == "anno_fight_red" || name == "anno_fight_blue"; }

SPointF BuildRibbonStrip(const knImage& image, SPointF start, SPointF vector, float bend, float grow, float scale,
                         std::vector<knVertex>& quads) {
    quads.clear();
    std::vector<SPointF> path;
    const float length = BuildBentPath(grow, bend, vector, path);
    // Written as a negated test so that a NaN length is refused too; the division by length below
    // relies on it.
    if (path.size() < 2 || !(length > 0.0f)) return start;
    const float texW = image.GetTexW() > 0.0f ? image.GetTexW() : 1.0f;
    const float texH = image.GetTexH() > 0.0f ? image.GetTexH() : 1.0f;
    const float u0 = image.GetSrcX() / texW;
    const float u1 = (image.GetSrcX() + image.GetSrcW()) / texW;
    const float v0 = image.GetSrcY() / texH;
    const float v1 = (image.GetSrcY() + image.GetSrcH()) / texH;
    const float half = image.GetSrcH() * 0.5f * scale;
    const std::size_t n = path.size();

    // Both edges at every path point, across the mean direction there.
    std::vector<knVertex> left(n), right(n);
    float travelled = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        // An inner point takes its direction from the points on both sides of it, so the two quads
        // that meet there share their corners without a gap. The first and last points have one
        // neighbour and use that single segment.
        const SPointF a = path[i == 0 ? 0 : i - 1];
        const SPointF b = path[i + 1 < n ? i + 1 : n - 1];
        float dx = b.X - a.X, dy = b.Y - a.Y;
        const float d = std::hypot(dx, dy);
        if (d > 0.0f) {
            dx /= d;
            dy /= d;
        } else {
            dx = 1.0f;
            dy = 0.0f;
        }
        if (i > 0) travelled += std::hypot(path[i].X - path[i - 1].X, path[i].Y - path[i - 1].Y);
        // Follows the distance covered, not the point's index, so unevenly spaced points do not
        // stretch the picture. The cap keeps rounding from pushing u past the picture's right
        // edge.
        const float u = u0 + (u1 - u0) * std::fmin(1.0f, travelled / length);
        const float x = start.X + path[i].X, y = start.Y + path[i].Y;
        left[i] = knVertex{x - dy * half, y + dx * half, 0.0f, kColourWhite, u, v0};
        right[i] = knVertex{x + dy * half, y - dx * half, 0.0f, kColourWhite, u, v1};
    }
    quads.reserve(4 * (n - 1));
    for (std::size_t i = 0; i + 1 < n; ++i) {
        quads.push_back(left[i]);
        quads.push_back(left[i + 1]);
        quads.push_back(right[i + 1]);
        quads.push_back(right[i]);
    }
    return {start.X + path.back().X, start.Y + path.back().Y};
}

bool BuildRibbon(const SRibbonStyle& style, const knImage& image, float scale, float rotation, int curvature,
                 float grow, std::vector<knVertex>& quads) {
    const float s = std::fabs(scale);
    const float angle = rotation * std::numbers::pi_v<float> / 180.0f;
    const SPointF dir{std::cos(angle), std::sin(angle)};
    const SPointF normal{-dir.Y, dir.X};
    // A 100 x 20 picture at scale 0.5 and rotation 0 gives a chord from (-25, 0) to (25, 0); an
    // end with a side set moves by 5, half the strip's width.
    const float halfChord = image.GetSrcW() * s * 0.5f;
    const float shift = image.GetSrcH() * s * 0.5f;
    SPointF start = Side({-dir.X * halfChord, -dir.Y * halfChord}, normal, style.startSide, shift);
    SPointF end = Side({dir.X * halfChord, dir.Y * halfChord}, normal, style.endSide, shift);
    if (scale < 0.0f) std::swap(start, end);
    float bend = scale < 0.0f ? -style.bend : style.bend;
    // A style bend this close to zero counts as none and the caller's curvature takes over; a
    // curvature of 1500 is out of range and becomes 0.
    if (std::fabs(bend) < 0.001f)
        bend = curvature >= -1000 && curvature <= 1000 ? static_cast<float>(curvature) : 0.0f;
    BuildRibbonStrip(image, start, {end.X - start.X, end.Y - start.Y}, bend, grow, s, quads);
    return !quads.empty();
}
