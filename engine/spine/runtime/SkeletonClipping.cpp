/*
 * Cuts drawn triangles down to the part inside a clipping polygon. ClipStart places the polygon in
 * world space and splits it into counter-clockwise triangles; ClipTriangles then cuts each drawn
 * triangle against each of those and collects the pieces as a new mesh. The vertices passed in
 * must be in the same world space. Each ClipTriangles call replaces the previous result and
 * ClipEnd empties it, so the lists must be used before either.
 */
#include "spine/runtime/SkeletonClipping.h"

#include <cmath>

#include "spine/runtime/Attachment.h"
#include "spine/runtime/Skeleton.h"

namespace spine {

namespace {

// Twice the signed area of the triangle a, b, c: positive when c lies left of the line from a to
// b, zero when on it. (0, 0), (1, 0), (0, 1) gives 1.
float Cross(float ax, float ay, float bx, float by, float cx, float cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Shoelace sum over the edges, with the last point joined to the first; positive for
// counter-clockwise points.
float SignedArea(const std::vector<float>& polygon) {
    float area = 0.0f;
    const size_t n = polygon.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        area += polygon[2 * i] * polygon[2 * j + 1] - polygon[2 * j] * polygon[2 * i + 1];
    }
    return area * 0.5f;
}

// Needs t counter-clockwise. Points on an edge count as inside, so a point that merely touches a
// candidate ear rejects it.
bool InTriangle(float px, float py, const float* t) {
    return Cross(t[0], t[1], t[2], t[3], px, py) >= 0.0f && Cross(t[2], t[3], t[4], t[5], px, py) >= 0.0f &&
           Cross(t[4], t[5], t[0], t[1], px, py) >= 0.0f;
}

}  // namespace

void SkeletonClipping::Triangulate() {
    m_clipTriangles.clear();
    if (SignedArea(m_polygon) < 0.0f) {
        // Make it counter-clockwise: reverse the points.
        const size_t n = m_polygon.size() / 2;
        // Swaps from both ends towards the middle, x and y together. With five points, 0 trades
        // with 4 and 1 with 3, and 2 stays.
        for (size_t i = 0; i < n / 2; ++i) {
            std::swap(m_polygon[2 * i], m_polygon[2 * (n - 1 - i)]);
            std::swap(m_polygon[2 * i + 1], m_polygon[2 * (n - 1 - i) + 1]);
        }
    }
    // Ear clipping on the remaining points.
    std::vector<float>& points = m_work;
    // Works on a copy because points are removed as ears are cut.
    points = m_polygon;
    size_t guard = 0;
    while (points.size() >= 6) {
        const size_t n = points.size() / 2;
        // The last three points are the final triangle, so a simple polygon of n points gives n -
        // 2 triangles: a square gives one ear and this one.
        if (n == 3) {
            m_clipTriangles.insert(m_clipTriangles.end(), points.begin(), points.end());
            break;
        }
        bool cut = false;
        for (size_t i = 0; i < n; ++i) {
            // Adding n first keeps the unsigned index from wrapping below zero when i is 0.
            const size_t p = (i + n - 1) % n;
            const size_t q = (i + 1) % n;
            const float tri[6] = {points[2 * p],     points[2 * p + 1], points[2 * i],
                                  points[2 * i + 1], points[2 * q],     points[2 * q + 1]};
            if (Cross(tri[0], tri[1], tri[2], tri[3], tri[4], tri[5]) <= 0.0f) continue;  // reflex or flat
            bool ear = true;
            for (size_t k = 0; k < n && ear; ++k) {
                // The ear's own corners lie on its edges and would count as inside.
                if (k == p || k == i || k == q) continue;
                if (InTriangle(points[2 * k], points[2 * k + 1], tri)) ear = false;
            }
            if (!ear) continue;
            m_clipTriangles.insert(m_clipTriangles.end(), tri, tri + 6);
            // Removes the ear's tip, which joins its two neighbours by a new edge.
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(2 * i),
                         points.begin() + static_cast<std::ptrdiff_t>(2 * i + 2));
            cut = true;
            break;
        }
        // A polygon that crosses itself has no ear left: drop a point.
        if (!cut) points.erase(points.begin(), points.begin() + 2);
        // Each pass removes one point, so the loop ends by itself; this only cuts short polygons
        // of more than about 10000 points.
        if (++guard > 10000) break;
    }
}

// Returns the number of clip triangles. Clips do not nest: while one is running, another start
// returns 0 and the first stays in force, so IsClipping tells whether clipping is on. The polygon
// is fixed here, and later bone movement does not reach it until the next start.
int SkeletonClipping::ClipStart(const Skeleton& skeleton, Slot& slot, ClippingAttachment* clip) {
    if (m_clip != nullptr || clip == nullptr) return 0;
    const int length = clip->worldVerticesLength;
    if (length < 6) return 0;
    m_polygon.resize(static_cast<size_t>(length));
    clip->ComputeWorldVertices(skeleton, slot, m_polygon.data());
    Triangulate();
    if (m_clipTriangles.empty()) return 0;
    m_clip = clip;
    m_endSlot = clip->endSlot;
    return static_cast<int>(m_clipTriangles.size() / 6);
}

