// The shared curve table of the UI animation player.
#include <algorithm>
#include <cmath>

#include "anim/CUI_ANIM.h"

namespace {

constexpr float kPi = 3.14159265358979f;

float Pow2(float x) { return std::pow(2.0f, x); }
float Cube(float x) { return x * x * x; }
float Quart(float x) { return x * x * x * x; }

float InCubic(float t) { return Cube(t); }
float InOutQuart(float t) {
    if (t < 0.5f) return 0.5f * Quart(2.0f * t);
    return 0.5f * (1.0f - Quart(2.0f * t - 2.0f)) + 0.5f;
}

using Curve = float (*)(float);

// Row i is curve id i; row 0 has no curve.
const Curve kCurves[] = {
    nullptr,
    [](float t) { return t; },
    InCubic,
    [](float t) { return t * t; },
    [](float t) { return Quart(t); },
    InCubic,
    [](float t) { return 1.0f - std::cos(t * kPi / 2.0f); },
    [](float t) { return t == 0.0f ? 0.0f : Pow2(10.0f * (t - 1.0f)); },
    [](float t) { return 1.0f - std::sqrt(1.0f - t * t); },
    [](float t) { return Cube(t - 1.0f) + 1.0f; },
    [](float t) { return t * (2.0f - t); },
    [](float t) { return 1.0f - Quart(t - 1.0f); },
    [](float t) { return std::pow(t - 1.0f, 5.0f) + 1.0f; },
    [](float t) { return std::sin(t * kPi / 2.0f); },
    [](float t) { return t == 1.0f ? 1.0f : 1.0f - Pow2(-10.0f * t); },
    [](float t) { return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f)); },
    [](float t) { return t < 0.5f ? 4.0f * Cube(t) : 0.5f * (Cube(2.0f * t - 2.0f) + 1.0f) + 0.5f; },
    [](float t) {
        if (t < 0.5f) return 2.0f * t * t;
        const float u = 2.0f * t - 1.0f;
        // u restarts at 0 for the second half, so t = 0.75 gives u = 0.5 and 0.5 * 0.5 * 1.5 + 0.5
        // = 0.875.
        return 0.5f * u * (2.0f - u) + 0.5f;
    },
    InOutQuart,
    InOutQuart,
    [](float t) { return 0.5f * (1.0f - std::cos(kPi * t)); },
    [](float t) {
        if (t < 0.5f) {
            const float u = 2.0f * t;
            // The exponential never reaches 0 by itself: at u = 0 it would leave 0.5 * 2^-10, a
            // small jump at the start. The test makes the start exact, as the one for u = 1 below
            // does for the end.
            return u == 0.0f ? 0.0f : 0.5f * Pow2(10.0f * (u - 1.0f));
        }
        const float u = 2.0f * t - 1.0f;
        return u == 1.0f ? 1.0f : 0.5f * (1.0f - Pow2(-10.0f * u)) + 0.5f;
    },
    [](float t) {
        if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
        const float u = 2.0f * t - 2.0f;
        return 0.5f * std::sqrt(1.0f - u * u) + 0.5f;
    },
    [](float t) { return UI_ANIM::BezierEase(0.18f, 0.89f, 0.31f, 1.21f, t); },
    [](float t) { return UI_ANIM::BezierEase(0.6f, -0.27f, 0.73f, 0.04f, t); },
};

// Row 0 is counted too, so the highest usable id is one less than this. A curve appended to the
// table becomes usable without a change here.
constexpr int kCurveCount = static_cast<int>(sizeof(kCurves) / sizeof(kCurves[0]));

// The largest real root of a e^3 + b e^2 + c e + d = 0 within 0..1, or -1.
double CubicRootInUnit(double a, double b, double c, double d) {
    constexpr double kEps = 1e-12;
    // Rounding can put a root that belongs at 0 or 1 slightly outside the range; this much is
    // forgiven, and the accepted root is then clamped.
    constexpr double kSlack = 1e-7;
    double roots[3];
    int count = 0;
    // The general branch divides by a, so a vanishing a has to be solved as a quadratic, and as a
    // linear equation when b vanishes as well.
    if (std::fabs(a) < kEps) {
        if (std::fabs(b) < kEps) {
            if (std::fabs(c) > kEps) roots[count++] = -d / c;
        } else {
            const double disc = c * c - 4.0 * b * d;
            if (disc >= 0.0) {
                const double s = std::sqrt(disc);
                roots[count++] = (-c + s) / (2.0 * b);
                roots[count++] = (-c - s) / (2.0 * b);
            }
        }
    } else {
        // Depressed cubic x^3 + p x + q with e = x - b / 3a.
        const double bn = b / a;
        const double cn = c / a;
        const double dn = d / a;
        const double shift = bn / 3.0;
        const double p = cn - bn * bn / 3.0;
        const double q = 2.0 * bn * bn * bn / 27.0 - bn * cn / 3.0 + dn;
        const double disc = q * q / 4.0 + p * p * p / 27.0;
        // The sign of the discriminant picks the method: above zero there is one real root, given
        // by Cardano's formula.
        if (disc > kEps) {
            const double s = std::sqrt(disc);
            roots[count++] = std::cbrt(-q / 2.0 + s) + std::cbrt(-q / 2.0 - s) - shift;
        } else if (disc >= -kEps && std::fabs(p) < kEps) {
            roots[count++] = -shift;
        } else {
            // Three real roots.
            const double r = std::sqrt(std::max(-p / 3.0, 0.0));
            // Where two roots nearly coincide, rounding can carry the ratio just past 1 or -1, and
            // acos would then return NaN.
            const double arg = std::clamp(-q / (2.0 * r * r * r), -1.0, 1.0);
            const double phi = std::acos(arg);
            // Example: -2e^3 + 3e^2 - 0.5 = 0 gives shift = -0.5, p = -0.75, q = 0, hence r = 0.5
            // and phi = pi / 2. The loop yields about 1.366, 0.5 and -0.366, of which the
            // selection below keeps 0.5.
            for (int k = 0; k < 3; ++k) {
                roots[count++] = 2.0 * r * std::cos((phi - 2.0 * 3.14159265358979323846 * k) / 3.0) - shift;
            }
        }
    }
    double best = -1.0;
    for (int i = 0; i < count; ++i) {
        const double e = roots[i];
        if (e >= -kSlack && e <= 1.0 + kSlack && e > best) best = std::clamp(e, 0.0, 1.0);
    }
    return best;
}

}  // namespace

namespace UI_ANIM {

float BezierEase(float x1, float y1, float x2, float y2, float t) {
    const double a = 1.0 + 3.0 * x1 - 3.0 * x2;
    const double b = 3.0 * x2 - 6.0 * x1;
    const double c = 3.0 * x1;
    double e = CubicRootInUnit(a, b, c, -static_cast<double>(t));
    // Without a root in range, as for t = 1.2 on a curve whose x stays within 0..1, t itself
    // serves as the parameter.
    if (e < 0.0) e = t;
    const double u = 1.0 - e;
    return static_cast<float>(3.0 * u * u * e * y1 + 3.0 * u * e * e * y2 + e * e * e);
}

float EaseValue(int32_t curve, float t) {
    // Id 0 must be stopped here as well as ids past the table, because its row is a null function
    // pointer.
    if (curve <= 0 || curve >= kCurveCount) return t;
    return kCurves[curve](t);
}

}  // namespace UI_ANIM
