#pragma once

#include <string>

#include "displays/IAnimatedDisplay.h"
#include "displays/IPointableDisplay.h"

// A plain skeleton at a point: flags and building ornaments. State 90
// leaves the skeleton in its setup pose.
class CBattleSpineDisplay final : public IPointableDisplay, public IAnimatedDisplay {
    const SSkeletonSetting* m_setting;
    int m_drawOrder = 0;
    bool m_visible = true;
    float m_scale = 1.0f;
    float m_alpha = 1.0f;
    bool m_updated = false;

    void OnLoaded(spine::SkeletonDrawable* drawable, int state);

public:
    CBattleSpineDisplay(const SSkeletonSetting* setting, int state, const std::string& skin, bool async);

    int GetDrawOrder() const override { return m_drawOrder; }
    bool IsVisible() const override { return m_visible; }
    void Update(float dt) override;
    void Draw() override;
    void DrawAt(const float& x, const float& y, const float& rotation, const float& scale) override;
    // 70 casts once and returns to 10; 10 loops "Wait"; others play nothing.
    void PlayAnimation(int state, float rest) override;

    const SSkeletonSetting* GetSetting() const { return m_setting; }
    void SetDrawOrder(int order) { m_drawOrder = order; }
    void SetVisible(bool visible) { m_visible = visible; }
    void SetScale(float scale) { m_scale = scale; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    bool IsUpdated() const { return m_updated; }
    // Nothing before the skeleton has loaded.
    void SetSkin(const std::string& skin);
};
