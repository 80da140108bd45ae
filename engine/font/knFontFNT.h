#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "font/knFont.h"
#include "graphics/knTexture.h"

// A bitmap font: a binary ".fnt" glyph table over a sheet texture (the same
// path ending in "png").
//
// The file, little-endian: u32 glyph count, s32 line height, then per glyph
// u16 code, s16 x, s16 y, u8 width, u8 height, s8 x offset, s8 y offset, u8 x
// advance, one unused byte.
class knFontFNT : public knFont {
    knRefPtr<knTexture> m_texture;

public:
    static constexpr std::size_t kHeaderSize = 8;
    static constexpr std::size_t kRecordSize = 12;

    knFontFNT() = default;
    ~knFontFNT() override;

    // Loads the sheet texture (cached) and the glyph table; sizes are divided
    // by the scale. False when the path is too short, the texture is missing
    // or the file is damaged; the font then has no glyphs.
    bool Load(const std::string& path, float scale);
    // Reads a glyph table over the font's texture (which may be null). False,
    // with nothing added, when the bytes are shorter than their count says.
    bool LoadFromMemory(const uint8_t* bytes, std::size_t size, float scale);

    knTexture* GetTexture() const { return m_texture.Get(); }
};
