/*
 * Provides what the image tests run on: png files encoded in memory, a temporary bundle folder, a
 * single step of the resource loader and byte writers for hand-made headers. EncodeRgbaPng unpacks
 * pixels into rows and passes them to EncodePng, which runs libpng with a callback that appends to
 * a vector. TempBundle makes its folder the bundle root, so files written there are found by the
 * code under test. RunResourceStep runs the worker half to its end before the main-thread half.
 */
#include "engine/image/ImageTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "file/knFileUtilsLinux.h"
#include "resource/ResourceSystemMT.h"

namespace imagetest {
namespace {

// libpng hands over the file in pieces. The io pointer is the vector given to png_set_write_fn,
// and each piece goes on its end.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Given explicitly because, with a null flush function, libpng may fall back to its default, which
// treats the io pointer as a FILE.
void NoFlush(png_structp) {}

bool Encode(std::vector<uint8_t>* out, int width, int height, int colourType, int bitDepth,
            const std::vector<std::vector<uint8_t>>* rows, const std::vector<uint8_t>* palette,
            const std::vector<uint8_t>* trns) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, which skips destructors. The vectors therefore
    // live in the caller and are passed in by pointer.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    if (!palette->empty()) {
        // Three bytes make an entry, so 6 bytes give 2 colours. The palette must not exceed the
        // 256 entries of the array.
        const int count = static_cast<int>(palette->size() / 3);
        for (int i = 0; i < count; ++i) {
            colours[i] = {(*palette)[size_t(i) * 3], (*palette)[size_t(i) * 3 + 1],
                          (*palette)[size_t(i) * 3 + 2]};
        }
        png_set_PLTE(png, info, colours, count);
    }
    png_color_16 key{};
    if (!trns->empty()) {
        if (colourType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, trns->data(), static_cast<int>(trns->size()), nullptr);
        } else {
            key.gray = png_uint_16((*trns)[0] << 8 | (*trns)[1]);
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    png_write_info(png, info);
    // The loop follows rows and not the height in the header, so the caller must pass exactly
    // height rows.
    for (const std::vector<uint8_t>& row : *rows) png_write_row(png, const_cast<png_bytep>(row.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, int colourType, int bitDepth,
                               const std::vector<std::vector<uint8_t>>& rows,
                               const std::vector<uint8_t>& palette, const std::vector<uint8_t>& trns) {
    std::vector<uint8_t> out;
    // A failure may leave part of a file in the vector; clearing it makes an empty result the sign
    // of failure.
    if (!Encode(&out, width, height, colourType, bitDepth, &rows, &palette, &trns)) out.clear();
    return out;
}

std::vector<uint8_t> EncodeRgbaPng(int width, int height, const std::vector<uint32_t>& pixels) {
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            // The lowest byte goes first: 0xFF8040C0 becomes C0, 40, 80, FF, that is red, green,
            // blue and alpha.
            for (int c = 0; c < 4; ++c) rows[size_t(y)].push_back(uint8_t(p >> (8 * c)));
        }
    }
    return EncodePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows);
}

TempBundle::TempBundle() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mf_image_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern holds the real folder name only
    // after success.
    if (::mkdtemp(pattern.data()) != nullptr) m_root = pattern;
    EXPECT_FALSE(m_root.empty());
    knFileUtilsLinux::SetBundleRoot(m_root);
}

TempBundle::~TempBundle() {
    knFileUtilsLinux::SetBundleRoot("");
    std::error_code ignored;
    // The error_code form reports a failure without throwing, which matters inside a destructor.
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
}

void TempBundle::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path path = std::filesystem::path(m_root) / name;
    // Lets a name such as sub/b.png be written without making its folder first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void TempBundle::Write(const std::string& name, const std::string& text) const {
    Write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void TempBundle::Remove(const std::string& name) const {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(m_root) / name, ignored);
}

void RunResourceStep() {
    // The file utilities belong to the thread that makes them: the main one.
    knFileUtils::GetInstance();
    ResourceSystemMT* system = ResourceSystemMT::GetInstance();
    std::thread worker([system] { system->UpdateMT(0.05f); });
    // Joining first means the halves never overlap, and Update sees what the worker finished in
    // this step.
    worker.join();
    system->Update(0.0f);
}

void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    if (bytes.size() < offset + 4) bytes.resize(offset + 4);
    // The lowest byte goes first: 0x11223344 is stored as 44 33 22 11. A vector that is too short
    // grows with zeros, and bytes outside the four stay as they were.
    for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

void PutU24(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    if (bytes.size() < offset + 3) bytes.resize(offset + 3);
    // Stores the low 24 bits; the top byte of value is dropped.
    for (int i = 0; i < 3; ++i) bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

void PutBigU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    if (bytes.size() < offset + 2) bytes.resize(offset + 2);
    // The high byte goes first here: 0x0102 is stored as 01 02.
    bytes[offset] = uint8_t(value >> 8);
    bytes[offset + 1] = uint8_t(value);
}

}  // namespace imagetest
