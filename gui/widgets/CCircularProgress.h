#pragma once

#include "widgets/CContentControl.h"

class knImage;

// A dial: a sector of the bar image, swept from `begin` towards `end` by the
// value's fraction of min..max, over a back image.
class CCircularProgress : public CContentControl {
public:
    static constexpr float kTwoPi = 6.2831855f;
    // The divisor used when min and max coincide.
    static constexpr float kMinRange = 1.1920929e-7f;

protected:
    float m_min = 0.0f;
    float m_max = 100.0f;
    float m_value = 0.0f;
    float m_sweep = 0.0f;
    float m_begin = 0.0f;
    float m_end = kTwoPi;
    float m_radius = 0.0f;
    knImage* m_barImage = nullptr;
    knImage* m_backImage = nullptr;

    void OnRender() override;
    void ApplyColor() override;
    void OnEnableChanged() override;
    static void Release(knImage*& image);

public:
    CCircularProgress();
    ~CCircularProgress() override;

    void LoadFromXml(const CXmlNode& node) override;
    void MeasureChildren(const knVec2& constraint, knVec2& result) override;
    void ArrangeChildren(knVec2& size) override;

    // Limited to min..max; the arrangement is redone.
    void SetValue(float value);
    void SetRange(float minimum, float maximum) {
        m_min = minimum;
        m_max = maximum;
        SetValue(m_value);
    }
    void SetBarImage(const std::string& name);
    void SetBackImage(const std::string& name);

    float GetValue() const { return m_value; }
    float GetSweep() const { return m_sweep; }
    float GetBegin() const { return m_begin; }
    float GetEnd() const { return m_end; }
    float GetRadius() const { return m_radius; }
};
