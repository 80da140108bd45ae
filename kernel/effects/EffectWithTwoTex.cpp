/*
 * Draws like EffectBase, but with the caller's texture bound on unit 1 through the hook that
 * Render calls just before drawing.
 */
#include "effects/EffectWithTwoTex.h"

#include "graphics/knGraphics.h"

EffectWithTwoTex::EffectWithTwoTex(const std::string& name, knTexture* second, float scale, bool enabled,
                                   int stage, bool needsHighDetail, bool projected, int order)
    : EffectBase(name, scale, enabled, stage, needsHighDetail, projected, order), m_second(second) {}

void EffectWithTwoTex::BindExtraTextures() { knGraphics::GetInstance()->ApplyTextureUnit(1, m_second); }
