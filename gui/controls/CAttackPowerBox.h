#pragma once

#include <cstdint>
#include <vector>

#include "CElement.h"
#include "base/knRef.h"
#include "graphics/knTexture.h"

// A radar chart: a filled polygon whose corners lie on rays at equal
// angles, each at a distance proportional to its value; with "anim" the
// corners grow out past their value and bounce back to it. It holds one
// reference of its line texture.
class CAttackPowerBox : public CElement {
public:
    enum : int32_t { kGrowing = 0, kBouncing = 1, kSettled = 2 };

    struct SPoint {
        float max = 0.0f;
        float value = 0.0f;
        float current = 0.0f;
        float peak = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
        int32_t bounces = 0;
        int32_t phase = kGrowing;
    };

protected:
    knRefPtr<knTexture> m_lineTexture;
    bool m_needOutline = false;
    std::vector<SPoint> m_points;
    int32_t m_arrayRadius = 10;
    float m_rotAngle = 0.0f;
    bool m_followClock = false;
    bool m_anim = false;
    int32_t m_animSpeed = 600;
    float m_animOffsetStrength = 0.5f;
    int32_t m_animOffsetMax = 4;

    void OnUpdate(float dt) override;
    void OnRender() override;
    // The value a point shows this frame, after its animation step.
    float StepPoint(SPoint& point, float dt) const;

public:
    CAttackPowerBox() { m_typeName = "AttackPowerBox"; }
    ~CAttackPowerBox() override = default;

    void LoadFromXml(const CXmlNode& node) override;
    // Ignored for a bad index or a max of 0; the point grows again from the centre.
    void SetPointValue(int index, float value, float max);
    const std::vector<SPoint>& GetPoints() const { return m_points; }
    knTexture* GetLineTexture() const { return m_lineTexture.Get(); }
};
