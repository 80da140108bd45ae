/*
 * Turns the bytes of an image file into one malloc'ed buffer with a format id, a width and a
 * height. LoadFile resolves a name to a path, reads it and passes the bytes to LoadFromMemory,
 * which empties the object, detects the container from its contents and calls the matching loader.
 * A loader checks header and device capabilities, then hands its result over through SetPixels,
 * directly or by way of CopyBlock. PVRTC blocks the device cannot sample are decoded to plain
 * pixels first. The mask of preferred extensions is shared by all objects and must be rebuilt when
 * the device's capabilities change.
 */
#include "texture/knTextureData.h"

#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "graphics/knGraphics.h"
#include "texture/knEtc1Decoder.h"
#include "texture/knPvrtcDecoder.h"

namespace {

// ---------------------------------------------------------------------------
// Preferred containers, in order; which are enabled depends on the device.

enum ExtensionBit : unsigned { kExtAstc = 1, kExtPvr = 2, kExtWebp = 4, kExtPng = 8 };

struct ExtensionRow {
    const char* extension;
    unsigned bit;
};

// ResolveFile tries the rows from top to bottom, so moving a row changes which file wins when a
// picture exists in several containers.
constexpr ExtensionRow kExtensions[] = {
    {"astc", kExtAstc},
    {"pvr", kExtPvr},
    {"webp", kExtWebp},
    {"png", kExtPng},
};

// Set by the first constructor or by RebuildExtensionList; until then the mask below holds the two
// containers that are decoded on the CPU.
std::atomic<bool> g_extensionsBuilt{false};
std::atomic<unsigned> g_extensionMask{kExtWebp | kExtPng};

// Needs a graphics instance whose capabilities are already known. WebP and PNG stay enabled on
// every device because their decoding does not depend on it.
unsigned ExtensionMaskOfDevice() {
    const knGraphicsCaps& caps = knGraphics::GetInstance()->GetCaps();
    unsigned mask = kExtWebp | kExtPng;
    if (caps.astcLdr != 0) mask |= kExtAstc;
    if (caps.pvrtc != 0) mask |= kExtPvr;
    return mask;
}

// ---------------------------------------------------------------------------
// Header reading: every read is checked against the length.

bool ReadU32(const uint8_t* p, uint32_t length, uint64_t offset, uint32_t& out) {
    // The 64-bit sum cannot wrap for the header offsets used here. A field may end exactly at the
    // length: offset 28 needs at least 32 bytes. On failure `out` keeps its old value.
    if (offset + 4 > length) return false;
    p += offset;
    out = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return true;
}

// Does no length check of its own, nor do U24 and BigU16, so the caller must have established that
// the bytes exist.
uint32_t U32(const uint8_t* p, uint64_t offset) {
    p += offset;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t U24(const uint8_t* p, uint64_t offset) {
    p += offset;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// High byte first, unlike the readers above; the fields of a PKM header are stored that way.
uint32_t BigU16(const uint8_t* p, uint64_t offset) { return uint32_t(p[offset]) << 8 | p[offset + 1]; }

// Puts the first letter in the lowest byte, so the result compares equal to U32 of the same
// letters in a file: "DDS " gives 0x20534444. The casts to uint8_t stop a negative char from
// spreading its sign into the higher bytes.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kAstcMagic = 0x5CA1AB13;
constexpr uint32_t kPvr3Magic = 0x03525650;
constexpr uint32_t kPvr2Tag = FourCC('P', 'V', 'R', '!');

// Takes 64-bit values so that a 32-bit header field such as 0xFFFFFFFF arrives as a large positive
// number and is refused, instead of turning into -1.
bool ValidSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= knTextureData::kMaxSide && height <= knTextureData::kMaxSide;
}

// ---------------------------------------------------------------------------
// Pixel format ids used by the loaders.

enum FormatId {
    // These numbers are also passed to knGraphics::GetFormatBitsPerPixel, and the KTX and ASTC
    // tables below use plain numbers from the same series (14 to 19 and 24 to 37), so an id cannot
    // be changed or reused here alone.
    kBgra8888 = 0,
    kRgba8888 = 1,
    kRgb888 = 2,
    kRgb565 = 3,
    kA8 = 4,
    kL8 = 5,
    kLa88 = 6,
    kRgba4444 = 7,
    kRgba5551 = 8,
    kPvrtc4Rgb = 9,
    kPvrtc4Rgba = 10,
    kPvrtc2Rgb = 11,
    kPvrtc2Rgba = 12,
    kEtc1 = 13,
    kDxt1 = 20,
    kDxt3 = 21,
    kDxt5 = 22,
    kBc7 = 23,
};

// Relies on the four PVRTC ids being consecutive, 9 to 12; an id placed between them would be
// taken for PVRTC.
bool IsPvrtc(int id) { return id >= kPvrtc4Rgb && id <= kPvrtc2Rgba; }
bool IsPvrtc2(int id) { return id == kPvrtc2Rgb || id == kPvrtc2Rgba; }

// PVR version 2 pixel types.
struct PvrTypeRow {
    // A PVR type number, or the FourCC in the DDS table, which shares this row type.
    uint32_t type;
    int id;
};

constexpr PvrTypeRow kPvr2Types[] = {
    {26, kBgra8888}, {18, kRgba8888}, {16, kRgba4444}, {17, kRgba5551},   {19, kRgb565},     {21, kRgb888},
    {27, kA8},       {22, kL8},       {23, kLa88},     {24, kPvrtc2Rgba}, {25, kPvrtc4Rgba},
};

// PVR version 3 compressed formats (the high half of the format is 0).
constexpr PvrTypeRow kPvr3Compressed[] = {
    {0, kPvrtc2Rgb}, {1, kPvrtc2Rgba}, {2, kPvrtc4Rgb}, {3, kPvrtc4Rgba}, {6, kEtc1},
};
// Kept apart from the table above so that LoadPvr can name DXT in its warning instead of reporting
// an unknown format.
constexpr uint32_t kPvr3Dxt[] = {7, 9, 11};

// PVR version 3 uncompressed formats: channel letters, then bit counts.
struct PvrChannelRow {
    // Together with `bits` this mirrors the eight format bytes of the header. Unused channels are
    // zero in both arrays and are compared as well, so they must be zero in the file too.
    char channels[4];
    uint8_t bits[4];
    int id;
};

constexpr PvrChannelRow kPvr3Channels[] = {
    {{'b', 'g', 'r', 'a'}, {8, 8, 8, 8}, kBgra8888},
    {{'r', 'g', 'b', 'a'}, {8, 8, 8, 8}, kRgba8888},
    {{'r', 'g', 'b', 'a'}, {4, 4, 4, 4}, kRgba4444},
    {{'r', 'g', 'b', 'a'}, {5, 5, 5, 1}, kRgba5551},
    {{'r', 'g', 'b', 0}, {5, 6, 5, 0}, kRgb565},
    {{'r', 'g', 'b', 0}, {8, 8, 8, 0}, kRgb888},
    {{'a', 0, 0, 0}, {8, 0, 0, 0}, kA8},
    {{'l', 0, 0, 0}, {8, 0, 0, 0}, kL8},
    {{'l', 'a', 0, 0}, {8, 8, 0, 0}, kLa88},
};

// KTX internal formats (ETC2 and EAC).
struct KtxRow {
    uint32_t internalFormat;
    int id;
};

// The ids do not follow the order of the internal formats at the end: 0x9276 is 19 and 0x9278 is
// 18.
constexpr KtxRow kKtxFormats[] = {
    {0x9270, 14}, {0x9271, 15}, {0x9272, 16}, {0x9274, 17}, {0x9276, 19}, {0x9278, 18},
};

// Null for a value without a row. The numbers have gaps, such as 0x9273, so a range test alone
// does not prove that a format is known.
const KtxRow* FindKtx(uint32_t internalFormat) {
    for (const KtxRow& row : kKtxFormats) {
        if (row.internalFormat == internalFormat) return &row;
    }
    return nullptr;
}

// DDS FourCCs.
constexpr PvrTypeRow kDdsFourCC[] = {
    {FourCC('D', 'X', 'T', '1'), kDxt1},
    {FourCC('D', 'X', 'T', '3'), kDxt3},
    {FourCC('D', 'X', 'T', '5'), kDxt5},
};

// ASTC: the format id by block width, and by height for the widths that have several.
struct AstcRow {
    int blockX;
    int blockY;  // 0: any other height
    int id;
};

// The first match wins, so a row with an exact height must stand before the row of the same width
// with height 0: 8x6 finds 30, while 8x8 passes both exact rows and ends at 31.
constexpr AstcRow kAstcFormats[] = {
    {4, 0, 24},  {5, 4, 25},  {5, 0, 26},  {6, 5, 27},  {6, 0, 28},  {8, 5, 29},   {8, 6, 30},  {8, 0, 31},
    {10, 5, 32}, {10, 6, 33}, {10, 7, 35}, {10, 8, 34}, {10, 0, 35}, {12, 10, 36}, {12, 0, 37},
};

int AstcFormat(int x, int y) {
    for (const AstcRow& row : kAstcFormats) {
        if (row.blockX == x && (row.blockY == y || row.blockY == 0)) return row.id;
    }
    return -1;
}

bool IsAstcSide(int v) { return v == 4 || v == 5 || v == 6 || v == 8 || v == 10 || v == 12; }

// ---------------------------------------------------------------------------
// PNG through libpng. The reader function holds no C++ objects with
// destructors, since libpng leaves it by longjmp on an error.

struct PngSource {
    // Borrowed from the caller, who keeps the bytes alive during decoding. `offset` never passes
    // `length`, which keeps the subtraction in PngRead from wrapping.
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    size_t offset = 0;
};

// Lives in the caller's frame and is reached by pointer, so what DecodePng stores here is still
// valid after a longjmp, which locals changed since setjmp would not be. On success `pixels`
// belongs to the caller and `rows` is null again.
struct PngResult {
    uint8_t* pixels = nullptr;
    png_bytep* rows = nullptr;
    uint32_t size = 0;
    int format = -1;
    int width = 0;
    int height = 0;
};

void PngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // png_error does not return, so a truncated file never reaches the memcpy below.
    if (source == nullptr || count > source->length - source->offset) {
        png_error(png, "pngReaderCallback failed");
    }
    std::memcpy(out, source->bytes + source->offset, count);
    source->offset += count;
}

// libpng requires that an error handler does not return; the jump lands in the setjmp branch of
// DecodePng, which cleans up.
void PngError(png_structp png, png_const_charp message) {
    KN_LOG_WARNING("Texture: png: %s", message);
    png_longjmp(png, 1);
}

// An empty handler keeps libpng from printing its warnings to stderr, as its default one does.
void PngWarning(png_structp, png_const_charp) {}

bool DecodePng(PngSource* source, PngResult* result) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Any libpng error from here on arrives in this branch. It may come before the buffers exist;
    // they are null then, and free ignores null. Clearing the pointers leaves the caller nothing
    // to free twice.
    if (setjmp(png_jmpbuf(png)) != 0) {
        std::free(result->rows);
        std::free(result->pixels);
        result->rows = nullptr;
        result->pixels = nullptr;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, source, PngRead);
    // Must come before png_read_info, so that an oversized image is refused while its header is
    // read and before memory is allocated for its pixels.
    png_set_user_limits(png, knTextureData::kMaxSide, knTextureData::kMaxSide);
    png_read_info(png, info);

