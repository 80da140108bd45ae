/*
 * Prebuilds band strips for six directions and four end shapes and draws them as textured quads.
 * The constructor takes the texture coordinates from the atlas frame and calls BuildStrips once;
 * DrawEdge then picks a strip through PieceIndex and moves it to the given centre. The draws share
 * m_quad, whose colour, depth and texture coordinates are set beforehand, so a draw changes
 * positions only.
 */
#include "layers/CHexBandMesh.h"

#include <algorithm>
#include <numbers>

#include "displays/CBattleGridDisplay.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "image/knImage.h"
#include "layers/HexOutline.h"

namespace {

// The fill's grid width over kNeighbourDistance: 55 / 55.4256 = 0.99232. CHexFillMesh arrives at
// the same factor for radius 32, so band and fill line up.
constexpr float kSqueeze = 0.99232125f;

}  // namespace

static_assert(CHexBandMesh::kVariants == kOutlineVariants);

CHexBandMesh::CHexBandMesh(const knImage* atlasFrame, int level, float bandRadius, float width,
                           float startAngle)
    : m_bandRadius(bandRadius),
      m_halfWidth(width * 0.5f),
      m_unitCircle(MakeUnitCircle(level, startAngle)) {
    SetColor(0xffffffffu);
    // One texel kept clear on every side of the frame.
    float uLeft = 0.0f, uRight = 1.0f, vTop = 0.0f, vBottom = 1.0f;
    // A frame whose texture has not finished loading has no size yet: taken as none.
    if (atlasFrame != nullptr && atlasFrame->GetTexture() != nullptr &&
        atlasFrame->GetTexture()->GetWidth() > 0 && atlasFrame->GetTexW() > 0.0f &&
        atlasFrame->GetTexH() > 0.0f) {
        m_texture = atlasFrame->GetTexture();
        const float texelU = 1.0f / static_cast<float>(std::max(1, m_texture->GetWidth()));
        const float texelV = 1.0f / static_cast<float>(std::max(1, m_texture->GetHeight()));
        const float tw = atlasFrame->GetTexW();
        const float th = atlasFrame->GetTexH();
        // A frame at x 10, 20 wide, in a texture 100 wide gives u from 0.11 to 0.29.
        uLeft = atlasFrame->GetSrcX() / tw + texelU;
        uRight = (atlasFrame->GetSrcX() + atlasFrame->GetSrcW()) / tw - texelU;
        vTop = atlasFrame->GetSrcY() / th + texelV;
        vBottom = (atlasFrame->GetSrcY() + atlasFrame->GetSrcH()) / th - texelV;
    }
    m_quad[0].u = uLeft;
    m_quad[0].v = vBottom;
    m_quad[1].u = uLeft;
    m_quad[1].v = vTop;
    m_quad[2].u = uRight;
    m_quad[2].v = vTop;
    m_quad[3].u = uRight;
    m_quad[3].v = vBottom;
    BuildStrips();
}

void CHexBandMesh::BuildStrips() {
    const float h = m_halfWidth;
    const float rb = m_bandRadius;
    // The same curves as the fill's, as bands of inner and outer points.
    m_strips = BuildOutlinePieces(
        m_unitCircle,
        [h, rb](bool own, SPointF u, std::vector<SPointF>& frame) {
            if (own) {
                frame.push_back({(rb - h) * u.X, (rb - h) * u.Y});
                frame.push_back({(rb + h) * u.X, (rb + h) * u.Y});
            } else {
                // Seen from the neighbour's centre the inner side is the farther one, hence + h
                // for inner. With rb 30 and h 4 the radii are 29.4256 and 21.4256; on the line of
                // centres those points lie 26 and 34 from the own centre, just like rb - h and rb
                // + h.
                const float inner = kNeighbourDistance - rb + h;
                const float outer = kNeighbourDistance - rb - h;
                frame.push_back({kNeighbourDistance + inner * u.X, inner * u.Y});
                frame.push_back({kNeighbourDistance + outer * u.X, outer * u.Y});
            }
        },
        kSqueeze);
}

void CHexBandMesh::SetColor(uint32_t colour) {
    for (knVertex& v : m_quad) {
        v.colour = colour;
        v.z = 0.0f;
    }
}

// Codes 0, 2, 6 and 8 match the line mesh's 3 * kind + kind without a straight end and are packed
// into variants 0 to 3; codes 1 and 3 pass through unchanged. Direction 4 with code 6 gives 4 + 6
// * 2 = 16, while code 4 gives 28, past the 24 pieces, hence -1.
int CHexBandMesh::PieceIndex(int direction, int code) {
    code &= 15;
    int variant = code;
    switch (code) {
        case 0:
            variant = 0;
            break;
        case 2:
            variant = 1;
            break;
        case 6:
            variant = 2;
            break;
        case 8:
            variant = 3;
            break;
        default:
            break;
    }
    const int index = direction + 6 * variant;
    return direction >= 0 && direction < 6 && index < 6 * kVariants ? index : -1;
}

void CHexBandMesh::DrawEdge(const CBattleGridDisplay& cell, int direction, int code) {
    const float* position = cell.GetPosition();
    DrawEdge(SPointF{position[2], position[1]}, direction, code);
}

void CHexBandMesh::DrawEdge(SPointF centre, int direction, int code) {
    const int index = PieceIndex(direction, code);
    if (index < 0) return;
    knGraphics* device = knGraphics::GetInstance();
    device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
    if (device->GetPrimitiveMode() != knGraphics::kTriangles) device->CommitBatch();
    device->SetTexture(m_texture);
    const std::vector<SPointF>& strip = m_strips[static_cast<size_t>(index)];
    // Two neighbouring pairs make one quad, so 6 points give 2 quads. Written as k + 3 < size, the
    // test also works for an empty strip, where size - 3 would wrap round.
    for (size_t k = 0; k + 3 < strip.size(); k += 2) {
        const SPointF* corners[4] = {&strip[k], &strip[k + 1], &strip[k + 3], &strip[k + 2]};
        for (int i = 0; i < 4; ++i) {
            m_quad[i].x = centre.X + corners[i]->X;
            m_quad[i].y = centre.Y + corners[i]->Y;
        }
        device->AddQuad(m_quad);
    }
}
