/*
 * Builds the rounded outline pieces once and draws a cell as triangles. DrawCell takes for each
 * edge either the prebuilt curve or a straight side, and AddTriangle moves the points to the map
 * and derives their texture coordinates. The draws reuse m_triangle, whose colour and depth
 * persist from SetColor.
 */
#include "layers/CHexFillMesh.h"

#include <numbers>

#include "graphics/knGraphics.h"
#include "layers/HexOutline.h"

namespace {

constexpr float kGridWidth = 55.0f;

}  // namespace

static_assert(CHexFillMesh::kVariants == kOutlineVariants);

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
    const float radius = m_radius;
    // The two radii add up to the distance between the centres, so the own circle and the
    // neighbour's touch on the line joining them. At radius 32 the distance is 55.4256 and rho
    // 23.4256.
    const float rho = m_neighbourDistance - m_radius;
    const float neighbour = m_neighbourDistance;
    // The regular hexagon squeezed onto the grid's width.
    m_pieces = BuildOutlinePieces(
        m_unitCircle,
        [radius, rho, neighbour](bool own, SPointF u, std::vector<SPointF>& frame) {
            if (own) {
                frame.push_back({radius * u.X, radius * u.Y});
            } else {
                frame.push_back({neighbour + rho * u.X, rho * u.Y});
            }
        },
        kGridWidth / m_neighbourDistance);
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
        // Taken from the map position, not from the cell, so the pattern runs on across cell
        // borders: at uScale 0.01 a vertex at x 250 gets u 2.5.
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
    // Without an outline edge four triangles cover the hexagon, three at the rim and one in the
    // middle, where the fan below would need six.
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
            // Two bits for each edge: variants 0x0C gives edge 1 variant 3 and the other edges
            // variant 0.
            const int variant = static_cast<int>((variants >> (2 * d)) & 3u);
            const std::vector<SPointF>& piece = GetPiece(variant, d);
            for (size_t k = 0; k + 1 < piece.size(); ++k)
                AddTriangle(cx, cy, kOrigin, piece[k], piece[k + 1]);
        } else {
            // Edge d is no outline edge, so the neighbour behind it is in the region: that sets Q
            // for the edge before and P for the edge after. Variant 3 has both bits set and so
            // serves on either side. The triangle then begins or ends where the curve does, not at
            // the corner.
            const SPointF a = ((outlineMask >> before) & 1u) ? GetPiece(3, before).back() : kHexCorners[d];
            const SPointF b = ((outlineMask >> after) & 1u) ? GetPiece(3, after).front() : kHexCorners[after];
            AddTriangle(cx, cy, kOrigin, a, b);
        }
    }
}
