#pragma once

#include <cstdint>

// CPU decoding of PVRTC version 1 data (4 or 2 bits per pixel) for devices
// that cannot sample it, into RGBA 8888 rows of width x 4 bytes. Blocks are
// 4x4 (4 bpp) or 8x4 (2 bpp) pixels of 8 bytes in twiddled order; every
// dimension has at least two blocks.

// Bytes of the top level of a width x height image.
uint64_t knPvrtcDataSize(int width, int height, bool twoBitsPerPixel);
// False when the sides are not powers of two (the format knows no others) or
// `available` is below knPvrtcDataSize.
bool knDecodePvrtc(const uint8_t* blocks, uint64_t available, int width, int height, bool twoBitsPerPixel,
                   uint8_t* rgba);
