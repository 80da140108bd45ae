/*
 * Renders characters on demand and packs them into page textures. PrepareGlyphs collects the
 * characters without a glyph, RenderGlyph draws each from the first face that has it, PlaceCell
 * finds room on the open shelf, and the pixels go into m_band until UploadDirtyRows sends them to
 * the page. Open has to succeed before AddFallback or any rendering can. Mapped font files are
 * shared between fonts by a user count, and a generation number tells a font whether the FreeType
 * library its faces came from still exists.
 */
#include "font/knFontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "image/knImage.h"

namespace {

constexpr int kFormatA8 = 4;
constexpr int kFormatLA88 = 6;

// A font file's bytes, shared by every face opened on it: the file mapped
// read-only, so that only the parts FreeType touches take memory (the CJK
// fallback is several megabytes, of which a run reads little).
struct SFontFile {
    const unsigned char* bytes = nullptr;
    int length = 0;
    int users = 0;

    SFontFile() = default;
    // The destructor unmaps the bytes, so a copy would unmap them a second time.
    SFontFile(const SFontFile&) = delete;
    SFontFile& operator=(const SFontFile&) = delete;
    ~SFontFile() {
        if (bytes != nullptr) munmap(const_cast<unsigned char*>(bytes), static_cast<std::size_t>(length));
    }
};

FT_Library s_library = nullptr;
// Counts the library's shutdowns: a face made before one is already gone.
int s_generation = 0;
std::map<std::string, SFontFile>& FontFiles() {
    // Allocated once and not destroyed at exit, so a font destroyed late can still release its
    // file. Map entries do not move when others are added or erased, which keeps the pointers from
    // AcquireFontFile valid.
    static auto* files = new std::map<std::string, SFontFile>();
    return *files;
}

// Starts FreeType on first use, and again on the first use after Shutdown. A failed start leaves
// the handle null, so the next call tries again.
FT_Library Library() {
    if (s_library == nullptr && FT_Init_FreeType(&s_library) != 0) {
        KN_LOG_ERROR("Font: FreeType could not be started");
        s_library = nullptr;
    }
    return s_library;
}

// The cache key of a file: its path and the file it names now, so that a
// font written anew over the same name (renamed over the old one) is mapped
// anew while faces on the old file keep their bytes.
std::string FileKey(const std::string& path, int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return path;
    // The device and inode numbers tell apart two files that had the same path at different times:
    // "a.ttf#5:70" and "a.ttf#5:71" are separate entries.
    return path + "#" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

// The file's cached bytes and, in key, the entry to release them by.
const SFontFile* AcquireFontFile(const std::string& path, std::string& key) {
    auto& files = FontFiles();
    std::size_t length = 0;
    std::string opened;
    // The file is opened even when its bytes are cached, because the key depends on which file the
    // path names now.
    const int fd = knFileUtils::GetInstance()->OpenFile(path, knFileUtils::kMaxFileSize, length, opened);
    if (fd < 0) return nullptr;
    key = FileKey(path, fd);
    const auto found = files.find(key);
    if (found != files.end()) {
        ::close(fd);
        ++found->second.users;
        return &found->second;
    }
    // A mapping of length zero is an error, so an empty file takes the failure path without the
    // call. The mapping outlives the descriptor, which can be closed at once.
    void* mapped = length > 0 ? mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (mapped == MAP_FAILED) {
        if (length > 0) KN_LOG_WARNING("Font: file %s cannot be mapped", opened.c_str());
        return nullptr;
    }
    // The entry is made only after the mapping succeeded, so the cache holds no entry without
    // bytes. It is filled in place because SFontFile cannot be copied.
    SFontFile& file = files[key];
    file.bytes = static_cast<const unsigned char*>(mapped);
    file.length = static_cast<int>(length);
    file.users = 1;
    return &file;
}

// Erasing the last user's entry unmaps the bytes. Faces read from them directly, so a face must be
// closed before its file is released.
void ReleaseFontFile(const std::string& key) {
    auto& files = FontFiles();
    const auto found = files.find(key);
    if (found != files.end() && --found->second.users <= 0) files.erase(found);
}

// A rendered bitmap as coverage bytes, one per pixel (mono bitmaps widened).
void CopyCoverage(const FT_Bitmap& bitmap, std::vector<uint8_t>& out) {
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    out.assign(static_cast<std::size_t>(width) * rows, 0);
    for (int y = 0; y < rows; ++y) {
        // With a negative pitch the rows lie bottom first in memory: of 5 rows, output row 0 is
        // read from row 4.
        const int row = bitmap.pitch >= 0 ? y : rows - 1 - y;
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * std::abs(bitmap.pitch);
        for (int x = 0; x < width; ++x) {
            uint8_t value = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Mono rows hold eight pixels a byte, leftmost in the high bit: x = 10 tests byte
                // 1 with mask 0x20.
                value = (src[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                value = src[x];
            }
            out[static_cast<std::size_t>(y) * width + x] = value;
        }
    }
}

// A memory face on the cached bytes of the file, with the Unicode charmap (or
// the first one with an encoding) and the size set; null on failure, the
// file's cache user then given back. key names the cache entry it holds.
FT_Face OpenFace(const std::string& path, float size, int& encoding, std::string& key) {
    FT_Library library = Library();
    if (library == nullptr) return nullptr;
    const SFontFile* file = AcquireFontFile(path, key);
    if (file == nullptr) {
        KN_LOG_WARNING("Font: file %s not found", path.c_str());
        return nullptr;
    }
    FT_Face face = nullptr;
    // FreeType does not copy the memory it is given, so the cache entry must stay held as long as
    // the face is open.
    if (FT_New_Memory_Face(library, file->bytes, file->length, 0, &face) != 0) {
        KN_LOG_WARNING("Font: file %s is no font", path.c_str());
        ReleaseFontFile(key);
        return nullptr;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
        encoding = FT_ENCODING_UNICODE;
    } else {
        // Without a Unicode charmap the first one with a known encoding serves, and character
        // codes are then looked up in that encoding.
        for (int i = 0; i < face->num_charmaps; ++i) {
            if (face->charmaps[i]->encoding != FT_ENCODING_NONE) {
                FT_Set_Charmap(face, face->charmaps[i]);
                encoding = face->charmaps[i]->encoding;
                break;
            }
        }
    }
    // FreeType takes sizes in 1/64 point. At 72 dpi a point is a pixel, so size 24 becomes 1536
    // and gives 24 pixels.
    const FT_F26Dot6 charSize = static_cast<FT_F26Dot6>(size * 64.0f);
    if (FT_Set_Char_Size(face, charSize, charSize, 72, 72) != 0) {
        KN_LOG_WARNING("Font: file %s has no size %.1f", path.c_str(), size);
    }
    return face;
}

}  // namespace

knFontFreeType::knFontFreeType(int outline, float contentScale)
    : m_outline(std::max(outline, 0)), m_contentScale(contentScale > 0.0f ? contentScale : 1.0f) {
    FT_Library library = Library();
    // Remembered so that the font can tell later whether Shutdown has ended the library its
    // handles belong to.
    m_generation = s_generation;
    if (library != nullptr && m_outline > 0 && FT_Stroker_New(library, &m_stroker) == 0) {
        // The radius is in 1/64 pixel as well: an outline of 2 is passed as 128.
        FT_Stroker_Set(m_stroker, static_cast<FT_Fixed>(m_outline) * 64, FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }
    // The first page is made with the first glyph: a font that draws
    // nothing holds no page.
}

knFontFreeType::~knFontFreeType() {
    m_glyphs.clear();
    m_pageTextures.clear();
    // Shutdown freed the faces, the stroker and the files with the library.
    if (m_generation != s_generation) return;
    if (m_stroker != nullptr) FT_Stroker_Done(m_stroker);
    // Each face is closed before its file is released, since the release may unmap the bytes under
    // it.
    for (const SFallback& fallback : m_fallbacks) {
        FT_Done_Face(fallback.face);
        ReleaseFontFile(fallback.file);
    }
    if (m_face != nullptr) FT_Done_Face(m_face);
    if (!m_file.empty()) ReleaseFontFile(m_file);
}

void knFontFreeType::Shutdown() {
    FontFiles().clear();
    if (s_library != nullptr) FT_Done_FreeType(s_library);
    s_library = nullptr;
    // From here on IsLive is false for the fonts made so far, even if FreeType is started again
    // for new ones.
    ++s_generation;
}

int knFontFreeType::GetCachedFileCount() { return static_cast<int>(FontFiles().size()); }

// Shutdown does not reset m_face in the fonts, so a non-null pointer alone proves nothing; the
// generation has to match too.
bool knFontFreeType::IsLive() const { return m_face != nullptr && m_generation == s_generation; }

knTexture* knFontFreeType::GetPageTexture(int page) const {
    const auto found = m_pageTextures.find(page);
    return found != m_pageTextures.end() ? found->second.Get() : nullptr;
}

void knFontFreeType::NewPageTexture() {
    // A page starts blank; the font keeps only the rows it still writes.
    const std::vector<uint8_t> blank(static_cast<std::size_t>(kPageSize) * kPageSize * BytesPerPixel(), 0);
    m_pageTextures[m_pageIndex] = knGraphics::GetInstance()->CreateTextureFromPixels(
        blank.data(), static_cast<uint32_t>(blank.size()), m_outline > 0 ? kFormatLA88 : kFormatA8, kPageSize,
        kPageSize);
}

// Page row r lies in the band at (r - m_bandTop) * kPageSize * BytesPerPixel(). The band only
// grows here, and the added bytes are zero, which leaves the padding around glyphs blank. With
// m_bandTop 30, m_shelfY 50 and a shelf 20 high, it must hold 40 rows.
void knFontFreeType::ExtendBand() {
    const std::size_t rows = static_cast<std::size_t>(m_shelfY + m_shelfHeight - m_bandTop);
    const std::size_t size = rows * kPageSize * BytesPerPixel();
    if (m_band.size() < size) m_band.resize(size, 0);
}

// May run only when no row above the open shelf still waits for upload, because those rows are
// lost. The count is capped at the band's size, as the band may end above the shelf.
void knFontFreeType::TrimBand() {
    const std::size_t above = static_cast<std::size_t>(m_shelfY - m_bandTop) * kPageSize * BytesPerPixel();
    m_band.erase(m_band.begin(),
                 m_band.begin() + static_cast<std::ptrdiff_t>(std::min(above, m_band.size())));
    m_bandTop = m_shelfY;
}

bool knFontFreeType::Open(const std::string& path, float size) {
    // A font opens one face in its life, and none once the library it was made under is gone.
    if (m_face != nullptr || m_generation != s_generation) return false;
    std::string key;
    m_face = OpenFace(path, size, m_encoding, key);
    if (m_face == nullptr) return false;
    m_file = key;
    m_size = size;
    // FreeType's metrics are in 1/64 pixel, hence the shift by 6. The outline adds its width above
    // and below: a height of 28 with outline 2 and content scale 2 gives a line height of 32 / 2 =
    // 16.
    const int height = static_cast<int>(m_face->size->metrics.height >> 6);
    m_ascender = static_cast<int>(m_face->size->metrics.ascender >> 6);
    m_lineHeight = static_cast<float>(height + 2 * m_outline) / m_contentScale;
    return true;
}

bool knFontFreeType::AddFallback(const std::string& path) {
    if (!IsLive()) return false;
    int encoding = 0;
    std::string key;
    // The fallback's encoding is not kept; the key is, as the destructor needs it to release the
    // file.
    FT_Face face = OpenFace(path, m_size, encoding, key);
    if (face == nullptr) return false;
    m_fallbacks.push_back({face, key});
    return true;
}

bool knFontFreeType::HasChar(char16_t code) const {
    if (!IsLive()) return false;
    // Index 0 is FreeType's answer for a character the face does not have.
    if (FT_Get_Char_Index(m_face, code) != 0) return true;
    for (const SFallback& fallback : m_fallbacks) {
        if (FT_Get_Char_Index(fallback.face, code) != 0) return true;
    }
    return false;
}

// Gives the bitmap's size and its offset from the pen: left to the right, top downwards from the
// baseline, so top is usually negative. All results are whole page pixels, not yet divided by the
// content scale. Without a stroker a pixel is one coverage byte, with one it is two.
bool knFontFreeType::RenderGlyph(char16_t code, std::vector<uint8_t>& pixels, int& width, int& height,
                                 int& left, int& top, int& advance) {
    if (!IsLive()) return false;
    // The first face that has the character; the font's own when none has.
    FT_Face face = m_face;
    if (FT_Get_Char_Index(m_face, code) == 0) {
        for (const SFallback& fallback : m_fallbacks) {
            if (FT_Get_Char_Index(fallback.face, code) != 0) {
                face = fallback.face;
                break;
            }
        }
    }
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    // The advance is cut to whole pixels: 864 / 64 = 13.5 becomes 13.
    advance = static_cast<int>(slot->advance.x >> 6);
    std::vector<uint8_t> fill;
    // Copied now because the second FT_Load_Char below reuses the same glyph slot.
    CopyCoverage(slot->bitmap, fill);
    const int fillWidth = static_cast<int>(slot->bitmap.width);
    const int fillHeight = static_cast<int>(slot->bitmap.rows);
    const int fillLeft = slot->bitmap_left;
    const int fillTop = slot->bitmap_top;
    if (m_stroker == nullptr) {
        pixels = std::move(fill);
        width = fillWidth;
        height = fillHeight;
        left = fillLeft;
        top = -fillTop;
        return true;
    }

    // The outline: the glyph's outline stroked outside, rendered on its own.
    std::vector<uint8_t> border;
    int borderWidth = 0, borderHeight = 0, borderLeft = fillLeft, borderTop = fillTop;
    FT_Glyph glyph = nullptr;
    if (FT_Load_Char(face, code, FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && FT_Get_Glyph(face->glyph, &glyph) == 0) {
        // Both calls replace the glyph by their result and free the old one on success. On failure
        // the glyph stays as it was, so the single FT_Done_Glyph below fits each outcome.
        if (FT_Glyph_StrokeBorder(&glyph, m_stroker, 0, 1) == 0 &&
            FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
            const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
            CopyCoverage(bitmapGlyph->bitmap, border);
            borderWidth = static_cast<int>(bitmapGlyph->bitmap.width);
            borderHeight = static_cast<int>(bitmapGlyph->bitmap.rows);
            borderLeft = bitmapGlyph->left;
            borderTop = bitmapGlyph->top;
        }
        FT_Done_Glyph(glyph);
    }
    // Both over their union box (y upwards from the baseline): outline, fill.
    const bool hasFill = fillWidth > 0 && fillHeight > 0;
    const bool hasBorder = borderWidth > 0 && borderHeight > 0;
    // A character with nothing to draw, such as a space, still succeeds: its advance is already
    // set.
    if (!hasFill && !hasBorder) {
        pixels.clear();
        width = height = 0;
        left = fillLeft;
        top = m_outline - fillTop;
        return true;
    }
    // The box covers both bitmaps. A 6 x 10 fill at left 1, top 10 and a 10 x 14 border at left
    // -1, top 12 give left -1, right 9, top 12 and bottom -2, so 10 x 14 pixels. The fill then
    // starts at column 2, row 2.
    int unionLeft = hasFill ? fillLeft : borderLeft;
    int unionTop = hasFill ? fillTop : borderTop;
    int unionRight = hasFill ? fillLeft + fillWidth : borderLeft + borderWidth;
    int unionBottom = hasFill ? fillTop - fillHeight : borderTop - borderHeight;
    if (hasBorder) {
        unionLeft = std::min(unionLeft, borderLeft);
        unionTop = std::max(unionTop, borderTop);
        unionRight = std::max(unionRight, borderLeft + borderWidth);
        unionBottom = std::min(unionBottom, borderTop - borderHeight);
    }
    width = unionRight - unionLeft;
    height = unionTop - unionBottom;
    pixels.assign(static_cast<std::size_t>(width) * height * 2, 0);
    // Copies one coverage plane into every second byte, starting at the channel. Tops count
    // upwards while rows count downwards, so a lower top means a later row.
    auto blit = [&](const std::vector<uint8_t>& source, int w, int h, int l, int t, int channel) {
        for (int y = 0; y < h; ++y) {
            const int row = unionTop - t + y;
            for (int x = 0; x < w; ++x) {
                const int column = l - unionLeft + x;
                pixels[(static_cast<std::size_t>(row) * width + column) * 2 + channel] =
                    source[static_cast<std::size_t>(y) * w + x];
            }
        }
    };
    if (hasBorder) blit(border, borderWidth, borderHeight, borderLeft, borderTop, 0);
    if (hasFill) blit(fill, fillWidth, fillHeight, fillLeft, fillTop, 1);
    left = unionLeft;
    // Moved down by the outline's width, to match the room the line height has for it above the
    // glyph: union top 12 with outline 2 gives -10.
    top = m_outline - unionTop;
    return true;
}

void knFontFreeType::UploadDirtyRows() {
    if (m_dirtyTop < 0) return;
    // All the rows down to the shelf's bottom go in one update, which may span several shelves
    // closed since the last upload.
    const int bottom = std::min(kPageSize, m_shelfY + m_shelfHeight);
    knTexture* texture = GetPageTexture(m_pageIndex);
    if (texture != nullptr && bottom > m_dirtyTop) {
        const std::size_t offset =
            static_cast<std::size_t>(m_dirtyTop - m_bandTop) * kPageSize * BytesPerPixel();
        texture->UpdateRegion(m_band.data() + offset, 0, m_dirtyTop, kPageSize, bottom - m_dirtyTop);
    }
    // Cleared before the trim, as the rows above the shelf are now on the texture. The open
    // shelf's rows stay in the band: the next glyph on it uploads them at full width again,
    // earlier glyphs included.
    m_dirtyTop = -1;
    TrimBand();
}

void knFontFreeType::StartNewPage() {
    // Comes first, while m_pageIndex and the shelf still describe the old page. That page's
    // texture stays in m_pageTextures for the glyphs already on it.
    UploadDirtyRows();
    m_band.clear();
    m_bandTop = 0;
    ++m_pageIndex;
    NewPageTexture();
    m_cursorX = 0;
    m_shelfY = 0;
    m_shelfHeight = 0;
}

bool knFontFreeType::PlaceCell(int width, int height, int& cellX, int& cellY) {
    const int cellWidth = width + 2;
    const int cellHeight = height + 2;
    // Tested before any state changes. With the padding, the largest bitmap that fits is 510 x
    // 510.
    if (cellWidth > kPageSize || cellHeight > kPageSize) return false;
    if (m_pageTextures.empty()) NewPageTexture();
    if (m_cursorX + cellWidth > kPageSize) {
        // The shelf is closed; the page is full when a line of the closed
        // shelf's height would not fit under it.
        const int closedHeight = m_shelfHeight;
        // When rows are still waiting, m_dirtyTop and m_bandTop stay behind on the closed shelves,
        // so the next upload can reach them.
        m_shelfY += closedHeight;
        m_cursorX = 0;
        m_shelfHeight = 0;
        // Rows already uploaded are not kept.
        if (m_dirtyTop < 0) TrimBand();
        const int lineHeight = IsLive() ? static_cast<int>(m_face->size->metrics.height >> 6) : 0;
        // With the new shelf at 460, a closed height of 30, a line height of 28 and no outline,
        // 460 + 30 + 28 + 2 = 520 reaches 512 and a new page starts; at 450 the sum is 510 and the
        // page goes on.
        if (m_shelfY + closedHeight + lineHeight + 2 * m_outline + 2 >= kPageSize) StartNewPage();
    }
    // A glyph taller than the line may still not fit under the last shelf.
    if (m_shelfY + cellHeight > kPageSize) StartNewPage();
    // The shelf is as high as its tallest cell, and the band must reach its new bottom before the
    // caller writes pixels there.
    m_shelfHeight = std::max(m_shelfHeight, cellHeight);
    ExtendBand();
    cellX = m_cursorX;
    cellY = m_shelfY;
    // One free column separates cells: a cell 12 wide at 0 puts the next at 13.
    m_cursorX += cellWidth + 1;
    m_dirtyTop = m_dirtyTop < 0 ? m_shelfY : std::min(m_dirtyTop, m_shelfY);
    return true;
}

// Returns true when characters were missing, even if none could be drawn. Pictures are made before
// their pixels reach the texture; the upload at the end, or the one in StartNewPage, delivers
// them.
bool knFontFreeType::PrepareGlyphs(std::u16string_view text) {
    std::u16string missing;
    GetMissingChars(text, missing);
    if (missing.empty()) return false;
    const float inverse = 1.0f / m_contentScale;
    const int bytesPerPixel = BytesPerPixel();
    knGraphics* device = knGraphics::GetInstance();
    const int program =
        device->GetDefaultProgramId(m_outline > 0 ? knGraphics::kLabelOutline : knGraphics::kLabelNormal);
    std::vector<uint8_t> pixels;
    for (const char16_t code : missing) {
        int width = 0, height = 0, left = 0, top = 0, advance = 0;
        if (!RenderGlyph(code, pixels, width, height, left, top, advance)) {
            // An empty record keeps the character from being reported missing, and rendered in
            // vain, with each later text.
            SetGlyph(code, nullptr, 0.0f);
            continue;
        }
        std::unique_ptr<knImage> image;
        int cellX = 0, cellY = 0;
        if (width > 0 && height > 0) {
            if (PlaceCell(width, height, cellX, cellY)) {
                const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
                for (int y = 0; y < height; ++y) {
                    // The added ones skip the padding. For a cell at (13, 40) with m_bandTop 40
                    // and one byte per pixel, the first pixel lands at 1 * 512 + 14 = 526.
                    const std::size_t at =
                        (static_cast<std::size_t>(cellY + 1 + y - m_bandTop) * kPageSize + cellX + 1) *
                        bytesPerPixel;
                    std::memcpy(m_band.data() + at, pixels.data() + y * rowBytes, rowBytes);
                }
                // The page is looked up after PlaceCell, which may have started a new one. The
                // rectangle includes the padding, so the hot spot counts it too: with top -18 and
                // ascender 20, the y value is 1 + 18 - 20 = -1.
                image = MakeGlyphImage(GetPageTexture(m_pageIndex), inverse, static_cast<float>(cellX),
                                       static_cast<float>(cellY), static_cast<float>(width + 2),
                                       static_cast<float>(height + 2), static_cast<float>(1 - left),
                                       static_cast<float>(1 - top - m_ascender), program);
                // The outline program darkens the texels around the fill: it needs the texel size.
                image->SetTexelSizeUniform(m_outline > 0);
            }
        } else {
            m_cursorX += 1;
        }
        // A blank character, or one too large for a page, gets no picture but keeps its advance.
        SetGlyph(code, std::move(image), static_cast<float>(advance) * inverse);
    }
    UploadDirtyRows();
    return true;
}
