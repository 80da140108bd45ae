#pragma once

#include "graphics/knCamera.h"
#include "ports/ICameraEntity.h"

// The kernel entity "Camera": the one 2-D view over the battle map and the
// other map screens. It keeps the view centre and zoom inside a world
// rectangle, moves smoothly to targets, springs back inside after a drag past
// the edge, tilts the view with the zoom, shakes on request and feeds two
// engine cameras: 0 for the ground, 1 for upright objects. World units are
// map units, screen units logical points (y down). Main thread only.
class CEntityCamera : public ICameraEntity {
public:
    // The GUI event posted when a move arrives, with its argument.
    static constexpr int kArrivedEventType = 15;
    static constexpr int kArrivedEventValue = 10006;
    static constexpr float kMaxTilt = 20.0f;

private:
    // ---- View ----
    float m_centerX = 0.0f;
    float m_centerY = 0.0f;
    float m_zoom = 1.0f;
    float m_tiltCos = 1.0f;
    float m_smoothing = 0.1f;

    // ---- The running move (per 1/60 s) ----
    float m_stepX = 0.0f;
    float m_stepY = 0.0f;
    float m_stepZoom = 0.0f;
    float m_targetX = 0.0f;
    float m_targetY = 0.0f;
    float m_targetZoom = 1.0f;
    bool m_moving = false;
    bool m_springBackOn = false;
    bool m_notifyOnArrival = false;
    bool m_tiltByZoom = false;

    // ---- Limits ----
    float m_worldX = 0.0f;
    float m_worldY = 0.0f;
    float m_worldWidth = 0.0f;
    float m_worldHeight = 0.0f;
    float m_tiltDegrees = 0.0f;
    float m_viewOffsetX = 0.0f;
    float m_viewOffsetY = 0.0f;
    float m_viewWidth = 0.0f;
    float m_viewHeight = 0.0f;
    float m_marginX = 16.0f;
    float m_marginY = 16.0f;
    float m_minZoom = 0.4f;
    float m_maxZoom = 1.5f;
    float m_strategicZoom = 0.5f;
    float m_pinchLimit = 0.0f;
    bool m_highResolution = false;

    // ---- Engine cameras and what they see ----
    int m_appliedIndex = -1;
    knCamera m_cameras[2];
    float m_visibleRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_corners[4][2] = {};

    // ---- Vibration ----
    float m_vibUpper = 0.0f;
    float m_vibLower = 0.0f;
    float m_vibDecay = 1.0f;
    float m_vibSpeed = 0.0f;
    int m_vibCount = 0;
    bool m_vibrating = false;
    float m_vibOffset = 0.0f;
    float m_vibSignedSpeed = 0.0f;
    int m_vibCrossings = 0;
    bool m_vibArmed = false;

    float ClampCenterX(float x, float zoom, bool strict) const;
    float ClampCenterY(float y, float zoom, bool strict) const;
    void ApplyTiltByZoom(bool rebuild);
    void StepVibration(float dt);
    void PostArrived();

public:
    CEntityCamera() = default;

    // ---- IEntity ----
    // Fits the design screen and publishes "u_Camera_Scale".
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;

    // ---- ICameraEntity ----
    void ApplyCamera(int index) override;
    int GetAppliedCamera() const override { return m_appliedIndex; }
    void GetCorner(int index, float& x, float& y) const override;
    float GetZoom() const override { return m_zoom; }
    bool ScreenToWorld(float& x, float& y) const override;

    // ---- Fitting ----
    // The world rectangle; resets zoom (raised to fill the view), limits,
    // margins and the move, then tilts.
    void SetMapBounds(float x, float y, float width, float height, float tiltDegrees);
    // Clamped to the limits and raised to fill the view.
    void SetZoom(float zoom, bool rebuild);
    // The value raised so that the world fills the view.
    void ClampZoomToFill(float& zoom) const;
    // Clamped to 0..20 degrees; sets both cameras' projections.
    void SetTilt(float degrees, bool rebuild);
    // Rebuilds the model matrices and the visible rectangle.
    void UpdateView();

    // ---- Moving ----
    // Not strict lets the centre pass the edge by the margins.
    void LookAt(bool strict, float x, float y);
    // By screen points; true when a bound stopped it.
    bool PanBy(bool strict, float dx, float dy);
    void MoveTo(bool strict, float x, float y);
    void MoveToAndZoom(bool strict, float x, float y, float zoom);
    // On: moves back inside the strict bounds; off: the running steps stop.
    void SpringBack(bool on);
    // A vertical shake of the range (world units) over the duration with
    // count swings that shrink; ignored while one runs.
    void Vibrate(float range, float duration, int count);

    // The screen point of a ground point through camera 0.
    void WorldToScreen(float& x, float& y) const override;

    // ---- State ----
    float GetCenterX() const { return m_centerX; }
    float GetCenterY() const { return m_centerY; }
    float GetTilt() const { return m_tiltDegrees; }
    float GetTiltCos() const { return m_tiltCos; }
    // The world rectangle.
    float GetWorldX() const { return m_worldX; }
    float GetWorldY() const { return m_worldY; }
    float GetWorldWidth() const { return m_worldWidth; }
    float GetWorldHeight() const { return m_worldHeight; }
    bool IsMoving() const { return m_moving; }
    bool IsVibrating() const { return m_vibrating; }
    float GetVibrationOffset() const { return m_vibOffset; }
    // x, y, width, height of the ground in view.
    const float* GetVisibleRect() const { return m_visibleRect; }
    const knCamera& GetEngineCamera(int index) const { return m_cameras[index == 1 ? 1 : 0]; }

    void SetSmoothing(float smoothing) override { m_smoothing = smoothing; }
    float GetSmoothing() const override { return m_smoothing; }
    void SetMargins(float x, float y) {
        m_marginX = x;
        m_marginY = y;
    }
    void SetMinZoom(float zoom) { m_minZoom = zoom; }
    float GetMinZoom() const { return m_minZoom; }
    void SetMaxZoom(float zoom) { m_maxZoom = zoom; }
    float GetMaxZoom() const { return m_maxZoom; }
    void SetStrategicZoom(float zoom) { m_strategicZoom = zoom; }
    float GetStrategicZoom() const { return m_strategicZoom; }
    void SetPinchLimit(float zoom) { m_pinchLimit = zoom; }
    float GetPinchLimit() const { return m_pinchLimit; }
    void SetTiltByZoom(bool on) { m_tiltByZoom = on; }
    bool GetTiltByZoom() const { return m_tiltByZoom; }
    // The full-tilt zoom of tilt-by-zoom is higher on the high-resolution screen class.
    void SetHighResolution(bool high) { m_highResolution = high; }
    bool IsHighResolution() const { return m_highResolution; }
    void SetViewRect(float x, float y, float width, float height);
    float GetViewWidth() const { return m_viewWidth; }
    float GetViewHeight() const { return m_viewHeight; }
};
