#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/knRef.h"
#include "font/knFontDesc.h"

class knImage;
class knTexture;

// One character of a font: the picture drawn for it (none for a line break
// or a space) and how far the pen moves after it.
struct knGlyph {
    static constexpr int kLineFeed = 10;
    static constexpr int kIcon = -1;

    std::unique_ptr<knImage> image;
    float advance = 0.0f;
    // The character code; 10 for a line break, -1 for an icon.
    int code = 0;

    knGlyph();
    knGlyph(std::unique_ptr<knImage> image, float advance, int code);
    knGlyph(knGlyph&&) noexcept;
    knGlyph& operator=(knGlyph&&) noexcept;
    ~knGlyph();
};

// A font: characters (UTF-16 code units) to glyphs. Texts keep pointers to
// the glyph records, which stay where they are for the font's life.
class knFont : public knRef {
protected:
    std::optional<knFontDesc> m_desc;
    std::unordered_map<char16_t, knGlyph> m_glyphs;
    float m_lineHeight = 0.0f;
    std::string m_key;

    // Inserts or replaces the glyph of a character.
    knGlyph& SetGlyph(char16_t code, std::unique_ptr<knImage> image, float advance);
    // A glyph picture: the rectangle (x, y, w, h) of the texture with its hot
    // spot, in texture pixels times the scale; drawn with the program given.
    static std::unique_ptr<knImage> MakeGlyphImage(knTexture* texture, float scale, float x, float y, float w,
                                                   float h, float refX, float refY, int program = 0);

public:
    // Every font knows the line feed: no picture, no advance.
    knFont();
    ~knFont() override;

    // The icon of that name; only icon fonts have any.
    virtual const knGlyph* GetIcon(const std::string& name) const;
    // Makes the glyphs of the text's characters that the font does not have
    // yet; true when some were missing. Only FreeType fonts make glyphs late.
    virtual bool PrepareGlyphs(std::u16string_view text);

    // The characters of the text without a glyph yet, each once, in the order
    // they first appear.
    void GetMissingChars(std::u16string_view text, std::u16string& missing) const;
    // Null when the font has no glyph for the character.
    const knGlyph* FindGlyph(char16_t code) const;
    std::size_t GetGlyphCount() const { return m_glyphs.size(); }

    float GetLineHeight() const { return m_lineHeight; }
    const std::string& GetKey() const { return m_key; }
    void SetKey(const std::string& key) { m_key = key; }
    // The description the font was made from; null for a font made by hand.
    const knFontDesc* GetDesc() const { return m_desc ? &*m_desc : nullptr; }
    void SetDesc(const knFontDesc& desc) { m_desc = desc; }
};
