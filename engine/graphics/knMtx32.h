#pragma once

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
};
