#pragma once

#include "graphics/knRenderTexture.h"

// A render target of the recording device: a colour texture and no pixels.
class knRecordingRenderTexture : public knRenderTexture {
    int m_bindCount = 0;

public:
    explicit knRecordingRenderTexture(knGraphics& device) : knRenderTexture(device) {}
    ~knRecordingRenderTexture() override = default;

    bool Create(int width, int height, float scaleX, float scaleY, int format) override;
    bool CreateMulti(int width, int height, float scaleX, float scaleY, int ignored,
                     const int* formats) override;
    void BindTarget() override { ++m_bindCount; }

    int GetBindCount() const { return m_bindCount; }
};