void SkeletonClipping::ClipEnd(const Slot& slot) {
    // A clip without an end slot matches no slot here and runs until ClipEnd() is called without
    // one.
    if (m_clip != nullptr && m_endSlot == &slot.data) ClipEnd();
}

void SkeletonClipping::ClipEnd() {
    m_clip = nullptr;
    m_endSlot = nullptr;
    m_clipTriangles.clear();
    m_clippedVertices.clear();
    m_clippedUVs.clear();
    m_clippedTriangles.clear();
}

// Cuts by half-planes, one clip edge after another. A drawn triangle that spans several clip
// triangles yields a separate piece for each, and pieces share no vertices. With no clip running
// there are no clip triangles and the result is empty.
void SkeletonClipping::ClipTriangles(const float* vertices, const uint16_t* triangles, int triangleCount,
                                     const float* uvs) {
    m_clippedVertices.clear();
    m_clippedUVs.clear();
    m_clippedTriangles.clear();
    std::vector<float> input;
    std::vector<float> output;
    for (int t = 0; t < triangleCount; ++t) {
        const int i0 = triangles[3 * t], i1 = triangles[3 * t + 1], i2 = triangles[3 * t + 2];
        const float x0 = vertices[2 * i0], y0 = vertices[2 * i0 + 1];
        const float x1 = vertices[2 * i1], y1 = vertices[2 * i1 + 1];
        const float x2 = vertices[2 * i2], y2 = vertices[2 * i2 + 1];
        const float u0 = uvs[2 * i0], v0 = uvs[2 * i0 + 1];
        const float u1 = uvs[2 * i1], v1 = uvs[2 * i1 + 1];
        const float u2 = uvs[2 * i2], v2 = uvs[2 * i2 + 1];
        const float area = Cross(x0, y0, x1, y1, x2, y2);
        // The weights further down divide by this area, so triangles without any are dropped.
        if (std::fabs(area) < 1e-12f) continue;

        for (size_t c = 0; c < m_clipTriangles.size(); c += 6) {
            const float* clip = &m_clipTriangles[c];
            // Each clip triangle starts again from the whole drawn triangle, not from what the
            // previous one left.
            input.assign({x0, y0, x1, y1, x2, y2});
            // Keep what lies left of each edge of the counter-clockwise clip triangle.
            for (int e = 0; e < 3 && input.size() >= 6; ++e) {
                const float ex = clip[2 * e], ey = clip[2 * e + 1];
                // The remainder wraps the last edge back to the first corner: for e = 2 the
                // indices 6 and 7 become 0 and 1.
                const float fx = clip[(2 * e + 2) % 6], fy = clip[(2 * e + 3) % 6];
                output.clear();
                const size_t n = input.size() / 2;
                for (size_t k = 0; k < n; ++k) {
                    const float px = input[2 * k], py = input[2 * k + 1];
                    const float qx = input[2 * ((k + 1) % n)], qy = input[2 * ((k + 1) % n) + 1];
                    const float sp = Cross(ex, ey, fx, fy, px, py);
                    const float sq = Cross(ex, ey, fx, fy, qx, qy);
                    if (sp >= 0.0f) output.insert(output.end(), {px, py});
                    if ((sp >= 0.0f) != (sq >= 0.0f)) {
                        // Share of the way from p to q at which the edge is crossed: sp 3 and sq
                        // -1 give 0.75. The two lie on different sides, so the divisor is not
                        // zero.
                        const float s = sp / (sp - sq);
                        output.insert(output.end(), {px + (qx - px) * s, py + (qy - py) * s});
                    }
                }
                input.swap(output);
            }
            const size_t n = input.size() / 2;
            if (n < 3) continue;
            const size_t first = m_clippedVertices.size() / 2;
            // Indices are 16 bits wide. When a piece would not fit, clipping stops and the pieces
            // collected so far remain as the result.
            if (first + n > 65535) return;
            for (size_t k = 0; k < n; ++k) {
                const float px = input[2 * k], py = input[2 * k + 1];
                // Barycentric weights of the point in the source triangle.
                const float w0 = Cross(x1, y1, x2, y2, px, py) / area;
                // Both areas change sign with the winding, so the weights also hold for clockwise
                // triangles. At corner 1 this weight is 1 and the others are 0.
                const float w1 = Cross(x2, y2, x0, y0, px, py) / area;
                const float w2 = 1.0f - w0 - w1;
                m_clippedVertices.insert(m_clippedVertices.end(), {px, py});
                m_clippedUVs.insert(m_clippedUVs.end(),
                                    {u0 * w0 + u1 * w1 + u2 * w2, v0 * w0 + v1 * w1 + v2 * w2});
            }
            // A triangle cut by straight edges stays convex, so a fan from its first point covers
            // it: five points give (0, 1, 2), (0, 2, 3) and (0, 3, 4), each shifted by first.
            for (size_t k = 1; k + 1 < n; ++k) {
                m_clippedTriangles.insert(m_clippedTriangles.end(),
                                          {static_cast<uint16_t>(first), static_cast<uint16_t>(first + k),
                                           static_cast<uint16_t>(first + k + 1)});
            }
        }
    }
}

}  // namespace spine
