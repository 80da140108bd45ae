#pragma once

#include "graphics/knTexture.h"

// A texture of the recording device: keeps sizes and format, holds no pixels.
class knRecordingTexture : public knTexture {
    int m_bindCount = 0;

public:
    knRecordingTexture() = default;
    ~knRecordingTexture() override = default;

    bool CreateFromData(const void* pixels, uint32_t length, int format, int width, int height,
                        float scale) override;
    bool UpdateRegion(const void* pixels, int x, int y, int width, int height) override;
    void Bind(int unit) override;
    void SetMipmap(bool on) override;
    bool GenerateMipmaps() override;

    int GetBindCount() const { return m_bindCount; }
};
