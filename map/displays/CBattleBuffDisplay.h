#pragma once

#include "displays/IAnimatedDisplay.h"
#include "displays/IDisplay.h"

class IBuffableDisplay;
class knImage;
struct SBuffDisplaySetting;

// One buff effect of an area or a legion: a skeleton when its display
// setting names one, else an icon beside the owner's effect point.
class CBattleBuffDisplay final : public IDisplay, public IAnimatedDisplay {
    IBuffableDisplay* m_owner;
    const SBuffDisplaySetting* m_setting;
    int m_level = 0;
    knImage* m_icon = nullptr;
    const SSkeletonSetting* m_skeletonSetting = nullptr;
    float m_alpha = 1.0f;

public:
    static constexpr float kIconOffset = 22.0f;

    CBattleBuffDisplay(IBuffableDisplay* owner, const SBuffDisplaySetting* setting, int level);

    int GetDrawOrder() const override;
    void Update(float dt) override;
    void Draw() override;
    void DrawAt(const float& x, const float& y, const float& rotation, const float& scale) override;
    void PlayAnimation(int state, float rest) override;

    const SBuffDisplaySetting* GetSetting() const { return m_setting; }
    // The display setting's layer (its index).
    int GetLayer() const;
    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    knImage* GetIcon() const { return m_icon; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
};
