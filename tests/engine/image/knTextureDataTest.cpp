/*
 * Builds small image files in memory and checks how knTextureData recognises, validates and
 * decodes them, and which file it picks for a name. The helpers at the top write header fields by
 * byte offset, so a test can make a header that disagrees with its data. Most tests pass such
 * bytes to LoadFromMemory and compare the format id, the size and the pixels. What loads depends
 * on the capabilities of the installed device, so the fixture installs its own device and changes
 * capabilities through SetCaps, which also rebuilds the extension list. The PVRTC and ETC1
 * decoders are also called directly, without a device. The last tests write files into a temporary
 * bundle and vary the content scale.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "base/knLog.h"
#include "engine/image/ImageTestSupport.h"
#include "graphics/knGraphics.h"
#include "texture/knEtc1Decoder.h"
#include "texture/knPvrtcDecoder.h"
#include "texture/knTextureData.h"

using imagetest::PutBigU16;
using imagetest::PutU24;
using imagetest::PutU32;

namespace {

// Copies up to the first zero byte and leaves the terminator out, so it suits signatures without
// zeros in them.
std::vector<uint8_t> Bytes(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

// Can shorten but not lengthen: a length past the end gives the bytes back unchanged. The argument
// is a copy, so the caller's file stays whole.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t length) {
    bytes.resize(std::min(bytes.size(), length));
    return bytes;
}

// Overwrites one 32-bit field in a copy of a finished file, for headers that claim something the
// data does not hold.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
    PutU32(bytes, offset, value);
    return bytes;
}

// A PVR version 3 file: 52-byte header, metadata, then the data.
std::vector<uint8_t> Pvr3(uint32_t formatLow, uint32_t formatHigh, uint32_t width, uint32_t height,
                          const std::vector<uint8_t>& data, uint32_t metadata = 0, uint32_t flags = 0) {
    // The metadata length sets both the gap after the header and the field at 48, so the pixel
    // data starts at 52 + metadata. The gap is filled with zeros.
    std::vector<uint8_t> file(52 + metadata, 0);
    PutU32(file, 0, 0x03525650);
    PutU32(file, 4, flags);
    PutU32(file, 8, formatLow);
    PutU32(file, 12, formatHigh);
    // Height is stored before width here, the reverse of the parameter order. The PVR 2 and DDS
    // headers do the same.
    PutU32(file, 24, height);
    PutU32(file, 28, width);
    PutU32(file, 32, 1);
    PutU32(file, 36, 1);
    PutU32(file, 40, 1);
    PutU32(file, 44, 1);
    PutU32(file, 48, metadata);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Packs the channel letters of a PVR 3 pixel format, the first one in the lowest byte: r, g, b, a
// gives 0x61626772. A 0 stands for an unused channel. The casts through uint8_t keep a negative
// char from setting the higher bytes.
uint32_t Channels(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

// A PVR version 2 file: 52-byte header ("PVR!" at 44), then the data.
std::vector<uint8_t> Pvr2(uint32_t type, uint32_t width, uint32_t height, uint32_t dataLength,
                          const std::vector<uint8_t>& data) {
    std::vector<uint8_t> file(52, 0);
    PutU32(file, 0, 52);
    PutU32(file, 4, height);
    PutU32(file, 8, width);
    PutU32(file, 16, type);
    // Written as given and not taken from data.size(), so a test can declare more or fewer bytes
    // than follow the header.
    PutU32(file, 20, dataLength);
    std::memcpy(file.data() + 44, "PVR!", 4);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// A 16-byte header with the block size in three single bytes and the image size in three 24-bit
// fields, followed by filler. Nothing is checked here, so block sizes that do not exist and a zero
// width can be written too.
std::vector<uint8_t> Astc(int bx, int by, int bz, uint32_t width, uint32_t height, size_t dataBytes) {
    std::vector<uint8_t> file(16, 0);
    PutU32(file, 0, 0x5CA1AB13);
    file[4] = uint8_t(bx);
    file[5] = uint8_t(by);
    file[6] = uint8_t(bz);
    PutU24(file, 7, width);
    PutU24(file, 10, height);
    PutU24(file, 13, 1);
    // Resizing fills just the added bytes with 0x5A. The header before them is untouched.
    file.resize(16 + dataBytes, 0x5A);
    return file;
}

// Lays out the 64-byte header, the key-value bytes, the 4-byte imageSize and then the data, so the
// data starts at 68 + keyValueBytes.
std::vector<uint8_t> Ktx(uint32_t internalFormat, uint32_t width, uint32_t height, uint32_t keyValueBytes,
                         size_t dataBytes) {
    std::vector<uint8_t> file(64, 0);
    static const uint8_t kIdentifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    std::memcpy(file.data(), kIdentifier, 12);
    PutU32(file, 12, 0x04030201);
    PutU32(file, 28, internalFormat);
    PutU32(file, 36, width);
    PutU32(file, 40, height);
    PutU32(file, 56, 1);
    PutU32(file, 60, keyValueBytes);
    file.resize(64 + keyValueBytes, 0xEE);
    // Stays 0 even when data follows. Files made this way still load, so the size of the level is
    // worked out from its format and sides.
    file.resize(file.size() + 4, 0);  // imageSize
    // Counting bytes let a test see from which offset the data was read. They wrap to 0 after 255.
    for (size_t i = 0; i < dataBytes; ++i) file.push_back(uint8_t(i));
    return file;
}

// Takes the padded and the real size separately, so a test can make them disagree. Unlike the
// other headers built here, the 16-bit fields are big-endian.
std::vector<uint8_t> Pkm(uint16_t paddedW, uint16_t paddedH, uint16_t width, uint16_t height,
                         const std::vector<uint8_t>& blocks) {
    // The vector holds six bytes at this point. The PutBigU16 calls are relied on to extend it to
    // the full 16-byte header.
    std::vector<uint8_t> file = Bytes("PKM 10");
    PutBigU16(file, 6, 0);
    PutBigU16(file, 8, paddedW);
    PutBigU16(file, 10, paddedH);
    PutBigU16(file, 12, width);
    PutBigU16(file, 14, height);
    file.insert(file.end(), blocks.begin(), blocks.end());
    return file;
}

std::vector<uint8_t> Dds(const char* fourCC, uint32_t width, uint32_t height, size_t dataBytes,
                         uint32_t dxgi = 0) {
    std::vector<uint8_t> file(128, 0);
    std::memcpy(file.data(), "DDS ", 4);
    PutU32(file, 12, height);
    PutU32(file, 16, width);
    PutU32(file, 80, 4);
    std::memcpy(file.data() + 84, fourCC, 4);
    // DX10 files carry 20 more header bytes, so their data starts at 148 instead of 128. For other
    // codes the dxgi argument is ignored.
    if (std::strcmp(fourCC, "DX10") == 0) {
        file.resize(148, 0);
        PutU32(file, 128, dxgi);
    }
    file.resize(file.size() + dataBytes, 0x33);
    return file;
}

class knTextureDataTest : public ::testing::Test {
protected:
    const kn::LogLevel m_logLevel = kn::GetLogLevel();
    imagetest::CapsDevice m_device;

    void SetUp() override {
        kn::SetLogLevel(kn::LogLevel::Error);
        knGraphics::SetInstance(&m_device);
        // Starts without any capability, so a test has to switch on what it needs and compressed
        // data is not accepted by accident.
        SetCaps({});
    }
    void TearDown() override {
        knGraphics::SetInstance(nullptr);
        // Rebuilt after the device is gone, so the list does not carry the capabilities of this
        // test into the next one.
        knTextureData::RebuildExtensionList();
        kn::SetLogLevel(m_logLevel);
    }

    // The two steps belong together. The extension list is derived from the capabilities, so
    // changing them without a rebuild would leave ResolveFile working with the previous list.
    void SetCaps(const knGraphicsCaps& caps) {
        m_device.SetCaps(caps);
        knTextureData::RebuildExtensionList();
    }
    // Used where a refusal has to come from the file itself and not from a device that lacks a
    // format.
    static knGraphicsCaps AllCaps() {
        knGraphicsCaps caps;
        caps.bgra8888 = caps.pvrtc = caps.etc1 = caps.dxt = caps.etc2 = caps.astcLdr = caps.bptc = 1;
        return caps;
    }
};

// ---------------------------------------------------------------------------
// Recognising containers

TEST_F(knTextureDataTest, HeaderSniffingFollowsTheDetectionOrder) {
    std::vector<uint8_t> png = imagetest::EncodePng(1, 1, PNG_COLOR_TYPE_GRAY, 8, {{0x7F}});
    std::vector<uint8_t> webp = Bytes("RIFF....WEBPV");
    // Replaces the four dots with the RIFF size, which leaves out the first 8 bytes: 13 - 8 = 5.
    PutU32(webp, 4, 5);
    std::vector<uint8_t> astc = Astc(4, 4, 1, 4, 4, 0);
    std::vector<uint8_t> pvr3 = Pvr3(2, 0, 8, 8, {});
    std::vector<uint8_t> pvr2 = Pvr2(18, 1, 1, 4, {});
    std::vector<uint8_t> pkm = Pkm(8, 8, 8, 8, {});
    std::vector<uint8_t> pkmOdd = Pkm(8, 8, 5, 7, {});
    // A padded side may exceed the real one by less than a block. 5 padded to 8 is 3 above and
    // passes, 8 padded to 12 is 4 above and does not.
    std::vector<uint8_t> pkmTooPadded = Pkm(12, 8, 8, 8, {});
    std::vector<uint8_t> dds = Dds("DXT1", 4, 4, 0);
    std::vector<uint8_t> dx10 = Dds("DX10", 4, 4, 0, 98);
    std::vector<uint8_t> ktx = Ktx(0x9274, 4, 4, 0, 0);
    std::vector<uint8_t> ktxSrgb = Ktx(0x9275, 4, 4, 0, 0);
    std::vector<uint8_t> ktxSignedRg = Ktx(0x9273, 4, 4, 0, 0);
    std::vector<uint8_t> ktxOther = Ktx(0x8D64, 4, 4, 0, 0);
    // DX10 is read from the pixel-format flags before the magic is looked at.
    std::vector<uint8_t> dx10WithoutMagic = dx10;
    std::memcpy(dx10WithoutMagic.data(), "XXXX", 4);

    struct Row {
        const char* what;
        const std::vector<uint8_t>* bytes;
        size_t length;  // 0: the whole file
        knTextureData::FileType expected;
    };
    // The cut lengths stop one byte short of what is needed: 51 of the 52-byte PVR header, 15 of
    // the 16-byte PKM header, 31 where the KTX format field ends at 32. The DX10 file cut to 87
    // loses the last byte of the code at 84 to 87, but its magic is intact, so it still counts as
    // plain DDS.
    const Row rows[] = {
        {"png", &png, 0, knTextureData::kFilePng},
        {"png signature alone", &png, 8, knTextureData::kFileUnknown},
        {"webp", &webp, 0, knTextureData::kFileWebp},
        {"webp of 12 bytes", &webp, 12, knTextureData::kFileUnknown},
        {"astc", &astc, 0, knTextureData::kFileAstc},
        {"astc magic cut", &astc, 3, knTextureData::kFileUnknown},
        {"pvr 3", &pvr3, 0, knTextureData::kFilePvr},
        {"pvr 3 of 51 bytes", &pvr3, 51, knTextureData::kFileUnknown},
        {"pvr 2", &pvr2, 0, knTextureData::kFilePvr},
        {"pkm", &pkm, 0, knTextureData::kFilePkm},
        {"pkm padded to blocks", &pkmOdd, 0, knTextureData::kFilePkm},
        {"pkm padded 4 above", &pkmTooPadded, 0, knTextureData::kFileUnknown},
        {"pkm header cut", &pkm, 15, knTextureData::kFileUnknown},
        {"dds", &dds, 0, knTextureData::kFileDds},
        {"dds magic cut", &dds, 3, knTextureData::kFileUnknown},
        {"dds dx10", &dx10, 0, knTextureData::kFileDdsDx10},
        {"dds dx10 flags without magic", &dx10WithoutMagic, 0, knTextureData::kFileDdsDx10},
        {"dds dx10 cut before its fourcc", &dx10, 87, knTextureData::kFileDds},
        {"ktx etc2", &ktx, 0, knTextureData::kFileKtx},
        {"ktx srgb etc2", &ktxSrgb, 0, knTextureData::kFileUnknown},
        {"ktx signed rg11", &ktxSignedRg, 0, knTextureData::kFileUnknown},
        {"ktx of another format", &ktxOther, 0, knTextureData::kFileUnknown},
        {"ktx cut before the format", &ktx, 31, knTextureData::kFileUnknown},
    };
    for (const Row& row : rows) {
        const uint32_t length = static_cast<uint32_t>(row.length != 0 ? row.length : row.bytes->size());
        EXPECT_EQ(knTextureData::DetectFileType(row.bytes->data(), length), row.expected) << row.what;
    }
    // The length claims 100 bytes, so the null pointer itself has to be checked before the first
    // read.
    EXPECT_EQ(knTextureData::DetectFileType(nullptr, 100), knTextureData::kFileUnknown);
}

TEST_F(knTextureDataTest, TruncatedOrOversizedHeadersAreRefused) {
    // With every capability of AllCaps switched on, a missing one cannot be what refuses these
    // files.
    SetCaps(AllCaps());
    // 4 x 4 pixels of 4 bytes make 64, the exact size of the image, so in the rows that use it the
    // header is what is wrong.
    std::vector<uint8_t> rgba4x4(64, 0x11);
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The cut rows lack part of the top level. An 8 x 8 image has four 4 x 4 blocks: 64 bytes at
    // 16 per block, where 63 are given, and 32 at 8 per block, where 16 or 24 are given. The huge
    // sides need 2^62 bytes, which becomes 0 when the size is computed in 32 bits, so that sum
    // must not be allowed to wrap.
    const Row rows[] = {
        {"pvr 3 metadata past the end",
         Patched(Pvr3(Channels('r', 'g', 'b', 'a'), 0x08080808, 4, 4, rgba4x4), 48, 0xFFFFFF00u)},
        {"pvr 3 data cut", Pvr3(Channels('r', 'g', 'b', 'a'), 0x08080808, 4, 4, std::vector<uint8_t>(32, 1))},
        {"pvr 2 data length past the end", Pvr2(18, 4, 4, 64, std::vector<uint8_t>(16, 1))},
        {"pvr 2 data length short of the image", Pvr2(18, 4, 4, 16, rgba4x4)},
        {"pvr 2 pvrtc blocks cut", Pvr2(25, 8, 8, 16, std::vector<uint8_t>(16, 1))},
        {"pvr 3 huge sides", Pvr3(Channels('r', 'g', 'b', 'a'), 0x08080808, 1u << 30, 1u << 30, rgba4x4)},
        {"ktx key-value data past the end", Patched(Ktx(0x9274, 8, 8, 0, 32), 60, 1000)},
        {"ktx blocks cut", Ktx(0x9274, 8, 8, 0, 16)},
        {"astc blocks cut", Astc(4, 4, 1, 8, 8, 63)},
        {"astc of zero width", Astc(4, 4, 1, 0, 8, 64)},
        {"pkm blocks cut", Pkm(8, 8, 8, 8, std::vector<uint8_t>(24, 0))},
        {"dds blocks cut", Dds("DXT5", 8, 8, 63)},
        {"dds header cut", Cut(Dds("DXT5", 8, 8, 0), 100)},
        {"dds dx10 header cut", Cut(Dds("DX10", 4, 4, 0, 98), 140)},
    };
    for (const Row& row : rows) {
        knTextureData data;
        EXPECT_FALSE(data.LoadFromMemory(row.bytes.data(), uint32_t(row.bytes.size()))) << row.what;
        // The object is new for each row, so this shows that a refused file leaves no buffer
        // behind.
        EXPECT_EQ(data.GetData(), nullptr) << row.what;
    }
}

// ---------------------------------------------------------------------------
// PNG and WebP

TEST_F(knTextureDataTest, PngColourTypesGiveTheirFormatIds) {
    struct Row {
        const char* what;
        int colourType;
        int depth;
        // Raw row bytes as PNG stores them. Below 8 bits several pixels share a byte, and 16-bit
        // samples have the high byte first.
        std::vector<uint8_t> row;  // two pixels
        std::vector<uint8_t> palette;
        // For a palette this is one alpha per entry, and entries past its end are opaque. For grey
        // it is a 16-bit key, so {0, 7} makes the value 7 transparent.
        std::vector<uint8_t> trns;
        int format;
        std::vector<uint8_t> pixels;
    };
    // Samples below 8 bits are expanded and 16-bit ones keep their high byte. The 2-bit row 0x40
    // holds the indices 1 and 0, so the second palette colour comes first. The 1-bit row 0x80
    // gives 255 and 0. The grey row 0xAB, 0xCD, 0x12, 0x34 becomes 0xAB and 0x12.
    const Row rows[] = {
        {"palette with transparency",
         PNG_COLOR_TYPE_PALETTE,
         8,
         {0, 1},
         {10, 20, 30, 40, 50, 60},
         {0x80},
         1,
         {10, 20, 30, 0x80, 40, 50, 60, 255}},
        {"palette",
         PNG_COLOR_TYPE_PALETTE,
         8,
         {1, 0},
         {10, 20, 30, 40, 50, 60},
         {},
         2,
         {40, 50, 60, 10, 20, 30}},
        {"2-bit palette",
         PNG_COLOR_TYPE_PALETTE,
         2,
         {0x40},
         {10, 20, 30, 40, 50, 60},
         {},
         2,
         {40, 50, 60, 10, 20, 30}},
        {"16-bit grey", PNG_COLOR_TYPE_GRAY, 16, {0xAB, 0xCD, 0x12, 0x34}, {}, {}, 5, {0xAB, 0x12}},
        {"1-bit grey", PNG_COLOR_TYPE_GRAY, 1, {0x80}, {}, {}, 5, {255, 0}},
        {"grey with a transparent key", PNG_COLOR_TYPE_GRAY, 8, {7, 9}, {}, {0, 7}, 6, {7, 0, 9, 255}},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {1, 2, 3, 4}, {}, {}, 6, {1, 2, 3, 4}},
        {"rgb", PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}, {}, {}, 2, {1, 2, 3, 4, 5, 6}},
        {"16-bit rgba",
         PNG_COLOR_TYPE_RGB_ALPHA,
         16,
         {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0},
         {},
         {},
         1,
         {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Row& row : rows) {
        const std::vector<uint8_t> file =
            imagetest::EncodePng(2, 1, row.colourType, row.depth, {row.row}, row.palette, row.trns);
        ASSERT_FALSE(file.empty()) << row.what;
        knTextureData data;
        ASSERT_TRUE(data.LoadFromMemory(file.data(), uint32_t(file.size()))) << row.what;
        EXPECT_EQ(data.GetFileType(), knTextureData::kFilePng) << row.what;
        EXPECT_EQ(data.GetFormat(), row.format) << row.what;
        EXPECT_EQ(data.GetWidth(), 2) << row.what;
        EXPECT_EQ(data.GetHeight(), 1) << row.what;
        // The copy is as long as GetSize says, so padding at the end of a row or a wrong channel
        // count fails here as well as wrong pixels.
        EXPECT_EQ(std::vector<uint8_t>(data.GetData(), data.GetData() + data.GetSize()), row.pixels)
            << row.what;
        // Alpha stays separate from colour: the half-transparent palette pixel above keeps its 10,
        // 20, 30.
        EXPECT_FALSE(data.IsPremultiplied());
    }
}

TEST_F(knTextureDataTest, DamagedPngIsRefused) {
    std::vector<uint8_t> file = imagetest::EncodeRgbaPng(4, 4, std::vector<uint32_t>(16, 0xFF336699u));
    knTextureData whole;
    // The undamaged file has to load first, or the refusals below would prove nothing.
    ASSERT_TRUE(whole.LoadFromMemory(file.data(), uint32_t(file.size())));

    std::vector<uint8_t> cut(file.begin(), file.begin() + long(file.size() / 2));
    knTextureData truncated;
    EXPECT_FALSE(truncated.LoadFromMemory(cut.data(), uint32_t(cut.size())));
    // Decoding may have begun before the data ran out. No partly filled image may remain.
    EXPECT_EQ(truncated.GetData(), nullptr);

    std::vector<uint8_t> damaged = file;
    // The last 12 bytes are the IEND chunk and the 4 before them the CRC of the image data, so the
    // byte 20 from the end still belongs to the data.
    damaged[damaged.size() - 20] ^= 0xFF;  // inside the image data: its CRC fails
    knTextureData corrupt;
    EXPECT_FALSE(corrupt.LoadFromMemory(damaged.data(), uint32_t(damaged.size())));

    // A header claiming a side past the limit is refused before any allocation.
    std::vector<uint8_t> huge = imagetest::EncodePng(1, 1, PNG_COLOR_TYPE_GRAY, 8, {{0}});
    // The width is a big-endian number at offset 16, after the 8-byte signature and the length and
    // name of the first chunk.
    huge[16] = 0x00;
    huge[17] = 0x01;  // width 65536 (the header CRC no longer matches either)
    knTextureData oversized;
    EXPECT_FALSE(oversized.LoadFromMemory(huge.data(), uint32_t(huge.size())));
}

TEST_F(knTextureDataTest, WebpDecodesToRgbaWithAlphaAndRgbWithout) {
    const uint8_t rgba[8] = {10, 20, 30, 0x80, 40, 50, 60, 255};
    const uint8_t rgb[6] = {10, 20, 30, 40, 50, 60};
    uint8_t* encoded = nullptr;
    size_t size = WebPEncodeLosslessRGBA(rgba, 2, 1, 8, &encoded);
    ASSERT_GT(size, 0u);
    knTextureData withAlpha;
    ASSERT_TRUE(withAlpha.LoadFromMemory(encoded, uint32_t(size)));
    // The encoded bytes can go before the checks below because the pixels were decoded into a
    // buffer of their own.
    WebPFree(encoded);
    EXPECT_EQ(withAlpha.GetFileType(), knTextureData::kFileWebp);
    EXPECT_EQ(withAlpha.GetFormat(), 1);
    EXPECT_EQ(std::vector<uint8_t>(withAlpha.GetData(), withAlpha.GetData() + withAlpha.GetSize()),
              std::vector<uint8_t>(rgba, rgba + 8));

    size = WebPEncodeLosslessRGB(rgb, 2, 1, 6, &encoded);
    ASSERT_GT(size, 0u);
    knTextureData opaque;
    ASSERT_TRUE(opaque.LoadFromMemory(encoded, uint32_t(size)));
    // Without alpha the image takes 3 bytes per pixel, so two pixels give 6 bytes and not 8.
    EXPECT_EQ(opaque.GetFormat(), 2);
    EXPECT_EQ(std::vector<uint8_t>(opaque.GetData(), opaque.GetData() + opaque.GetSize()),
              std::vector<uint8_t>(rgb, rgb + 6));

    // Half a file: the features read, the decoding does not.
    std::vector<uint8_t> cut(encoded, encoded + size / 2);
    // The same pointer was reused for the second encoding. It is released after half of it has
    // been copied into cut.
    WebPFree(encoded);
    knTextureData truncated;
    EXPECT_FALSE(truncated.LoadFromMemory(cut.data(), uint32_t(cut.size())));
}

// ---------------------------------------------------------------------------
// PVR

TEST_F(knTextureDataTest, PvrVersion2PixelTypesMapToFormatIds) {
    SetCaps(AllCaps());
    struct Row {
        uint32_t type;
        int format;
        int bits;
    };
    const Row rows[] = {{26, 0, 32}, {18, 1, 32}, {16, 7, 16}, {17, 8, 16}, {19, 3, 16},
                        {21, 2, 24}, {27, 4, 8},  {22, 5, 8},  {23, 6, 16}};
    for (const Row& row : rows) {
        // Bits per pixel to bytes: a 16-bit type gives 4 * 4 * 16 / 8 = 32.
        const uint32_t size = 4 * 4 * uint32_t(row.bits) / 8;
        std::vector<uint8_t> pixels(size);
        // Steps of 7 do not repeat within the 64 bytes of the largest row, so data read from a
        // shifted offset would be noticed.
        for (uint32_t i = 0; i < size; ++i) pixels[i] = uint8_t(i * 7);
        // An extra bit is set above the type. The expected ids stay the same, so the type has to
        // be masked out of the field before it is looked up.
        const std::vector<uint8_t> file = Pvr2(row.type | 0x8000, 4, 4, size, pixels);
        knTextureData data;
        ASSERT_TRUE(data.LoadFromMemory(file.data(), uint32_t(file.size()))) << row.type;
        EXPECT_EQ(data.GetFormat(), row.format) << row.type;
        EXPECT_EQ(data.GetSize(), size) << row.type;
        EXPECT_EQ(std::vector<uint8_t>(data.GetData(), data.GetData() + data.GetSize()), pixels) << row.type;
    }
    const std::vector<uint8_t> unknown = Pvr2(99, 4, 4, 64, std::vector<uint8_t>(64));
    knTextureData data;
    EXPECT_FALSE(data.LoadFromMemory(unknown.data(), uint32_t(unknown.size())));

    // BGRA needs its capability.
    knGraphicsCaps noBgra = AllCaps();
    // The other capabilities stay on. Type 26 loaded in the table above, so this one alone
    // decides.
    noBgra.bgra8888 = 0;
    SetCaps(noBgra);
    const std::vector<uint8_t> bgra = Pvr2(26, 4, 4, 64, std::vector<uint8_t>(64));
    EXPECT_FALSE(data.LoadFromMemory(bgra.data(), uint32_t(bgra.size())));
}

TEST_F(knTextureDataTest, PvrVersion3FormatsMetadataAndPremultipliedFlag) {
    SetCaps(AllCaps());
    struct Row {
        uint32_t low;
        uint32_t high;
        int format;
        uint32_t size;  // for 8 x 8 pixels
    };
    // The low word names the channels and the high word gives their bits, the first channel in the
    // lowest byte: 0x01050505 is 5 bits each for r, g and b and 1 for a. A high word of 0 turns
    // the low word into a format number. At 2 bpp an 8 x 8 image would need 1 x 2 blocks. That is
    // raised to 2 x 2, so it takes 32 bytes just as at 4 bpp.
    const Row rows[] = {
        {Channels('b', 'g', 'r', 'a'), 0x08080808, 0, 256},
        {Channels('r', 'g', 'b', 'a'), 0x08080808, 1, 256},
        {Channels('r', 'g', 'b', 'a'), 0x04040404, 7, 128},
        {Channels('r', 'g', 'b', 'a'), 0x01050505, 8, 128},
        {Channels('r', 'g', 'b', 0), 0x00050605, 3, 128},
        {Channels('r', 'g', 'b', 0), 0x00080808, 2, 192},
        {Channels('a', 0, 0, 0), 0x00000008, 4, 64},
        {Channels('l', 0, 0, 0), 0x00000008, 5, 64},
        {Channels('l', 'a', 0, 0), 0x00000808, 6, 128},
        // PVRTC sampled by the device: the top level of 2 x 2 blocks at least.
        {0, 0, 11, 32},  // 2 bpp: 8x4 blocks, at least 2 x 2
        {1, 0, 12, 32},
        {2, 0, 9, 32},
        {3, 0, 10, 32},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> pixels(row.size + 40);  // a second level that is not read
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 3 + 1);
        // The 12 metadata bytes are zero while the first pixel byte is 1, so data read without
        // skipping them would differ. Flag 2 is what makes IsPremultiplied true below.
        const std::vector<uint8_t> file = Pvr3(row.low, row.high, 8, 8, pixels, 12, 2);
        knTextureData data;
        ASSERT_TRUE(data.LoadFromMemory(file.data(), uint32_t(file.size()))) << row.format;
        EXPECT_EQ(data.GetFormat(), row.format);
        ASSERT_EQ(data.GetSize(), row.size) << row.format;
        EXPECT_EQ(std::memcmp(data.GetData(), pixels.data(), row.size), 0) << row.format;
        EXPECT_TRUE(data.IsPremultiplied());
    }
    struct Refused {
        uint32_t low;
        uint32_t high;
    };
    // Refused although the capabilities are on. The last row differs from the accepted RGBA 8888
    // in the bit count of its first channel alone, so the whole high word has to match.
    const Refused refused[] = {{7, 0}, {9, 0}, {11, 0}, {42, 0}, {Channels('r', 'g', 'b', 'a'), 0x08080804}};
    for (const Refused& row : refused) {
        const std::vector<uint8_t> file = Pvr3(row.low, row.high, 8, 8, std::vector<uint8_t>(512));
        knTextureData data;
        EXPECT_FALSE(data.LoadFromMemory(file.data(), uint32_t(file.size()))) << row.low;
    }
}

// Opaque colour A in the low half of the colour word, opaque B in the high half.
std::vector<uint8_t> PvrtcBlocks(int count, uint32_t modulation, uint32_t colour) {
    // A block is 8 bytes: the modulation word and then the colour word, low byte first. PVRTC
    // blends the colours of neighbouring blocks, so identical blocks give a flat colour and a test
    // can expect one value for the whole image.
    std::vector<uint8_t> blocks;
    for (int i = 0; i < count; ++i) {
        for (int b = 0; b < 4; ++b) blocks.push_back(uint8_t(modulation >> (8 * b)));
        for (int b = 0; b < 4; ++b) blocks.push_back(uint8_t(colour >> (8 * b)));
    }
    return blocks;
}

TEST_F(knTextureDataTest, PvrtcWithoutTheCapabilityIsDecodedToRgba) {
    // Colour A opaque red (RGB 554), colour B opaque green (RGB 555).
    const uint32_t colour = (0x8000u | 31u << 10) | (0x80000000u | 31u << 21);
    struct Row {
        uint32_t modulation;
        uint8_t expected[4];
    };
    // Two modulation bits belong to each pixel, and the patterns repeat 00, 11 or 01 for all of
    // them. At weight 3/8 red is 255 * 5 / 8 = 159 and green is 255 * 3 / 8 = 95, both rounded
    // down.
    const Row rows[] = {
        {0x00000000, {255, 0, 0, 255}},   // weight 0: colour A
        {0xFFFFFFFF, {0, 255, 0, 255}},   // weight 8/8: colour B
        {0x55555555, {159, 95, 0, 255}},  // weight 3/8
    };
    for (const Row& row : rows) {
        const std::vector<uint8_t> file = Pvr3(3, 0, 8, 8, PvrtcBlocks(4, row.modulation, colour));
        knTextureData data;
        ASSERT_TRUE(data.LoadFromMemory(file.data(), uint32_t(file.size())));
        // SetUp left the device without PVRTC, so the data is unpacked to RGBA, id 1. With the
        // capability the same PVR format keeps its blocks and gets id 10.
        EXPECT_EQ(data.GetFormat(), 1);
        ASSERT_EQ(data.GetSize(), 8u * 8u * 4u);
        for (int p = 0; p < 64; ++p) {
            ASSERT_EQ(std::vector<uint8_t>(data.GetData() + p * 4, data.GetData() + p * 4 + 4),
                      std::vector<uint8_t>(row.expected, row.expected + 4))
                << "modulation " << std::hex << row.modulation << " pixel " << std::dec << p;
        }
    }
    // PVRTC knows only power-of-two sides.
    const std::vector<uint8_t> odd = Pvr3(3, 0, 12, 8, PvrtcBlocks(6, 0, colour));
    // Six 4 x 4 blocks cover 12 x 8 pixels, so there is enough data and the side of 12 is the
    // reason for the refusal.
    knTextureData data;
    EXPECT_FALSE(data.LoadFromMemory(odd.data(), uint32_t(odd.size())));
}

TEST(knPvrtcDecoderTest, TwoBitDataNeedsTwoBlocksEachWay) {
    // The last argument selects 2-bit data, whose blocks cover 8 x 4 pixels instead of 4 x 4. 8 x
    // 8 would need 1 x 2 blocks and is raised to 2 x 2, while 32 x 8 needs 4 x 2 and is left
    // alone.
    EXPECT_EQ(knPvrtcDataSize(8, 8, true), 2u * 2u * 8u);
    EXPECT_EQ(knPvrtcDataSize(32, 8, true), 4u * 2u * 8u);
    EXPECT_EQ(knPvrtcDataSize(4, 4, false), 2u * 2u * 8u);
    std::vector<uint8_t> blocks = PvrtcBlocks(4, 0, 0x8000u | 31u << 5);  // colour A opaque green
    // The decoder writes 4 bytes per pixel into a buffer of the caller. 16 x 8 at 2 bits takes 2 x
    // 2 blocks, exactly the 32 bytes built above.
    std::vector<uint8_t> rgba(16 * 8 * 4);
    ASSERT_TRUE(knDecodePvrtc(blocks.data(), blocks.size(), 16, 8, true, rgba.data()));
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[1], 255);
    EXPECT_EQ(rgba[3], 255);
    // One byte less than the blocks need is refused.
    EXPECT_FALSE(knDecodePvrtc(blocks.data(), blocks.size() - 1, 16, 8, true, rgba.data()));
}

// ---------------------------------------------------------------------------
// ETC1 (PKM and PVR)

TEST(knEtc1DecoderTest, IndividualAndDifferentialBlocks) {
    // Individual: both base colours (136, 68, 34), table 0; pixel (1, 0) has
    // index 3 (-8), all others index 0 (+2).
    const uint8_t individual[8] = {0x88, 0x44, 0x22, 0x00, 0x00, 0x10, 0x00, 0x10};
    // Indexed by row, then column, then channel, so pixels[0][1] is the pixel (1, 0).
    uint8_t pixels[4][4][3];
    knDecodeEtc1Block(individual, pixels);
    // The nibble 8 expands to 0x88, which is 136, and index 0 adds 2. Pixel (1, 0) below takes 8
    // away instead and gives 128.
    EXPECT_EQ(pixels[0][0][0], 138);
    EXPECT_EQ(pixels[0][0][1], 70);
    EXPECT_EQ(pixels[0][0][2], 36);
    EXPECT_EQ(pixels[0][1][0], 128);
    EXPECT_EQ(pixels[0][1][1], 60);
    EXPECT_EQ(pixels[0][1][2], 26);
    // Differential, flipped: the top rows red 16 (132), the bottom rows 16 - 1 (123).
    const uint8_t differential[8] = {0x87, 0x00, 0x00, 0x03, 0, 0, 0, 0};
    knDecodeEtc1Block(differential, pixels);
    // The byte 0x87 holds the 5-bit base 16 and the 3-bit step 111, which is -1. 16 expands to 132
    // and 15 to 123, and index 0 adds 2 to both. The flip bit puts the two halves above each
    // other, so the change comes between rows 1 and 2.
    EXPECT_EQ(pixels[0][0][0], 134);
    EXPECT_EQ(pixels[1][3][0], 134);
    EXPECT_EQ(pixels[2][0][0], 125);
    EXPECT_EQ(pixels[3][3][0], 125);
}

TEST_F(knTextureDataTest, PkmIsDecodedToRgbUnlessTheDeviceSamplesEtc1) {
    std::vector<uint8_t> blocks;
    const uint8_t block[8] = {0x88, 0x44, 0x22, 0x00, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) blocks.insert(blocks.end(), block, block + 8);
    // The blocks store 8 x 8 pixels but the image is 7 x 6, so the decoder has to drop the last
    // column and the last two rows.
    const std::vector<uint8_t> file = Pkm(8, 8, 7, 6, blocks);
    knTextureData data;
    ASSERT_TRUE(data.LoadFromMemory(file.data(), uint32_t(file.size())));
    EXPECT_EQ(data.GetFileType(), knTextureData::kFilePkm);
    EXPECT_EQ(data.GetFormat(), 2);
    EXPECT_EQ(data.GetWidth(), 7);
    EXPECT_EQ(data.GetHeight(), 6);
    ASSERT_EQ(data.GetSize(), 7u * 6u * 3u);
    // Red of the bottom right pixel, 136 + 2. It comes from the fourth block, so the blocks were
    // placed and the rows packed without gaps.
    EXPECT_EQ(data.GetData()[data.GetSize() - 3], 138);

    knGraphicsCaps etc1;
    etc1.etc1 = 1;
    SetCaps(etc1);
    knTextureData sampled;
    // The same bytes that decoded above are refused once the device reports ETC1.
    EXPECT_FALSE(sampled.LoadFromMemory(file.data(), uint32_t(file.size())));

    // In a PVR file ETC1 becomes RGB 888 the same way.
    SetCaps({});
    // PVR format 6 with the same four blocks. The capabilities were cleared first because the ETC1
    // one would change how it is treated.
    const std::vector<uint8_t> pvr = Pvr3(6, 0, 8, 8, blocks);
    knTextureData fromPvr;
    ASSERT_TRUE(fromPvr.LoadFromMemory(pvr.data(), uint32_t(pvr.size())));
    EXPECT_EQ(fromPvr.GetFormat(), 2);
    EXPECT_EQ(fromPvr.GetSize(), 8u * 8u * 3u);
}

// ---------------------------------------------------------------------------
// Containers the device samples directly

TEST_F(knTextureDataTest, AstcBlockSizesGiveFormatIdsAndNeedTheCapability) {
    struct Row {
        int bx, by;
        int format;
    };
    const Row rows[] = {{4, 4, 24},  {5, 4, 25},   {5, 5, 26},   {6, 5, 27},  {6, 6, 28},
                        {8, 5, 29},  {8, 6, 30},   {8, 8, 31},   {10, 5, 32}, {10, 6, 33},
                        {10, 8, 34}, {10, 10, 35}, {12, 10, 36}, {12, 12, 37}};
    for (const Row& row : rows) {
        const uint32_t width = 20;
        const uint32_t height = 13;
        // Partly covered blocks count in full. For 8 x 5 blocks that is (20 + 7) / 8 = 3 across
        // and (13 + 4) / 5 = 3 down, so 9 * 16 = 144 bytes.
        const size_t size =
            size_t((width + row.bx - 1) / row.bx) * size_t((height + row.by - 1) / row.by) * 16;
        const std::vector<uint8_t> file = Astc(row.bx, row.by, 1, width, height, size + 32);
        SetCaps({});
        knTextureData refused;
        // The same file is refused and then accepted, with the capability as the one thing changed
        // between the two loads.
        EXPECT_FALSE(refused.LoadFromMemory(file.data(), uint32_t(file.size())));
        knGraphicsCaps astc;
        astc.astcLdr = 1;
        SetCaps(astc);
        knTextureData data;
        ASSERT_TRUE(data.LoadFromMemory(file.data(), uint32_t(file.size()))) << row.bx << "x" << row.by;
        EXPECT_EQ(data.GetFormat(), row.format) << row.bx << "x" << row.by;
        EXPECT_EQ(data.GetSize(), size) << "only the top level is kept";
        EXPECT_EQ(data.GetWidth(), 20);
        EXPECT_EQ(data.GetHeight(), 13);
    }
    knGraphicsCaps astc;
    astc.astcLdr = 1;
    SetCaps(astc);
    // Two blocks with depth and two flat ones whose sides match no row of the table. 4096 bytes
    // are more than any of them would need, so the block size is the reason for the refusal.
    for (const auto& block : {std::vector<int>{4, 4, 4}, {3, 3, 3}, {7, 4, 1}, {4, 14, 1}}) {
        const std::vector<uint8_t> file = Astc(block[0], block[1], block[2], 8, 8, 4096);
        knTextureData data;
        EXPECT_FALSE(data.LoadFromMemory(file.data(), uint32_t(file.size())))
            << block[0] << block[1] << block[2];
    }
}

TEST_F(knTextureDataTest, KtxKeepsTheTopLevelAfterTheKeyValueData) {
    struct Row {
        uint32_t internalFormat;
        int format;
        uint32_t size;  // 8 x 8 pixels
    };
    // An 8 x 8 image has four blocks. Formats with 8-byte blocks take 32 bytes and those with
    // 16-byte blocks 64.
    const Row rows[] = {{0x9270, 14, 32}, {0x9271, 15, 32}, {0x9272, 16, 64},
                        {0x9274, 17, 32}, {0x9276, 19, 32}, {0x9278, 18, 64}};
    knGraphicsCaps etc2;
    etc2.etc2 = 1;
    for (const Row& row : rows) {
        // 16 key-value bytes come before the level and 100 more bytes after it, so both ends of
        // the copied range are tested.
        const std::vector<uint8_t> file = Ktx(row.internalFormat, 8, 8, 16, row.size + 100);
        SetCaps({});
        knTextureData refused;
        EXPECT_FALSE(refused.LoadFromMemory(file.data(), uint32_t(file.size())));
        SetCaps(etc2);
        knTextureData data;
        ASSERT_TRUE(data.LoadFromMemory(file.data(), uint32_t(file.size()))) << row.format;
        EXPECT_EQ(data.GetFileType(), knTextureData::kFileKtx);
        EXPECT_EQ(data.GetFormat(), row.format);
        ASSERT_EQ(data.GetSize(), row.size);
        EXPECT_EQ(data.GetData()[0], 0);
        // Needed besides the check of byte 0. If the 4 zero bytes of imageSize were not skipped,
        // byte 0 would still be 0 but byte 5 would be 1.
        EXPECT_EQ(data.GetData()[5], 5);
    }
}

TEST_F(knTextureDataTest, DdsNeedsItsCapabilities) {
    knGraphicsCaps dxt;
    dxt.dxt = 1;
    SetCaps(dxt);
    struct Row {
        const char* fourCC;
        int format;
        uint32_t size;
    };
    // DXT1 stores a block in 8 bytes, DXT3 and DXT5 in 16, so the four blocks of an 8 x 8 image
    // take 32 or 64 bytes.
    for (const Row& row : {Row{"DXT1", 20, 32}, Row{"DXT3", 21, 64}, Row{"DXT5", 22, 64}}) {
        const std::vector<uint8_t> file = Dds(row.fourCC, 8, 8, row.size);
        knTextureData data;
        ASSERT_TRUE(data.LoadFromMemory(file.data(), uint32_t(file.size()))) << row.fourCC;
        EXPECT_EQ(data.GetFormat(), row.format);
        EXPECT_EQ(data.GetSize(), row.size);
    }
    // The DXT capability is still on here, so the code itself is what is not accepted.
    const std::vector<uint8_t> other = Dds("ATI2", 8, 8, 64);
    knTextureData data;
    EXPECT_FALSE(data.LoadFromMemory(other.data(), uint32_t(other.size())));

    const std::vector<uint8_t> bc7 = Dds("DX10", 8, 8, 64, 98);
    EXPECT_FALSE(data.LoadFromMemory(bc7.data(), uint32_t(bc7.size()))) << "no BPTC capability";
    knGraphicsCaps bptc;
    bptc.bptc = 1;
    // Replaces the whole set, so DXT is off from here on. The BC7 file loads through the BPTC
    // capability alone.
    SetCaps(bptc);
    ASSERT_TRUE(data.LoadFromMemory(bc7.data(), uint32_t(bc7.size())));
    EXPECT_EQ(data.GetFileType(), knTextureData::kFileDdsDx10);
    EXPECT_EQ(data.GetFormat(), 23);
    const std::vector<uint8_t> otherDxgi = Dds("DX10", 8, 8, 64, 71);
    EXPECT_FALSE(data.LoadFromMemory(otherDxgi.data(), uint32_t(otherDxgi.size())));

    SetCaps({});
    const std::vector<uint8_t> dxt1 = Dds("DXT1", 8, 8, 32);
    // This kind of file loaded at the top of the test. Without the capability it is refused and
    // not unpacked in software, unlike PVRTC and ETC1.
    EXPECT_FALSE(data.LoadFromMemory(dxt1.data(), uint32_t(dxt1.size())));
}

// ---------------------------------------------------------------------------
// Choosing the file

class knTextureResolveTest : public knTextureDataTest {
protected:
    void TearDown() override {
        // The content scale is static and would carry over into later tests, so it goes back to 1
        // whatever the last row set.
        knGraphics::SetContentScale(1.0f);
        knTextureDataTest::TearDown();
    }
};

TEST_F(knTextureResolveTest, ResolveOrderWithRetinaFilesAndPreferredContainers) {
    struct Row {
        const char* what;
        std::vector<std::string> files;
        float contentScale;
        bool astc;
        const char* name;
        const char* expected;  // "" when nothing serves the name
        float scale;
    };
    const Row rows[] = {
        {"retina takes @2x", {"a.png", "a@2x.png"}, 2, false, "a.png", "a@2x.png", 2},
        {"retina without @2x", {"a.png"}, 2, false, "a.png", "a.png", 1},
        {"plain screen takes the plain file", {"a.png", "a@2x.png"}, 1, false, "a.png", "a.png", 1},
        {"plain screen falls back to @2x", {"a@2x.png"}, 1, false, "a.png", "a@2x.png", 2},
        {"astc device prefers astc", {"a.png", "a.astc"}, 1, true, "a.png", "a.astc", 1},
        {"no astc device ignores astc", {"a.png", "a.astc"}, 1, false, "a.png", "a.png", 1},
        {"retina astc without @2x", {"a.astc", "a@2x.png"}, 2, true, "a.png", "a.astc", 1},
        {"webp before png", {"a.png", "a.webp"}, 1, false, "a.png", "a.webp", 1},
        {"xxx placeholder", {"a.png"}, 1, false, "a.xxx", "a.png", 1},
        {"xxx with nothing", {"b.png"}, 1, true, "a.xxx", "", 1},
        {"own extension first", {"c.webp", "c.png"}, 1, false, "c.webp", "c.webp", 1},
        {"own extension missing", {"c.png"}, 1, false, "c.webp", "c.png", 1},
        {"folders", {"ui/d.png", "ui/d@2x.png"}, 2, false, "ui/d.png", "ui/d@2x.png", 2},
    };
    for (const Row& row : rows) {
        // Made anew for each row and installed as the bundle when constructed, so a file left by
        // an earlier row cannot answer for this one.
        imagetest::TempBundle bundle;
        // The content is not an image. Resolving goes by the names of the files and does not
        // decode them.
        for (const std::string& file : row.files) bundle.Write(file, std::string("x"));
        knGraphicsCaps caps;
        caps.astcLdr = row.astc ? 1 : 0;
        SetCaps(caps);
        knGraphics::SetContentScale(row.contentScale);
        // A value that no row expects. Even the row that finds nothing wants 1, so ResolveFile has
        // to write the scale in every case.
        float scale = -1.0f;
        const std::string path = knTextureData::ResolveFile(row.name, scale);
        const std::string expected = *row.expected != '\0' ? bundle.GetRoot() + "/" + row.expected : "";
        EXPECT_EQ(path, expected) << row.what;
        EXPECT_EQ(scale, row.scale) << row.what;
    }
}

TEST_F(knTextureResolveTest, LoadFileNamesTheDataAfterTheFileRead) {
    imagetest::TempBundle bundle;
    // The two files differ in size and colour, so the checks below can tell which one was read.
    bundle.Write("hero.png", imagetest::EncodeRgbaPng(2, 2, std::vector<uint32_t>(4, 0xFF0000FFu)));
    bundle.Write("hero@2x.png", imagetest::EncodeRgbaPng(4, 4, std::vector<uint32_t>(16, 0xFF00FF00u)));
    knGraphics::SetContentScale(2.0f);
    knTextureData data;
    ASSERT_TRUE(data.LoadFile("hero.png"));
    EXPECT_EQ(data.GetName(), bundle.GetRoot() + "/hero@2x.png");
    EXPECT_EQ(data.GetScale(), 2.0f);
    // The width is that of the pixels in the file. The scale of 2 is reported beside it and not
    // divided out here.
    EXPECT_EQ(data.GetWidth(), 4);
    EXPECT_EQ(data.GetData()[1], 255) << "green pixels of the @2x file";

    knTextureData missing;
    EXPECT_FALSE(missing.LoadFile("nobody.png"));
    EXPECT_EQ(missing.GetData(), nullptr);
}

}  // namespace
