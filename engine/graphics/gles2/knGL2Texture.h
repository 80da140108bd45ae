#pragma once

#include "graphics/knTexture.h"

class knGL2Graphics;

// A GL texture object.
class knGL2Texture : public knTexture {
    knGL2Graphics* m_device = nullptr;
    unsigned m_glName = 0;

public:
    explicit knGL2Texture(knGL2Graphics& device) : m_device(&device) {}
    ~knGL2Texture() override;

    // False for null pixels, a format without table entry, a compressed format
    // on a device without compression, or too few bytes for the size.
    bool CreateFromData(const void* pixels, uint32_t length, int format, int width, int height,
                        float scale) override;
    // Rasterises the text (sizes divided by the GUI's scale factor) into a
    // power-of-two RGBA texture; the logical size is the text's pixel size.
    bool CreateFromText(const char* text, const char* fontName, float fontSize, uint8_t alignment,
                        float boxWidth, float boxHeight) override;
    bool UpdateRegion(const void* pixels, int x, int y, int width, int height) override;
    // Makes the unit active, binds, and sets filtering and wrapping every time.
    void Bind(int unit) override;
    void SetMipmap(bool on) override;
    bool GenerateMipmaps() override;

    unsigned GetGLName() const { return m_glName; }
};
