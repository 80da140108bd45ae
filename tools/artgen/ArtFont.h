#pragma once

#include <cstdint>

namespace artgen {

// Rows of a 5x7 glyph (bit 4 is the leftmost column); null for characters
// the font does not have. Lower case is drawn as upper case.
const uint8_t* GlyphRows(char c);

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = 6;

}  // namespace artgen
