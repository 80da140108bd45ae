/*
 * Draws coloured line segments that share one texture and one width. Loading reads only those two;
 * the segments come from code through GetGroups, and the render pass reads the map afresh each
 * time, so a change to it shows at the next draw.
 */
#include "controls/CTreeLinesBox.h"

#include <string>

#include "CGuiManager.h"
#include "graphics/knGraphics.h"
#include "graphics/knVertex.h"

void CTreeLinesBox::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    m_lineWidth = static_cast<float>(node.GetAttrInt("linewidth", 1));
    const std::string texture = node.GetAttrString("linetex", "");
    m_lineTexture = nullptr;
    // With no name the reference stays null, and OnRender then draws no lines at all.
    if (!texture.empty()) m_lineTexture = knGraphics::GetInstance()->LoadTexture(texture, true);
}

void CTreeLinesBox::OnRender() {
    CElement::OnRender();
    if (!m_lineTexture) return;
    knGraphics* device = knGraphics::GetInstance();
    device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
    device->SetBlendMode(2);
    device->SetTexture(m_lineTexture.Get());
    device->SetLineWidth(m_lineWidth);
    const float scale = CGuiManager::GetContentScale();
    // Design units become pixels before the matrix is applied: at a content scale of 2, the point
    // (10, 5) enters it as (20, 10).
    auto vertexAt = [this, scale](int32_t x, int32_t y, uint32_t color) {
        knVertex v;
        m_renderMatrix.Transform(static_cast<float>(x) * scale, static_cast<float>(y) * scale, v.x, v.y);
        v.colour = color;
        return v;
    };
    // Each record runs from its own start to its own end.
    for (const auto& group : m_groups) {
        for (const SLine& line : group.second) {
            const knVertex ends[2] = {vertexAt(line.startX, line.startY, line.color),
                                      vertexAt(line.endX, line.endY, line.color)};
            device->AddLine(ends);
        }
    }
}
