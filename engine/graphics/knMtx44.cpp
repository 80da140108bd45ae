/*
 * Builds scale, translation, projection and view matrices and multiplies them, writing each result
 * into a matrix the caller owns. The layout is the column-major one OpenGL uses, so a translation
 * sits in elements 12 to 14. Both projections expect an eye space looking down negative z, which
 * SetLookAt produces, and map depth to -1..1.
 */
#include "graphics/knMtx44.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "util/knMath.h"

void knMtx44::SetIdentity(knMtx44& out) {
    std::memset(out.m, 0, sizeof(out.m));
    out.m[0] = out.m[5] = out.m[10] = out.m[15] = 1.0f;
}

void knMtx44::Multiply(knMtx44& out, const knMtx44& a, const knMtx44& b) {
    // Gathered in a local array because writing straight to out would overwrite inputs still to be
    // read when it is also a or b.
    float r[16];
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[4 * k + row] * b.m[4 * c + k];
            }
            r[4 * c + row] = sum;
        }
    }
    std::memcpy(out.m, r, sizeof(r));
}

void knMtx44::SetScale(knMtx44& out, float sx, float sy, float sz) {
    std::memset(out.m, 0, sizeof(out.m));
    out.m[0] = sx;
    out.m[5] = sy;
    out.m[10] = sz;
    out.m[15] = 1.0f;
}

void knMtx44::SetTranslation(knMtx44& out, float x, float y, float z) {
    SetIdentity(out);
    out.m[12] = x;
    out.m[13] = y;
    out.m[14] = z;
}

void knMtx44::SetOrtho(knMtx44& out, float left, float right, float bottom, float top, float zNear,
                       float zFar) {
    std::memset(out.m, 0, sizeof(out.m));
    // With left 0 and right 200 this is 0.01 and element 12 is -1, so x = 200 lands on 1.
    out.m[0] = 2.0f / (right - left);
    out.m[5] = 2.0f / (top - bottom);
    out.m[10] = -2.0f / (zFar - zNear);
    out.m[12] = -(right + left) / (right - left);
    out.m[13] = -(top + bottom) / (top - bottom);
    out.m[14] = -(zFar + zNear) / (zFar - zNear);
    out.m[15] = 1.0f;
}

knMtx44* knMtx44::SetPerspective(knMtx44& out, float fovyDegrees, float aspect, float zNear, float zFar) {
    const float half = knDegreesToRadians(fovyDegrees * 0.5f);
    const float s = std::sin(half);
    if (aspect == 0.0f || zNear == zFar || s == 0.0f) {
        return nullptr;
    }
    const float cot = std::cos(half) / s;
    std::memset(out.m, 0, sizeof(out.m));
    out.m[0] = cot / aspect;
    out.m[5] = cot;
    out.m[10] = (zNear + zFar) / (zNear - zFar);
    // Puts -z into w; a point at z = -zNear gets clip z -zNear and w zNear, hence depth -1.
    out.m[11] = -1.0f;
    out.m[14] = 2.0f * zFar * zNear / (zNear - zFar);
    return &out;
}

namespace {

knVec3 Normalise(const knVec3& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len == 0.0f) {
        return v;
    }
    return {v.x / len, v.y / len, v.z / len};
}

knVec3 Cross(const knVec3& a, const knVec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const knVec3& a, const knVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

void knMtx44::SetLookAt(knMtx44& out, const knVec3& eye, const knVec3& centre, const knVec3& up) {
    const knVec3 f = Normalise({centre.x - eye.x, centre.y - eye.y, centre.z - eye.z});
    // Needs an up not parallel to f: the cross product is then zero, Normalise returns it
    // unchanged, and s and u both vanish.
    const knVec3 s = Normalise(Cross(f, up));
    const knVec3 u = Cross(s, f);
    const float m[16] = {s.x, u.x, -f.x, 0, s.y,          u.y,          -f.y,        0,
                         s.z, u.z, -f.z, 0, -Dot(s, eye), -Dot(u, eye), Dot(f, eye), 1};
    std::memcpy(out.m, m, sizeof(m));
}

float FastInvSqrt(float x) {
    int32_t i;
    std::memcpy(&i, &x, sizeof(i));
    // Halving and negating the exponent bits gives a first guess for positive x; for x = 1 it is
    // about 0.966, which the step below refines to 0.9984.
    i = 0x5F3759DF - (i >> 1);
    float y;
    std::memcpy(&y, &i, sizeof(y));
    return y * (1.5f - 0.4999f * x * y * y);
}