    const png_byte colourType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    // The conversions down to png_read_update_info bring every layout to 8 bits per channel
    // without a palette. A 4-bit palette image with a tRNS chunk, for example, comes out as RGBA
    // 8888.
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (bitDepth < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    // Applies the conversions to `info`. The colour type and row size queried below would
    // otherwise describe the file's layout, and the buffer would have the wrong size.
    png_read_update_info(png, info);

    static constexpr struct {
        png_byte colourType;
        int format;
    } kColourFormats[] = {
        {PNG_COLOR_TYPE_GRAY, kL8},
        {PNG_COLOR_TYPE_RGB, kRgb888},
        {PNG_COLOR_TYPE_GRAY_ALPHA, kLa88},
        {PNG_COLOR_TYPE_RGB_ALPHA, kRgba8888},
    };
    const png_byte finalType = png_get_color_type(png, info);
    // The format stays -1 when no row matches, which the check below turns into an error.
    for (const auto& row : kColourFormats) {
        if (row.colourType == finalType) result->format = row.format;
    }
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const uint64_t size = uint64_t(rowBytes) * height;
    // The size is computed in 64 bits and bounded here because the object stores it in 32.
    // png_error jumps to the cleanup branch, so nothing below runs after it.
    if (result->format < 0 || !ValidSize(width, height) || rowBytes == 0 || size > UINT32_MAX) {
        png_error(png, "unsupported image layout");
    }
    // Both pointers go straight into `result`, where the cleanup branch can find them if an
    // allocation or the reading fails.
    result->pixels = static_cast<uint8_t*>(std::malloc(size));
    result->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (result->pixels == nullptr || result->rows == nullptr) png_error(png, "out of memory");
    // Rows follow each other without padding: an RGB image 5 pixels wide has rows of 15 bytes.
    for (png_uint_32 y = 0; y < height; ++y) result->rows[y] = result->pixels + size_t(y) * rowBytes;
    png_read_image(png, result->rows);

    std::free(result->rows);
    result->rows = nullptr;
    result->size = static_cast<uint32_t>(size);
    result->width = static_cast<int>(width);
    result->height = static_cast<int>(height);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle

knTextureData::knTextureData() {
    // The exchange lets just one constructor query the device, even when several threads create
    // objects at once.
    if (!g_extensionsBuilt.exchange(true)) g_extensionMask.store(ExtensionMaskOfDevice());
}

knTextureData::~knTextureData() { std::free(m_data); }

// For use when the device's capabilities have changed. It also marks the mask as built, so a later
// first constructor does not query the device again.
void knTextureData::RebuildExtensionList() {
    g_extensionMask.store(ExtensionMaskOfDevice());
    g_extensionsBuilt.store(true);
}

// Leaves m_name and m_scale alone: LoadFile sets them before LoadFromMemory calls this, and
// clearing them here would lose the path that the warnings print.
void knTextureData::Reset() {
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_format = -1;
    m_fileType = kFileUnknown;
    m_width = 0;
    m_height = 0;
    m_premultiplied = false;
}

// Takes ownership of `data`, which must come from malloc because Reset and the destructor release
// it with free. The previous buffer is freed first, so `data` must not be that buffer. File type
// and premultiplied flag stay as the loader set them.
void knTextureData::SetPixels(uint8_t* data, uint32_t size, int format, int width, int height) {
    std::free(m_data);
    m_data = data;
    m_size = size;
    m_format = format;
    m_width = width;
    m_height = height;
}

bool knTextureData::CopyBlock(const uint8_t* bytes, uint32_t length, uint64_t offset, uint64_t size,
                              int format, int width, int height, const char* container) {
    // Comparing with length - offset avoids a sum that could wrap, and the first test keeps that
    // difference from going negative. With length 100 and offset 90, a size of 20 fails against
    // 10. A size of 0, as from a format with 0 bits per pixel, is refused too.
    if (offset > length || size > length - offset || size == 0) {
        KN_LOG_WARNING("Texture: %s %s: %llu bytes of data needed at %llu, the file has %u", container, m_name.c_str(),
                       static_cast<unsigned long long>(size), static_cast<unsigned long long>(offset),
                       length);
        return false;
    }
    auto* data = static_cast<uint8_t*>(std::malloc(size));
    if (data == nullptr) return false;
    std::memcpy(data, bytes + offset, size);
    // The cast loses nothing, since the size was found to be no larger than the 32-bit length.
    SetPixels(data, static_cast<uint32_t>(size), format, width, height);
    return true;
}

// ---------------------------------------------------------------------------
// Resolving names

std::string knTextureData::ResolveScaledFile(const std::string& name, float& scale) {
    knFileUtils* files = knFileUtils::GetInstance();
    // At a content scale of 2 the 2x file is preferred and the plain one is the fallback; at other
    // scales it is the reverse. `scale` reports which kind was found, not the screen's scale.
    if (knGraphics::GetContentScale() == 2.0f) {
        std::string path = files->FullPathForFilename2x(name);
        if (!path.empty()) {
            scale = 2.0f;
            return path;
        }
        scale = 1.0f;
        return files->FullPathForFilename(name);
    }
    std::string path = files->FullPathForFilename(name);
    if (!path.empty()) {
        scale = 1.0f;
        return path;
    }
    // `scale` becomes 2 even if this last lookup finds nothing, so it means something only
    // together with a non-empty path.
    scale = 2.0f;
    return files->FullPathForFilename2x(name);
}

std::string knTextureData::ResolveFile(const std::string& name, float& scale) {
    scale = 1.0f;
    const std::string::size_type slash = name.rfind('/');
    const std::string::size_type dot = name.rfind('.');
    // A dot in a directory name is not an extension: "v1.2/icon" has none and keeps its whole name
    // as the stem, while "ui/icon.png" splits into "ui/icon" and "png".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot + 1) : std::string();
    const unsigned mask = g_extensionMask.load();

    // These two extensions do not insist on a file of that name but ask for the best container:
    // "icon.png" yields icon.astc if the device supports it and the file exists. With another
    // extension, or none, the exact name is tried first.
    const bool preferred = extension == "xxx" || extension == "png";
    if (!preferred) {
        std::string path = ResolveScaledFile(name, scale);
        if (!path.empty()) return path;
    }
    for (const ExtensionRow& row : kExtensions) {
        // Skips containers the device lacks, and the extension whose exact name was already tried
        // above.
        if ((mask & row.bit) == 0 || (!preferred && extension == row.extension)) continue;
        std::string path = ResolveScaledFile(stem + "." + row.extension, scale);
        if (!path.empty()) return path;
    }
    // The failed lookups may have left 2 here.
    scale = 1.0f;
    return {};
}

// ---------------------------------------------------------------------------
// Loading

bool knTextureData::LoadFile(const std::string& name) {
    float scale = 1.0f;
    const std::string path = ResolveFile(name, scale);
    // Up to the reading of the file nothing in the object has changed, so a missing or unreadable
    // file leaves the previous image in place.
    if (path.empty()) return false;
    int length = 0;
    unsigned char* bytes = knFileUtils::GetInstance()->ReadBinaryFile(path, &length);
    if (bytes == nullptr) return false;
    // Set before loading because the loaders' warnings print the name.
    m_name = path;
    m_scale = scale;
    const bool loaded = LoadFromMemory(bytes, static_cast<uint32_t>(length));
    // The loaders decode or copy into buffers of their own, so nothing refers to the file's bytes
    // after this.
    delete[] bytes;
    return loaded;
}

// Judges by contents, not by extension. The loaders rely on the lengths tested here, so a smaller
// minimum also needs new checks in the matching loader.
knTextureData::FileType knTextureData::DetectFileType(const uint8_t* bytes, uint32_t length) {
    if (bytes == nullptr) return kFileUnknown;
    uint32_t value = 0;
    if (length > 8 && std::memcmp(bytes, kPngSignature, 8) == 0) return kFilePng;
    if (length > 12 && U32(bytes, 0) == FourCC('R', 'I', 'F', 'F') &&
        U32(bytes, 8) == FourCC('W', 'E', 'B', 'P')) {
        return kFileWebp;
    }
    if (ReadU32(bytes, length, 0, value) && value == kAstcMagic) return kFileAstc;
    // At least 52 bytes, the whole PVR header, which lets LoadPvr read its fields unchecked and
    // subtract the header size without wrapping.
    if (length > 51 && (U32(bytes, 0) == kPvr3Magic || U32(bytes, 44) == kPvr2Tag)) return kFilePvr;
    // The header holds the padded size at 8 and 10 and the real one at 12 and 14. Padding to
    // blocks of 4 adds at most 3: a width of 5 is stored as 8, which passes against 5 + 3.
    if (length >= 16 && U32(bytes, 0) == FourCC('P', 'K', 'M', ' ') && bytes[4] == '1' && bytes[5] == '0' &&
        BigU16(bytes, 6) == 0 && BigU16(bytes, 8) <= BigU16(bytes, 12) + 3 &&
        BigU16(bytes, 10) <= BigU16(bytes, 14) + 3) {
        return kFilePkm;
    }
    // Must precede the plain DDS test, which would also accept these files by their first four
    // bytes and send them to the loader with the shorter header.
    if (length >= 88 && (U32(bytes, 80) & 4) != 0 && U32(bytes, 84) == FourCC('D', 'X', '1', '0')) {
        return kFileDdsDx10;
    }
    if (ReadU32(bytes, length, 0, value) && value == FourCC('D', 'D', 'S', ' ')) return kFileDds;
    // KTX is recognised by its internal format field rather than by a signature, so it comes after
    // the tests that look for one.
    if (ReadU32(bytes, length, 28, value) && value >= 0x9270 && value <= 0x9278) {
        return FindKtx(value) != nullptr ? kFileKtx : kFileUnknown;
    }
    return kFileUnknown;
}

bool knTextureData::LoadFromMemory(const uint8_t* bytes, uint32_t length) {
    // Done before detection, so a failed load leaves no old pixels behind; the detected type stays
    // readable even then.
    Reset();
    const FileType type = DetectFileType(bytes, length);
    m_fileType = type;
    switch (type) {
        case kFilePng:
            return LoadPng(bytes, length);
        case kFileWebp:
            return LoadWebp(bytes, length);
        case kFilePvr:
            return LoadPvr(bytes, length);
        case kFilePkm:
            return LoadPkm(bytes, length);
        case kFileKtx:
            return LoadKtx(bytes, length);
        case kFileDds:
            return LoadDds(bytes, length, false);
        case kFileDdsDx10:
            return LoadDds(bytes, length, true);
        case kFileAstc:
            return LoadAstc(bytes, length);
        default:
            return false;
    }
}

bool knTextureData::LoadPng(const uint8_t* bytes, uint32_t length) {
    PngSource source{bytes, length, 0};
    PngResult result;
    // A failed decode has already freed its buffers; on success their ownership passes to this
    // object.
    if (!DecodePng(&source, &result)) return false;
    SetPixels(result.pixels, result.size, result.format, result.width, result.height);
    return true;
}

bool knTextureData::LoadWebp(const uint8_t* bytes, uint32_t length) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes, length, &features) != VP8_STATUS_OK || features.width == 0 ||
        features.height == 0) {
        KN_LOG_WARNING("Texture: webp %s: not a readable image", m_name.c_str());
        return false;
    }
    // Bounds both sides before the stride and the buffer size are computed from them.
    if (!ValidSize(features.width, features.height)) return false;
    // Alpha is stored only where the file has it: a 5x2 image takes 5 x 4 x 2 = 40 bytes with
    // alpha and 30 without.
    const int channels = features.has_alpha != 0 ? 4 : 3;
    const int stride = features.width * channels;
    const size_t size = size_t(stride) * size_t(features.height);
    auto* pixels = static_cast<uint8_t*>(std::malloc(size));
    if (pixels == nullptr) return false;
    const uint8_t* decoded = channels == 4 ? WebPDecodeRGBAInto(bytes, length, pixels, size, stride)
                                           : WebPDecodeRGBInto(bytes, length, pixels, size, stride);
    if (decoded == nullptr) {
        KN_LOG_WARNING("Texture: webp %s: decoding failed", m_name.c_str());
        std::free(pixels);
        return false;
    }
    SetPixels(pixels, static_cast<uint32_t>(size), channels == 4 ? kRgba8888 : kRgb888, features.width,
              features.height);
    return true;
}

