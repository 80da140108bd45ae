/*
 * Turns a UTF-8 string into a white bitmap with premultiplied alpha. Rasterise decodes the text,
 * has LayOut break it into measured lines, sizes the canvas from them, then renders each glyph at
 * its fractional pen position and blends it in. CFontSet supplies the glyphs, taking them from
 * fallback faces where the chosen font has none. The faces behind it are shared by the whole
 * process and hold one size at a time, so a font set has to be used up before another opens the
 * same file at a different size.
 */
#include "font/knTextRasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "base/knLog.h"
#include "file/knFileUtils.h"

namespace {

constexpr const char* kDefaultFont = "font/dejavu_sans.ttf";
// Beyond these a text texture is refused (a layout's box or size gone wrong).
constexpr float kMaxFontSize = 1024.0f;
constexpr int kMaxTextureSide = 4096;
// Tried in order for characters the chosen font lacks.
constexpr const char* kFallbackFonts[] = {"font/droid_sans_fallback.ttf", "font/nanum_square.ttf"};

// FreeType and the faces opened so far, kept for the process (a face keeps
// the file's bytes it was opened on).
class CFaces {
    struct SFace {
        // FreeType reads from this block for as long as the face lives, so it must not be freed
        // first. Moving the entry into the map leaves the block where it is.
        std::unique_ptr<unsigned char[]> bytes;
        FT_Face face = nullptr;
    };
    FT_Library m_library = nullptr;
    std::map<std::string, SFace> m_faces;

public:
    // Faces are closed before their library. The file bytes go last, when the map itself is
    // destroyed after this body.
    ~CFaces() {
        for (auto& [path, entry] : m_faces) {
            if (entry.face != nullptr) FT_Done_Face(entry.face);
        }
        if (m_library != nullptr) FT_Done_FreeType(m_library);
    }

    // The face of a bundle file at the size in pixels; null when it cannot
    // be opened (remembered, so a missing file is looked for once).
    FT_Face Get(const std::string& path, float size) {
        auto found = m_faces.find(path);
        if (found == m_faces.end()) found = m_faces.emplace(path, Open(path)).first;
        FT_Face face = found->second.face;
        if (face == nullptr) return nullptr;
        // FreeType takes sizes in 1/64 point, and at 72 dpi a point is one pixel: 20.5 becomes
        // 1312. The call resizes the shared face, so it changes the size for every holder of that
        // face.
        const FT_F26Dot6 charSize = static_cast<FT_F26Dot6>(std::lround(size * 64.0f));
        if (FT_Set_Char_Size(face, charSize, charSize, 72, 72) != 0) return nullptr;
        return face;
    }

private:
    SFace Open(const std::string& path) {
        SFace entry;
        // The library starts with the first face. After a failed start the pointer is null again,
        // so the next new path makes another attempt.
        if (m_library == nullptr && FT_Init_FreeType(&m_library) != 0) {
            KN_LOG_ERROR("Font: FreeType could not be started");
            m_library = nullptr;
            return entry;
        }
        int length = 0;
        entry.bytes.reset(knFileUtils::GetInstance()->ReadBinaryFile(path, &length));
        if (!entry.bytes || length <= 0) {
            KN_LOG_WARNING("Font: file %s not found", path.c_str());
            entry.bytes.reset();
            return entry;
        }
        if (FT_New_Memory_Face(m_library, entry.bytes.get(), length, 0, &entry.face) != 0) {
            KN_LOG_WARNING("Font: file %s is no font", path.c_str());
            entry.face = nullptr;
            entry.bytes.reset();
            return entry;
        }
        // The characters looked up later are Unicode code points, so the face needs its Unicode
        // map selected.
        FT_Select_Charmap(entry.face, FT_ENCODING_UNICODE);
        return entry;
    }
};

// Created on first use, so no FreeType work happens before a text is drawn.
CFaces& Faces() {
    static CFaces faces;
    return faces;
}

// Code points of UTF-8 text; a malformed sequence gives U+FFFD.
std::vector<char32_t> DecodeUtf8(const char* text) {
    std::vector<char32_t> out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const unsigned char lead = *p;
        // The number of continuation bytes, or -1 for a byte that cannot begin a sequence. For C3
        // A9 the lead gives 1 and the bits 3; then 3 << 6 | 0x29 is 0xE9.
        int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
        char32_t code = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        ++p;
        for (int i = 0; i < extra; ++i, ++p) {
            // The offending byte is not consumed, so it is decoded next as a lead of its own. The
            // terminating zero fails this test too, which keeps a sequence cut short from running
            // past the end.
            if ((*p & 0xC0) != 0x80) {
                extra = -1;
                break;
            }
            code = code << 6 | (*p & 0x3F);
        }
        out.push_back(extra < 0 ? U'\uFFFD' : code);
    }
    return out;
}

