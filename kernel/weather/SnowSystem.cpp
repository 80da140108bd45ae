/*
 * Draws snowfall in two stages and whitens the ground under it. While the fade held by the base
 * class is active, UpdateUniforms publishes the two transitions, redraws the ground mask and
 * renders the flakes into a small target; Render then lays that target over the world. Create has
 * to run first, since it makes the targets and programs and hands the mask texture to the effect
 * system. Stop ends only the sound, so the white ground can go on fading until ClearFlag.
 */
#include "weather/SnowSystem.h"

#include <algorithm>

#include "CKernel.h"
#include "data/MapTables.h"
#include "effects/CEffectSystem.h"
#include "graphics/knGlobalUniforms.h"
#include "graphics/knGraphics.h"
#include "graphics/knRenderTexture.h"
#include "ports/IBattleView.h"
#include "ports/ICameraEntity.h"
#include "systems/CSoundManager.h"

namespace {

constexpr int kPositionAttribute[] = {0};
constexpr int kAttributes[] = {0, 3};
constexpr const char* kTransitionUniform = "u_Snow_Transition";
constexpr const char* kGroundUniform = "u_GroundInvScale";
constexpr int kTargetFormat = 1;
constexpr int kCopyBlend = 13;
constexpr int kAlphaBlend = 2;
// The six detail switches move together; the first one stands for the ground mask.
constexpr int kGroundMaskSwitch = 0;
// The map whose ground scale counts while a battle has no model yet.
constexpr int kDefaultMapId = 1;

std::unique_ptr<knRenderTexture> MakeTarget(float scale) {
    knGraphics* device = knGraphics::GetInstance();
    return device->CreateRenderTexture(static_cast<int>(scale * static_cast<float>(device->GetViewWidth())),
                                       static_cast<int>(scale * static_cast<float>(device->GetViewHeight())),
                                       kTargetFormat, device->GetScaleX() * scale,
                                       device->GetScaleY() * scale);
}

}  // namespace

SnowSystem::SnowSystem(CWeatherSystem& owner) : vWeatherSubSystem(owner) {}

SnowSystem::~SnowSystem() = default;

void SnowSystem::Create() {
    m_resolution = 0.25f;
    m_snowfall = MakeTarget(m_resolution);
    m_groundMask = MakeTarget(kMaskScale);
    CKernel* kernel = GetKernel();
    if (CEffectSystem* effects = kernel != nullptr ? kernel->GetEffectSystem() : nullptr) {
        const float scale = kMaskScale;
        const bool on = true;
        const bool off = false;
        const int stage = CEffectSystem::kStageGround;
        const int order = 999999;
        // The effect is given the mask's texture while m_groundMask goes on owning the target;
        // with no target it is given null.
        effects->AddEffectWithTwoTex(kEffectName, m_groundMask ? m_groundMask->GetTexture(0) : nullptr, scale,
                                     off, stage, on, off, order);
    }
    knGraphics* device = knGraphics::GetInstance();
    m_posProgram = device->LoadShaderWithAttributes("pos_shader", kPositionAttribute, 1, 0);
    m_snowProgram = device->LoadShaderWithAttributes("weather_snow", kAttributes, 2, 0);
    m_drawProgram = device->LoadShaderWithAttributes("normal_draw", kAttributes, 2, 0);
    knGlobalUniforms& uniforms = knGlobalUniforms::GetInstance();
    uniforms.Set(kTransitionUniform, knGlobalUniform::kVec2, 0.0f, 0.0f);
    uniforms.Set(kGroundUniform, knGlobalUniform::kFloat, kGroundInvScale);
}

void SnowSystem::Release() {
    // The ground effect reads the mask: it must not draw once the mask is gone.
    ClearFlag();
    m_groundMask.reset();
    m_snowfall.reset();
}

// FadeIn calls this even when the snow is already active, so it may run twice with no Stop
// between.
void SnowSystem::Start() {
    if (HasAudio()) CSoundManager::GetInstance()->PlayEffect(kSoundFile, true);
    CKernel* kernel = GetKernel();
    if (CEffectSystem* effects = kernel != nullptr ? kernel->GetEffectSystem() : nullptr)
        effects->SetEffectEnabled(kEffectName, true);
    const IBattleView* battle = IBattleView::GetCurrent();
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (battle == nullptr || data == nullptr) return;
    const int mapId = battle->HasBattleModel() ? battle->GetMapId() : kDefaultMapId;
    const auto& rows = GetDataTable<SMapTable>(*data).Map;
    const auto row = rows.find(mapId);
    // A map without a ground scale keeps the default rather than dividing by zero.
    if (row == rows.end() || row->second == nullptr || row->second->GroundScale <= 0.0f) return;
    // An inverse scale, so a larger ground scale makes it smaller: 2 gives 0.004, 0.5 gives 0.016.
    knGlobalUniforms::GetInstance().Set(kGroundUniform, knGlobalUniform::kFloat,
                                        kGroundInvScale / row->second->GroundScale);
}