bool knTextureData::LoadPvr(const uint8_t* bytes, uint32_t length) {
    constexpr uint32_t kHeader = 52;
    // The tag at offset 44 marks the version 2 header; files without it are read with the version
    // 3 layout below. Both store the height before the width.
    if (U32(bytes, 44) == kPvr2Tag) {
        const uint32_t height = U32(bytes, 4);
        const uint32_t width = U32(bytes, 8);
        // The low byte is the pixel type; the higher bits hold flags, which would spoil the
        // comparison with the table.
        const uint32_t type = U32(bytes, 16) & 0xFF;
        const uint32_t dataLength = U32(bytes, 20);
        int format = -1;
        for (const PvrTypeRow& row : kPvr2Types) {
            if (row.type == type) format = row.id;
        }
        if (format < 0) {
            KN_LOG_WARNING("Texture: pvr %s: unknown pixel type %u", m_name.c_str(), type);
            return false;
        }
        if (!ValidSize(width, height)) return false;
        // The data length of the header, as far as the file has it.
        const uint64_t limit = std::min<uint64_t>(dataLength, length - kHeader);
        return LoadPvrTopLevel(bytes + kHeader, limit, format, static_cast<int>(width),
                               static_cast<int>(height));
    }

    const uint32_t flags = U32(bytes, 4);
    const uint32_t formatLow = U32(bytes, 8);
    const uint32_t formatHigh = U32(bytes, 12);
    const uint32_t height = U32(bytes, 24);
    const uint32_t width = U32(bytes, 28);
    const uint32_t metadata = U32(bytes, 48);
    int format = -1;
    // With a zero high half the low half is the number of a compressed format; otherwise the same
    // eight bytes hold four channel letters followed by four bit counts.
    if (formatHigh == 0) {
        for (const PvrTypeRow& row : kPvr3Compressed) {
            if (row.type == formatLow) format = row.id;
        }
        if (std::find(std::begin(kPvr3Dxt), std::end(kPvr3Dxt), formatLow) != std::end(kPvr3Dxt)) {
            // DXT has no format id of its own here, whatever the device can do.
            KN_LOG_WARNING("Texture: pvr %s: DXT data is not supported", m_name.c_str());
            return false;
        }
    } else {
        const uint8_t* p = bytes + 8;
        for (const PvrChannelRow& row : kPvr3Channels) {
            if (std::memcmp(p, row.channels, 4) == 0 && std::memcmp(p + 4, row.bits, 4) == 0) format = row.id;
        }
    }
    if (format < 0) {
        KN_LOG_WARNING("Texture: pvr %s: unsupported pixel format %08x%08x", m_name.c_str(), formatHigh, formatLow);
        return false;
    }
    // Added in 64 bits, since a metadata size near 2^32 would wrap to a small offset and pass the
    // test.
    if (uint64_t(kHeader) + metadata > length) {
        KN_LOG_WARNING("Texture: pvr %s: %u bytes of metadata in a file of %u", m_name.c_str(), metadata, length);
        return false;
    }
    if (!ValidSize(width, height)) return false;
    // Version 3 has this flag; for version 2 files the value stays false from Reset.
    m_premultiplied = (flags & 2) != 0;
    const uint64_t offset = uint64_t(kHeader) + metadata;
    return LoadPvrTopLevel(bytes + offset, length - offset, format, static_cast<int>(width),
                           static_cast<int>(height));
}

