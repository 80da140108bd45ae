/*
 * Turns a string into a texture through knGraphics and draws that texture as an image. SetFont
 * only stores its parameters, so it has to come before SetText, the call that rebuilds the
 * texture. The colour is applied afresh at each draw, so changing it needs no rebuild.
 */
#include "image/knSysFontLabel.h"

#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "image/knImage.h"

knSysFontLabel::knSysFontLabel() = default;

knSysFontLabel::~knSysFontLabel() { ReleaseImage(); }

void knSysFontLabel::ReleaseImage() {
    // The image goes first because it was built on the raw pointer of the texture m_texture holds.
    m_image.reset();
    m_texture = nullptr;
}

void knSysFontLabel::SetFont(const std::string& fontName, int size, int alignment, int width, int height) {
    m_fontName = fontName;
    m_fontSize = size;
    m_alignment = alignment;
    m_width = width;
    m_height = height;
    // A colour set before SetFont is lost here.
    m_colour = 0xFFFFFFFFu;
}

void knSysFontLabel::SetText(const std::string& text) {
    m_text = text;
    Rebuild();
}

void knSysFontLabel::SetAlpha(float alpha) {
    const float scaled = alpha * 255.0f;
    // The negated test also sends NaN to 0; an alpha of 0.5 scales to 127.5 and is cut to 127.
    const uint32_t a = !(scaled > 0.0f) ? 0u : scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
    m_colour = (m_colour & 0x00FFFFFFu) | a << 24;
}

void knSysFontLabel::Rebuild() {
    ReleaseImage();
    if (m_text.empty()) return;
    int width = 0;
    int height = 0;
    m_texture = knGraphics::GetInstance()->CreateTextTexture(
        m_fontName.c_str(), static_cast<float>(m_fontSize), m_text.c_str(), width, height);
    // The old image is already gone by now, while the width and height keep their former values.
    if (!m_texture) return;
    m_width = width;
    m_height = height;
    // The image spans the whole power-of-two buffer at one texel per unit,
    // the text at its top left; over the text's own size it would be squeezed.
    m_texture->SetLogicalSize(width, height);
    m_image = std::make_unique<knImage>(m_texture.Get(), 1.0f, 0.0f, 0.0f, static_cast<float>(width),
                                        static_cast<float>(height), 0.0f, 0.0f);
}

void knSysFontLabel::ApplyColour() {
    for (int corner = 0; corner < 4; ++corner) m_image->SetColor(m_colour, corner);
}

void knSysFontLabel::Render(float x, float y) {
    if (!m_image) return;
    ApplyColour();
    m_image->RenderByUI(x, y, m_image->GetSrcW(), m_image->GetSrcH());
}

void knSysFontLabel::RenderByUI(float x, float y, const knMtx32& matrix) {
    if (!m_image) return;
    ApplyColour();
    m_image->RenderByUI(x, y, matrix);
}
