#pragma once

#include "widgets/CImage.h"

// An image with a fraction of its picture cut away from one side; what is
// left stays where it lies in the whole picture.
class CCutImage : public CImage {
public:
    enum : int32_t { kCutNone = 0, kCutLeft = 1, kCutRight = 2, kCutTop = 3, kCutBottom = 4 };

protected:
    int32_t m_cutSide = kCutNone;
    float m_ratio = 0.0f;

    void OnRender() override;

public:
    CCutImage();
    void LoadFromXml(const CXmlNode& node) override;
    void SetCut(int32_t side, float ratio) {
        m_cutSide = side;
        m_ratio = ratio;
    }
    int32_t GetCutSide() const { return m_cutSide; }
    float GetRatio() const { return m_ratio; }
};