struct SGlyph {
    // Kept per glyph because one line can mix the chosen font with fallbacks.
    FT_Face face = nullptr;
    FT_UInt index = 0;
    float advance = 0.0f;
    bool space = false;
};

struct SLine {
    std::vector<SGlyph> glyphs;
    float width = 0.0f;
    // Begun by wrapping, not by a newline.
    bool wrapped = false;

    // Sums the advances afresh; needed after glyphs are removed or moved, since LayOut otherwise
    // only adds to the width.
    void Measure() {
        width = 0.0f;
        for (const SGlyph& glyph : glyphs) width += glyph.advance;
    }
};

// One font with its fallbacks at one size.
class CFontSet {
    std::vector<FT_Face> m_faces;
    float m_size = 0.0f;

public:
    float lineHeight = 0.0f;
    float ascender = 0.0f;

    bool Open(const std::string& fontName, float size) {
        FT_Face primary = Faces().Get(knTextRasteriser::ResolveFontFile(fontName), size);
        // A file missing from the bundle has already been resolved to the default. This second try
        // serves a file that exists but cannot be opened or sized.
        if (primary == nullptr) primary = Faces().Get(kDefaultFont, size);
        if (primary == nullptr) return false;
        m_size = size;
        m_faces.push_back(primary);
        // The scale turns font units into 1/64 pixels. With 2048 units per em at 32 pixels it is
        // exactly 1.0, so a height of 2400 units gives 2400 / 64 = 37.5 pixels.
        const FT_Fixed scale = primary->size->metrics.y_scale;
        lineHeight = static_cast<float>(FT_MulFix(primary->height, scale)) / 64.0f;
        ascender = static_cast<float>(FT_MulFix(primary->ascender, scale)) / 64.0f;
        return true;
    }

    // Walks the faces in order and appends the next fallback when the list runs out. With two
    // fallbacks the list ends at three entries, and the loop stops at i = 3.
    SGlyph Find(char32_t code) {
        for (std::size_t i = 0;; ++i) {
            if (i == m_faces.size()) {
                // Fallbacks are opened only when a character needs them.
                if (i > std::size(kFallbackFonts)) break;
                // Slot 0 is the chosen font, hence i - 1. A fallback that fails to open is stored
                // as null, which keeps slots and fallback names in step and avoids asking for it
                // again.
                m_faces.push_back(Faces().Get(kFallbackFonts[i - 1], m_size));
            }
            FT_Face face = m_faces[i];
            if (face == nullptr) continue;
            const FT_UInt index = FT_Get_Char_Index(face, code);
            if (index != 0) return Measure(face, index, code);
        }
        // No face has the character: glyph 0 of the chosen font is its missing-glyph picture.
        return Measure(m_faces[0], 0, code);
    }

private:
    static SGlyph Measure(FT_Face face, FT_UInt index, char32_t code) {
        FT_Fixed advance = 0;
        // Unhinted advances in 16.16: glyphs are placed at fractional pixels.
        FT_Get_Advance(face, index, FT_LOAD_NO_HINTING, &advance);
        return {face, index, static_cast<float>(advance) / 65536.0f, code == U' '};
    }
};