bool knTextureData::LoadPvrTopLevel(const uint8_t* blocks, uint64_t limit, int format, int width,
                                    int height) {
    knGraphics* device = knGraphics::GetInstance();
    const knGraphicsCaps& caps = device->GetCaps();
    // Containers the device cannot sample are decoded below.
    const int sourceFormat = format;
    // From here on `format` names what will be stored, while sourceFormat still tells the decoder
    // whether the blocks have 2 or 4 bits per pixel.
    const bool decodePvrtc = IsPvrtc(format) && caps.pvrtc == 0;
    const bool decodeEtc1 = format == kEtc1 && caps.etc1 == 0;
    if (decodePvrtc) format = kRgba8888;
    if (decodeEtc1) format = kRgb888;
    const int bits = device->GetFormatBitsPerPixel(format);
    if (bits == 0) {
        KN_LOG_WARNING("Texture: pvr %s: format %d cannot become a texture", m_name.c_str(), format);
        return false;
    }
    if (format == kBgra8888 && caps.bgra8888 == 0) {
        KN_LOG_WARNING("Texture: pvr %s: BGRA data on a device without BGRA textures", m_name.c_str());
        return false;
    }
    if (decodePvrtc || decodeEtc1) {
        const uint64_t size = uint64_t(width) * uint64_t(height) * (decodePvrtc ? 4 : 3);
        const uint64_t needed = decodePvrtc ? knPvrtcDataSize(width, height, IsPvrtc2(sourceFormat))
                                            : knEtc1DataSize(width, height);
        // Checked before the allocation, so a short file costs no buffer; the 32-bit bound is
        // there because SetPixels takes a 32-bit size.
        if (limit < needed || size > UINT32_MAX) {
            KN_LOG_WARNING("Texture: pvr %s: %llu bytes of blocks needed, %llu present", m_name.c_str(),
                           static_cast<unsigned long long>(needed), static_cast<unsigned long long>(limit));
            return false;
        }
        auto* pixels = static_cast<uint8_t*>(std::malloc(size));
        if (pixels == nullptr) return false;
        const bool decoded = decodePvrtc
                                 ? knDecodePvrtc(blocks, limit, width, height, IsPvrtc2(sourceFormat), pixels)
                                 : knDecodeEtc1(blocks, limit, width, height, pixels);
        // Enough data does not guarantee success: knDecodePvrtc also refuses sides that are not
        // powers of two.
        if (!decoded) {
            KN_LOG_WARNING("Texture: pvr %s: blocks of a %dx%d image cannot be decoded", m_name.c_str(), width,
                           height);
            std::free(pixels);
            return false;
        }
        SetPixels(pixels, static_cast<uint32_t>(size), format, width, height);
        return true;
    }
    // The top level: whole blocks, at least two in each direction.
    int blockWidth = 1;
    // Uncompressed formats keep 1x1 blocks, so blockBits is then simply the bits of one pixel.
    int blockHeight = 1;
    if (IsPvrtc(format)) {
        blockWidth = IsPvrtc2(format) ? 8 : 4;
        blockHeight = 4;
    } else if (format == kEtc1) {
        blockWidth = 4;
        blockHeight = 4;
    }
    const uint64_t blocksX = std::max((width + blockWidth - 1) / blockWidth, 2);
    const uint64_t blocksY = std::max((height + blockHeight - 1) / blockHeight, 2);
    const uint64_t blockBits = uint64_t(blockWidth) * uint64_t(blockHeight) * uint64_t(bits);
    // Cut down to what the file holds; the comparison with `exact` then decides whether that is
    // enough. A 4x4 PVRTC image at 4 bits still needs 2 x 2 blocks of 64 bits, which is 32 bytes.
    const uint64_t size = std::min(blocksX * blocksY * blockBits / 8, limit);
    // What the device reads for the top level must be there.
    const uint64_t exact = blockWidth == 1 ? (uint64_t(width) * uint64_t(height) * uint64_t(bits) + 7) / 8
                                           : blocksX * blocksY * blockBits / 8;
    if (size < exact) {
        KN_LOG_WARNING("Texture: pvr %s: %llu bytes for the top level, %llu present", m_name.c_str(),
                       static_cast<unsigned long long>(exact), static_cast<unsigned long long>(limit));
        return false;
    }
    // CopyBlock takes a 32-bit length, so a larger limit is capped rather than truncated to its
    // low bits.
    return CopyBlock(blocks, static_cast<uint32_t>(std::min<uint64_t>(limit, UINT32_MAX)), 0, size, format,
                     width, height, "pvr");
}

