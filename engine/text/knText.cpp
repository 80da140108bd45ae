/*
 * Turns marked-up text into a list of glyph pointers and draws that list with alignment, coloured
 * spans and an optional shadow. SetText lays the text out as it is; SetTextWrapped first lets Wrap
 * insert line feeds, with span and icon tags left in place for Layout to read. Layout fills the
 * glyph list, the colour ranges, which are indices into that list, and the line count; measuring
 * and drawing work from these alone. The glyphs belong to the fonts, so a font has to be set
 * before the text, and setting either font drops the current layout.
 */
#include "text/knText.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "font/knFont.h"
#include "font/knFontManager.h"
#include "graphics/knGraphics.h"
#include "image/knImage.h"
#include "util/StringUtils.h"

namespace {

constexpr char16_t kLineFeed = u'\n';

// Characters that may not begin a line, and that may not end one.
constexpr char16_t kNoLineStart[] = {u'!',  u'%',    u')',  u',',  u'.',  u':',  u';',  u'>',  u'?',
                                     u']',  u'\x0F', u'％', u'）', u'、', u'”',  u'：', u'；', u'！',
                                     u'，', u'。',   u'？', u'·',  u'＃', u'＋', u'－', u'’',  u'…'};
constexpr char16_t kNoLineEnd[] = {u'$', u'(', u'<',  u'[',  u'_',  u'（',
                                   u'“', u'·', u'＃', u'＋', u'－', u'‘'};
static_assert(std::size(kNoLineStart) == 27 && std::size(kNoLineEnd) == 12);

// CJK and other scripts; Latin with accents (0xA1 to 0x24F) counts as narrow.
bool IsWide(char16_t c) { return (c >= 0x80 && c <= 0xA0) || c > 0x24F; }
bool MayBeginLine(char16_t c) {
    return std::find(std::begin(kNoLineStart), std::end(kNoLineStart), c) == std::end(kNoLineStart);
}
bool MayEndLine(char16_t c) {
    return std::find(std::begin(kNoLineEnd), std::end(kNoLineEnd), c) == std::end(kNoLineEnd);
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// "[br]" in either case at i.
bool IsBreakTag(std::u16string_view text, std::size_t i) {
    return i + 4 <= text.size() && text[i] == u'[' && (text[i + 1] == u'b' || text[i + 1] == u'B') &&
           (text[i + 2] == u'r' || text[i + 2] == u'R') && text[i + 3] == u']';
}

// "[#rrggbb#" at i: the span's opening, with its colour (opaque, bytes r, g, b, a).
constexpr std::size_t kSpanOpening = 9;
// Writes colour only on success. "[#FF8000#" has the channels 255, 128 and 0, which pack to
// 0xFF0080FF: red sits in the lowest byte and alpha in the highest.
bool ParseSpanOpening(std::u16string_view text, std::size_t i, uint32_t& colour) {
    if (i + kSpanOpening > text.size() || text[i] != u'[' || text[i + 1] != u'#' || text[i + 8] != u'#') {
        return false;
    }
    uint32_t channels[3] = {};
    for (int k = 0; k < 3; ++k) {
        const int high = HexDigit(text[i + 2 + 2 * k]);
        const int low = HexDigit(text[i + 3 + 2 * k]);
        if (high < 0 || low < 0) return false;
        channels[k] = static_cast<uint32_t>(high * 16 + low);
    }
    colour = 0xFF000000u + (channels[2] << 16) + (channels[1] << 8) + channels[0];
    return true;
}

// "[ICON#name]" at i: the name's range [nameStart, close).
constexpr std::u16string_view kIconTag = u"[ICON#";
// The prefix must match in exact case, unlike the break tag, and the first ']' ends the name.
// Without a ']' the result is false and the caller treats the '[' as an ordinary character.
bool ParseIcon(std::u16string_view text, std::size_t i, std::size_t& nameStart, std::size_t& close) {
    if (text.compare(i, kIconTag.size(), kIconTag) != 0) return false;
    nameStart = i + kIconTag.size();
    close = text.find(u']', nameStart);
    return close != std::u16string_view::npos;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // The shift binds tighter than the or: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
            // 0xA9.
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | c >> 12));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string ToUtf16(const char* text) {
    const std::size_t length = std::char_traits<char>::length(text);
    // Two bytes per input byte plus two.
    std::unique_ptr<char16_t[]> buffer(new char16_t[length + 1]);
    Utf8ToUtf16(text, buffer.get(), (length + 1) * sizeof(char16_t));
    // The string is read up to the first zero unit, so this relies on Utf8ToUtf16 terminating the
    // buffer, which new leaves uninitialised.
    return std::u16string(buffer.get());
}

uint8_t AlphaByte(float alpha) {
    const float value = alpha * 255.0f;
    // Written as a negated comparison so that NaN gives 0 too. Fractions are cut off: 0.5 gives
    // 127.5 and so 127.
    if (!(value > 0.0f)) return 0;
    return value >= 255.0f ? 255 : static_cast<uint8_t>(value);
}

}  // namespace

