#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "util/knMath.h"

// Small shared types of the skeleton runtime.
namespace spine {

using String = std::string;
template <class K, class V>
using HashMap = std::unordered_map<K, V>;

// A colour with float channels 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    Color() = default;
    Color(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    void Set(float red, float green, float blue, float alpha) {
        r = red;
        g = green;
        b = blue;
        a = alpha;
    }
    void Clamp();
    // "rrggbbaa" or "rrggbb" (alpha kept); false and unchanged for other texts.
    bool SetFromHex(const char* text);
};

enum class BlendMode { Normal = 0, Additive = 1, Multiply = 2, Screen = 3 };

// How a bone takes its parent's transform.
enum class TransformMode { Normal = 0, OnlyTranslation = 1 };

// Degrees helpers.
inline constexpr float kDegRad = knRadiansPerDegree;

}  // namespace spine
