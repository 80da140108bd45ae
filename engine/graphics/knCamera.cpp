/*
 * Keeps the projection, view and model matrices and maps points to screen positions through their
 * product. Nothing is cached: each projection multiplies the matrices again, so it reflects the
 * latest setters.
 */
#include "graphics/knCamera.h"

#include "graphics/knGraphics.h"

void knCamera::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar) {
    knMtx44::SetOrtho(m_projection, left, right, bottom, top, zNear, zFar);
    m_kind = kOrthographic;
}

void knCamera::SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar) {
    knMtx44::SetPerspective(m_projection, fovyDegrees, aspect, zNear, zFar);
    m_kind = kPerspective;
}

void knCamera::SetLookAt(const knVec3& eye, const knVec3& centre, const knVec3& up) {
    m_eye = eye;
    knMtx44::SetLookAt(m_view, eye, centre, up);
}

void knCamera::GetMVP(knMtx44& out) const {
    knMtx44 mv;
    knMtx44::Multiply(mv, m_view, m_model);
    knMtx44::Multiply(out, m_projection, mv);
}

knVec2 knCamera::Project(const knVec3& point) const {
    knMtx44 mvp;
    GetMVP(mvp);
    // The matrix is stored by columns, so a row's terms lie four apart. Clip z is not needed. With
    // cx / cw = 0 the result is x = 0.5; cy / cw = 1 gives y = 0, the top edge. The point must not
    // give cw = 0.
    const float* m = mvp.m;
    const float cx = m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12];
    const float cy = m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13];
    const float cw = m[3] * point.x + m[7] * point.y + m[11] * point.z + m[15];
    return {(cx / cw + 1.0f) * 0.5f, (1.0f - cy / cw) * 0.5f};
}

knVec2 knCamera::WorldToScreen(const knVec3& point) const {
    const knVec2 p = Project(point);
    const knGraphics* device = knGraphics::GetInstance();
    return {p.x * static_cast<float>(device->GetLogicalWidth()),
            p.y * static_cast<float>(device->GetLogicalHeight())};
}
