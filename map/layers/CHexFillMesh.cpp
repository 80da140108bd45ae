#include "layers/CHexFillMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/knGraphics.h"
#include "layers/HexOutline.h"

namespace {

constexpr float kGridWidth = 55.0f;

struct SArc {
    bool own;
    int from;
    int to;
    bool reversed;
};

// Per variant: the arcs of the curve, from the corner-d side to the
// corner-(d+1) side.
struct SVariantArcs {
    SArc arcs[2];
    int count;
};
constexpr SVariantArcs kArcs[CHexFillMesh::kVariants] = {
    {{{true, 330, 30, false}, {}}, 1},
    {{{true, 330, 360, false}, {false, 150, 180, true}}, 2},
    {{{false, 180, 210, true}, {true, 0, 30, false}}, 2},
    {{{false, 150, 210, true}, {}}, 1},
};

// From the frame of edge d (x outward, y along the edge) into map space.
SPointF ToMap(SPointF p, int direction) {
    const double theta = (60.0 * direction + 120.0) * std::numbers::pi / 180.0;
    const auto c = static_cast<float>(std::cos(theta));
    const auto s = static_cast<float>(std::sin(theta));
    return {p.X * c - p.Y * s, -p.X * s - p.Y * c};
}

}  // namespace

CHexFillMesh::CHexFillMesh(knTexture* texture, int level, float radius, float uScale, float vScale)
    : m_radius(radius),
      m_level(level),
      m_neighbourDistance(radius * std::numbers::sqrt3_v<float>),
      m_unitCircle(MakeUnitCircle(level, 0.0f)),
      m_uScale(uScale),
      m_vScale(vScale),
      m_texture(texture) {
    SetColor(0x7fffffffu);
    BuildPieces();
}

void CHexFillMesh::BuildPieces() {
    const int n = static_cast<int>(m_unitCircle.size());
    m_pieces.assign(static_cast<size_t>(6 * kVariants), {});
    for (int variant = 0; variant < kVariants; ++variant) {
        std::vector<SPointF> frame;
        for (int a = 0; a < kArcs[variant].count; ++a) {
            const SArc& arc = kArcs[variant].arcs[a];
            std::vector<int> samples = SampleArc(n, arc.from, arc.to);
            if (arc.reversed) std::reverse(samples.begin(), samples.end());
            for (int index : samples) {
                const SPointF u = m_unitCircle[static_cast<size_t>(index)];
                if (arc.own) {
                    frame.push_back({m_radius * u.X, m_radius * u.Y});
                } else {
                    const float rho = m_neighbourDistance - m_radius;
                    frame.push_back({m_neighbourDistance + rho * u.X, rho * u.Y});
                }
            }
        }
        for (int d = 0; d < 6; ++d) {
            std::vector<SPointF>& piece = m_pieces[static_cast<size_t>(6 * variant + d)];
            for (SPointF p : frame) piece.push_back(ToMap(p, d));
        }
    }
    // The regular hexagon squeezed onto the grid's width.
    const float squeeze = kGridWidth / m_neighbourDistance;
    for (auto& piece : m_pieces) {
        for (SPointF& p : piece) p.X *= squeeze;
    }
}

void CHexFillMesh::SetColor(uint32_t colour) {
    for (knVertex& v : m_triangle) {
        v.colour = colour;
        v.z = 0.0f;
    }
}

void CHexFillMesh::AddTriangle(float cx, float cy, SPointF a, SPointF b, SPointF c) {
    const SPointF points[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        knVertex& v = m_triangle[i];
        v.x = cx + points[i].X;
        v.y = cy + points[i].Y;
        v.u = v.x * m_uScale;
        v.v = v.y * m_vScale;
    }
    knGraphics::GetInstance()->AddTriangle(m_triangle);
}

void CHexFillMesh::DrawCell(SPointF centre, unsigned outlineMask, unsigned variants) {
    knGraphics* device = knGraphics::GetInstance();
    device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
    if (device->GetPrimitiveMode() != knGraphics::kTriangles) device->CommitBatch();
    device->SetTexture(m_texture);
    const float cx = centre.X;
    const float cy = centre.Y;
    constexpr SPointF kOrigin{};
    if ((outlineMask & 63u) == 0) {
        static constexpr int kCornerTriangles[4][3] = {{0, 1, 2}, {2, 3, 4}, {4, 5, 0}, {0, 2, 4}};
        for (const auto& t : kCornerTriangles)
            AddTriangle(cx, cy, kHexCorners[t[0]], kHexCorners[t[1]], kHexCorners[t[2]]);
        return;
    }
    for (int d = 0; d < 6; ++d) {
        const int before = (d + 5) % 6;
        const int after = (d + 1) % 6;
        if ((outlineMask >> d) & 1u) {
            const int variant = static_cast<int>((variants >> (2 * d)) & 3u);
            const std::vector<SPointF>& piece = GetPiece(variant, d);
            for (size_t k = 0; k + 1 < piece.size(); ++k)
                AddTriangle(cx, cy, kOrigin, piece[k], piece[k + 1]);
        } else {
            const SPointF a = ((outlineMask >> before) & 1u) ? GetPiece(3, before).back() : kHexCorners[d];
            const SPointF b = ((outlineMask >> after) & 1u) ? GetPiece(3, after).front() : kHexCorners[after];
            AddTriangle(cx, cy, kOrigin, a, b);
        }
    }
}
