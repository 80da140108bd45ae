/*
 * Prebuilds line strips for nine pairs of corner shapes in six directions and draws them as
 * textured quads. BuildStrips joins two ends into the pieces of direction 0, gives the points a u
 * that grows with length, and turns them for the other directions. The constructor sets the
 * texture before building, because u depends on its width. DrawEdge rewrites positions and texture
 * coordinates of the shared m_quad for every segment.
 */
#include "layers/CHexLineMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "displays/CBattleGridDisplay.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "layers/HexOutline.h"

namespace {

// One end of an edge. Point k of centreLine belongs to entries 2k and 2k + 1 of pairs; the running
// u in BuildStrips relies on this.
struct SEnd {
    std::vector<CHexLineMesh::SStripPoint> pairs;
    std::vector<SPointF> centreLine;
};

SPointF Add(SPointF a, SPointF b, float scale) { return {a.X + b.X * scale, a.Y + b.Y * scale}; }

}  // namespace

CHexLineMesh::CHexLineMesh(knTexture* texture, int level, float radius, float cornerFactor, float width,
                           float uScale)
    : m_level(static_cast<uint8_t>(level)),
      m_halfWidth(width * 0.5f),
      m_radius(radius),
      m_cornerFactor(cornerFactor),
      m_uScale(uScale),
      m_unitCircle(MakeUnitCircle(level, 0.0f)) {
    SetColor(0xffffffffu);
    SetTexture(texture);
    BuildStrips();
}

void CHexLineMesh::SetTexture(knTexture* texture) {
    if (texture == nullptr || texture == m_texture) return;
    // u grows along the strip and can pass 1, so the texture has to repeat.
    texture->SetRepeat(true);
    static constexpr float kUs[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr float kVs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        m_quad[i].u = kUs[i];
        m_quad[i].v = kVs[i];
    }
    m_texture = texture;
}

void CHexLineMesh::SetColor(uint32_t colour) {
    for (knVertex& v : m_quad) {
        v.colour = colour;
        v.z = 0.0f;
    }
}