bool knTextureData::LoadPkm(const uint8_t* bytes, uint32_t length) {
    const int width = static_cast<int>(BigU16(bytes, 12));
    const int height = static_cast<int>(BigU16(bytes, 14));
    if (knGraphics::GetInstance()->GetCaps().etc1 != 0) return false;
    if (!ValidSize(width, height)) {
        KN_LOG_WARNING("Texture: pkm %s: empty image", m_name.c_str());
        return false;
    }
    constexpr uint32_t kHeader = 16;
    const uint64_t size = uint64_t(width) * uint64_t(height) * 3;
    // The subtraction cannot wrap, because DetectFileType accepts PKM files from 16 bytes up.
    if (knEtc1DataSize(width, height) > length - kHeader) {
        KN_LOG_WARNING("Texture: pkm %s: %llu bytes of blocks needed, the file has %u", m_name.c_str(),
                       static_cast<unsigned long long>(knEtc1DataSize(width, height)), length - kHeader);
        return false;
    }
    auto* pixels = static_cast<uint8_t*>(std::malloc(size));
    if (pixels == nullptr) return false;
    // The result needs no test: the decoder fails for an empty size or too little data, and both
    // were excluded above.
    knDecodeEtc1(bytes + kHeader, length - kHeader, width, height, pixels);
    SetPixels(pixels, static_cast<uint32_t>(size), kRgb888, width, height);
    return true;
}

