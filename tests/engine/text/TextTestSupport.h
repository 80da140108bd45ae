/*
 * Gives the text tests their input files and a device that keeps what the fonts draw. The fixture
 * makes a temporary bundle folder and opens a frame before the test body; the helpers then write
 * sealed data, font tables, sheets and the font resource table into that folder. Textures that
 * engine code asks of the device arrive as CUploadTexture, so a test can compare region uploads
 * and page pixels. The font manager, the file utilities and the graphics pointer are shared by the
 * whole process, so TearDown puts them back for the next test.
 */
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "codec/DataCodec.h"
#include "file/knFileUtilsLinux.h"
#include "font/knFontManager.h"
#include "graphics/knTexture.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "graphics/recording/knRecordingTexture.h"
#include "knBuildSettings.h"

namespace texttest {

// The fonts of the Debian packages the game ships.
inline const char* const kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline const char* const kCjkFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
inline const char* const kHangulFont = "/usr/share/fonts/truetype/nanum/NanumSquareR.ttf";
// Their folder: the file layer reads absolute names only in the game's
// folders, and the tests make this one of them.
inline const char* const kSystemFontFolder = "/usr/share/fonts/truetype/";

// The data-file container the packer writes: MD5 of plaintext and digest
// constant, four zero bytes, the AES-256-CBC ciphertext.
inline std::string Seal(const std::string& text) {
    // The digest covers the plaintext followed by the constant; the constant itself is not stored
    // in the result.
    std::vector<unsigned char> salted(text.begin(), text.end());
    salted.insert(salted.end(), std::begin(kn::build::kDataDigestConstant),
                  std::end(kn::build::kDataDigestConstant));
    CMd5Digest digest;
    ComputeMd5(salted.data(), salted.size(), digest);
    // Room for the 20 header bytes, the text and one further 16-byte cipher block: a 5-byte text
    // gets 41 bytes. The buffer starts as zeros, so bytes 16 to 19 need no write of their own.
    std::vector<unsigned char> sealed(20 + text.size() + 16, 0);
    std::memcpy(sealed.data(), digest.GetBytes(), 16);
    const int length =
        AesCbcEncrypt(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                      reinterpret_cast<const unsigned char*>(kn::build::kDataKey),
                      reinterpret_cast<const unsigned char*>(kn::build::kDataIv), sealed.data() + 20);
    EXPECT_GT(length, 0);
    // A failed encryption has already failed the expectation but the function goes on; counting
    // its length as 0 leaves the bare 20-byte header instead of turning a negative number into a
    // huge size.
    sealed.resize(20 + static_cast<std::size_t>(length > 0 ? length : 0));
    return std::string(sealed.begin(), sealed.end());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An opaque white RGBA PNG.
inline void WritePng(const std::filesystem::path& path, int width, int height) {
    std::filesystem::create_directories(path.parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    // ASSERT leaves only this function, so the caller carries on without the picture.
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row serves the whole picture, since its bytes are alike: 512 pixels make 2048 bytes of
    // 255.
    std::vector<uint8_t> row(static_cast<std::size_t>(width) * 4, 255);
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// The tests fill this by position, so the member order matters: {u'7', 4, 6, 20, 30, -2, 8, 24} is
// a 20 x 30 cell at (4, 6), offsets -2 and 8, advance 24. Sizes and advance end at 255.
struct SFntRecord {
    uint16_t code = 0;
    int16_t x = 0, y = 0;
    uint8_t width = 0, height = 0;
    int8_t offsetX = 0, offsetY = 0;
    uint8_t advance = 0;
};

// A ".fnt" table; the count written is the records' unless one is given.
inline std::string MakeFnt(int32_t lineHeight, const std::vector<SFntRecord>& records, int64_t count = -1) {
    std::string out;
    // Writes the low byte first whatever the machine's own order: 48 in four bytes is 48, 0, 0, 0.
    auto put = [&out](uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    };
    // The parameter has 64 bits so that -1 can mean "count the records" while 0xFFFFFFFF can still
    // be written as a false count.
    put(count >= 0 ? static_cast<uint64_t>(count) : records.size(), 4);
    put(static_cast<uint32_t>(lineHeight), 4);
    for (const SFntRecord& r : records) {
        put(r.code, 2);
        put(static_cast<uint16_t>(r.x), 2);
        put(static_cast<uint16_t>(r.y), 2);
        put(r.width, 1);
        put(r.height, 1);
        put(static_cast<uint8_t>(r.offsetX), 1);
        put(static_cast<uint8_t>(r.offsetY), 1);
        put(r.advance, 1);
        // The closing zero brings a record to 12 bytes, so a table with one record has 8 + 12 =
        // 20.
        put(0, 1);
    }
    return out;
}

// A texture of the recording device that writes down every region upload
// and keeps the pixels the uploads leave (A8 and LA88 pages).
class CUploadTexture : public knRecordingTexture {
public:
    struct SUpload {
        int x, y, width, height;
    };
    std::vector<SUpload> uploads;
    // Stays empty for other formats or when the first data is null or too short; uploads are then
    // listed without their pixels.
    std::vector<uint8_t> pixels;
    int bytesPerPixel = 0;
    int pixelWidth = 0;

    bool CreateFromData(const void* data, uint32_t length, int format, int width, int height,
                        float scale) override {
        bytesPerPixel = format == 6 ? 2 : format == 4 ? 1 : 0;
        pixelWidth = width;
        if (bytesPerPixel > 0 && data != nullptr && length >= uint32_t(width * height * bytesPerPixel)) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            pixels.assign(bytes, bytes + width * height * bytesPerPixel);
        }
        return knRecordingTexture::CreateFromData(data, length, format, width, height, scale);
    }
    // The source rows lie tightly packed while the page's rows are pixelWidth apart. On a one-byte
    // page 512 wide, a region at (2, 3) starts at byte 3 x 512 + 2 = 1538. The rectangle has to
    // lie on the page.
    bool UpdateRegion(const void* data, int x, int y, int width, int height) override {
        uploads.push_back({x, y, width, height});
        if (!pixels.empty()) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            const std::size_t row = std::size_t(width) * bytesPerPixel;
            for (int r = 0; r < height; ++r) {
                std::memcpy(pixels.data() + (std::size_t(y + r) * pixelWidth + x) * bytesPerPixel,
                            bytes + r * row, row);
            }
        }
        return knRecordingTexture::UpdateRegion(data, x, y, width, height);
    }
};

// Because textures are made here, the tests can cast a font's page back to CUploadTexture.
class CUploadGraphics : public knRecordingGraphics {
public:
    knTexture* NewTexture() override { return new CUploadTexture(); }
};

// A recording device, a fresh bundle folder and an empty font registry.
class TextTest : public ::testing::Test {
protected:
    std::unique_ptr<CUploadGraphics> m_device = std::make_unique<CUploadGraphics>();
    std::filesystem::path m_dir;

    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/mf_text_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        m_dir = made;
        knFileUtilsLinux::SetBundleRoot(m_dir.string());
        // The old instance goes first, so that the search path below is added to a new one made
        // under the new bundle root.
        knFileUtils::DestroyInstance();
        knFileUtils::GetInstance()->AddSearchPath(kSystemFontFolder);
        knGraphics::SetInstance(m_device.get());
        m_device->Init(1334, 750, 0, 1334, 750);
        m_device->CreateDefaultShaders();
        // The frame stays open through the test body; TearDown ends it.
        m_device->BeginFrame(true);
    }

    void TearDown() override {
        // The fonts go while the device is still the current one. The two flags live in the shared
        // manager and would otherwise choose another table section in the next test.
        knFontManager::GetInstance().Clear();
        knFontManager::GetInstance().SetLargeScreen(false);
        knFontManager::GetInstance().SetHighResolution(false);
        m_device->EndFrame();
        knGraphics::SetInstance(nullptr);
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot("");
        // With an error code, a folder that can't be removed does not throw out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    void Write(const std::string& name, const std::string& bytes) { WriteFile(m_dir / name, bytes); }

    // Writes font_resource.xml with the descriptions in PHONE / SD and loads it.
    void LoadFonts(const std::string& descriptions, const std::string& language = "en") {
        Write("font_resource.xml",
              "<FontResource><PHONE><SD>" + descriptions + "</SD></PHONE></FontResource>");
        ASSERT_TRUE(knFontManager::GetInstance().LoadFontResource("font_resource.xml", language));
    }

    // A bitmap font file "<name>.fnt" (with its sheet): every character of
    // `chars` 8 x 16 on the sheet, advance 10; line height 20.
    void WriteGridFont(const std::string& name, const std::u16string& chars) {
        // Cells stand side by side, so character n starts at x = 8n: in "AB", A is at 0 and B at
        // 8. The sheet is 512 wide and holds 64 of them. It is plain white, so the glyphs differ
        // in their records and not in their picture.
        std::vector<SFntRecord> records;
        int16_t x = 0;
        for (const char16_t c : chars) {
            records.push_back({static_cast<uint16_t>(c), x, 0, 8, 16, 0, 0, 10});
            x = static_cast<int16_t>(x + 8);
        }
        Write(name + ".fnt", MakeFnt(20, records));
        WritePng(m_dir / (name + ".png"), 512, 16);
    }
};

}  // namespace texttest
