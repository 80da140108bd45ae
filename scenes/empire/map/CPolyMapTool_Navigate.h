#pragma once

#include "empire/map/IPolyMapTool.h"

// Pans and pinches the empire map through the map's scroller; a tap that
// moved less than 10 points on either axis while the cities show raises
// "SceneEvent_EmpireCitySelected" with the city or wonder under it.
class CPolyMapTool_Navigate final : public CPolyMapToolBase {
public:
    static constexpr float kTapSlop = 10.0f;
    static constexpr const char* kSelectedEvent = "SceneEvent_EmpireCitySelected";

private:
    float m_beganX = 0.0f;
    float m_beganY = 0.0f;

public:
    using CPolyMapToolBase::CPolyMapToolBase;

    void OnUpdate(float dt) override;
    void OnTouchBegan(int32_t id, float x, float y) override;
    void OnTouchMoved(int32_t id, float x, float y) override;
    void OnTouchEnded(int32_t id, float x, float y) override;
};