bool knTextureData::LoadKtx(const uint8_t* bytes, uint32_t length) {
    uint32_t internalFormat = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t keyValueBytes = 0;
    // Detection has only proved the first 32 bytes, so each of these fields is read with a length
    // check.
    if (!ReadU32(bytes, length, 28, internalFormat) || !ReadU32(bytes, length, 36, width) ||
        !ReadU32(bytes, length, 40, height) || !ReadU32(bytes, length, 60, keyValueBytes)) {
        KN_LOG_WARNING("Texture: ktx %s: truncated header", m_name.c_str());
        return false;
    }
    const KtxRow* row = FindKtx(internalFormat);
    if (row == nullptr) return false;
    if (knGraphics::GetInstance()->GetCaps().etc2 == 0) {
        KN_LOG_WARNING("Texture: ktx %s: ETC2 data on a device without ETC2 textures", m_name.c_str());
        return false;
    }
    if (!ValidSize(width, height)) return false;
    // The top level only: 4x4 blocks of 16 pixels at the format's bits.
    const int bits = knGraphics::GetInstance()->GetFormatBitsPerPixel(row->id);
    // Two blocks of 16 pixels at 8 bits make 32 bytes for a 5x4 image; at 4 bits a block takes 8
    // bytes.
    const uint64_t size = uint64_t((width + 3) / 4) * uint64_t((height + 3) / 4) * 16 * uint64_t(bits) / 8;
    // The data starts after the 64-byte header, the key/value bytes and a 4-byte image size.
    // CopyBlock checks that offset and the size against the file.
    return CopyBlock(bytes, length, 68 + uint64_t(keyValueBytes), size, row->id, static_cast<int>(width),
                     static_cast<int>(height), "ktx");
}

