/*
 * Maps an input to a score by one of six formulas, with guards before and after so that the answer
 * is never NaN or infinite.
 */
#include "utility/SUtilityCurve.h"

#include <cmath>
#include <numbers>

float SUtilityCurve::Evaluate(float x) const {
    if (std::isnan(x)) {
        x = 0.0f;
    } else if (std::isinf(x)) {
        x = 1.0f;
    }
    float y = 0.0f;
    switch (kind) {
        case kLinear:
            y = m * (x - b) + c;
            break;
        case kPolynomial:
            y = m * std::pow(x - b, k) + c;
            break;
        case kLogistic:
            // The midpoint lies at x = b + 0.5, where the answer is m / 2 + c.
            y = m / (1.0f + std::exp(-10.0f * k * (x - 0.5f - b))) + c;
            break;
        case kLogit: {
            const float u = x - b;
            y = c + (m * std::log(u / (1.0f - u)) / 5.0f + 0.5f);
            break;
        }
        case kNormal: {
            const float d = x - b - 0.5f;
            // The peak is m + c, at x = b + 0.5.
            y = m * std::exp(-30.0f * k * d * d) + c;
            break;
        }
        case kSine: {
            const auto angle = static_cast<float>(2.0 * std::numbers::pi * static_cast<double>(x - b));
            // m scales only the swing around c + 0.5: with m 1 and c 0, x - b = 0.25 gives 1.
            y = c + (0.5f * m * std::sin(angle) + 0.5f);
            break;
        }
        default:
            return 0.0f;
    }
    if (std::isnan(y)) return 0.0f;
    if (std::isinf(y)) return 1.0f;
    if (!clamped) return y;
    return y < 0.0f ? 0.0f : (y > 1.0f ? 1.0f : y);
}
