#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "font/knFont.h"
#include "graphics/knMtx32.h"

struct knGlyph;

// A UTF-8 text laid out as a row of glyphs of a font, drawn with alignment,
// an optional shadow and coloured spans. The markup:
//   "[br]" (any case) or a line feed  a line break
//   "[#rrggbb#text]"                  the text in that colour (no markup inside)
//   "[ICON#name]"                     an icon of the text's icon font
// anything else is one glyph per character; malformed markup is plain text.
class knText {
public:
    // The low four bits: 1 right-aligned on x, 2 centred; the next four: 0x10
    // bottom-aligned on y, 0x20 centred; anything else left / top.
    enum : int {
        kAlignRight = 0x01,
        kAlignCentre = 0x02,
        kAlignBottom = 0x10,
        kAlignMiddle = 0x20,
    };

    struct SColourRange {
        int first = 0;
        int end = 0;
        uint32_t colour = 0;
    };

private:
    enum class EDraw { kWorld, kScaled, kScaledByUI, kMatrixByUI };

    // Null where the font has no glyph for a character.
    std::vector<const knGlyph*> m_glyphs;
    knRefPtr<knFont> m_font;
    knRefPtr<knFont> m_iconFont;
    float m_charSpacing = 0.0f;
    float m_lineSpacing = 0.0f;
    float m_offsetY = 0.0f;
    float m_depth = 0.0f;
    int m_lineCount = 0;
    std::vector<SColourRange> m_colourRanges;
    bool m_useColourRanges = true;
    uint32_t m_colour = 0;
    uint32_t m_shadowColour = 0;
    float m_shadowOffsetX = 0.0f;
    float m_shadowOffsetY = 0.0f;
    bool m_shadow = false;

    void Clear();
    void Layout(std::u16string_view text);
    std::u16string Wrap(std::u16string_view text, float maxWidth) const;
    float IconAdvance(std::u16string_view name) const;
    float AdvanceOf(char16_t code) const;
    // x where the line starting at glyph `first` begins, by the alignment.
    float AlignLine(int flags, float x, int first, float scale) const;
    void Draw(EDraw mode, int flags, float x, float y, float scale, const knMtx32* matrix);
    void DrawPass(EDraw mode, bool shadowPass, int flags, float x, float x0, float y0, float scale,
                  const knMtx32* matrix);
    uint32_t GlyphColour(int index, const knGlyph& glyph) const;

public:
    knText() = default;
    ~knText();
    knText(const knText&) = delete;
    knText& operator=(const knText&) = delete;

    // The named font and the look its description gives; the text is emptied.
    void SetFont(const std::string& name);
    void SetIconFont(const std::string& name);
    // Lays a UTF-8 text out (nothing without a font or for null).
    void SetText(const char* text);
    // The same, broken into lines no wider than maxWidth where the line
    // rules allow (CJK punctuation neither begins nor ends a line wrongly).
    void SetTextWrapped(const char* text, float maxWidth);

    void SetColor(uint32_t colour) { m_colour = colour; }
    uint32_t GetColor() const { return m_colour; }
    // The colour's alpha byte = clamp(trunc(alpha x 255), 0, 255).
    void SetAlpha(float alpha);

    // From glyph `first`: the width of its line, or with `all` the widest
    // line from there to the end. 0 past the end.
    float GetLineWidth(int first, bool all) const;
    float GetHeight() const;
    int GetLineHeight() const;

    void DrawText(int flags, float x, float y);
    void DrawTextScaled(int flags, float x, float y, float scale);
    void DrawTextScaledByUI(int flags, float x, float y, float scale);
    void DrawTextWithMtxByUI(float x, float y, const knMtx32& matrix, int flags);

    knFont* GetFont() const { return m_font.Get(); }
    knFont* GetIconFont() const { return m_iconFont.Get(); }
    const std::vector<const knGlyph*>& GetGlyphs() const { return m_glyphs; }
    const std::vector<SColourRange>& GetColourRanges() const { return m_colourRanges; }
    int GetLineCount() const { return m_lineCount; }
    float GetCharSpacing() const { return m_charSpacing; }
    void SetCharSpacing(float spacing) { m_charSpacing = spacing; }
    float GetLineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing) { m_lineSpacing = spacing; }
    float GetOffsetY() const { return m_offsetY; }
    float GetDepth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    bool GetUseColourRanges() const { return m_useColourRanges; }
    void SetUseColourRanges(bool on) { m_useColourRanges = on; }
    uint32_t GetShadowColor() const { return m_shadowColour; }
    void SetShadowColor(uint32_t colour) { m_shadowColour = colour; }
    float GetShadowOffsetX() const { return m_shadowOffsetX; }
    float GetShadowOffsetY() const { return m_shadowOffsetY; }
    void SetShadowOffset(float x, float y) {
        m_shadowOffsetX = x;
        m_shadowOffsetY = y;
    }
    bool HasShadow() const { return m_shadow; }
    void SetShadow(bool on) { m_shadow = on; }
};
