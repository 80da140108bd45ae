/*
 * Draws rain as an additive quad and works out the lightning that goes with it. Create registers
 * the effect and loads the program and noise texture; Start and Stop handle the sound, while Start
 * and ClearFlag switch the effect on and off. UpdateUniforms passes the two transitions and the
 * flash strength to the shader in one vector.
 */
#include "weather/RainSystem.h"

#include <cmath>

#include "CKernel.h"
#include "effects/CEffectSystem.h"
#include "graphics/knGlobalUniforms.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "systems/CSoundManager.h"

namespace {

constexpr int kAttributes[] = {0, 3};
constexpr const char* kProgramName = "weather_rain";
constexpr const char* kNoiseTexture = "rain_noise.xxx";
constexpr const char* kUniform = "u_Rain_Transition";
constexpr int kAdditiveBlend = 1;
constexpr double kSlotsPerSecond = 5.0;
constexpr double kFlashChance = 0.01;

// A slot flashes when its pseudo-random number is at most 1 %.
double SlotNumber(double k) {
    // The fractional part lies from 0 up to 1 and depends on k alone, so a slot gives the same
    // answer whenever it is asked. Slot 0 yields 0 and therefore flashes.
    const double v = std::sin(k * 745.523) * 7894.552;
    return v - std::floor(v);
}

double Flash(double k) { return SlotNumber(k) <= kFlashChance ? 1.0 : 0.0; }

}  // namespace

void RainSystem::Create() {
    CKernel* kernel = GetKernel();
    if (CEffectSystem* effects = kernel != nullptr ? kernel->GetEffectSystem() : nullptr) {
        const float scale = 1.0f;
        const bool off = false;
        const int stage = CEffectSystem::kStageWorld;
        const int order = 999999;
        effects->AddEffect(kEffectName, scale, off, stage, off, off, order);
    }
    knGraphics* device = knGraphics::GetInstance();
    m_program = device->LoadShaderWithAttributes(kProgramName, kAttributes, 2, 0);
    // A texture still held is reused; after Release it is loaded afresh.
    if (!m_noise) m_noise = device->LoadTexture(kNoiseTexture, true);
    if (m_noise) m_noise->SetRepeat(true);
    // Gives the shader a defined value at the start, since UpdateUniforms writes nothing while the
    // rain is inactive.
    knGlobalUniforms::GetInstance().Set(kUniform, knGlobalUniform::kVec3, 0.0f, 0.0f, 0.0f);
}

void RainSystem::Release() { m_noise = nullptr; }

void RainSystem::Start() {
    if (HasAudio()) CSoundManager::GetInstance()->PlayEffect(kSoundFile, true);
    CKernel* kernel = GetKernel();
    if (CEffectSystem* effects = kernel != nullptr ? kernel->GetEffectSystem() : nullptr)
        effects->SetEffectEnabled(kEffectName, true);
}

void RainSystem::Stop() {
    // Rain keeps no source id, so this ends every remembered looping effect, whoever started it.
    if (HasAudio()) CSoundManager::GetInstance()->StopLoopingEffects();
}

void RainSystem::ClearFlag() {
    CKernel* kernel = GetKernel();
    if (CEffectSystem* effects = kernel != nullptr ? kernel->GetEffectSystem() : nullptr)
        effects->SetEffectEnabled(kEffectName, false);
}

float RainSystem::LightningAt(double t) {
    // Time is cut into slots of 0.2 s and the strength is blended between neighbouring slots. At t
    // = 10.25, c is 51 and p is 0.25; if only slot 52 flashes, the result is 0.5 * 0.25 = 0.125. A
    // lone flash thus rises to 0.5 over one slot and falls to 0 over the next.
    const double c = std::floor(kSlotsPerSecond * t);
    const double p = kSlotsPerSecond * t - c;
    return static_cast<float>(0.5 * (Flash(c) * (1.0 - p) + p * Flash(c + 1.0)));
}

float RainSystem::UpdateLightning(double t) {
    const float flash = LightningAt(t);
    // Two thresholds keep the flag steady: it is set above 0.3, holds while the flash weakens, and
    // clears only at 0.
    if (flash > 0.3f) m_lightning = true;
    if (flash <= 0.0f) m_lightning = false;
    return flash;
}

void RainSystem::UpdateUniforms(float /*dt*/) {
    if (!m_active) return;
    const CKernel* kernel = GetKernel();
    const float flash = UpdateLightning(kernel != nullptr ? kernel->GetShaderTime() : 0.0);
    knGlobalUniforms::GetInstance().Set(kUniform, knGlobalUniform::kVec3, m_fallTransition,
                                        m_groundTransition, flash);
}

void RainSystem::Render() {
    CKernel* kernel = GetKernel();
    const CEffectSystem* effects = kernel != nullptr ? kernel->GetEffectSystem() : nullptr;
    // The quad's vertices come from the effect system, so without it nothing can be drawn.
    if (effects == nullptr) return;
    knGraphics* device = knGraphics::GetInstance();
    device->SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    device->ApplyShader(m_program);
    device->ApplyTexture(m_noise.Get());
    device->ApplyBlendMode(kAdditiveBlend);
    device->DrawPositionsUV(effects->GetQuads().flipped, SEffectQuads::kVertices);
}
