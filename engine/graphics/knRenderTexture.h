#pragma once

#include <cstdint>

#include "graphics/knTexture.h"

class knGraphics;

// Device-independent base of an off-screen render target with one or two
// colour textures. Drawn into between Begin and End.
class knRenderTexture {
public:
    static constexpr int kMaxColourTextures = 2;

protected:
    knGraphics* m_device = nullptr;
    int m_textureCount = 1;
    knRefPtr<knTexture> m_textures[kMaxColourTextures];
    int m_formats[kMaxColourTextures] = {1, 1};
    int m_width = 0;
    int m_height = 0;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    uint8_t m_clear = 1;

public:
    explicit knRenderTexture(knGraphics& device) : m_device(&device) {}
    virtual ~knRenderTexture();
    knRenderTexture(const knRenderTexture&) = delete;
    knRenderTexture& operator=(const knRenderTexture&) = delete;

    virtual bool Create(int width, int height, float scaleX, float scaleY, int format);
    // Makes as many colour textures as SetTextureCount asked for, texture i in formats[i].
    virtual bool CreateMulti(int width, int height, float scaleX, float scaleY, int ignored,
                             const int* formats);
    virtual void AttachTexture();
    virtual void BindTarget();

    // Pushes the target on the device's target stack and begins a device
    // frame on it (cleared when the clear setting is on).
    void Begin();
    // Ends the device frame (flushing the batch into the target) and pops it.
    void End();

    int GetTextureCount() const { return m_textureCount; }
    void SetTextureCount(int count) {
        m_textureCount = count < 1 ? 1 : (count > kMaxColourTextures ? kMaxColourTextures : count);
    }
    knTexture* GetTexture(int i = 0) const {
        return i >= 0 && i < kMaxColourTextures ? m_textures[i].Get() : nullptr;
    }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    bool GetClear() const { return m_clear != 0; }
    void SetClear(bool clear) { m_clear = clear ? 1 : 0; }
};