knText::~knText() {
    // The glyphs belong to the fonts: they go first.
    Clear();
}

void knText::Clear() {
    m_glyphs.clear();
    m_colourRanges.clear();
    m_lineCount = 0;
}

void knText::SetFont(const std::string& name) {
    // The glyphs belong to the old font: they go before it.
    Clear();
    m_font = knFontManager::GetInstance().GetFont(name);
    const knFontDesc* desc = m_font != nullptr ? m_font->GetDesc() : nullptr;
    // Without a font or its descriptor the style falls back to fixed values, so nothing of the
    // previous font's style remains. The icon font is not touched here.
    if (desc == nullptr) {
        m_charSpacing = 0.0f;
        m_lineSpacing = 0.0f;
        m_offsetY = 0.0f;
        m_colour = kColourWhite;
        m_shadowColour = knPackColour(0, 0, 0, 200);
        m_shadowOffsetX = 0.0f;
        m_shadowOffsetY = 1.0f;
        m_shadow = false;
        return;
    }
    m_charSpacing = desc->charSpacing;
    m_lineSpacing = desc->lineSpacing;
    m_offsetY = desc->offsetY;
    m_colour = desc->defaultColour;
    m_shadowColour = desc->shadowColour;
    m_shadowOffsetX = desc->shadowOffsetX;
    m_shadowOffsetY = desc->shadowOffsetY;
    m_shadow = desc->shadow;
    // A descriptor that names no icon font leaves the present one in use. The Clear inside
    // SetIconFont loses nothing, as nothing has been laid out since the one above.
    if (!desc->icon.empty()) SetIconFont(desc->icon);
}

void knText::SetIconFont(const std::string& name) {
    // Laid-out icons belong to the old icon font.
    Clear();
    m_iconFont = knFontManager::GetInstance().GetFont(name);
}

void knText::SetText(const char* text) {
    Clear();
    if (text == nullptr || m_font == nullptr) return;
    Layout(ToUtf16(text));
}

void knText::SetTextWrapped(const char* text, float maxWidth) {
    Clear();
    if (text == nullptr || m_font == nullptr || *text == '\0') return;
    const std::u16string source = ToUtf16(text);
    // The wrap measures advances: the glyphs must exist first.
    m_font->PrepareGlyphs(source);
    const std::u16string wrapped = Wrap(source, maxWidth);
    // Wrap gives an empty string when the very first character is wider than maxWidth. The text
    // then stays cleared with a line count of 0, whereas Layout would count one line even for an
    // empty text.
    if (wrapped.empty()) return;
    Layout(wrapped);
}

void knText::SetAlpha(float alpha) {
    // Only the top byte changes. Spans and icons take their alpha from m_colour and the shadow is
    // scaled by it, so one call fades the whole text.
    m_colour = (m_colour & 0x00FFFFFFu) | static_cast<uint32_t>(AlphaByte(alpha)) << 24;
}

