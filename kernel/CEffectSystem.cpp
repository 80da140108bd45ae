/*
 * Keeps an on/off switch per effect name until Exit empties the table. AddEffect creates a switch
 * or overwrites one, whereas SetEffectEnabled changes existing ones only; an unknown name reads as
 * switched off. The update and render steps have empty bodies.
 */
#include "CEffectSystem.h"

bool CEffectSystem::Init(CKernel* /*kernel*/) { return true; }

bool CEffectSystem::Exit(CKernel* /*kernel*/) {
    m_effects.clear();
    return true;
}

void CEffectSystem::AddEffect(const std::string& name, bool enabled) { m_effects[name] = enabled; }

bool CEffectSystem::HasEffect(const std::string& name) const { return m_effects.count(name) > 0; }

void CEffectSystem::SetEffectEnabled(const std::string& name, bool enabled) {
    auto it = m_effects.find(name);
    if (it != m_effects.end()) it->second = enabled;
}

bool CEffectSystem::IsEffectEnabled(const std::string& name) const {
    auto it = m_effects.find(name);
    return it != m_effects.end() && it->second;
}

void CEffectSystem::UpdateChainScales() {}

void CEffectSystem::RenderGroundPass() {}

void CEffectSystem::RenderWorldPass() {}

void CEffectSystem::RenderFramePass() {}
