#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/knMtx32.h"
#include "graphics/knTexture.h"

class knImage;

// A text rendered with a system font into a texture of its own, drawn as an
// image in UI coordinates (labels use it instead of a bitmap font).
class knSysFontLabel {
    std::string m_fontName;
    std::string m_text;
    int32_t m_fontSize = 0;
    int32_t m_alignment = 0;
    uint32_t m_colour = 0xFFFFFFFFu;
    int32_t m_width = 0;
    int32_t m_height = 0;
    knRefPtr<knTexture> m_texture;
    std::unique_ptr<knImage> m_image;

    // Renders the text again; an empty text leaves no image.
    void Rebuild();
    void ReleaseImage();
    void ApplyColour();

public:
    knSysFontLabel();
    ~knSysFontLabel();
    knSysFontLabel(const knSysFontLabel&) = delete;
    knSysFontLabel& operator=(const knSysFontLabel&) = delete;

    // The size given here is replaced by the rendered text's at SetText.
    void SetFont(const std::string& fontName, int size, int alignment, int width, int height);
    void SetText(const std::string& text);
    void SetColor(uint32_t colour) { m_colour = colour; }
    // The alpha byte: clamp(trunc(alpha x 255), 0, 255).
    void SetAlpha(float alpha);

    void Render(float x, float y);
    void RenderByUI(float x, float y, const knMtx32& matrix);

    const std::string& GetText() const { return m_text; }
    uint32_t GetColor() const { return m_colour; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const knImage* GetImage() const { return m_image.get(); }
};