// Recognised tags are consumed; any other '[' is laid out as a character. Results of FindGlyph are
// stored even when null, so every loop over m_glyphs has to test for null.
void knText::Layout(std::u16string_view text) {
    Clear();
    if (m_font == nullptr) return;
    m_font->PrepareGlyphs(text);
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char16_t c = text[i];
        if (c == u'[') {
            uint32_t colour = 0;
            std::size_t nameStart = 0, close = 0;
            if (IsBreakTag(text, i)) {
                // The tag becomes the same glyph as a real line feed, so the later steps know a
                // single kind of line end.
                m_glyphs.push_back(m_font->FindGlyph(kLineFeed));
                i += 4;
                continue;
            }
            if (ParseSpanOpening(text, i, colour)) {
                const int first = static_cast<int>(m_glyphs.size());
                // Inside a span no tag is recognised: the first ']' closes it, even one that
                // belongs to a "[br]". A span that is not closed runs to the end of the text.
                for (i += kSpanOpening; i < n && text[i] != u']'; ++i)
                    m_glyphs.push_back(m_font->FindGlyph(text[i]));
                // The range is half open. A span of three characters that starts at glyph 5 is
                // stored as 5 and 8.
                m_colourRanges.push_back({first, static_cast<int>(m_glyphs.size()), colour});
                if (i < n) ++i;
                continue;
            }
            if (ParseIcon(text, i, nameStart, close)) {
                const knGlyph* icon =
                    m_iconFont != nullptr
                        ? m_iconFont->GetIcon(ToUtf8(text.substr(nameStart, close - nameStart)))
                        : nullptr;
                // An unknown icon disappears together with its tag; IconAdvance gives it no width,
                // so wrapping agrees with this.
                if (icon != nullptr) m_glyphs.push_back(icon);
                i = close + 1;
                continue;
            }
        }
        m_glyphs.push_back(m_font->FindGlyph(c));
        ++i;
    }
    m_lineCount = 1;
    // The last glyph is not looked at, so a line feed at the very end adds no line: "a\n" counts
    // as one line, "a\nb" as two.
    for (std::size_t k = 0; k + 1 < m_glyphs.size(); ++k) {
        if (m_glyphs[k] != nullptr && m_glyphs[k]->code == knGlyph::kLineFeed) ++m_lineCount;
    }
}

// Needs a font, which SetTextWrapped checks before it calls Wrap. A character without a glyph has
// no width.
float knText::AdvanceOf(char16_t code) const {
    const knGlyph* glyph = m_font->FindGlyph(code);
    return glyph != nullptr ? glyph->advance : 0.0f;
}

float knText::IconAdvance(std::u16string_view name) const {
    const knGlyph* icon = m_iconFont != nullptr ? m_iconFont->GetIcon(ToUtf8(name)) : nullptr;
    return icon != nullptr ? icon->advance : 0.0f;
}

