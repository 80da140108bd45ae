#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/knVertex.h"
#include "util/SPointF.h"

class knTexture;

// Fills hexagon cells with a texture laid in map space; along outline edges
// the fill stops at a rounded curve instead of the straight edge. Every
// piece is built in the constructor; a draw only adds vertices to the
// device's batch. The texture is not owned. Main thread only.
class CHexFillMesh {
public:
    static constexpr int kVariants = 4;

private:
    float m_startAngle = 0.0f;
    float m_radius = 0.0f;
    int m_level = 0;
    float m_neighbourDistance = 0.0f;
    std::vector<SPointF> m_unitCircle;
    // Index 6 * variant + direction.
    std::vector<std::vector<SPointF>> m_pieces;
    float m_uScale = 1.0f;
    float m_vScale = 1.0f;
    knTexture* m_texture = nullptr;
    knVertex m_triangle[3];

    void BuildPieces();
    void AddTriangle(float cx, float cy, SPointF a, SPointF b, SPointF c);

public:
    CHexFillMesh(knTexture* texture, int level, float radius, float uScale, float vScale);

    // outlineMask bit d: edge d is an outline edge; variants bits 2d, 2d+1:
    // its variant (2 * P + Q, P and Q: the neighbours d - 1 and d + 1 are in
    // the region).
    void DrawCell(SPointF centre, unsigned outlineMask, unsigned variants);

    // Every vertex at once.
    void SetColor(uint32_t colour);
    uint32_t GetColor() const { return m_triangle[0].colour; }
    knTexture* GetTexture() const { return m_texture; }
    void SetTexture(knTexture* texture) { m_texture = texture; }
    float GetRadius() const { return m_radius; }
    const std::vector<SPointF>& GetUnitCircle() const { return m_unitCircle; }
    const std::vector<SPointF>& GetPiece(int variant, int direction) const {
        return m_pieces[static_cast<std::size_t>(6 * variant + direction)];
    }
};
