#pragma once

#include <cstdint>

// CPU decoding of ETC1 blocks for devices that cannot sample them: 4x4 pixel
// blocks of 8 bytes, stored row by row, into RGB 888 rows of width x 3 bytes.

// Bytes of the blocks that cover a width x height image.
uint64_t knEtc1DataSize(int width, int height);
// Decodes one block into a 4x4 grid of RGB pixels, rows first.
void knDecodeEtc1Block(const uint8_t block[8], uint8_t pixels[4][4][3]);
// False when `available` is below knEtc1DataSize or the size is empty.
bool knDecodeEtc1(const uint8_t* blocks, uint64_t available, int width, int height, uint8_t* rgb);