// Copies the text to out and puts a line feed where the next item would pass maxWidth. The line
// list holds just the ordinary characters of the current line, so a jump in their source indices
// shows that a tag or icon stood between two of them.
std::u16string knText::Wrap(std::u16string_view text, float maxWidth) const {
    // An ordinary character on the current line: where it came from, where
    // it went, and whether a colour span was open there.
    struct SLineChar {
        std::size_t source;
        std::size_t output;
        bool inSpan;
        char16_t code;
    };
    const std::size_t n = text.size();
    std::u16string out;
    out.reserve(2 * n);
    std::vector<SLineChar> line;
    int lineItems = 0;  // characters and icons
    float width = 0.0f;
    bool inSpan = false;
    std::size_t i = 0;

    auto newLine = [&] {
        // The span state is left alone, because a colour span may run over several lines and
        // Layout accepts line feeds inside it.
        out.push_back(kLineFeed);
        line.clear();
        lineItems = 0;
        width = 0.0f;
    };
    auto skipSpaces = [&](std::size_t& k) {
        while (k < n && text[k] == u' ') ++k;
    };
    // Cuts the output back to `output`, breaks the line there and copies
    // again from `source`.
    auto breakAt = [&](std::size_t output, std::size_t source, bool spanOpen) {
        // Whatever was copied after this point is dropped and read again from source, tags
        // included. The span state therefore has to return to what it was at that place, or a ']'
        // or '[' would be read wrongly the second time.
        out.resize(output);
        newLine();
        i = source;
        inSpan = spanOpen;
    };

    while (i < n) {
        const char16_t c = text[i];
        if (c == kLineFeed) {
            newLine();
            ++i;
            // Spaces after a real line feed are dropped; those after a "[br]" are kept.
            skipSpaces(i);
            continue;
        }
        if (inSpan && c == u']') {
            // The closing bracket, like the span's opening, is copied without adding width or an
            // entry in line.
            out.push_back(c);
            inSpan = false;
            ++i;
            continue;
        }
        if (!inSpan && c == u'[') {
            uint32_t colour = 0;
            std::size_t nameStart = 0, close = 0;
            if (IsBreakTag(text, i)) {
                newLine();
                i += 4;
                continue;
            }
            if (ParseSpanOpening(text, i, colour)) {
                out.append(text.substr(i, kSpanOpening));
                inSpan = true;
                i += kSpanOpening;
                continue;
            }
            if (ParseIcon(text, i, nameStart, close)) {
                const std::u16string_view icon = text.substr(i, close + 1 - i);
                const float advance = IconAdvance(text.substr(nameStart, close - nameStart));
                // An icon moves to a new line only if the current one holds something and the icon
                // is narrower than a full line. With maxWidth 100 and 90 used, an icon of 20 moves
                // down, while one of 120 stays and runs over.
                if (width + advance > maxWidth && lineItems > 0 && advance < maxWidth) newLine();
                out.append(icon);
                width += advance;
                ++lineItems;
                i = close + 1;
                continue;
            }
        }

        const float advance = AdvanceOf(c);
        const float widened = width + advance;
        if (widened > maxWidth) {
            if (lineItems < 2) break;  // not even two characters fit: the rest is dropped
            // A space that does not fit becomes the break itself, and the spaces behind it go too,
            // so the next line does not start with blanks.
            if (c == u' ') {
                newLine();
                ++i;
                skipSpaces(i);
                continue;
            }
            const SLineChar* previous = line.empty() ? nullptr : &line.back();
            bool searchBack = true;
            // A line made up of icons alone has no character to search back through, so it breaks
            // in front of c.
            if (previous == nullptr) {
                searchBack = false;
            } else if (IsWide(c) || IsWide(previous->code)) {
                // Next to a wide character a break is normally allowed. It is refused when the two
                // stand side by side in the source and punctuation forbids it: if '。' overflows
                // after '中', an earlier place is sought so that both move down together. Two
                // narrow characters go straight to the search, which keeps a word whole.
                const bool neighbours = previous->source + 1 == i;
                searchBack = neighbours && (!MayBeginLine(c) || !MayEndLine(previous->code));
            }
            if (!searchBack) {
                // The break goes in front of c, which starts the next line.
                newLine();
                // c is not consumed: it is measured again on the empty line, and if it does not
                // fit there either, the copying ends.
                continue;
            }
            bool broken = false;
            // The search stops short of line[0]. On a line that starts with that character, a
            // break in front of it would put the same characters on the next line again without
            // end.
            for (std::size_t j = line.size() - 1; j >= 1 && !broken; --j) {
                const SLineChar& x = line[j];
                const SLineChar& y = line[j - 1];
                // The space and those after it vanish in the break. If six characters fit, "one
                // two" overflows at the last 'o'; the search goes back over 'w' and 't' to the
                // space, cuts the output to "one" and resumes at 't', giving "one\ntwo".
                if (x.code == u' ') {
                    std::size_t resume = x.source + 1;
                    skipSpaces(resume);
                    breakAt(x.output, resume, x.inSpan);
                    // breakAt has emptied line, so x and y no longer refer to valid entries and
                    // the loop has to end here.
                    broken = true;
                } else if (IsWide(x.code) || IsWide(y.code)) {
                    // The same rule as for c above: a tag or icon between the two, or two
                    // characters that punctuation leaves free, allows the break.
                    if (y.source + 1 != x.source || (MayBeginLine(x.code) && MayEndLine(y.code))) {
                        breakAt(x.output, x.source, x.inSpan);
                        broken = true;
                    }
                }
            }
            if (broken) continue;
            // No place to break: the long word runs over.
        }
        // Recorded before c is appended, so out.size() is the index c is about to get and a later
        // cut there removes c itself.
        line.push_back({i, out.size(), inSpan, c});
        ++lineItems;
        out.push_back(c);
        width = widened;
        // The gap is added in advance for the next character: with advances of 10 and a spacing of
        // 2, the second character is tested at 22. A negative spacing is left out, so it does not
        // let more characters onto a line.
        if (width > 0.0f && m_charSpacing > 0.0f) width += m_charSpacing;
        ++i;
    }
    return out;
}