bool knTextureData::LoadDds(const uint8_t* bytes, uint32_t length, bool dx10) {
    const knGraphicsCaps& caps = knGraphics::GetInstance()->GetCaps();
    // The DX10 variant has a further 20-byte header after the usual 128 bytes.
    const uint32_t header = dx10 ? 148 : 128;
    // Needed before the reads below, since detection accepts a plain DDS file from 4 bytes and a
    // DX10 one from 88.
    if (length < header) {
        KN_LOG_WARNING("Texture: dds %s: truncated header", m_name.c_str());
        return false;
    }
    int format = -1;
    if (dx10) {
        if (caps.bptc == 0) return false;
        if (U32(bytes, 128) == 98) format = kBc7;
    } else {
        if (caps.dxt == 0) return false;
        for (const PvrTypeRow& row : kDdsFourCC) {
            if (row.type == U32(bytes, 84)) format = row.id;
        }
    }
    if (format < 0) {
        KN_LOG_WARNING("Texture: dds %s: unsupported pixel format", m_name.c_str());
        return false;
    }
    const uint32_t height = U32(bytes, 12);
    const uint32_t width = U32(bytes, 16);
    if (!ValidSize(width, height)) return false;
    // DXT1 stores a 4x4 block in 8 bytes, the other formats accepted here in 16: an 8x8 image
    // takes 32 bytes or 64.
    const uint64_t blockBytes = format == kDxt1 ? 8 : 16;
    const uint64_t size = uint64_t((width + 3) / 4) * uint64_t((height + 3) / 4) * blockBytes;
    return CopyBlock(bytes, length, header, size, format, static_cast<int>(width), static_cast<int>(height),
                     "dds");
}

