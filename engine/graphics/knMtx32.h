#pragma once

#include <cmath>

// The 2x3 affine transform of the UI: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct knMtx32 {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    void Transform(float x, float y, float& outX, float& outY) const {
        outX = a * x + c * y + tx;
        outY = b * x + d * y + ty;
    }

    // Multiplies by a rotation from the left: the transformed points turn by
    // the angle (radians) about the origin.
    void Rotate(float angle) {
        const float s = std::sin(angle);
        const float co = std::cos(angle);
        auto turn = [s, co](float& p, float& q) {
            const float x = p;
            p = x * co - q * s;
            q = x * s + q * co;
        };
        turn(a, b);
        turn(c, d);
        turn(tx, ty);
    }
};
