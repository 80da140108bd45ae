#include "texture/knPvrtcDecoder.h"

#include <algorithm>

namespace {

// Colours are kept as 5-bit red, green and blue and 4-bit alpha.
struct Colour {
    int r = 0, g = 0, b = 0, a = 0;
};

struct Word {
    uint32_t modulation = 0;
    uint32_t colour = 0;
};

int Extend3To5(int v) { return v << 2 | v >> 1; }
int Extend4To5(int v) { return v << 1 | v >> 3; }

// Colour A: the low half of the colour word above its mode bit; RGB 554 when
// bit 15 is set, else ARGB 3443.
Colour ColourA(uint32_t word) {
    if ((word & 0x8000) != 0) {
        return {static_cast<int>(word >> 10 & 31), static_cast<int>(word >> 5 & 31),
                Extend4To5(static_cast<int>(word >> 1 & 15)), 15};
    }
    return {Extend4To5(static_cast<int>(word >> 8 & 15)), Extend4To5(static_cast<int>(word >> 4 & 15)),
            Extend3To5(static_cast<int>(word >> 1 & 7)), static_cast<int>(word >> 12 & 7) << 1};
}

// Colour B: the high half; RGB 555 when bit 31 is set, else ARGB 3444.
Colour ColourB(uint32_t word) {
    if ((word & 0x80000000u) != 0) {
        return {static_cast<int>(word >> 26 & 31), static_cast<int>(word >> 21 & 31),
                static_cast<int>(word >> 16 & 31), 15};
    }
    return {Extend4To5(static_cast<int>(word >> 24 & 15)), Extend4To5(static_cast<int>(word >> 20 & 15)),
            Extend4To5(static_cast<int>(word >> 16 & 15)), static_cast<int>(word >> 28 & 7) << 1};
}

// Block index of block (x, y): the bits of the smaller dimension interleaved
// (y in the lower bit of each pair), the larger one's remaining bits above.
uint32_t Twiddle(uint32_t blocksX, uint32_t blocksY, uint32_t x, uint32_t y) {
    const uint32_t minimum = std::min(blocksX, blocksY);
    uint32_t rest = blocksY < blocksX ? x : y;
    uint32_t index = 0;
    int shift = 0;
    for (uint32_t bit = 1; bit < minimum; bit <<= 1, ++shift) {
        if ((y & bit) != 0) index |= 1u << (2 * shift);
        if ((x & bit) != 0) index |= 2u << (2 * shift);
    }
    rest >>= shift;
    return index | rest << (2 * shift);
}

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Modulation of the four words of a quad, by pixel inside the quad (x across
// two words, y across two words): weights of colour B in eighths, 14 for the
// punch-through value of 4 bpp (half weight, alpha 0); for 2 bpp the raw
// 2-bit values and each pixel's mode.
struct Modulation {
    int values[16][8] = {};
    int modes[16][8] = {};
};

void UnpackModulation(const Word& word, int offsetX, int offsetY, bool twoBit, Modulation& out) {
    uint32_t bits = word.modulation;
    int mode = static_cast<int>(word.colour & 1);
    if (!twoBit) {
        static constexpr int kStandard[4] = {0, 3, 5, 8};
        static constexpr int kPunchThrough[4] = {0, 4, 14, 8};
        const int* weights = mode != 0 ? kPunchThrough : kStandard;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x, bits >>= 2) out.values[x + offsetX][y + offsetY] = weights[bits & 3];
        }
        return;
    }
    if (mode == 0) {
        // One bit per pixel, 0 or 3.
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x, bits >>= 1) {
                out.modes[x + offsetX][y + offsetY] = 0;
                out.values[x + offsetX][y + offsetY] = (bits & 1) != 0 ? 3 : 0;
            }
        }
        return;
    }
    // Two bits for every other pixel (a checkerboard); the others are
    // interpolated both ways (mode 1), horizontally (2) or vertically (3).
    if ((bits & 1) != 0) {
        mode = (bits & 1u << 20) != 0 ? 3 : 2;
        bits = (bits & 1u << 21) != 0 ? bits | 1u << 20 : bits & ~(1u << 20);
    }
    bits = (bits & 2) != 0 ? bits | 1 : bits & ~1u;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            out.modes[x + offsetX][y + offsetY] = mode;
            if (((x ^ y) & 1) == 0) {
                out.values[x + offsetX][y + offsetY] = static_cast<int>(bits & 3);
                bits >>= 2;
            }
        }
    }
}

int TwoBitWeight(const Modulation& m, int x, int y) {
    static constexpr int kWeights[4] = {0, 3, 5, 8};
    auto at = [&m](int px, int py) { return kWeights[m.values[px][py]]; };
    const int mode = m.modes[x][y];
    if (mode == 0 || ((x ^ y) & 1) == 0) return at(x, y);
    if (mode == 1) return (at(x, y - 1) + at(x, y + 1) + at(x - 1, y) + at(x + 1, y) + 2) / 4;
    if (mode == 2) return (at(x - 1, y) + at(x + 1, y) + 1) / 2;
    return (at(x, y - 1) + at(x, y + 1) + 1) / 2;
}

