// fontgen FONT SIZE OUTLINE CHARS OUT.fnt
//
// Renders the characters of CHARS (UTF-8) from the outline font FONT at SIZE
// pixels, white with an OUTLINE pixels wide black border, packs them into an
// RGBA sheet written beside OUT.fnt as OUT.png, and writes the glyph table.
//
// The game draws PNG sheets at twice their pixel size, so every position and
// size in the table is in those doubled units; a font description with
// "contentscale" 2 shows the glyphs at their rendered size. Each record's
// offsets are the glyph's hot spot: where the pen's line top sits inside the
// glyph's rectangle.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The width is fixed and the height grows to suit. Doubled, a position in the sheet stays below
// 512 across, well within the table's 16-bit fields.
constexpr int kSheetWidth = 256;
constexpr int kUnit = 2;  // table units per sheet pixel

// An 8-bit coverage picture without row padding. Column i lies at left + i from the pen and row j
// starts at top - j, so pictures of different sizes can be lined up by the pen alone. It stays 0 x
// 0 for a glyph without ink.
struct Coverage {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    int left = 0;  // from the pen
    int top = 0;   // above the baseline
};

// Fill and border share one pen origin. The border stays empty when OUTLINE is 0 or stroking
// fails, and the box is then just the fill's.
struct Glyph {
    uint16_t code = 0;
    Coverage fill;
    Coverage border;
    // The union box.
    int left = 0, top = 0, width = 0, height = 0;
    int advance = 0;
    int x = 0, y = 0;  // in the sheet
};

// The lead byte gives the sequence length, and each trail byte adds six bits: E2 82 AC gives 2,
// then 0x82, then 0x20AC. Codes keep their input order and repeats, so a character given twice
// gets two records.
std::vector<uint16_t> DecodeUtf8(const std::string& text) {
    std::vector<uint16_t> codes;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int trail = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : 2;
        uint32_t code = trail == 0 ? lead : trail == 1 ? lead & 0x1F : lead & 0x0F;
        for (int k = 1; k <= trail && i + k < text.size(); ++k) code = code << 6 | (text[i + k] & 0x3F);
        codes.push_back(static_cast<uint16_t>(code));
        i += 1 + trail;
    }
    return codes;
}

// Copies the pixels, because the face's glyph slot is reused by the next load. Source rows are
// pitch bytes apart, which may be more than the width, while the copy is packed tightly.
Coverage FromBitmap(const FT_Bitmap& bitmap, int left, int top) {
    Coverage coverage;
    coverage.width = static_cast<int>(bitmap.width);
    coverage.height = static_cast<int>(bitmap.rows);
    coverage.left = left;
    coverage.top = top;
    coverage.pixels.resize(static_cast<std::size_t>(coverage.width) * coverage.height);
    for (int y = 0; y < coverage.height; ++y) {
        for (int x = 0; x < coverage.width; ++x) {
            coverage.pixels[static_cast<std::size_t>(y) * coverage.width + x] =
                bitmap.buffer[y * bitmap.pitch + x];
        }
    }
    return coverage;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so this one branch cleans up after a
    // failed setup and after any failing png call below.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * width * 4));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at close, so a failing close counts as a failed
    // write.
    return std::fclose(file) == 0;
}

// Low byte first, whatever the byte order of the machine.
void Put16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

void Put32(std::vector<uint8_t>& out, int64_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i) & 0xFF));
}