// first is a glyph index, not a line number. Without all, the measure ends at the next line feed;
// with it, the widest line from first onward is given. An index past the end, as after a final
// line feed, gives 0.
float knText::GetLineWidth(int first, bool all) const {
    if (first < 0 || first >= static_cast<int>(m_glyphs.size())) return 0.0f;
    float widest = 0.0f;
    float width = 0.0f;
    int count = 0;
    // The spacing behind the last glyph does not count: three glyphs of 10 with a spacing of 2 add
    // up to 36 and measure 34. The count test keeps an empty line at 0 instead of minus the
    // spacing.
    auto lineWidth = [&] { return count > 0 ? width - m_charSpacing : 0.0f; };
    for (std::size_t i = static_cast<std::size_t>(first); i < m_glyphs.size(); ++i) {
        const knGlyph* glyph = m_glyphs[i];
        if (glyph == nullptr) continue;
        if (glyph->code == knGlyph::kLineFeed) {
            if (!all) return lineWidth();
            widest = std::max(widest, lineWidth());
            width = 0.0f;
            count = 0;
            continue;
        }
        width += glyph->advance + m_charSpacing;
        ++count;
    }
    return all ? std::max(widest, lineWidth()) : lineWidth();
}

float knText::GetHeight() const {
    if (m_lineCount <= 0 || m_font == nullptr) return 0.0f;
    // Spacing lies between lines only: three lines of height 20 with a spacing of 4 give 24 * 3 -
    // 4 = 68.
    return (m_font->GetLineHeight() + m_lineSpacing) * static_cast<float>(m_lineCount) - m_lineSpacing;
}

int knText::GetLineHeight() const {
    return m_font != nullptr ? static_cast<int>(m_font->GetLineHeight()) : 0;
}

float knText::AlignLine(int flags, float x, int first, float scale) const {
    switch (flags & 0x0F) {
        case kAlignRight:
            return x - GetLineWidth(first, false) * scale;
        case kAlignCentre:
            return x - GetLineWidth(first, false) * scale / 2.0f;
        default:
            return x;
    }
}

uint32_t knText::GlyphColour(int index, const knGlyph& glyph) const {
    const uint32_t alpha = m_colour & 0xFF000000u;
    // Icons keep their own colours: white as the tint, with the text's alpha.
    if (glyph.code == knGlyph::kIcon) return 0x00FFFFFFu | alpha;
    if (m_useColourRanges) {
        for (const SColourRange& range : m_colourRanges) {
            if (index < range.first || index >= range.end) continue;
            const uint32_t rgb = range.colour & 0x00FFFFFFu;
            // A black span at zero alpha would come out as the value 0; it takes m_colour instead,
            // whose alpha is zero as well.
            if (alpha != 0 || rgb != 0) return rgb | alpha;
            break;
        }
    }
    return m_colour;
}

void knText::DrawText(int flags, float x, float y) { Draw(EDraw::kWorld, flags, x, y, 1.0f, nullptr); }

void knText::DrawTextScaled(int flags, float x, float y, float scale) {
    Draw(EDraw::kScaled, flags, x, y, scale, nullptr);
}

void knText::DrawTextScaledByUI(int flags, float x, float y, float scale) {
    Draw(EDraw::kScaledByUI, flags, x, y, scale, nullptr);
}

void knText::DrawTextWithMtxByUI(float x, float y, const knMtx32& matrix, int flags) {
    Draw(EDraw::kMatrixByUI, flags, x, y, 1.0f, &matrix);
}

