#pragma once

#include <string>

#include "effects/EffectBase.h"

class knTexture;

// An effect that also samples a second texture (not owned) on unit 1.
class EffectWithTwoTex : public EffectBase {
    knTexture* m_second = nullptr;

public:
    EffectWithTwoTex(const std::string& name, knTexture* second, float scale, bool enabled, int stage,
                     bool needsHighDetail, bool projected, int order);
    ~EffectWithTwoTex() override = default;

    void BindExtraTextures() override;

    knTexture* GetSecondTexture() const { return m_second; }
};
