#pragma once

#include <cstdint>
#include <string>

// One pixel (0xRRGGBB) of an X window, read from the X server of the
// display; false when the display, the window or the point cannot be read.
bool ReadWindowPixel(const std::string& display, unsigned long window, int x, int y, uint32_t& rgb);
