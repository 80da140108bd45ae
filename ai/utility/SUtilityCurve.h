#pragma once

#include <cstdint>

// A response curve: maps a normalised input to a score. Shared by the utility
// considerations and the position-query evaluators.
struct SUtilityCurve {
    // Values of kind; anything else answers 0.
    static constexpr int32_t kLinear = 0;
    static constexpr int32_t kPolynomial = 1;
    static constexpr int32_t kLogistic = 2;
    static constexpr int32_t kLogit = 3;
    static constexpr int32_t kNormal = 4;
    static constexpr int32_t kSine = 5;

    bool clamped = true;
    int32_t kind = kLinear;
    float m = 1.0f;
    float k = 1.0f;
    float b = 0.0f;
    float c = 0.0f;

    // In single precision. A non-number input counts as 0 and an infinite one
    // as 1; a non-number result answers 0 and an infinite one 1; clamped
    // curves answer within [0, 1].
    float Evaluate(float x) const;
};