int Wrap(int v, int count) { return ((v % count) + count) % count; }

}  // namespace

uint64_t knPvrtcDataSize(int width, int height, bool twoBitsPerPixel) {
    if (width <= 0 || height <= 0) return 0;
    const int wordWidth = twoBitsPerPixel ? 8 : 4;
    const uint64_t blocksX = std::max((width + wordWidth - 1) / wordWidth, 2);
    const uint64_t blocksY = std::max((height + 3) / 4, 2);
    return blocksX * blocksY * 8;
}

bool knDecodePvrtc(const uint8_t* blocks, uint64_t available, int width, int height, bool twoBitsPerPixel,
                   uint8_t* rgba) {
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) return false;
    const uint64_t needed = knPvrtcDataSize(width, height, twoBitsPerPixel);
    if (needed == 0 || available < needed) return false;
    const int wordWidth = twoBitsPerPixel ? 8 : 4;
    const int wordHeight = 4;
    const int blocksX = std::max(width / wordWidth, 2);
    const int blocksY = std::max(height / wordHeight, 2);
    const int paddedWidth = blocksX * wordWidth;
    const int paddedHeight = blocksY * wordHeight;
    // Interpolation weights add up to 2^shift: 16 for 4 bpp, 32 for 2 bpp.
    const int shift = twoBitsPerPixel ? 5 : 4;

    auto wordAt = [&](int x, int y) {
        const uint8_t* p =
            blocks + uint64_t(Twiddle(uint32_t(blocksX), uint32_t(blocksY), uint32_t(x), uint32_t(y))) * 8;
        Word word;
        word.modulation = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        word.colour = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
        return word;
    };

    // Each quad of words P Q / R S gives the pixels between the centres of P and S.
    Modulation modulation;
    for (int qy = -1; qy < blocksY - 1; ++qy) {
        for (int qx = -1; qx < blocksX - 1; ++qx) {
            const int x0 = Wrap(qx, blocksX);
            const int y0 = Wrap(qy, blocksY);
            const int x1 = Wrap(qx + 1, blocksX);
            const int y1 = Wrap(qy + 1, blocksY);
            const Word words[4] = {wordAt(x0, y0), wordAt(x1, y0), wordAt(x0, y1), wordAt(x1, y1)};
            const int offsets[4][2] = {{0, 0}, {wordWidth, 0}, {0, wordHeight}, {wordWidth, wordHeight}};
            Colour a[4];
            Colour b[4];
            for (int k = 0; k < 4; ++k) {
                UnpackModulation(words[k], offsets[k][0], offsets[k][1], twoBitsPerPixel, modulation);
                a[k] = ColourA(words[k].colour);
                b[k] = ColourB(words[k].colour);
            }
            for (int j = 0; j < wordHeight; ++j) {
                for (int i = 0; i < wordWidth; ++i) {
                    const int wp = (wordWidth - i) * (wordHeight - j);
                    const int wq = i * (wordHeight - j);
                    const int wr = (wordWidth - i) * j;
                    const int ws = i * j;
                    // Bilinear colour in units of 1/total, widened to 8 bits.
                    auto blend = [&](const Colour* c, int Colour::*channel, bool alpha) {
                        const int v = wp * (c[0].*channel) + wq * (c[1].*channel) + wr * (c[2].*channel) +
                                      ws * (c[3].*channel);
                        return alpha ? (v >> shift) + (v >> (shift - 4))
                                     : (v >> (shift + 2)) + (v >> (shift - 3));
                    };
                    const int ca[4] = {blend(a, &Colour::r, false), blend(a, &Colour::g, false),
                                       blend(a, &Colour::b, false), blend(a, &Colour::a, true)};
                    const int cb[4] = {blend(b, &Colour::r, false), blend(b, &Colour::g, false),
                                       blend(b, &Colour::b, false), blend(b, &Colour::a, true)};
                    const int mx = i + wordWidth / 2;
                    const int my = j + wordHeight / 2;
                    int weight =
                        twoBitsPerPixel ? TwoBitWeight(modulation, mx, my) : modulation.values[mx][my];
                    bool punchThrough = false;
                    if (weight > 10) {
                        punchThrough = true;
                        weight -= 10;
                    }
                    const int px = Wrap(qx * wordWidth + wordWidth / 2 + i, paddedWidth);
                    const int py = Wrap(qy * wordHeight + wordHeight / 2 + j, paddedHeight);
                    if (px >= width || py >= height) continue;
                    uint8_t* out = rgba + (uint64_t(py) * uint64_t(width) + uint64_t(px)) * 4;
                    for (int c = 0; c < 4; ++c) {
                        out[c] = static_cast<uint8_t>((ca[c] * (8 - weight) + cb[c] * weight) / 8);
                    }
                    if (punchThrough) out[3] = 0;
                }
            }
        }
    }
    return true;
}
