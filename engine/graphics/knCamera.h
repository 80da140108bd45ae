#pragma once

#include "graphics/knMtx44.h"

// A projection, a view and a model matrix; the graphics device combines them
// into the matrices every shader program receives.
class knCamera {
public:
    enum Kind { kPerspective = 0, kOrthographic = 1 };

private:
    int m_kind = kPerspective;
    knVec3 m_eye;
    knMtx44 m_projection;
    knMtx44 m_model;
    knMtx44 m_view;

public:
    knCamera() = default;
    ~knCamera() = default;

    void SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // The kind becomes perspective even when the projection is left unchanged.
    void SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar);
    void SetLookAt(const knVec3& eye, const knVec3& centre, const knVec3& up);
    void SetModelMatrix(const knMtx44& m) { m_model = m; }

    // out = projection x (view x model).
    void GetMVP(knMtx44& out) const;
    // 0..1 across the screen, y downwards.
    knVec2 Project(const knVec3& point) const;
    // Project scaled by the graphics device's logical screen size.
    knVec2 WorldToScreen(const knVec3& point) const;

    int GetKind() const { return m_kind; }
    const knVec3& GetEye() const { return m_eye; }
    const knMtx44& GetProjection() const { return m_projection; }
    const knMtx44& GetModel() const { return m_model; }
    const knMtx44& GetView() const { return m_view; }
};
