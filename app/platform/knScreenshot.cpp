/*
 * Encodes a picture as PNG in memory through libpng and then writes the bytes out in one step.
 * EncodePngRgb checks the buffer size, drops the alpha and lets libpng's callbacks fill a vector.
 * An empty vector means failure, and WritePngScreenshot then returns before it touches the file.
 */
#include "platform/knScreenshot.h"

#include <png.h>

#include <csetjmp>

#include "base/knLog.h"
#include "file/knAtomicFile.h"

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    // The pointer is the vector handed to png_set_write_fn. libpng delivers the file in several
    // pieces, so each is added at the end.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Given explicitly although there is nothing to flush: with a null function libpng may use its
// own, which takes the io pointer for a FILE.
void NoFlush(png_structp /*png*/) {}

// libpng requires that its error function does not return; the jump lands at the setjmp in
// EncodePngRgb.
void OnPngError(png_structp png, png_const_charp message) {
    KN_LOG_WARNING("Screenshot: libpng: %s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp /*png*/, png_const_charp message) {
    KN_LOG_DEBUG("Screenshot: libpng: %s", message);
}

}  // namespace

std::vector<uint8_t> EncodePngRgb(int width, int height, const std::vector<uint8_t>& rgba) {
    // The signs are tested first because a negative size would become huge in the cast. A 2x2
    // picture needs exactly 16 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        KN_LOG_WARNING("Screenshot: %dx%d pixels do not match %zu bytes", width, height, rgba.size());
        return {};
    }
    // Rows without alpha, built before libpng's jump buffer is armed.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Pixel 1 copies bytes 4 to 6 into 3 to 5 and leaves out byte 7, its alpha.
    for (size_t i = 0, n = static_cast<size_t>(width) * static_cast<size_t>(height); i < n; ++i) {
        rgb[i * 3] = rgba[i * 4];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    // The row pointers lead into rgb, which must not be resized after this. At width 100, row 2
    // starts at byte 600.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = &rgb[static_cast<size_t>(y) * width * 3];

    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png == nullptr) return {};
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    // The first pass returns 0 and goes on. An error in a later libpng call comes back here with
    // 1, and both structs are freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool WritePngScreenshot(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    const std::vector<uint8_t> bytes = EncodePngRgb(width, height, rgba);
    if (bytes.empty()) {
        KN_LOG_ERROR("Screenshot: cannot encode %s", path.c_str());
        return false;
    }
    if (!kn::WriteFileAtomic(path, bytes.data(), bytes.size())) {
        KN_LOG_ERROR("Screenshot: cannot write %s", path.c_str());
        return false;
    }
    return true;
}
