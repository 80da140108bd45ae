#pragma once

#include <cstdint>
#include <string>

#include "widgets/CContentControl.h"

class knImage;

// A back image and a bar image whose length follows a value between a
// minimum and a maximum, horizontally or filling upwards, either stretched
// or revealed through a clip. It owns both images.
class CProgressBar : public CContentControl {
public:
    enum : int32_t { kHorizontal = 0, kVertical = 1 };

protected:
    int32_t m_orientation = kHorizontal;
    float m_minValue = 0.0f;
    float m_maxValue = 100.0f;
    float m_value = 0.0f;
    float m_barWidth = 0.0f;
    float m_barHeight = 0.0f;
    float m_barX = 0.0f;
    float m_barY = 0.0f;
    knImage* m_bar = nullptr;
    knImage* m_back = nullptr;
    bool m_barUseScissor = false;

    void OnEnableChanged() override;
    void OnRender() override;
    void ApplyColor() override;
    // Replaces the image with one of the name (none for an empty name).
    void SetImage(knImage*& slot, const std::string& name);

public:
    CProgressBar();
    ~CProgressBar() override;

    void LoadFromXml(const CXmlNode& node) override;
    void ArrangeChildren(knVec2& size) override;

    void SetBarImage(const std::string& name) { SetImage(m_bar, name); }
    void SetBackImage(const std::string& name) { SetImage(m_back, name); }
    // Clamped to [min, max].
    void SetValue(float value);
    void SetMax(float value);
    void SetMin(float value);
    float GetValue() const { return m_value; }
    float GetMin() const { return m_minValue; }
    float GetMax() const { return m_maxValue; }
    float GetBarWidth() const { return m_barWidth; }
    float GetBarHeight() const { return m_barHeight; }
    float GetBarY() const { return m_barY; }
    void SetUseScissor(bool on) { m_barUseScissor = on; }
    bool IsUsingScissor() const { return m_barUseScissor; }
};
