/*
 * Render targets for the recording device, backed by textures of the requested size that are made
 * from a four-byte zero buffer. Create is the one-texture case of CreateMulti, which makes its
 * textures first and writes size and scale after that, so a failed call leaves those four fields
 * as they were.
 */
#include "graphics/recording/knRecordingRenderTexture.h"

#include "graphics/knGraphics.h"

bool knRecordingRenderTexture::Create(int width, int height, float scaleX, float scaleY, int format) {
    const int formats[1] = {format};
    // CreateMulti takes its loop bound from this field and not from a parameter, so it is set
    // before the call.
    m_textureCount = 1;
    return CreateMulti(width, height, scaleX, scaleY, 0, formats);
}

bool knRecordingRenderTexture::CreateMulti(int width, int height, float scaleX, float scaleY, int,
                                           const int* formats) {
    if (width <= 0 || height <= 0 || formats == nullptr) {
        return false;
    }
    // Stands for the zeroed pixels; the recording textures never read them.
    const uint8_t pixel[4] = {0, 0, 0, 0};
    for (int i = 0; i < m_textureCount; ++i) {
        m_formats[i] = formats[i];
        m_textures[i] = m_device->CreateTextureFromPixels(pixel, sizeof(pixel), formats[i], width, height);
        if (m_textures[i] == nullptr) {
            for (int j = 0; j < i; ++j) {
                m_textures[j] = nullptr;
            }
            return false;
        }
    }
    m_width = width;
    m_height = height;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    return true;
}
