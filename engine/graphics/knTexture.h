#pragma once

#include <cstdint>
#include <string>

#include "base/knRef.h"

class knGraphics;

// A device texture. Made empty by the device's factory (knGraphics::NewTexture)
// and filled by one of the Create forms; the backends override the slots.
class knTexture : public knRef {
protected:
    int m_filter = 0;  // 0 linear, non-zero nearest
    int m_format = 1;
    int m_width = 0;
    int m_height = 0;
    int m_logicalWidth = 0;
    int m_logicalHeight = 0;
    int m_repeat = 0;
    uint8_t m_mipmap = 0;
    bool m_png = false;
    bool m_cached = false;
    std::string m_name;
    // The device whose loaders made the texture; its references go back there.
    knGraphics* m_device = nullptr;

public:
    knTexture() = default;
    ~knTexture() override = default;

    virtual bool CreateFromData(const void* pixels, uint32_t length, int format, int width, int height,
                                float scale);
    virtual bool CreateFromText(const char* text, const char* fontName, float fontSize, uint8_t alignment,
                                float boxWidth, float boxHeight);
    virtual bool UpdateRegion(const void* pixels, int x, int y, int width, int height);
    virtual void Bind(int unit);
    virtual void SetMipmap(bool on) = 0;
    virtual bool GenerateMipmaps() = 0;

    int GetFilter() const { return m_filter; }
    void SetFilter(int filter) { m_filter = filter; }
    int GetFormat() const { return m_format; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetLogicalWidth() const { return m_logicalWidth; }
    int GetLogicalHeight() const { return m_logicalHeight; }
    void SetLogicalSize(int width, int height) {
        m_logicalWidth = width;
        m_logicalHeight = height;
    }
    bool IsRepeat() const { return m_repeat != 0; }
    void SetRepeat(bool repeat) { m_repeat = repeat ? 1 : 0; }
    bool IsMipmap() const { return m_mipmap != 0; }
    bool IsPng() const { return m_png; }
    void SetPng(bool png) { m_png = png; }
    bool IsCached() const { return m_cached; }
    void SetCached(bool cached) { m_cached = cached; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    knGraphics* GetDevice() const { return m_device; }
    void SetDevice(knGraphics* device) { m_device = device; }
};

// A handle's reference goes back through the device that made the texture
// (knGraphics::ReleaseTexture), so the last one unbinds it and leaves the
// cache; a texture made by no device is released plainly.
void knRefRelease(knTexture* texture);

// True for 1, 2, 4, 8...
inline bool knIsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