// Breaks the text into lines no wider than maxWidth (0: unbounded): at
// newlines, at the last space that fits, or inside a word too long for a line.
std::vector<SLine> LayOut(const std::vector<char32_t>& codes, CFontSet& fonts, float maxWidth) {
    // There is at least one line, so back() below is valid even before the first character.
    std::vector<SLine> lines(1);
    // Index of the glyph after the line's last space; 0 when none.
    std::size_t breakAt = 0;
    for (char32_t code : codes) {
        if (code == U'\n') {
            lines.emplace_back();
            breakAt = 0;
            continue;
        }
        // The carriage return of a "\r\n" pair becomes a space at the line's end and is trimmed
        // below.
        if (code == U'\r' || code == U'\t') code = U' ';
        const SGlyph glyph = fonts.Find(code);
        SLine* line = &lines.back();
        // A space never causes a wrap; it may hang over the edge and is trimmed later. The first
        // glyph of a line stays even when it alone is too wide, otherwise wrapping would never
        // end.
        if (maxWidth > 0.0f && !glyph.space && !line->glyphs.empty() &&
            line->width + glyph.advance > maxWidth) {
            SLine next;
            next.wrapped = true;
            // With advances of 10 and a width of 45, "ab cd" overflows at "d" with breakAt at 3:
            // "c" moves to the next line, the first is cut to "ab", and "d" then joins "c". At
            // breakAt 0 the word itself is split and the new line starts empty.
            if (breakAt > 0) {
                // The word moves down; the space before it is dropped.
                next.glyphs.assign(line->glyphs.begin() + static_cast<std::ptrdiff_t>(breakAt),
                                   line->glyphs.end());
                line->glyphs.resize(breakAt - 1);
            }
            line->Measure();
            next.Measure();
            lines.push_back(std::move(next));
            // The insertion may have moved the vector's storage, so the old pointer is no longer
            // valid.
            line = &lines.back();
            breakAt = 0;
        }
        if (glyph.space) {
            // Spaces after a wrap are dropped, while those after a newline stay as indentation.
            if (line->glyphs.empty() && line->wrapped) continue;
            breakAt = line->glyphs.size() + 1;
        }
        line->glyphs.push_back(glyph);
        line->width += glyph.advance;
    }
    // Spaces at a line's end take no room.
    for (SLine& line : lines) {
        while (!line.glyphs.empty() && line.glyphs.back().space) line.glyphs.pop_back();
        line.Measure();
    }
    return lines;
}

// Draws one rendered coverage bitmap in white, source over.
void Composite(const FT_Bitmap& bitmap, int left, int top, std::vector<uint8_t>& pixels, int stride,
               int width, int height) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + static_cast<int>(row);
        // Clips to the canvas rather than the texture, so the padding up to the power of two stays
        // zero.
        if (y < 0 || y >= height) continue;
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = left + static_cast<int>(column);
            if (x < 0 || x >= width) continue;
            unsigned coverage = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // One bit per pixel, leftmost in the top bit: column 10 tests 0x20 of byte 1.
                coverage = (src[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
            } else {
                coverage = src[column];
            }
            // The stride counts pixels, four bytes each.
            uint8_t* p = &pixels[(static_cast<std::size_t>(y) * stride + x) * 4];
            // Overlapping glyphs add up without passing 255: 128 over 128 gives 128 + 128 * 127 /
            // 255 = 191. White with premultiplied alpha has the same value in all four channels.
            const unsigned value = coverage + p[3] * (255 - coverage) / 255;
            p[0] = p[1] = p[2] = p[3] = static_cast<uint8_t>(value);
        }
    }
}

}  // namespace

std::string knTextRasteriser::ResolveFontFile(const std::string& fontName) {
    std::string stem = fontName;
    // The directory goes first, so that a dot in a folder name is not taken for the extension.
    // "ui/Title.otf" looks for "font/Title.ttf"; a name ending in a slash leaves nothing and gets
    // the default.
    const std::size_t slash = stem.find_last_of("/\\");
    if (slash != std::string::npos) stem.erase(0, slash + 1);
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem.erase(dot);
    if (!stem.empty()) {
        const std::string file = "font/" + stem + ".ttf";
        if (knFileUtils::GetInstance()->FileExists(file)) return file;
    }
    return kDefaultFont;
}

void knTextRasteriser::CanvasSize(float textWidth, float textHeight, int boxWidth, int boxHeight, int& width,
                                  int& height) {
    const int measuredWidth = static_cast<int>(std::ceil(textWidth));
    const int measuredHeight = static_cast<int>(std::ceil(textHeight));
    // A box smaller than the text does not crop it: 80.2 pixels of text become 81 in a box of 60
    // and 100 in a box of 100.
    width = boxWidth > 0 && boxWidth > measuredWidth ? boxWidth : measuredWidth;
    height = boxHeight > 0 && boxHeight > measuredHeight ? boxHeight : measuredHeight;
}

// Doubling must stay within int, so v may not exceed 1 << 30; Rasterise passes 4096 at most. For
// example, 300 gives 512.
int knTextRasteriser::PowerOfTwoAtLeast(int v) {
    int size = 1;
    while (size < v) size <<= 1;
    return size;
}

