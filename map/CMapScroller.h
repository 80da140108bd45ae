#pragma once

#include <cstdint>

#include "widgets/CScrollInertia.h"

class CEntityCamera;
class CKernel;

// Turns the touches a map tool forwards into motion of the kernel's map
// camera: one finger pans and glides on after the release, two fingers pinch
// the zoom about the other finger, and when the glide ends the camera springs
// back inside the map. Screen points, y down. Main thread only.
class CMapScroller {
public:
    // Fingers this close (points) do not zoom.
    static constexpr float kMinPinchDistance = 40.0f;

private:
    bool m_firstDown = false;
    bool m_secondDown = false;
    float m_firstX = 0.0f;
    float m_secondX = 0.0f;
    float m_firstY = 0.0f;
    float m_secondY = 0.0f;
    int32_t m_firstId = 0;
    int32_t m_secondId = 0;
    // A finger lifted; the spring-back is still to start.
    bool m_released = false;
    CKernel* m_kernel = nullptr;
    CScrollInertia m_inertia;

    CEntityCamera* GetCamera() const;
    void Reset();
    void StopCamera(CEntityCamera* camera) const;
    // The moving finger (x, y) against the still one (ox, oy).
    void Pinch(CEntityCamera* camera, float& movingX, float& movingY, float x, float y, float otherX,
               float otherY) const;

public:
    explicit CMapScroller(CKernel* kernel) : m_kernel(kernel) {}

    void OnTouchBegan(int32_t id, float x, float y);
    void OnTouchMoved(int32_t id, float x, float y);
    void OnTouchEnded(int32_t id, float x, float y);
    void Update(float dt);

    bool IsFirstDown() const { return m_firstDown; }
    bool IsSecondDown() const { return m_secondDown; }
    const CScrollInertia& GetInertia() const { return m_inertia; }
};
