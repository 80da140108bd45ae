#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/knVertex.h"
#include "util/SPointF.h"

class CBattleGridDisplay;
class knTexture;

// Draws a narrow line along outline edges with a texture repeated along it;
// corners are rounded by a factor of the inner radius, and an edge end may
// also stop square at the corner. Every piece is built in the constructor;
// a draw only adds vertices. The texture is not owned. Main thread only.
class CHexLineMesh {
public:
    // 3 * kind at corner d + kind at corner d + 1; kinds 0 convex, 1
    // straight, 2 concave.
    static constexpr int kVariants = 9;

    struct SStripPoint {
        float x = 0.0f;
        float y = 0.0f;
        float u = 0.0f;
    };

private:
    uint8_t m_level = 0;
    float m_halfWidth = 0.0f;
    float m_radius = 0.0f;
    float m_cornerFactor = 1.0f;
    float m_uScale = 1.0f;
    std::vector<SPointF> m_unitCircle;
    // Index 6 * variant + direction; pairs, inner then outer.
    std::vector<std::vector<SStripPoint>> m_strips;
    knVertex m_quad[4];
    knTexture* m_texture = nullptr;

    void BuildStrips();

public:
    CHexLineMesh(knTexture* texture, int level, float radius, float cornerFactor, float width, float uScale);

    // Ignored for null or the texture already set; otherwise the texture is
    // made to repeat and the quad's texture coordinates are reset.
    void SetTexture(knTexture* texture);
    // Nothing for a code that names no piece (9 to 15).
    void DrawEdge(SPointF centre, int direction, int code);
    void DrawEdge(const CBattleGridDisplay& cell, int direction, int code);

    void SetColor(uint32_t colour);
    uint32_t GetColor() const { return m_quad[0].colour; }
    knTexture* GetTexture() const { return m_texture; }
    const std::vector<SStripPoint>& GetStrip(int variant, int direction) const {
        return m_strips[static_cast<std::size_t>(6 * variant + direction)];
    }
};
