#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height RGBA pixels (rows from the top) as an 8-bit RGB PNG:
// a screen has no alpha. The file is written atomically. False (logged) on
// any failure, including a pixel buffer of the wrong size.
bool WritePngScreenshot(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

// The PNG bytes of the same, or empty on failure.
std::vector<uint8_t> EncodePngRgb(int width, int height, const std::vector<uint8_t>& rgba);
