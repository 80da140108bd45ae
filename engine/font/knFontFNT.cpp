/*
 * Turns a binary glyph table into glyphs cut from one sheet texture. Load fetches the sheet first,
 * since the pictures LoadFromMemory makes are built on it, then reads the table's bytes and hands
 * them over. Picture sizes, offsets, advances and the line height all end up divided by the scale.
 */
#include "font/knFontFNT.h"

#include <cstring>
#include <memory>

#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "image/knImage.h"

namespace {

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
int16_t ReadS16(const uint8_t* p) { return static_cast<int16_t>(ReadU16(p)); }
uint32_t ReadU32(const uint8_t* p) {
    // Each byte is widened before its shift: a plain int shifted by 24 could run into the sign
    // bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

knFontFNT::~knFontFNT() {
    // The glyph pictures point at the sheet: they go first.
    m_glyphs.clear();
    m_texture = nullptr;
}

bool knFontFNT::Load(const std::string& path, float scale) {
    if (path.size() <= 4) return false;
    // Only the last three characters are replaced, so "ui/a.fnt" gives "ui/a.png".
    const std::string sheet = path.substr(0, path.size() - 3) + "png";
    m_texture = knGraphics::GetInstance()->LoadTexture(sheet, true);
    if (!m_texture) {
        KN_LOG_WARNING("Font: sheet %s not found", sheet.c_str());
        return false;
    }
    int size = 0;
    std::unique_ptr<unsigned char[]> bytes(knFileUtils::GetInstance()->ReadBinaryFile(path, &size));
    if (!bytes || size < 0) {
        KN_LOG_WARNING("Font: file %s not found", path.c_str());
        return false;
    }
    return LoadFromMemory(bytes.get(), static_cast<std::size_t>(size), scale);
}

bool knFontFNT::LoadFromMemory(const uint8_t* bytes, std::size_t size, float scale) {
    if (bytes == nullptr || size < kHeaderSize) {
        KN_LOG_WARNING("Font: file too short (%zu bytes)", size);
        return false;
    }
    // Written as a negation so that NaN falls back to 1 too, like zero and negative scales.
    if (!(scale > 0.0f)) scale = 1.0f;
    const uint32_t count = ReadU32(bytes);
    // 64-bit: a count near 2^32 must not wrap the size it needs.
    const uint64_t needed = kHeaderSize + static_cast<uint64_t>(count) * kRecordSize;
    // Checked before the font is changed: 3 glyphs need 8 + 3 * 12 = 44 bytes. A longer file
    // passes and its tail is ignored.
    if (needed > size) {
        KN_LOG_WARNING("Font: file holds %zu bytes, its %u glyphs need %llu", size, count,
                       static_cast<unsigned long long>(needed));
        return false;
    }
    m_lineHeight = static_cast<float>(static_cast<int32_t>(ReadU32(bytes + 4))) / scale;
    const float inverse = 1.0f / scale;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = bytes + kHeaderSize + static_cast<std::size_t>(i) * kRecordSize;
        const char16_t code = ReadU16(record);
        // The line feed stays a picture-less line break.
        if (code == knGlyph::kLineFeed) continue;
        const float x = ReadS16(record + 2);
        const float y = ReadS16(record + 4);
        const float width = record[6];
        const float height = record[7];
        // The offsets are signed bytes: 0xFE reads as -2, which at scale 2 becomes a hot spot of
        // -1.
        const float offsetX = static_cast<int8_t>(record[8]);
        const float offsetY = static_cast<int8_t>(record[9]);
        const float advance = record[10];
        std::unique_ptr<knImage> image =
            MakeGlyphImage(m_texture.Get(), inverse, x, y, width, height, 0.0f, 0.0f);
        image->SetHotSpot(offsetX / scale, offsetY / scale);
        SetGlyph(code, std::move(image), advance / scale);
    }
    return true;
}
