#pragma once

#include <numbers>

// The circle constant and the degree conversion, defined once for the engine,
// the game and its tools.
inline constexpr double knPi = std::numbers::pi;
inline constexpr float knRadiansPerDegree = static_cast<float>(std::numbers::pi / 180.0);

inline constexpr float knDegreesToRadians(float degrees) { return degrees * knRadiansPerDegree; }
