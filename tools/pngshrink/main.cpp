// pngshrink IN.png OUT.png FACTOR: OUT is IN made FACTOR times smaller each
// way, every pixel the average of a FACTOR x FACTOR block.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The error message in main spells this limit out, so the two must change together.
constexpr long kMaxFactor = 16;

// Returns the exit code, so main can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "pngshrink: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: pngshrink IN.png OUT.png FACTOR\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const long factor = std::strtol(argv[3], &end, 10);
    // The first test catches text without digits, the second trailing text such as "4x". A number
    // too big for long comes back as the largest or smallest long and fails the range test.
    if (end == argv[3] || *end != '\0' || factor < 1 || factor > kMaxFactor) {
        return Fail(std::string("the factor is a whole number from 1 to 16, not ") + argv[3]);
    }

    png_image in;
    std::memset(&in, 0, sizeof(in));
    in.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&in, argv[1]) == 0)
        return Fail(std::string(argv[1]) + ": " + in.message);
    // Asks libpng to convert whatever the file holds to 8-bit RGBA. It must be set before
    // PNG_IMAGE_SIZE, which works out the buffer from it.
    in.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> source(PNG_IMAGE_SIZE(in));
    if (png_image_finish_read(&in, nullptr, source.data(), 0, nullptr) == 0) {
        return Fail(std::string(argv[1]) + ": " + in.message);
    }
    const size_t f = static_cast<size_t>(factor);
    // Whole blocks only: 100 pixels at factor 3 give 33, and the last source column is not used.
    const size_t width = in.width / f;
    const size_t height = in.height / f;
    if (width == 0 || height == 0) return Fail(std::string(argv[1]) + " is smaller than the factor");

    std::vector<png_byte> shrunk(width * height * 4);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            for (size_t c = 0; c < 4; ++c) {
                size_t sum = 0;
                for (size_t dy = 0; dy < f; ++dy) {
                    for (size_t dx = 0; dx < f; ++dx) {
                        sum += source[((y * f + dy) * in.width + x * f + dx) * 4 + c];
                    }
                }
                // Adding half the block's pixel count rounds to nearest: a sum of 43 over 2 x 2
                // pixels gives (43 + 2) / 4 = 11, where plain division would give 10.
                shrunk[(y * width + x) * 4 + c] = static_cast<png_byte>((sum + f * f / 2) / (f * f));
            }
        }
    }

    png_image out;
    std::memset(&out, 0, sizeof(out));
    out.version = PNG_IMAGE_VERSION;
    out.width = static_cast<png_uint_32>(width);
    out.height = static_cast<png_uint_32>(height);
    out.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&out, argv[2], 0, shrunk.data(), 0, nullptr) == 0) {
        return Fail(std::string(argv[2]) + ": " + out.message);
    }
    return 0;
}
