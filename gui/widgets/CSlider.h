#pragma once

#include <cstdint>
#include <string>

#include "widgets/CContentControl.h"

class knImage;

// A thumb on a track that sets a value between a minimum and a maximum,
// optionally snapping to tick marks, and tells its parent of every change.
// It owns both images.
class CSlider : public CContentControl {
public:
    enum : int32_t { kHorizontal = 0, kVertical = 1 };
    // The GUI event raised to the parent when the value changes.
    static constexpr int kEventValueChanged = 7;

protected:
    int32_t m_tick = 0;
    bool m_forceTick = false;
    int32_t m_orientation = kHorizontal;
    float m_minValue = 0.0f;
    float m_maxValue = 100.0f;
    float m_value = 0.0f;
    float m_thumbX = 0.0f;
    float m_thumbY = 0.0f;
    knImage* m_thumb = nullptr;
    knImage* m_back = nullptr;
    int32_t m_touchId = 0;
    bool m_dragging = false;

    void OnRender() override;
    void ApplyColor() override;
    void SetImage(knImage*& slot, const std::string& name);
    // The thumb's size in design units (0 without a thumb image).
    knVec2 ThumbSize() const;
    // Moves the thumb under the touch (pixels) and takes the value there.
    void SetValueFromTouch(float x, float y);

public:
    CSlider();
    ~CSlider() override;

    void LoadFromXml(const CXmlNode& node) override;
    int OnEvent(const SGuiEventRecord& event) override;
    void ArrangeChildren(knVec2& size) override;

    void SetThumbImage(const std::string& name) { SetImage(m_thumb, name); }
    void SetBackImage(const std::string& name) { SetImage(m_back, name); }
    // Clamped to [min, max].
    void SetValue(float value);
    void SetMax(float value);
    float GetValue() const { return m_value; }
    // The number of steps of a ticked slider; 0 when it moves freely.
    int GetTick() const { return m_tick; }
    float GetThumbX() const { return m_thumbX; }
    float GetThumbY() const { return m_thumbY; }
    bool IsDragging() const { return m_dragging; }
};
