/*
 * Textures that keep format and size and count their binds without storing pixels. CreateFromData
 * sets the size first and then settles the mipmap flag through GenerateMipmaps, which SetMipmap
 * uses as well.
 */
#include "graphics/recording/knRecordingTexture.h"

#include "graphics/knPixelFormat.h"

bool knRecordingTexture::CreateFromData(const void* pixels, uint32_t, int format, int width, int height,
                                        float scale) {
    if (pixels == nullptr || knFindPixelFormat(format) == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    if (scale <= 0.0f) {
        scale = 1.0f;
    }
    m_format = format;
    // The division is truncated: 129 pixels at scale 2 give 64, and the power-of-two tests below
    // see that 64.
    m_width = static_cast<int>(static_cast<float>(width) / scale);
    m_height = static_cast<int>(static_cast<float>(height) / scale);
    m_logicalWidth = m_width;
    m_logicalHeight = m_height;
    m_repeat = knIsPowerOfTwo(m_width) && knIsPowerOfTwo(m_height) ? 1 : 0;
    GenerateMipmaps();
    return true;
}

bool knRecordingTexture::UpdateRegion(const void*, int, int, int, int) { return m_width > 0; }

void knRecordingTexture::Bind(int) { ++m_bindCount; }

void knRecordingTexture::SetMipmap(bool on) {
    const uint8_t flag = on ? 1 : 0;
    if (flag != m_mipmap) {
        m_mipmap = flag;
        GenerateMipmaps();
    }
}

bool knRecordingTexture::GenerateMipmaps() {
    if (m_mipmap != 0 && knIsPowerOfTwo(m_width) && knIsPowerOfTwo(m_height)) {
        return true;
    }
    // Asking for mipmaps on a 100 x 64 texture therefore ends with the flag off again.
    m_mipmap = 0;
    return false;
}
