/*
 * Limits colour channels to 0..1 and reads a colour from hex text; a refused text leaves the
 * colour as it was.
 */
#include "spine/runtime/SpineTypes.h"

#include <algorithm>
#include <cstring>

namespace spine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void Color::Clamp() {
    r = std::clamp(r, 0.0f, 1.0f);
    g = std::clamp(g, 0.0f, 1.0f);
    b = std::clamp(b, 0.0f, 1.0f);
    a = std::clamp(a, 0.0f, 1.0f);
}

bool Color::SetFromHex(const char* text) {
    if (text == nullptr) return false;
    const size_t length = std::strlen(text);
    if (length != 6 && length != 8) return false;
    // The digits go into a copy, so a bad digit in the last pair changes nothing, and six digits
    // leave the fourth entry at the present alpha. "80" gives 8 * 16 + 0 = 128, then 128 / 255,
    // about 0.502.
    float channels[4] = {r, g, b, a};
    for (size_t i = 0; i < length / 2; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    Set(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

}  // namespace spine
