/*
 * Keeps two finger slots and moves the camera by what changes in them. With the first slot alone
 * filled, moves pan the camera and feed the inertia; with both filled, each move is a pinch
 * against the other finger's stored place. Update must run every frame: it plays the glide after a
 * release and then starts the spring-back. The camera is fetched anew when needed, and without one
 * the finger state is still kept up to date.
 */
#include "CMapScroller.h"

#include <cmath>

#include "CEntityCamera.h"
#include "CKernel.h"
#include "input/knTouchTracker.h"

namespace {

float Distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

}  // namespace

CEntityCamera* CMapScroller::GetCamera() const {
    return m_kernel != nullptr ? dynamic_cast<CEntityCamera*>(m_kernel->GetCamera()) : nullptr;
}

void CMapScroller::Reset() {
    m_firstDown = false;
    m_secondDown = false;
    m_firstId = 0;
    m_secondId = 0;
    m_inertia.Reset();
}

void CMapScroller::StopCamera(CEntityCamera* camera) const {
    if (camera == nullptr) return;
    camera->SpringBack(false);
    camera->UpdateView();
}

void CMapScroller::OnTouchBegan(int32_t id, float x, float y) {
    // A lone touch starts clean, whatever an interrupted gesture left.
    if (knTouchTracker::GetInstance().GetTouchCount() == 1) Reset();
    if (!m_firstDown) {
        m_firstDown = true;
        m_firstId = id;
        m_firstX = x;
        m_firstY = y;
        m_inertia.Begin(id, x, y);
    } else if (!m_secondDown) {
        m_secondDown = true;
        m_secondId = id;
        m_secondX = x;
        m_secondY = y;
    } else {
        // A third finger gets no slot, so its moves change nothing.
        return;
    }
    StopCamera(GetCamera());
    // A new touch calls off a spring-back that has not started yet.
    m_released = false;
}

void CMapScroller::Pinch(CEntityCamera* camera, float& movingX, float& movingY, float x, float y,
                         float otherX, float otherY) const {
    const float before = Distance(movingX, movingY, otherX, otherY);
    const float after = Distance(x, y, otherX, otherY);
    // Stored before the early return, so that the next move is measured from here even when this
    // one does not zoom.
    movingX = x;
    movingY = y;
    // The minimum distance also keeps the divisions below away from zero.
    if (camera == nullptr || before <= kMinPinchDistance || after <= kMinPinchDistance) return;
    // Fingers going from 100 to 150 points apart turn zoom 1.0 into 1.5. A pinch limit of 0 or
    // less means no upper limit.
    float zoom = camera->GetZoom() * after / before;
    if (camera->GetPinchLimit() > 0.0f && zoom > camera->GetPinchLimit()) zoom = camera->GetPinchLimit();
    const float oldX = camera->GetCenterX();
    const float oldY = camera->GetCenterY();
    camera->SetZoom(zoom, false);
    // The ground under the other finger stays under it.
    float pivotX = otherX;
    float pivotY = otherY;
    if (!camera->ScreenToWorld(pivotX, pivotY)) return;
    const float ratio = before / after;
    camera->LookAt(true, pivotX + (oldX - pivotX) * ratio, pivotY + (oldY - pivotY) * ratio);
}

void CMapScroller::OnTouchMoved(int32_t id, float x, float y) {
    if (!m_firstDown) return;
    CEntityCamera* camera = GetCamera();
    if (m_secondDown) {
        if (id == m_firstId) {
            Pinch(camera, m_firstX, m_firstY, x, y, m_secondX, m_secondY);
        } else if (id == m_secondId) {
            Pinch(camera, m_secondX, m_secondY, x, y, m_firstX, m_firstY);
        }
        return;
    }
    if (id != m_firstId) return;
    m_inertia.AddSample(id, x, y);
    // Old place minus new: a finger going from x 100 to 110 pans by -10, so the ground follows it.
    if (camera != nullptr) camera->PanBy(false, m_firstX - x, m_firstY - y);
    m_firstX = x;
    m_firstY = y;
}

void CMapScroller::OnTouchEnded(int32_t id, float x, float y) {
    if (m_firstDown && id == m_firstId) {
        m_firstDown = false;
        m_firstId = 0;
        m_inertia.End(id, x, y);
    } else if (m_secondDown && id == m_secondId) {
        m_secondDown = false;
        m_secondId = 0;
    }
    m_released = true;
}

void CMapScroller::Update(float dt) {
    m_inertia.Update(dt);
    float vx = 0.0f;
    float vy = 0.0f;
    if (m_inertia.GetVelocity(vx, vy)) {
        CEntityCamera* camera = GetCamera();
        // A glide into the edge stops there rather than sliding along it.
        if (camera != nullptr && camera->PanBy(false, -vx * dt, -vy * dt)) m_inertia.Stop();
        return;
    }
    // Reached only once the glide is over, as the branch above returns. Clearing the flag makes
    // the spring-back start once per release.
    if (m_released) {
        if (CEntityCamera* camera = GetCamera()) camera->SpringBack(true);
        m_released = false;
    }
}
