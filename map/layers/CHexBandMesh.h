#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/knVertex.h"
#include "util/SPointF.h"

class CBattleGridDisplay;
class knImage;
class knTexture;

// Draws a wide band along outline edges, one atlas frame stretched over
// every segment; its ends curve round convex corners and into concave ones.
// Every piece is built in the constructor; a draw only adds vertices. The
// frame and its texture are not owned. Main thread only.
class CHexBandMesh {
public:
    static constexpr int kVariants = 4;
    // The distance between neighbouring centres the pieces are designed on.
    static constexpr float kNeighbourDistance = 55.4256f;

private:
    float m_bandRadius = 0.0f;
    float m_halfWidth = 0.0f;
    std::vector<SPointF> m_unitCircle;
    // Index 6 * variant + direction; pairs of points, inner then outer.
    std::vector<std::vector<SPointF>> m_strips;
    knVertex m_quad[4];
    knTexture* m_texture = nullptr;

    void BuildStrips();

public:
    // Takes the frame's texture and texture coordinates (null, or a texture
    // still loading: none).
    CHexBandMesh(const knImage* atlasFrame, int level, float bandRadius, float width, float startAngle);

    // Nothing for a code that names no piece (4, 5, 7, 9 to 15).
    void DrawEdge(SPointF centre, int direction, int code);
    void DrawEdge(const CBattleGridDisplay& cell, int direction, int code);

    // The piece a code draws, or -1.
    static int PieceIndex(int direction, int code);

    void SetColor(uint32_t colour);
    uint32_t GetColor() const { return m_quad[0].colour; }
    knTexture* GetTexture() const { return m_texture; }
    float GetBandRadius() const { return m_bandRadius; }
    float GetHalfWidth() const { return m_halfWidth; }
    const std::vector<SPointF>& GetStrip(int variant, int direction) const {
        return m_strips[static_cast<std::size_t>(6 * variant + direction)];
    }
};
