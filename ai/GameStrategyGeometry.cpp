/*
 * Turns two points and a width into a bowed strip of textured quads, and decides whether a point
 * lies within a freehand loop. The strip is cut into pieces of equal arc length, with the texture
 * placed so that long arrows stretch only in their middle. The lasso keeps its points and a box
 * recomputed on demand after a change; its inside test checks the ways to four outer corners
 * against the loop's edges.
 */
#include "GameStrategyGeometry.h"

#include <algorithm>
#include <cmath>

#include "util/CBezierCurve.h"

namespace {

constexpr float kZoomBase = 1.5f;
constexpr float kReferenceScale = 0.3f;
constexpr float kZoomWeight = 0.5f;
constexpr float kWidthStep = 0.2f;
constexpr float kMaxWidth = 3.0f;
constexpr float kCurvature = 40.0f;
constexpr uint32_t kArrowColour = 0xC80000FFu;
constexpr double kSampleLength = 10.0;

// Where along the image a distance s of a curve of length L falls: the head
// keeps its shape on long arrows, the middle stretches.
float AlongImage(double s, double length, double imageLength) {
    // A curve no longer than the image shows the whole image, squeezed evenly; a zero length gives
    // 0 instead of a division by zero.
    if (length <= imageLength) return static_cast<float>(length > 0.0 ? s / length : 0.0);
    const double head = imageLength * 0.25;
    if (s <= imageLength * 0.5) return static_cast<float>(s / imageLength);
    if (s >= length - head) return static_cast<float>(0.75 + 0.25 * (s - (length - head)) / head);
    // The third quarter of the image fills whatever the fixed first half and last quarter leave.
    // With an image of 100 on a curve of 200, s = 50 gives 0.5, s = 112.5 gives 0.5 + 0.25 * 62.5
    // / 125 = 0.625 and s = 175 gives 0.75, so the parts join without a jump.
    return static_cast<float>(0.5 + 0.25 * (s - imageLength * 0.5) / (length - imageLength * 0.75));
}

double Cross(SPointF o, SPointF a, SPointF b) {
    return (static_cast<double>(a.X) - o.X) * (static_cast<double>(b.Y) - o.Y) -
           (static_cast<double>(a.Y) - o.Y) * (static_cast<double>(b.X) - o.X);
}

bool Overlap(float a0, float a1, float b0, float b1) {
    return std::max(std::min(a0, a1), std::min(b0, b1)) <= std::min(std::max(a0, a1), std::max(b0, b1));
}

// A point exactly on the line through p and q counts for neither side, so touching is treated as
// crossing.
bool SameSide(SPointF p, SPointF q, SPointF a, SPointF b) {
    const double first = Cross(p, q, a);
    const double second = Cross(p, q, b);
    return (first > 0.0 && second > 0.0) || (first < 0.0 && second < 0.0);
}

// The box test is needed for collinear segments: their cross products are all zero, which the side
// tests would take for a crossing even when the segments lie apart.
bool Crosses(SPointF a, SPointF b, SPointF c, SPointF d) {
    if (!Overlap(a.X, b.X, c.X, d.X) || !Overlap(a.Y, b.Y, c.Y, d.Y)) return false;
    return !SameSide(a, b, c, d) && !SameSide(c, d, a, b);
}

}  // namespace

float StrategyZoomFactor(bool hasCamera, float scaleX, float scaleY) {
    if (!hasCamera) return 1.0f;
    // A scale product of 0.3 gives 1.5; zooming out to 0.15 gives 1.5 * (1 + 0.5 * 1) = 2.25.
    return kZoomBase * (1.0f + kZoomWeight * (kReferenceScale / (scaleX * scaleY) - 1.0f));
}

float StrategyArrowWidth(float zoom, int legions) {
    return zoom * std::min(1.0f + kWidthStep * static_cast<float>(legions - 1), kMaxWidth);
}

