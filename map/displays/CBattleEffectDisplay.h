#pragma once

#include <string>

#include "displays/IAnimatedDisplay.h"
#include "displays/IPointableDisplay.h"

class CBattleMap;

// A one-shot skeleton effect on the map: plays the state's animation once,
// then loops "Wait" and reports itself finished for the effect layer to
// delete.
class CBattleEffectDisplay final : public IPointableDisplay, public IAnimatedDisplay {
public:
    static constexpr int kStateFinish = 100;

private:
    CBattleMap* m_map;
    const SSkeletonSetting* m_setting;
    bool m_visible = false;
    float m_timeScale = 1.0f;
    int m_layer = 0;
    int m_facing = 0;
    bool m_finished = false;

public:
    CBattleEffectDisplay(CBattleMap* map, const SSkeletonSetting* setting, int state, float timeScale, int layer,
                         const std::string& skin);

    bool IsVisible() const override { return m_visible; }
    void Update(float dt) override;
    void Draw() override;
    void DrawAt(const float& x, const float& y, const float& rotation, const float& scale) override;
    void PlayAnimation(int state, float rest) override;

    CBattleMap* GetMap() const { return m_map; }
    float GetTimeScale() const { return m_timeScale; }
    int GetLayer() const { return m_layer; }
    int GetFacing() const { return m_facing; }
    void SetFacing(int facing) { m_facing = facing; }
    bool IsFinished() const { return m_finished; }
};