void knText::Draw(EDraw mode, int flags, float x, float y, float scale, const knMtx32* matrix) {
    if (m_font == nullptr || m_glyphs.empty()) return;
    const float step = knGraphics::GetPixelSnapStep();
    // Rounds to the nearest multiple of the step: with a step of 0.5, 10.3 becomes 0.5 *
    // floor(21.1) = 10.5.
    auto snap = [step](float v) { return step * std::floor(v / step + 0.5f); };
    const float height = GetHeight() * scale;
    float y0 = y;
    if ((flags & 0xF0) == kAlignBottom) {
        y0 = y - height;
    } else if ((flags & 0xF0) == kAlignMiddle) {
        y0 = y - height / 2.0f;
    }
    y0 += m_offsetY * scale;
    float x0 = AlignLine(flags, x, 0, scale);
    // The start is not snapped for a scaled text or under a matrix, where a snapped position would
    // still be transformed afterwards.
    const bool snapStart =
        mode == EDraw::kWorld || ((mode == EDraw::kScaled || mode == EDraw::kScaledByUI) && scale == 1.0f);
    if (snapStart) {
        y0 = snap(y0);
        x0 = snap(x0);
    }
    // The whole shadow is drawn before any of the text, so the shadow of one glyph cannot cover
    // its neighbour.
    if (m_shadow) DrawPass(mode, true, flags, x, x0, y0, scale, matrix);
    DrawPass(mode, false, flags, x, x0, y0, scale, matrix);
}

void knText::DrawPass(EDraw mode, bool shadowPass, int flags, float x, float x0, float y0, float scale,
                      const knMtx32* matrix) {
    const float step = knGraphics::GetPixelSnapStep();
    auto snap = [step](float v) { return step * std::floor(v / step + 0.5f); };
    const bool scaled = mode == EDraw::kScaled || mode == EDraw::kScaledByUI;
    const float k = scaled ? scale : 1.0f;
    const uint32_t textAlpha = m_colour >> 24;
    // The shadow fades with the text: a shadow alpha of 200 under a text alpha of 127 gives 25400
    // / 255 = 99.
    const uint32_t shadowAlpha = (m_shadowColour >> 24) * textAlpha / 255;
    const uint32_t shadowColour = (m_shadowColour & 0x00FFFFFFu) | shadowAlpha << 24;
    const float offsetX = shadowPass ? m_shadowOffsetX * k : 0.0f;
    const float offsetY = shadowPass ? m_shadowOffsetY * k : 0.0f;
    const float lineAdvance = (m_font->GetLineHeight() + m_lineSpacing) * k;

    float px = x0;
    float py = y0;
    for (std::size_t i = 0; i < m_glyphs.size(); ++i) {
        const knGlyph* glyph = m_glyphs[i];
        if (glyph == nullptr) continue;
        if (glyph->code == knGlyph::kLineFeed) {
            py += lineAdvance;
            // Each line is aligned from the caller's x, since x0 is the start of the first line
            // alone and differs from line to line unless the text is left aligned.
            px = AlignLine(flags, x, static_cast<int>(i) + 1, k);
            if (mode != EDraw::kMatrixByUI) {
                py = snap(py);
                px = snap(px);
            }
            continue;
        }
        knImage* image = glyph->image.get();
        // A glyph without an image, or an icon in the shadow pass, draws nothing but still moves
        // px on, so both passes place their glyphs alike.
        if (image != nullptr && !(shadowPass && glyph->code == knGlyph::kIcon)) {
            // The image is shared by every use of the glyph and by both passes, so colour and
            // depth are set anew before each render.
            image->SetColor(shadowPass ? shadowColour : GlyphColour(static_cast<int>(i), *glyph), -1);
            image->SetDepth(m_depth);
            const float dx = px + offsetX;
            const float dy = py + offsetY;
            switch (mode) {
                case EDraw::kWorld:
                    image->Render(dx, dy, image->GetSrcW(), image->GetSrcH());
                    break;
                case EDraw::kScaled:
                    image->RenderRotated(dx, dy, 0.0f, k, k);
                    break;
                case EDraw::kScaledByUI:
                    image->RenderRotatedByUI(dx, dy, 0.0f, k, k);
                    break;
                case EDraw::kMatrixByUI: {
                    // The copy keeps the matrix's scale and rotation; only its translation moves
                    // to the transformed glyph position. With a = 2, c = 0 and tx = 100, a glyph
                    // at dx = 10 lands at 120.
                    knMtx32 placed = *matrix;
                    placed.tx = matrix->a * dx + matrix->c * dy + matrix->tx;
                    placed.ty = matrix->b * dx + matrix->d * dy + matrix->ty;
                    image->RenderWithMtxByUI(placed);
                    break;
                }
            }
        }
        px += (glyph->advance + m_charSpacing) * k;
    }
}
