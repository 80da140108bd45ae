#pragma once

// A point of two floats (map pixels, curve control points).
struct SPointF {
    float X = 0.0f;
    float Y = 0.0f;
};