bool Fits(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

// Rasterises every character, packs and paints the sheet, builds the table in memory and only then
// writes the two files, so a glyph that breaks the table's limits leaves both outputs untouched.
int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: fontgen FONT SIZE OUTLINE CHARS OUT.fnt\n");
        return 2;
    }
    const std::string fontPath = argv[1];
    const int size = std::atoi(argv[2]);
    const int outline = std::max(0, std::atoi(argv[3]));
    const std::vector<uint16_t> codes = DecodeUtf8(argv[4]);
    const std::string outPath = argv[5];
    // The last three characters of the output name are replaced further down, so it must be longer
    // than a bare ".fnt".
    if (size <= 0 || codes.empty() || outPath.size() <= 4) {
        std::fprintf(stderr, "fontgen: bad size, characters or output name\n");
        return 2;
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontPath.c_str(), 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0 ||
        FT_Stroker_New(library, &stroker) != 0) {
        std::fprintf(stderr, "fontgen: cannot open %s\n", fontPath.c_str());
        return 1;
    }
    // The stroker takes its radius in 1/64 pixel: an OUTLINE of 2 is passed as 128. Round caps and
    // joins keep sharp corners from growing spikes.
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outline) * 64, FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    // Face metrics are in 1/64 pixel as well, hence the shift by 6. The line height gains the
    // outline twice, for the border above and below.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6) + 2 * outline;

    std::vector<Glyph> glyphs;
    for (const uint16_t code : codes) {
        Glyph glyph;
        glyph.code = code;
        // A character that fails to load is left out, which is why the table's count comes from
        // glyphs and not from codes.
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) continue;
        glyph.advance = static_cast<int>(face->glyph->advance.x >> 6) + outline;
        glyph.fill = FromBitmap(face->glyph->bitmap, face->glyph->bitmap_left, face->glyph->bitmap_top);
        FT_Glyph outlineGlyph = nullptr;
        // The first load left a rendered bitmap in the slot, but stroking needs the vector
        // outline, so the character is loaded again without rendering. The fill has to be copied
        // before this point.
        if (outline > 0 && FT_Load_Char(face, code, FT_LOAD_NO_BITMAP) == 0 &&
            FT_Get_Glyph(face->glyph, &outlineGlyph) == 0) {
            // Strokes the outer side only, which gives the whole shape grown by the radius,
            // interior included. Both calls replace outlineGlyph and free the old glyph, so the
            // single FT_Done_Glyph below is enough.
            if (FT_Glyph_StrokeBorder(&outlineGlyph, stroker, 0, 1) == 0 &&
                FT_Glyph_To_Bitmap(&outlineGlyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                const auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(outlineGlyph);
                glyph.border = FromBitmap(bitmap->bitmap, bitmap->left, bitmap->top);
            }
            FT_Done_Glyph(outlineGlyph);
        }
        // Vertical values count upwards from the baseline, so the bottom is the top minus the
        // height. A fill at left 1, top 10, size 8 x 10 and a border at left -1, top 12, size 12 x
        // 14 give a box from -1 to 11 and from 12 down to -2.
        int left = glyph.fill.left, top = glyph.fill.top;
        int right = left + glyph.fill.width, bottom = top - glyph.fill.height;
        // An empty border has left and top 0 and would wrongly pull the box towards the pen, so it
        // is passed over.
        if (glyph.border.width > 0) {
            left = std::min(left, glyph.border.left);
            top = std::max(top, glyph.border.top);
            right = std::max(right, glyph.border.left + glyph.border.width);
            bottom = std::min(bottom, glyph.border.top - glyph.border.height);
        }
        glyph.left = left;
        glyph.top = top;
        glyph.width = right - left;
        glyph.height = top - bottom;
        glyphs.push_back(std::move(glyph));
    }

    // Shelves, one pixel of clear space around every glyph.
    int x = 1, y = 1, shelf = 0;
    for (Glyph& glyph : glyphs) {
        // The extra 1 keeps a clear column at the right edge. At x = 200 a glyph 55 wide ends
        // exactly at 256 and stays, while one 56 wide starts a new shelf below the tallest glyph
        // of this one.
        if (x + glyph.width + 1 > kSheetWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        glyph.x = x;
        glyph.y = y;
        x += glyph.width + 1;
        shelf = std::max(shelf, glyph.height);
    }
    // Doubles until the last shelf and a clear row under it fit: y = 60 with a shelf of 20 needs
    // 81 rows and gets 128.
    int sheetHeight = 1;
    while (sheetHeight < y + shelf + 1) sheetHeight *= 2;

    // White fill over a black border.
    std::vector<uint8_t> sheet(static_cast<std::size_t>(kSheetWidth) * sheetHeight * 4, 0);
    for (const Glyph& glyph : glyphs) {
        for (int row = 0; row < glyph.height; ++row) {
            for (int column = 0; column < glyph.width; ++column) {
                // Converts a pixel of the union box to the picture's own column and row by way of
                // the pen origin, and reads 0 outside the picture. With box left -1 and fill left
                // 1, box column 3 is fill column 1.
                auto sample = [&](const Coverage& c) -> int {
                    const int cx = glyph.left + column - c.left;
                    const int cy = c.top - (glyph.top - row);
                    if (cx < 0 || cy < 0 || cx >= c.width || cy >= c.height) return 0;
                    return c.pixels[static_cast<std::size_t>(cy) * c.width + cx];
                };
                const int fill = sample(glyph.fill);
                const int alpha = std::max(fill, sample(glyph.border));
                // Colour is not premultiplied. Fill 64 over border 255 gives grey 64 at full
                // alpha, while fill 64 with no border gives white at alpha 64. Alpha is never
                // below fill, so grey cannot pass 255.
                const int grey = alpha > 0 ? fill * 255 / alpha : 0;
                uint8_t* pixel =
                    &sheet[(static_cast<std::size_t>(glyph.y + row) * kSheetWidth + glyph.x + column) * 4];
                pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>(grey);
                pixel[3] = static_cast<uint8_t>(alpha);
            }
        }
    }

    std::vector<uint8_t> table;
    Put32(table, static_cast<int64_t>(glyphs.size()));
    Put32(table, lineHeight * kUnit);
    for (const Glyph& glyph : glyphs) {
        // The hot spot: the pen's line top, measured from the glyph's corner.
        const int hotX = -glyph.left;
        // Measured downwards from the top of the box, so it is negative when the line top lies
        // above the glyph: top 12, ascender 20 and outline 2 give -10, stored as -20.
        const int hotY = glyph.top - ascender - outline;
        // These fields are single bytes, so after doubling a glyph's width, height and advance may
        // reach 127 pixels, and its hot spot must lie within -64 to 63.
        if (!Fits(glyph.width * kUnit, 0, 255) || !Fits(glyph.height * kUnit, 0, 255) ||
            !Fits(hotX * kUnit, -128, 127) || !Fits(hotY * kUnit, -128, 127) ||
            !Fits(glyph.advance * kUnit, 0, 255)) {
            std::fprintf(stderr, "fontgen: glyph U+%04X too large for the table at size %d\n", glyph.code,
                         size);
            return 1;
        }
        // A record takes 12 bytes: three 16-bit values, five single bytes and a closing zero. The
        // order is the file format and must match the reader.
        Put16(table, glyph.code);
        Put16(table, glyph.x * kUnit);
        Put16(table, glyph.y * kUnit);
        table.push_back(static_cast<uint8_t>(glyph.width * kUnit));
        table.push_back(static_cast<uint8_t>(glyph.height * kUnit));
        table.push_back(static_cast<uint8_t>(static_cast<int8_t>(hotX * kUnit)));
        table.push_back(static_cast<uint8_t>(static_cast<int8_t>(hotY * kUnit)));
        table.push_back(static_cast<uint8_t>(glyph.advance * kUnit));
        table.push_back(0);
    }

    FT_Stroker_Done(stroker);
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Cuts off the three letters and keeps the dot: "a/b.fnt" becomes "a/b.png".
    const std::string pngPath = outPath.substr(0, outPath.size() - 3) + "png";
    if (!WritePng(pngPath, sheet, kSheetWidth, sheetHeight)) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", pngPath.c_str());
        return 1;
    }
    FILE* file = std::fopen(outPath.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(table.data(), 1, table.size(), file) == table.size();
    // The close comes before the test of written, so the file is closed after a short write too.
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