bool BuildStrategyArrow(SPointF start, SPointF end, float width, const SStrategyArrowImage& image,
                        std::vector<knVertex>& quads) {
    quads.clear();
    const float dx = end.X - start.X;
    const float dy = end.Y - start.Y;
    if (dx * dx + dy * dy < 10.0f) return false;
    const float bow = kCurvature / 200.0f;
    // From (0, 0) to (100, 0) the bow of 0.2 puts this point at (50, 20); it serves as both inner
    // control points of the curve.
    const SPointF control{(start.X + end.X) * 0.5f - dy * bow, (start.Y + end.Y) * 0.5f + dx * bow};
    const CBezierCurve curve(start, control, control, end);
    const double length = curve.GetLength();
    // Ensures at least one piece, so the division by pieces below is defined.
    if (!(length >= kSampleLength)) return false;
    const int pieces = static_cast<int>(length / kSampleLength);
    const double imageLength = static_cast<double>(image.width) * width;
    const float half = width * image.height * 0.5f;
    SPointF previous = start;
    float previousAlong = 0.0f;
    for (int k = 1; k <= pieces; ++k) {
        const double fraction = static_cast<double>(k) / pieces;
        // The last point is end itself, so rounding in the arc length lookup cannot leave the
        // arrow short of its target.
        const SPointF point = k == pieces ? end : curve.PointAt(curve.GetTAtLength(fraction));
        const float along = AlongImage(length * fraction, length, imageLength);
        const float sx = point.X - previous.X;
        const float sy = point.Y - previous.Y;
        const float norm = std::sqrt(sx * sx + sy * sy);
        const float nx = norm > 0.0f ? -sy / norm * half : 0.0f;
        const float ny = norm > 0.0f ? sx / norm * half : 0.0f;
        const float u0 = image.u0 + (image.u1 - image.u0) * previousAlong;
        const float u1 = image.u0 + (image.u1 - image.u0) * along;
        quads.push_back({previous.X + nx, previous.Y + ny, 0.0f, kArrowColour, u0, image.v0});
        quads.push_back({previous.X - nx, previous.Y - ny, 0.0f, kArrowColour, u0, image.v1});
        quads.push_back({point.X - nx, point.Y - ny, 0.0f, kArrowColour, u1, image.v1});
        quads.push_back({point.X + nx, point.Y + ny, 0.0f, kArrowColour, u1, image.v0});
        previous = point;
        previousAlong = along;
    }
    return true;
}

void CStrategyLasso::Clear() {
    m_points.clear();
    m_boxValid = false;
}

void CStrategyLasso::AddPoint(SPointF point) {
    m_points.push_back(point);
    m_boxValid = false;
}

void CStrategyLasso::UpdateBox() {
    if (m_points.empty()) {
        m_min = {};
        m_size = {};
    } else {
        SPointF low = m_points.front();
        SPointF high = low;
        for (const SPointF& p : m_points) {
            low = {std::min(low.X, p.X), std::min(low.Y, p.Y)};
            high = {std::max(high.X, p.X), std::max(high.Y, p.Y)};
        }
        m_min = low;
        m_size = {high.X - low.X, high.Y - low.Y};
    }
    m_boxValid = true;
}

bool CStrategyLasso::IsInside(SPointF point, const std::array<SPointF, 4>& corners) {
    // A single point or a stroke encloses nothing.
    if (m_points.size() < 2) return false;
    if (!m_boxValid) UpdateBox();
    if (point.X < m_min.X || point.Y < m_min.Y || point.X > m_min.X + m_size.X || point.Y > m_min.Y + m_size.Y) {
        return false;
    }
    for (const SPointF& corner : corners) {
        bool crossed = false;
        for (std::size_t i = 0; i < m_points.size() && !crossed; ++i) {
            // The first point is paired with the last, which closes the loop even when the drawn
            // ends do not meet.
            const SPointF& before = m_points[i == 0 ? m_points.size() - 1 : i - 1];
            crossed = Crosses(point, corner, before, m_points[i]);
        }
        if (!crossed) return false;
    }
    return true;
}

std::array<SPointF, 4> CStrategyLasso::MapCorners(int x0, int y0, int w, int h) {
    float left = 55.0f * static_cast<float>(x0) - 27.5f;
    // Even rows start half a cell further left: with x0 = 0, left is -55 for row 0 and -27.5 for
    // row 1.
    if (y0 % 2 == 0) left -= 27.5f;
    const float top = 48.0f * static_cast<float>(y0) - 32.0f;
    const float right = left + 55.0f * static_cast<float>(w) + 27.5f;
    const float bottom = top + 48.0f * static_cast<float>(h) + 16.0f;
    return {SPointF{left, top}, SPointF{right, top}, SPointF{left, bottom}, SPointF{right, bottom}};
}
