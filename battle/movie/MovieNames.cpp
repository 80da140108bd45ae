/*
 * Looks up movie keywords by linear scan of small constant tables and formats numbers and colours
 * as text.
 */
#include "movie/MovieNames.h"

#include <cstdio>
#include <cstring>

namespace {

struct SStateName {
    int state;
    const char* name;
};

constexpr SStateName kStates[] = {
    {10, "Wait"}, {11, "Wait1"}, {20, "Move"}, {30, "Attack"}, {31, "Attack1"}, {40, "Hurt"},
    {50, "Die"},  {60, "Focus"}, {70, "Cast"}, {80, "Weak"},   {90, "Pause"},
};

constexpr const char* kDirs[] = {"RightUp", "LeftUp", "RightDown", "LeftDown"};

}  // namespace

int FindAnimationState(const std::string& name) {
    for (const SStateName& row : kStates) {
        if (name == row.name) return row.state;
    }
    // No row has state 0, so here 0 does mean that nothing matched.
    return 0;
}

const char* GetAnimationName(int state) {
    for (const SStateName& row : kStates) {
        if (state == row.state) return row.name;
    }
    return "None";
}

// An unknown name gives 0, which is also "RightUp"; callers cannot tell the two apart.
int FindLegionDir(const std::string& name) {
    for (int i = 0; i < 4; ++i) {
        if (name == kDirs[i]) return i;
    }
    return 0;
}

const char* GetLegionDirName(int dir) { return dir >= 0 && dir < 4 ? kDirs[dir] : kDirs[0]; }

int FindKeyword(std::span<const char* const> words, const std::string& text) {
    for (size_t i = 0; i < words.size(); ++i) {
        if (text == words[i]) return static_cast<int>(i);
    }
    return 0;
}

std::string FormatG(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

std::string FormatF(float value) {
    // The largest float has 39 digits before the point; with sign, point, six decimals and
    // terminator that makes 48 characters, so 64 hold any value.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    return buffer;
}

// Copying bytes keeps the memory order on every platform, while the number itself depends on it:
// 1, 2, 3, 4 gives 0x04030201 on a little-endian machine, and FormatColor returns "1,2,3,4" on
// both kinds.
uint32_t PackColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t bytes[4] = {r, g, b, a};
    uint32_t packed = 0;
    std::memcpy(&packed, bytes, sizeof packed);
    return packed;
}

std::string FormatColor(uint32_t color) {
    uint8_t bytes[4];
    std::memcpy(bytes, &color, sizeof bytes);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return buffer;
}