void SnowSystem::Stop() {
    if (HasAudio()) CSoundManager::GetInstance()->StopLoopingEffects();
}

void SnowSystem::ClearFlag() {
    CKernel* kernel = GetKernel();
    if (CEffectSystem* effects = kernel != nullptr ? kernel->GetEffectSystem() : nullptr)
        effects->SetEffectEnabled(kEffectName, false);
}

// Runs at the end of the base Update. On the update that finishes a fade-out m_active is already
// false, so nothing is set or drawn then.
void SnowSystem::UpdateUniforms(float /*dt*/) {
    CKernel* kernel = GetKernel();
    const CEffectSystem* effects = kernel != nullptr ? kernel->GetEffectSystem() : nullptr;
    if (!m_active || effects == nullptr) return;
    knGlobalUniforms::GetInstance().Set(kTransitionUniform, knGlobalUniform::kVec2, m_fallTransition,
                                        m_groundTransition);
    knGraphics* device = knGraphics::GetInstance();
    auto* camera = dynamic_cast<ICameraEntity*>(kernel->GetCamera());
    // The mask pass switches to camera 0, so the camera in use is kept here and put back at the
    // end; -1 stands for no camera entity.
    const int applied = camera != nullptr ? camera->GetAppliedCamera() : -1;
    // With the switch off the mask is not redrawn here.
    if (camera != nullptr && kernel->GetDetailSwitch(kGroundMaskSwitch)) {
        camera->ApplyCamera(0);
        const float width = static_cast<float>(device->GetLogicalWidth());
        const float height = static_cast<float>(device->GetLogicalHeight());
        // Three screen corners, pushed 220 out sideways and 384 up and down so the mask reaches
        // past the screen's edges. ScreenToWorld turns each pair into world coordinates in place.
        float ax = -220.0f, ay = -384.0f;
        float bx = width + 220.0f, by = height + 384.0f;
        float cx = width + 220.0f, cy = -384.0f;
        camera->ScreenToWorld(ax, ay);
        camera->ScreenToWorld(bx, by);
        camera->ScreenToWorld(cx, cy);
        // The least x and y stop at 0, so a corner at world x -50 gives x0 = 0. The right edge
        // comes from c, the corner on the y0 side, widened by 18.
        const float x0 = std::max(ax, 0.0f);
        const float y0 = std::max(ay, 0.0f);
        const float x1 = cx + 18.0f;
        const float y1 = by;
        // Two triangles of x, y, z with z at 0, sharing the diagonal from (x0, y0) to (x1, y1).
        const float corners[] = {x1, y0, 0, x0, y0, 0, x1, y1, 0, x0, y0, 0, x0, y1, 0, x1, y1, 0};
        if (m_groundMask) {
            m_groundMask->Begin();
            device->ApplyShader(m_posProgram);
            device->ApplyBlendMode(kCopyBlend);
            device->DrawPositions(corners, 6);
            m_groundMask->End();
        }
    }
    device->SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    if (m_snowfall) {
        m_snowfall->Begin();
        device->ApplyShader(m_snowProgram);
        device->ApplyBlendMode(kCopyBlend);
        device->DrawPositionsUV(effects->GetQuads().ground, SEffectQuads::kVertices);
        device->Flush();
        m_snowfall->End();
    }
    if (camera != nullptr) camera->ApplyCamera(applied);
}

void SnowSystem::Render() {
    CKernel* kernel = GetKernel();
    const CEffectSystem* effects = kernel != nullptr ? kernel->GetEffectSystem() : nullptr;
    if (effects == nullptr) return;
    knGraphics* device = knGraphics::GetInstance();
    device->SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    device->ApplyShader(m_drawProgram);
    device->ApplyTexture(m_snowfall ? m_snowfall->GetTexture(0) : nullptr);
    // Blended, not copied as in the passes that fill the targets, so the world stays visible
    // between the flakes.
    device->ApplyBlendMode(kAlphaBlend);
    device->DrawPositionsUV(effects->GetQuads().flipped, SEffectQuads::kVertices);
}
