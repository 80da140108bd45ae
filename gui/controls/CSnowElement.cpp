/*
 * Draws shader effects over a GUI element in two ways. The snow element runs its program into a
 * small render target in each visible late update, and its render step then only draws that target
 * through a sprite. The effect element has no target and runs its program straight on the
 * element's corners. In both, the program number comes from the layout, and 0 means there is
 * nothing to draw.
 */
#include "controls/CSnowElement.h"

#include <string>

#include "CGuiManager.h"
#include "controls/CaptureSupport.h"
#include "graphics/knGlobalUniforms.h"
#include "graphics/knGraphics.h"
#include "graphics/knRenderTexture.h"
#include "image/knImage.h"

namespace GUI {

namespace {

// One pair per corner, in the order (0,0), (w,0), (w,h), (0,h) that the snow quad uses, so v falls
// from 1 to 0 as y grows.
constexpr float kQuadUv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

int32_t LoadProgram(const std::string& name) {
    return name.empty() ? 0 : knGraphics::GetInstance()->LoadShader(name, 3, 0);
}

}  // namespace

// ---- CSnowElement ----

CSnowElement::~CSnowElement() = default;

void CSnowElement::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    m_program = LoadProgram(node.GetAttrString("shader", kDefaultProgram));
}

// With a content scale of 2, an 800 pixel side becomes 800 / 2 * 0.25 = 100 in the target.
void CSnowElement::CreateTarget() {
    if (m_triedCreate || m_program == 0) return;
    const float scale = CGuiManager::GetContentScale();
    const knVec2 size{m_pixelSize.x / scale * 0.25f, m_pixelSize.y / scale * 0.25f};
    // Returns before the flag is set, so an element still too small is tried again on the next
    // late update. Past this point there is one attempt only, even if the device fails.
    if (size.x < kMinTargetSide || size.y < kMinTargetSide) return;
    m_triedCreate = true;
    m_target = knGraphics::GetInstance()->CreateRenderTexture(
        static_cast<int>(size.x), static_cast<int>(size.y), 1, 1.0f / scale, 1.0f / scale);
    if (!m_target || m_target->GetTexture() == nullptr) {
        m_target.reset();
        return;
    }
    knTexture* texture = m_target->GetTexture();
    m_sprite =
        std::make_unique<knImage>(texture, 1.0f, 0.0f, 0.0f, static_cast<float>(texture->GetLogicalWidth()),
                                  static_cast<float>(texture->GetLogicalHeight()), 0.0f, 0.0f);
    // A colour or alpha set earlier found no sprite and was dropped by ApplyColor, so it is
    // applied now.
    ApplyColor();
    m_sprite->SetFlip(false, true, false);
    const float corners[4][2] = {
        {0, 0}, {m_pixelSize.x, 0}, {m_pixelSize.x, m_pixelSize.y}, {0, m_pixelSize.y}};
    for (int i = 0; i < 4; ++i) {
        m_quad[i].x = corners[i][0];
        m_quad[i].y = corners[i][1];
        m_quad[i].colour = kColourWhite;
        m_quad[i].u = kQuadUv[i][0];
        m_quad[i].v = kQuadUv[i][1];
    }
}

void CSnowElement::OnLateUpdate(float dt) {
    CElement::OnLateUpdate(dt);
    if (!m_visible) return;
    if (!m_target) CreateTarget();
    if (!m_target) return;
    knGraphics* device = knGraphics::GetInstance();
    m_target->Begin();
    device->SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    device->UseShader(m_program);
    device->SetBlendMode(8);
    device->AddQuad(m_quad);
    m_target->End();
}

// Each corner samples the target at its own place on the screen, so a moving element slides over
// the snow instead of carrying it along. On a 1920 x 1080 screen, a corner at (480, 270) gets u =
// 0.25 and v = 1 - 0.25 = 0.75.
void CSnowElement::OnRender() {
    if (!m_sprite) return;
    const knVec2 screen = capture::ScreenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    knVertex* quad = m_sprite->GetVertices();
    for (int i = 0; i < 4; ++i) {
        quad[i].x = m_corners[i].x;
        quad[i].y = m_corners[i].y;
        quad[i].u = m_corners[i].x / screen.x;
        quad[i].v = 1.0f - m_corners[i].y / screen.y;
    }
    m_sprite->RenderQuadByUI();
}

void CSnowElement::ApplyColor() {
    if (!m_sprite) return;
    m_sprite->SetColor(m_color, -1);
    m_sprite->SetAlpha(m_finalAlpha, -1);
}

// ---- CEffectElement ----

CEffectElement::CEffectElement() {
    m_typeName = "EffectElement";
    knGlobalUniforms::GetInstance().Set("u_effect_size", knGlobalUniform::kVec2, 0.0f, 0.0f);
}

void CEffectElement::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    m_program = LoadProgram(node.GetAttrString("shader", ""));
}

// Position and colour are copied into the quad here, and OnRender draws it as it stands.
void CEffectElement::OnTransformed() {
    for (int i = 0; i < 4; ++i) {
        m_quad[i].x = m_corners[i].x;
        m_quad[i].y = m_corners[i].y;
        m_quad[i].colour = m_color;
        m_quad[i].u = kQuadUv[i][0];
        m_quad[i].v = kQuadUv[i][1];
    }
}

void CEffectElement::OnRender() {
    if (m_program == 0) return;
    knGraphics* device = knGraphics::GetInstance();
    // The uniform is global and shared by all effect elements, so each writes its own size before
    // its quad is added.
    knGlobalUniforms::GetInstance().Set("u_effect_size", knGlobalUniform::kVec2, m_size.x, m_size.y);
    device->SetBlendMode(2);
    device->UseShader(m_program);
    device->AddQuad(m_quad);
}

}  // namespace GUI
