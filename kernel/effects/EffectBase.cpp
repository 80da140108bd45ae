/*
 * Captures a picture in a render target and draws it back through a shader program loaded by the
 * effect's name. Begin and End bracket the capture, and Render later draws the target with one of
 * the quads that Fill laid out. The program is loaded once, on first need, while Begin remakes the
 * target when the chain scale has moved.
 */
#include "effects/EffectBase.h"

#include <cmath>

#include "graphics/knGraphics.h"
#include "graphics/knRenderTexture.h"

namespace {

// a_position and a_texCoord0.
constexpr int kEffectAttributes[] = {0, 3};
constexpr int kTargetFormat = 1;
constexpr int kScreenBlend = 13;
constexpr float kRemakeTolerance = 0.01f;

// Two triangles whose texture coordinates equal their positions.
constexpr float kUnitQuad[SEffectQuads::kVertices * 5] = {
    1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1,
};

}  // namespace

// At 1024 by 768, vertex 4 is (0, 1) in the unit quad and (0, 768) in the flipped one, where its v
// turns from 1 to 0. The projected vertices copy the flipped ones, so they must be filled after
// that turn; their s, t, q stay 0, 0, 1 until the map quad is updated.
void SEffectQuads::Fill(float width, float height) {
    for (int i = 0; i < kVertices; ++i) {
        const float* u = &kUnitQuad[i * 5];
        float* vertices[] = {&unit[i * 5], &screen[i * 5], &flipped[i * 5], &ground[i * 5]};
        for (float* v : vertices) {
            for (int k = 0; k < 5; ++k) v[k] = u[k];
        }
        for (float* v : {&screen[i * 5], &flipped[i * 5], &ground[i * 5]}) {
            v[0] = u[0] * width;
            v[1] = u[1] * height;
        }
        flipped[i * 5 + 4] = 1.0f - u[4];
        float* p = &projected[i * 8];
        for (int k = 0; k < 5; ++k) p[k] = flipped[i * 5 + k];
        p[5] = 0.0f;
        p[6] = 0.0f;
        p[7] = 1.0f;
    }
}

EffectBase::EffectBase(const std::string& name, float scale, bool enabled, int stage, bool needsHighDetail,
                       bool projected, int order)
    : m_scale(scale),
      m_chainScale(scale),
      m_enabled(enabled),
      m_needsHighDetail(needsHighDetail),
      m_order(order),
      m_stage(stage),
      m_name(name),
      m_projected(projected) {
    if (enabled) Build();
}

// Defined here because the unique_ptr needs the full knRenderTexture type, which the header only
// declares.
EffectBase::~EffectBase() = default;

void EffectBase::Build() {
    if (m_built) return;
    m_built = true;
    m_program = knGraphics::GetInstance()->LoadShaderWithAttributes(m_name, kEffectAttributes, 2, 0);
    MakeTarget(m_scale);
}

void EffectBase::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (enabled) Build();
}

void EffectBase::MakeTarget(float scale) {
    knGraphics* device = knGraphics::GetInstance();
    // The old target is released before the new one is made, so the two do not take memory
    // together. Sizes are truncated: 0.75 of 1001 pixels gives 750.
    m_target.reset();
    m_target =
        device->CreateRenderTexture(static_cast<int>(scale * static_cast<float>(device->GetViewWidth())),
                                    static_cast<int>(scale * static_cast<float>(device->GetViewHeight())),
                                    kTargetFormat, device->GetScaleX() * scale, device->GetScaleY() * scale);
    m_targetScale = scale;
}

void EffectBase::Begin() {
    Build();
    // From a target at 0.75, a chain scale of 0.755 keeps it and 0.5 remakes it.
    if (std::fabs(m_chainScale - m_targetScale) > kRemakeTolerance) MakeTarget(m_chainScale);
    if (m_target) m_target->Begin();
    knGraphics::GetInstance()->SetSeparateAlpha(false);
    m_active = true;
}

void EffectBase::End() {
    if (!m_active) return;
    if (m_target) m_target->End();
    m_active = false;
}

void EffectBase::Render(const SEffectQuads& quads) {
    Build();
    knGraphics* device = knGraphics::GetInstance();
    device->SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    device->ApplyShader(m_program);
    device->ApplyTexture(m_target ? m_target->GetTexture(0) : nullptr);
    device->ApplyBlendMode(kScreenBlend);
    BindExtraTextures();
    if (m_projected) {
        device->DrawPositionsUVNormal(quads.projected, SEffectQuads::kVertices);
    } else {
        device->DrawPositionsUV(quads.flipped, SEffectQuads::kVertices);
    }
    device->Flush();
}

void EffectBase::BindExtraTextures() {}