void CHexLineMesh::BuildStrips() {
    const int n = static_cast<int>(m_unitCircle.size());
    const float R = m_radius;
    const float e = m_cornerFactor;
    const float h = m_halfWidth;
    const SPointF k1{0.0f, R};
    const SPointF k2{-0.866025f * R, 0.5f * R};
    const SPointF normal{-0.5f, 0.8660254f};
    // f is the distance of the own rounding centres from the cell's centre, r the radius at which
    // their arcs touch the edges. With R 32 and e 0.5, f is 16 and r 13.856; along the normal
    // 0.866 * 16 + 13.856 gives 27.713, the distance of the edge.
    const float f = R * (1.0f - e);
    const float r = e * R * 0.866025f;
    const SPointF a{0.0f, f};
    const SPointF b{-0.8660254f * f, 0.5f * f};
    // (-27.7128, 48) is the neighbour's centre across this edge, 55.4256 away. nk1 and nk2 are
    // that neighbour's rounding centres next to K1 and K2, and rn is the radius at which their
    // arcs touch the same edge line: 27.713 - 13.856 for R 32 and e 0.5.
    const SPointF d{0.866025f * f - 27.712812f, 48.0f - 1.5f * f};
    const SPointF nk1{d.X, d.Y + f};
    const SPointF nk2{d.X - 0.8660254f * f, d.Y + 0.5f * f};
    const float rn = std::hypot(d.X, d.Y) - r;

    // The piece of one end by kind: convex arc about the own rounding
    // centre, the straight stop, or the concave arc about the neighbour's.
    const auto arcEnd = [&](SPointF centre, int from, int to, float inner, float outer, float line,
                            bool reversed) {
        SEnd end;
        std::vector<int> samples = SampleArc(n, from, to);
        if (reversed) std::reverse(samples.begin(), samples.end());
        for (int index : samples) {
            const SPointF u = m_unitCircle[static_cast<size_t>(index)];
            const SPointF in = Add(centre, u, inner);
            const SPointF out = Add(centre, u, outer);
            end.pairs.push_back({in.X, in.Y, 0.0f});
            end.pairs.push_back({out.X, out.Y, 0.0f});
            end.centreLine.push_back(Add(centre, u, line));
        }
        return end;
    };
    const auto straightEnd = [&](SPointF corner) {
        SEnd end;
        const SPointF in = Add(corner, normal, -h);
        const SPointF out = Add(corner, normal, h);
        end.pairs.push_back({in.X, in.Y, 0.0f});
        end.pairs.push_back({out.X, out.Y, 0.0f});
        end.centreLine.push_back(corner);
        return end;
    };
    // Every end runs along the line from corner K1 to corner K2, so the
    // concave arcs are taken against their sampling order; in that order
    // the strip would fold back over itself at a concave corner.
    const auto endAtK1 = [&](int kind) {
        // An arc covers 30 degrees, half the corner's turn of 60; the adjoining edge's piece
        // brings the other half. 120 is the direction of the edge's normal, 90 and 150 are those
        // of K1 and K2.
        if (kind == 0) return arcEnd(a, 90, 120, r - h, r + h, r, false);
        if (kind == 1) return straightEnd(k1);
        return arcEnd(nk1, 300, 330, rn + h, rn - h, rn, true);
    };
    const auto endAtK2 = [&](int kind) {
        if (kind == 0) return arcEnd(b, 120, 150, r - h, r + h, r, false);
        if (kind == 1) return straightEnd(k2);
        return arcEnd(nk2, 270, 300, rn + h, rn - h, rn, true);
    };

    const float texelWidth =
        m_texture != nullptr ? static_cast<float>(std::max(1, m_texture->GetWidth())) : 1.0f;
    m_strips.assign(static_cast<size_t>(6 * kVariants), {});
    // Variant 5 splits into 5 / 3 = 1, straight at K1, and 5 % 3 = 2, concave at K2.
    for (int variant = 0; variant < kVariants; ++variant) {
        SEnd first = endAtK1(variant / 3);
        const SEnd second = endAtK2(variant % 3);
        // The straight middle needs no points of its own: the quad between the last pair of the
        // first end and the first pair of the second spans it.
        first.pairs.insert(first.pairs.end(), second.pairs.begin(), second.pairs.end());
        first.centreLine.insert(first.centreLine.end(), second.centreLine.begin(), second.centreLine.end());
        std::vector<SStripPoint>& strip = m_strips[static_cast<size_t>(6 * variant)];
        strip = std::move(first.pairs);
        // The geometry above has y pointing up, the strips are kept with y pointing down.
        for (SStripPoint& p : strip) p.y = -p.y;
        float u = 0.0f;
        for (size_t k = 0; k < first.centreLine.size(); ++k) {
            if (k > 0) {
                const SPointF from = first.centreLine[k - 1];
                const SPointF to = first.centreLine[k];
                // Measured on the centre line and given to both points of a pair, so inner and
                // outer side stay in step round a bend. With a texture 64 wide and scale 1, 32
                // units of line add 0.5.
                u += std::hypot(to.X - from.X, to.Y - from.Y) / texelWidth * m_uScale;
            }
            strip[2 * k].u = u;
            strip[2 * k + 1].u = u;
        }
    }
    for (int variant = 0; variant < kVariants; ++variant) {
        const std::vector<SStripPoint>& base = m_strips[static_cast<size_t>(6 * variant)];
        // Starts at 1 because direction 0 is the base being read. One step takes K1 from (0, -R)
        // to (-0.866R, -0.5R), where K2 was, so an edge's second corner is the next edge's first.
        for (int dir = 1; dir < 6; ++dir) {
            const double theta = 60.0 * dir * std::numbers::pi / 180.0;
            const auto c = static_cast<float>(std::cos(theta));
            const auto s = static_cast<float>(std::sin(theta));
            std::vector<SStripPoint>& strip = m_strips[static_cast<size_t>(dir + 6 * variant)];
            strip.clear();
            for (const SStripPoint& p : base) strip.push_back({p.x * c + p.y * s, -p.x * s + p.y * c, p.u});
        }
    }
}

void CHexLineMesh::DrawEdge(const CBattleGridDisplay& cell, int direction, int code) {
    const float* position = cell.GetPosition();
    DrawEdge(SPointF{position[2], position[1]}, direction, code);
}

void CHexLineMesh::DrawEdge(SPointF centre, int direction, int code) {
    // Needs its own test: direction 6 with code 0 would give index 6, which exists but is variant
    // 1, direction 0.
    if (direction < 0 || direction >= 6) return;
    const int index = direction + 6 * (code & 15);
    if (index >= 6 * kVariants) return;
    knGraphics* device = knGraphics::GetInstance();
    device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
    if (device->GetPrimitiveMode() != knGraphics::kTriangles) device->CommitBatch();
    device->SetTexture(m_texture);
    const std::vector<SStripPoint>& strip = m_strips[static_cast<size_t>(index)];
    for (size_t k = 0; k + 3 < strip.size(); k += 2) {
        // Outer k+1, outer k, inner k, inner k+1.
        const SStripPoint* corners[4] = {&strip[k + 3], &strip[k + 1], &strip[k], &strip[k + 2]};
        static constexpr float kVs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        for (int i = 0; i < 4; ++i) {
            m_quad[i].x = centre.X + corners[i]->x;
            m_quad[i].y = centre.Y + corners[i]->y;
            m_quad[i].u = corners[i]->u;
            m_quad[i].v = kVs[i];
        }
        device->AddQuad(m_quad);
    }
}
