#pragma once

#include <map>
#include <string>

#include "IEntity.h"

// The system "EffectSystem": the screen effects in three stages. Only the
// switches of named effects exist so far; the passes draw nothing.
class CEffectSystem : public IEntity {
    // Effect name -> switched on.
    std::map<std::string, bool> m_effects;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    void AddEffect(const std::string& name, bool enabled);
    bool HasEffect(const std::string& name) const;
    // Switches an existing effect; unknown names change nothing.
    void SetEffectEnabled(const std::string& name, bool enabled);
    bool IsEffectEnabled(const std::string& name) const;

    void UpdateChainScales();
    void RenderGroundPass();
    void RenderWorldPass();
    void RenderFramePass();
};
