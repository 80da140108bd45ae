/*
 * Keeps glyphs in a map keyed by 16-bit code, each owning its image. A caller can ask which codes
 * of a text are absent, set glyphs for them and look them up; lookups never add entries. Icons and
 * glyph preparation do nothing at this level.
 */
#include "font/knFont.h"

#include <algorithm>

#include "image/knImage.h"

// Defined here, where knImage is a complete type, because destroying the owned image needs that.
knGlyph::knGlyph() = default;
knGlyph::knGlyph(std::unique_ptr<knImage> image, float advance, int code)
    : image(std::move(image)), advance(advance), code(code) {}
knGlyph::knGlyph(knGlyph&&) noexcept = default;
knGlyph& knGlyph::operator=(knGlyph&&) noexcept = default;
knGlyph::~knGlyph() = default;

knFont::knFont() {
    // Line feed gets an entry without image or advance, so it is never reported missing.
    m_glyphs.emplace(char16_t(knGlyph::kLineFeed), knGlyph(nullptr, 0.0f, knGlyph::kLineFeed));
}

knFont::~knFont() = default;

knGlyph& knFont::SetGlyph(char16_t code, std::unique_ptr<knImage> image, float advance) {
    // Creates the entry or reuses it; a replaced image is freed.
    knGlyph& glyph = m_glyphs[code];
    glyph.image = std::move(image);
    glyph.advance = advance;
    glyph.code = code;
    return glyph;
}

std::unique_ptr<knImage> knFont::MakeGlyphImage(knTexture* texture, float scale, float x, float y, float w,
                                                float h, float refX, float refY, int program) {
    auto image = std::make_unique<knImage>();
    knImage::InitFromTexture(image.get(), texture, scale, x, y, w, h, refX, refY);
    if (program != 0) image->SetShader(program);
    return image;
}

const knGlyph* knFont::GetIcon(const std::string& /*name*/) const { return nullptr; }

bool knFont::PrepareGlyphs(std::u16string_view /*text*/) { return false; }

void knFont::GetMissingChars(std::u16string_view text, std::u16string& missing) const {
    missing.clear();
    for (const char16_t c : text) {
        // Each absent code is listed once, in order of appearance: "abca" with only 'b' present
        // gives "ac".
        if (m_glyphs.count(c) == 0 && missing.find(c) == std::u16string::npos) missing.push_back(c);
    }
}

const knGlyph* knFont::FindGlyph(char16_t code) const {
    const auto found = m_glyphs.find(code);
    return found != m_glyphs.end() ? &found->second : nullptr;
}
