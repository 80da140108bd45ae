#pragma once

// 4x4 matrices (column-major, element 4c + r is row r of column c) and the
// small vector types the camera works with.

struct knVec2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct knVec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct knMtx44 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }

    static void SetIdentity(knMtx44& out);
    // out = a x b; out may be a or b.
    static void Multiply(knMtx44& out, const knMtx44& a, const knMtx44& b);
    static void SetScale(knMtx44& out, float sx, float sy, float sz);
    static void SetTranslation(knMtx44& out, float x, float y, float z);
    static void SetOrtho(knMtx44& out, float left, float right, float bottom, float top, float zNear,
                         float zFar);
    // Leaves out unchanged and returns null for a degenerate frustum.
    static knMtx44* SetPerspective(knMtx44& out, float fovyDegrees, float aspect, float zNear, float zFar);
    static void SetLookAt(knMtx44& out, const knVec3& eye, const knVec3& centre, const knVec3& up);
};

// Approximate 1/sqrt(x); one Newton step with the factor 0.4999.
float FastInvSqrt(float x);
