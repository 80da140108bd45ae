#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "font/knFont.h"
#include "graphics/knTexture.h"
struct FT_FaceRec_;
struct FT_StrokerRec_;

// An outline font: characters are rendered through FreeType when a text
// first needs them and packed on shelves into 512 x 512 glyph pages (A8, or
// LA88 with an outline: outline coverage, then fill coverage). Only the rows
// written since the last upload go to the page texture; the font keeps the
// pixels of those rows and of the open shelf, never a whole page.
class knFontFreeType : public knFont {
public:
    static constexpr int kPageSize = 512;

private:
    struct SFallback {
        FT_FaceRec_* face = nullptr;
        std::string file;
    };

    FT_FaceRec_* m_face = nullptr;
    // Faces for the characters m_face lacks.
    std::vector<SFallback> m_fallbacks;
    float m_size = 0.0f;
    int m_encoding = 0;
    FT_StrokerRec_* m_stroker = nullptr;
    int m_outline = 0;
    float m_contentScale = 1.0f;
    // Whole pixels above the baseline.
    int m_ascender = 0;
    // Page rows from m_bandTop down to the bottom of the open shelf, a
    // whole page wide.
    std::vector<uint8_t> m_band;
    int m_bandTop = 0;
    int m_pageIndex = 0;
    std::map<int, knRefPtr<knTexture>> m_pageTextures;
    int m_cursorX = 0;
    int m_shelfY = 0;
    int m_shelfHeight = 0;
    // The first row written since the last upload; -1 when none.
    int m_dirtyTop = -1;
    // The font-file cache entry this font uses.
    std::string m_file;
    // The FreeType library's life the face belongs to.
    int m_generation = 0;

    int BytesPerPixel() const { return m_outline > 0 ? 2 : 1; }
    // A face opened in the FreeType library's current life.
    bool IsLive() const;
    void NewPageTexture();
    // Uploads the rows from the first dirty one down to the bottom of the shelf.
    void UploadDirtyRows();
    void StartNewPage();
    // Grows the band down to the bottom of the open shelf.
    void ExtendBand();
    // Drops the band's rows above the open shelf.
    void TrimBand();
    // Renders one character into its coverage rows; false when FreeType fails.
    bool RenderGlyph(char16_t code, std::vector<uint8_t>& pixels, int& width, int& height, int& left,
                     int& top, int& advance);
    // A cell for a width x height bitmap (one pixel of padding around it);
    // false when it cannot fit on any page.
    bool PlaceCell(int width, int height, int& cellX, int& cellY);

public:
    // A font with an outline of that many pixels (0: none) and its first page.
    explicit knFontFreeType(int outline, float contentScale = 1.0f);
    ~knFontFreeType() override;

    // Opens a face on the file's bytes (shared with every font of the same
    // path) at the size in pixels. False when the file or face cannot be had.
    bool Open(const std::string& path, float size);
    // Adds a face, at the size of Open, for characters the font's own file
    // lacks. False when the file cannot be had (the font works without it).
    bool AddFallback(const std::string& path);

    bool PrepareGlyphs(std::u16string_view text) override;
    // Whether the font's file or one of its fallbacks has the character.
    bool HasChar(char16_t code) const;

    int GetFallbackCount() const { return static_cast<int>(m_fallbacks.size()); }
    int GetOutline() const { return m_outline; }
    int GetPageIndex() const { return m_pageIndex; }
    knTexture* GetPageTexture(int page) const;
    int GetCursorX() const { return m_cursorX; }
    int GetShelfY() const { return m_shelfY; }
    int GetShelfHeight() const { return m_shelfHeight; }

    // FreeType itself: made once per process on first use, ended by the font
    // manager's Clear (with every cached font file). A font still alive then
    // keeps the glyphs it has but makes no more.
    static void Shutdown();
    static int GetCachedFileCount();
};
