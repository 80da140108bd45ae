/*
 * Turns ETC1 blocks into plain RGB rows on the CPU. knDecodeEtc1 asks knEtc1DataSize how many
 * bytes the image needs, then decodes block after block into a 4x4 scratch grid with
 * knDecodeEtc1Block and copies out the part that lies inside the image. Nothing is kept between
 * calls, and the caller provides both buffers.
 */
#include "texture/knEtc1Decoder.h"

#include <algorithm>

namespace {

// Intensity modifiers by table codeword; index = (msb << 1) | lsb.
constexpr int kModifiers[8][4] = {
    {2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},     {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};

// Repeating the high bits in the low ones maps the full range onto 0 to 255: 15 becomes 255 here,
// and 16 becomes 128 | 4 = 132 in Extend5.
uint8_t Extend4(int v) { return static_cast<uint8_t>(v << 4 | v); }
uint8_t Extend5(int v) { return static_cast<uint8_t>(v << 3 | v >> 2); }
uint8_t Clamp(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
// A 3-bit two's complement delta.
int Delta3(int v) { return v >= 4 ? v - 8 : v; }

}  // namespace

uint64_t knEtc1DataSize(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return uint64_t((width + 3) / 4) * uint64_t((height + 3) / 4) * 8;
}

void knDecodeEtc1Block(const uint8_t block[8], uint8_t pixels[4][4][3]) {
    const uint32_t high =
        uint32_t(block[0]) << 24 | uint32_t(block[1]) << 16 | uint32_t(block[2]) << 8 | block[3];
    const uint32_t low =
        uint32_t(block[4]) << 24 | uint32_t(block[5]) << 16 | uint32_t(block[6]) << 8 | block[7];
    const bool differential = (high >> 1 & 1) != 0;
    const bool flipped = (high & 1) != 0;
    uint8_t base[2][3];
    if (differential) {
        for (int c = 0; c < 3; ++c) {
            // Red's five bits start at 27 and its delta at 24, green's at 19 and 16, blue's at 11
            // and 8.
            const int shift = 27 - 8 * c;
            const int first = static_cast<int>(high >> shift & 31);
            // Out-of-range sums are what ETC2 uses for its other modes; ETC1
            // leaves them undefined, so they are clamped.
            const int second = std::clamp(first + Delta3(static_cast<int>(high >> (shift - 3) & 7)), 0, 31);
            base[0][c] = Extend5(first);
            base[1][c] = Extend5(second);
        }
    } else {
        for (int c = 0; c < 3; ++c) {
            const int shift = 28 - 8 * c;
            base[0][c] = Extend4(static_cast<int>(high >> shift & 15));
            base[1][c] = Extend4(static_cast<int>(high >> (shift - 4) & 15));
        }
    }
    const int tables[2] = {static_cast<int>(high >> 5 & 7), static_cast<int>(high >> 2 & 7)};
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            // Pixel indices run down the columns.
            const int bit = x * 4 + y;
            // The upper half of the word holds the high index bits, the lower half the low ones: x
            // = 1, y = 2 is bit 6, so bits 22 and 6 form its index.
            const int index = static_cast<int>((low >> (bit + 16) & 1) << 1 | (low >> bit & 1));
            // Flipped blocks are split into top and bottom halves, the others into left and right.
            const int sub = flipped ? (y >= 2 ? 1 : 0) : (x >= 2 ? 1 : 0);
            const int modifier = kModifiers[tables[sub]][index];
            for (int c = 0; c < 3; ++c) pixels[y][x][c] = Clamp(base[sub][c] + modifier);
        }
    }
}

bool knDecodeEtc1(const uint8_t* blocks, uint64_t available, int width, int height, uint8_t* rgb) {
    const uint64_t needed = knEtc1DataSize(width, height);
    if (needed == 0 || available < needed) return false;
    const int blocksX = (width + 3) / 4;
    const int blocksY = (height + 3) / 4;
    uint8_t pixels[4][4][3];
    for (int by = 0; by < blocksY; ++by) {
        for (int bx = 0; bx < blocksX; ++bx) {
            knDecodeEtc1Block(blocks + (uint64_t(by) * uint64_t(blocksX) + uint64_t(bx)) * 8, pixels);
            // Blocks at the right and bottom edges may reach past the image: with a width of 5 the
            // second block gives just its column 0.
            for (int y = 0; y < 4 && by * 4 + y < height; ++y) {
                for (int x = 0; x < 4 && bx * 4 + x < width; ++x) {
                    uint8_t* out = rgb + (uint64_t(by * 4 + y) * uint64_t(width) + uint64_t(bx * 4 + x)) * 3;
                    out[0] = pixels[y][x][0];
                    out[1] = pixels[y][x][1];
                    out[2] = pixels[y][x][2];
                }
            }
        }
    }
    return true;
}