bool knTextureData::LoadAstc(const uint8_t* bytes, uint32_t length) {
    constexpr uint32_t kHeader = 16;
    // ASTC data is stored as it is, with no decoding to plain pixels, so a device without support
    // ends here.
    if (knGraphics::GetInstance()->GetCaps().astcLdr == 0) return false;
    if (length < kHeader) {
        KN_LOG_WARNING("Texture: astc %s: truncated header", m_name.c_str());
        return false;
    }
    const int blockX = bytes[4];
    const int blockY = bytes[5];
    const int blockZ = bytes[6];
    const uint32_t width = U24(bytes, 7);
    const uint32_t height = U24(bytes, 10);
    const uint32_t depth = U24(bytes, 13);
    // Three-dimensional blocks have no two-dimensional format to go to.
    if (!IsAstcSide(blockX) || !IsAstcSide(blockY) || blockZ != 1) {
        KN_LOG_WARNING("Texture: astc %s: unsupported block %dx%dx%d", m_name.c_str(), blockX, blockY, blockZ);
        return false;
    }
    const int format = AstcFormat(blockX, blockY);
    if (format < 0 || !ValidSize(width, height) || depth == 0) return false;
    // An ASTC block takes 16 bytes whatever its footprint, and partial blocks count in full:
    // 100x50 pixels in 8x5 blocks give 13 x 10 x 16 = 2080 bytes.
    const uint64_t size =
        uint64_t((width + blockX - 1) / blockX) * uint64_t((height + blockY - 1) / blockY) * 16;
    return CopyBlock(bytes, length, kHeader, size, format, static_cast<int>(width), static_cast<int>(height),
                     "astc");
}
