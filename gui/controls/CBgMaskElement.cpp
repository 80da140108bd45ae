/*
 * Draws another element into an off-screen target during the late update, then draws its own
 * sprite with that target as second texture. OnImageChanged prepares colours and texture
 * coordinates, while OnRender adds the corner positions. Until a capture has created the target,
 * the sprite is not drawn.
 */
#include "controls/CBgMaskElement.h"

#include "CGuiManager.h"
#include "controls/CaptureSupport.h"
#include "graphics/knGraphics.h"
#include "graphics/knRenderTexture.h"
#include "image/knImage.h"

CBgMaskElement::~CBgMaskElement() = default;

void CBgMaskElement::LoadFromXml(const CXmlNode& node) {
    CImage::LoadFromXml(node);
    m_maskName = node.GetAttrString("mask_name", "");
}

void CBgMaskElement::OnImageChanged() {
    if (m_sprite == nullptr) return;
    const knVertex* source = m_sprite->GetVertices();
    // The second set spans the whole target, whatever part of its texture the sprite uses.
    static constexpr float kSecond[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        m_quad[i].colour = kColourWhite;
        m_quad[i].u = source[i].u;
        m_quad[i].v = source[i].v;
        m_quad[i].u2 = kSecond[i][0];
        m_quad[i].v2 = kSecond[i][1];
    }
}

bool CBgMaskElement::Capture() {
    CElement* source = capture::FindSource(this, m_maskName);
    // An element naming itself is refused, since it would be drawn into its own target.
    if (source == nullptr || source == this) return false;
    if (!m_target) {
        const float scale = CGuiManager::GetContentScale();
        const knVec2 size{m_pixelSize.x / scale, m_pixelSize.y / scale};
        // m_target stays empty here, so the next visible update tries again.
        if (size.x < capture::kMinSide || size.y < capture::kMinSide) return false;
        m_target = knGraphics::GetInstance()->CreateRenderTexture(
            static_cast<int>(size.x), static_cast<int>(size.y), 1, 1.0f / scale, 1.0f / scale);
        if (!m_target) return false;
        if (knTexture* texture = m_target->GetTexture()) texture->SetFilter(1);
        const knVec2 screen = capture::ScreenSize();
        // Example: a 1600 pixel wide screen, a scale of 2 and an element 400 pixels wide give a
        // target width of 200 and a factor of 1600 / 2 / 200 = 4.
        m_viewScale = {screen.x / scale / size.x, screen.y / scale / size.y};
    }
    capture::DrawShifted(*source, *this, *m_target, m_viewScale);
    return true;
}

void CBgMaskElement::OnLateUpdate(float dt) {
    CImage::OnLateUpdate(dt);
    if (!m_visible || !m_parentVisible) return;
    if (Capture()) m_rendered = true;
}

void CBgMaskElement::OnRender() {
    // Calls CElement directly, bypassing CImage, because the quad below draws the sprite.
    CElement::OnRender();
    if (m_sprite == nullptr || !m_target) return;
    for (int i = 0; i < 4; ++i) {
        m_quad[i].x = m_corners[i].x;
        m_quad[i].y = m_corners[i].y;
    }
    knTexture* mask = m_target->GetTexture();
    m_sprite->RenderQuad32ByUI(m_quad, [mask] { knGraphics::GetInstance()->BindTexture(1, mask); });
}
