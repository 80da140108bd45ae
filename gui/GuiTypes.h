#pragma once

#include <cstdint>

// Small value records of the GUI's layout and drawing.

// x, y, width, height.
struct SGuiRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// left, top, right, bottom: margins, and rectangles given by their edges.
struct SGuiEdges {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// Packed 0xAABBGGRR colours: byte 0 red, alpha in the top byte.
inline constexpr uint8_t GuiColorAlpha(uint32_t color) { return static_cast<uint8_t>(color >> 24); }
inline constexpr uint32_t GuiColorWithAlpha(uint32_t color, uint8_t alpha) {
    return (color & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
}