float knTextRasteriser::VerticalOffset(uint8_t alignment, int boxHeight, float textHeight) {
    const int vertical = alignment >> 4;
    const float spare = static_cast<float>(boxHeight) - textHeight;
    // Alignment 0x21 has 2 in the upper half, so 37.5 pixels of text in a box of 50 leave 12.5
    // spare and move down by 6.
    if (vertical == 0 || !(spare > 0.0f)) return 0.0f;
    return vertical == 2 ? std::trunc(spare / 2.0f) : spare;
}

// Every refusal comes before the first write to "out", so a false result leaves the caller's
// bitmap as it was.
bool knTextRasteriser::Rasterise(const char* text, const std::string& fontName, float fontSize,
                                 uint8_t alignment, int boxWidth, int boxHeight, SBitmap& out) {
    if (text == nullptr || *text == 0 || !(fontSize > 0.0f)) return false;
    if (fontSize > kMaxFontSize || boxWidth > kMaxTextureSide || boxHeight > kMaxTextureSide) {
        KN_LOG_WARNING("Text texture refused: size %.1f, box %d x %d", fontSize, boxWidth, boxHeight);
        return false;
    }
    CFontSet fonts;
    if (!fonts.Open(fontName, fontSize)) return false;

    // Measure: the wrapped lines, cut to those the box height holds.
    std::vector<SLine> lines = LayOut(DecodeUtf8(text), fonts, static_cast<float>(std::max(boxWidth, 0)));
    if (boxHeight > 0 && fonts.lineHeight > 0.0f) {
        // A box of 100 with lines of 37.5 holds two. A box of 20 still keeps one line, and the
        // canvas then grows to 38.
        const auto fit = static_cast<std::size_t>(std::max(1.0f, std::floor(boxHeight / fonts.lineHeight)));
        if (lines.size() > fit) lines.resize(fit);
    }
    float textWidth = 0.0f;
    for (const SLine& line : lines) textWidth = std::max(textWidth, line.width);
    const float textHeight = fonts.lineHeight * static_cast<float>(lines.size());

    int width = 0;
    int height = 0;
    CanvasSize(textWidth, textHeight, boxWidth, boxHeight, width, height);
    // Text of spaces or newlines alone measures no width, so without a box width there is nothing
    // to draw.
    if (width <= 0 || height <= 0) return false;
    if (width > kMaxTextureSide || height > kMaxTextureSide) {
        KN_LOG_WARNING("Text texture refused: %d x %d pixels", width, height);
        return false;
    }
    out.width = width;
    out.height = height;
    out.textureWidth = PowerOfTwoAtLeast(width);
    out.textureHeight = PowerOfTwoAtLeast(height);
    out.pixels.assign(static_cast<std::size_t>(out.textureWidth) * out.textureHeight * 4, 0);

    const float offset = VerticalOffset(alignment, boxHeight, textHeight);
    const int horizontal = alignment & 0x0F;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SLine& line = lines[i];
        float pen = 0.0f;
        if (horizontal == 1) {
            pen = static_cast<float>(width) - line.width;
        } else if (horizontal == 2) {
            pen = (static_cast<float>(width) - line.width) / 2.0f;
        }
        // Rows count downwards from the canvas top, and the baseline lies one ascender below the
        // line's top. It is rounded to a whole pixel, unlike the horizontal position.
        const int baseline =
            static_cast<int>(std::lround(offset + fonts.lineHeight * static_cast<float>(i) + fonts.ascender));
        for (const SGlyph& glyph : line.glyphs) {
            const float whole = std::floor(pen);
            // The whole pixels place the bitmap and the rest shifts the outline before rendering:
            // a pen at 10.25 gives column 10 and a shift of 16/64.
            FT_Vector delta = {static_cast<FT_Pos>(std::lround((pen - whole) * 64.0f)), 0};
            FT_Set_Transform(glyph.face, nullptr, &delta);
            const bool ok = FT_Load_Glyph(glyph.face, glyph.index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0;
            // The face is shared, so the shift must not remain on it for later users.
            FT_Set_Transform(glyph.face, nullptr, nullptr);
            if (ok) {
                const FT_GlyphSlot slot = glyph.face->glyph;
                Composite(slot->bitmap, static_cast<int>(whole) + slot->bitmap_left,
                          baseline - slot->bitmap_top, out.pixels, out.textureWidth, width, height);
            }
            // The pen moves on even when a glyph fails to load, so the rest of the line keeps its
            // measured place.
            pen += glyph.advance;
        }
    }
    return true;
}
