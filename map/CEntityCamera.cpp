/*
 * Turns a view centre, zoom and tilt over a world rectangle into the matrices of two engine
 * cameras, and turns screen points back into ground points. Setters and moves change the fields,
 * then UpdateView rebuilds both model matrices and reads the ground in view back through
 * ScreenToWorld. Calls with rebuild false leave those matrices stale until a later UpdateView.
 * SetMapBounds resets the limits and the view rectangle, so it has to come before the calls that
 * adjust them. MoveToAndZoom and SpringBack set up steps, which OnUpdate advances along with the
 * shake.
 */
#include "CEntityCamera.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "CGuiManager.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "graphics/knGlobalUniforms.h"
#include "graphics/knGraphics.h"

namespace {

constexpr float kDegrees = 0.017453292f;
constexpr float kFieldOfView = 60.0f;
constexpr float kEyeDistanceDivisor = 1.1566f;
constexpr float kSnapDistance = 1.0f;
constexpr float kSnapZoom = 0.01f;
constexpr float kSpringFraction = 0.1f;
constexpr const char* kScaleUniform = "u_Camera_Scale";

// The logical screen the cameras draw to; the design size before a device exists.
void GetScreenSize(float& width, float& height) {
    const knGraphics* device = knGraphics::GetInstance();
    width = device != nullptr ? static_cast<float>(device->GetLogicalWidth()) : 0.0f;
    height = device != nullptr ? static_cast<float>(device->GetLogicalHeight()) : 0.0f;
    // One missing dimension replaces both, so a device size is not mixed with a design size and
    // SetTilt has a positive height to divide by.
    if (width <= 0.0f || height <= 0.0f) {
        width = static_cast<float>(kDesignWidth);
        height = 750.0f;
    }
}

// Column-major 4 x 4 in double precision: unprojection through a float
// inverse loses about half a map unit at the far side of a large map.
struct SMatrixD {
    double m[16] = {};

    explicit SMatrixD(const knMtx44& from) {
        for (int i = 0; i < 16; ++i) m[i] = from.m[i];
    }
    SMatrixD() = default;
};

SMatrixD Multiply(const SMatrixD& a, const SMatrixD& b) {
    SMatrixD r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            // Column c of the result is a applied to column c of b, so b acts on a point first.
            for (int k = 0; k < 4; ++k) sum += a.m[4 * k + row] * b.m[4 * c + k];
            r.m[4 * c + row] = sum;
        }
    }
    return r;
}

// Gauss-Jordan with partial pivoting; false for a singular matrix.
bool Invert(const SMatrixD& in, SMatrixD& out) {
    // Each row holds the input on the left and the identity on the right; reducing the left half
    // to the identity turns the right half into the inverse. This array is indexed row first,
    // hence the swapped indices when copying in and out.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = in.m[4 * c + r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        }
        if (std::fabs(a[pivot][col]) < 1e-300) return false;
        if (pivot != col) {
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
        }
        const double scale = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double f = a[r][col];
            if (f == 0.0) continue;
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) out.m[4 * c + r] = a[r][c + 4];
    }
    return true;
}

void Transform(const SMatrixD& mat, double x, double y, double z, double out[3]) {
    const double* m = mat.m;
    // A w of zero gives infinities or NaN here; ScreenToWorld rejects them with its isfinite test.
    const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
    out[0] = (m[0] * x + m[4] * y + m[8] * z + m[12]) / w;
    out[1] = (m[1] * x + m[5] * y + m[9] * z + m[13]) / w;
    out[2] = (m[2] * x + m[6] * y + m[10] * z + m[14]) / w;
}

// One axis of a running move; true when the axis is done.
bool StepAxis(float& value, float& step, float target, float frames) {
    // A zero step marks an idle axis, which counts as done without looking at the target.
    if (step == 0.0f) return true;
    value += step * frames;
    // The test depends on the direction of travel, so a long frame that jumps past the target
    // still ends exactly on it.
    if ((step > 0.0f && value >= target) || (step < 0.0f && value <= target)) {
        value = target;
        step = 0.0f;
        return true;
    }
    return false;
}

}  // namespace

bool CEntityCamera::Init(CKernel* kernel) {
    m_kernel = kernel;
    if (kernel != nullptr) m_highResolution = kernel->GetScreen().tablet;
    float width = 0.0f;
    float height = 0.0f;
    GetScreenSize(width, height);
    // The world starts as one screen at the origin, so the zoom becomes 1 and the scale published
    // below is 1 * cos 0 = 1.
    SetMapBounds(0.0f, 0.0f, width, height, 0.0f);
    knGlobalUniforms::GetInstance().Set(kScaleUniform, knGlobalUniform::kFloat, m_zoom * m_tiltCos);
    return true;
}

bool CEntityCamera::Exit(CKernel* /*kernel*/) { return true; }

// SetMapBounds puts the view back to the whole screen, so a smaller view is set after it. Nothing
// is rebuilt here; the matrices follow at the next UpdateView.
void CEntityCamera::SetViewRect(float x, float y, float width, float height) {
    m_viewOffsetX = x;
    m_viewOffsetY = y;
    m_viewWidth = width;
    m_viewHeight = height;
}

void CEntityCamera::SetMapBounds(float x, float y, float width, float height, float tiltDegrees) {
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    GetScreenSize(screenWidth, screenHeight);
    m_worldX = x;
    m_worldY = y;
    m_worldWidth = width;
    m_worldHeight = height;
    m_centerX = x + width * 0.5f;
    m_centerY = y + height * 0.5f;
    m_viewOffsetX = 0.0f;
    m_viewOffsetY = 0.0f;
    m_viewWidth = screenWidth;
    m_viewHeight = screenHeight;
    // An axis whose world is smaller than the view asks for enlargement, any other asks for 1. A
    // 1334 x 750 view over a 1000 x 500 world gives max(1.334, 1.5) = 1.5.
    const float byWidth = (width > 0.0f && m_viewWidth > width) ? m_viewWidth / width : 1.0f;
    const float byHeight = (height > 0.0f && m_viewHeight > height) ? m_viewHeight / height : 1.0f;
    m_zoom = std::max(byWidth, byHeight);
    m_targetZoom = m_zoom;
    m_stepX = m_stepY = m_stepZoom = 0.0f;
    m_moving = false;
    m_springBackOn = false;
    m_tiltByZoom = false;
    m_marginX = 16.0f;
    m_marginY = 16.0f;
    m_minZoom = 0.4f;
    m_maxZoom = 1.5f;
    m_strategicZoom = 0.5f;
    m_appliedIndex = -1;
    // Comes last because it runs UpdateView, which reads the centre, zoom and view set above.
    SetTilt(tiltDegrees, true);
}

void CEntityCamera::ClampZoomToFill(float& zoom) const {
    if (m_worldWidth > 0.0f) zoom = std::max(zoom, m_viewWidth / m_worldWidth);
    if (m_worldHeight > 0.0f) zoom = std::max(zoom, m_viewHeight / m_worldHeight);
}

void CEntityCamera::SetZoom(float zoom, bool rebuild) {
    // std::clamp needs low <= high, so a maximum below the minimum gives way to the minimum.
    // Filling the view comes afterwards and may lift the zoom above the maximum.
    zoom = std::clamp(zoom, m_minZoom, std::max(m_minZoom, m_maxZoom));
    ClampZoomToFill(zoom);
    m_zoom = zoom;
    ApplyTiltByZoom(false);
    if (rebuild) UpdateView();
}

void CEntityCamera::ApplyTiltByZoom(bool rebuild) {
    if (!m_tiltByZoom) return;
    const float full = m_highResolution ? 1.6f : 0.9f;
    float tilt = kMaxTilt;
    // The tilt grows linearly from 0 at the least zoom to kMaxTilt at the full zoom: with limits
    // 0.4 and 0.9, zoom 0.65 gives 20 * (1 - 0.25 / 0.5) = 10 degrees. The second test keeps the
    // divisor above zero.
    if (m_zoom < full && m_minZoom < full) tilt = kMaxTilt * (1.0f - (full - m_zoom) / (full - m_minZoom));
    SetTilt(tilt, rebuild);
}

void CEntityCamera::SetTilt(float degrees, bool rebuild) {
    m_tiltDegrees = std::clamp(degrees, 0.0f, kMaxTilt);
    const float angle = m_tiltDegrees * kDegrees;
    m_tiltCos = std::cos(angle);
    float width = 0.0f;
    float height = 0.0f;
    GetScreenSize(width, height);
    const float c = height / kEyeDistanceDivisor;
    for (knCamera& camera : m_cameras) {
        camera.SetPerspective(kFieldOfView, width / height, 0.1f, 2.0f * c);
        // The eye slides along y by c * tan(angle) while its depth stays c, so the line of sight
        // leans by the angle and still meets the ground plane at the screen centre.
        camera.SetLookAt({width * 0.5f, height * 0.5f + c * std::tan(angle), -c},
                         {width * 0.5f, height * 0.5f, 0.0f}, {0.0f, -1.0f, 0.0f});
    }
    if (rebuild) UpdateView();
}

void CEntityCamera::UpdateView() {
    knMtx44 scale;
    knMtx44 translation;
    // A world point lands at zoom * (point - centre) plus the middle of the view rectangle. With
    // centre 100, zoom 2 and a view 800 wide at offset 0, the shift is 100 and the centre lands at
    // 2 * (100 + 100) = 400. The shake is added only here, so it does not disturb the stored
    // centre.
    knMtx44::SetScale(scale, m_zoom, m_zoom, m_zoom);
    knMtx44::SetTranslation(translation, -(m_centerX - (m_viewOffsetX + m_viewWidth * 0.5f) / m_zoom),
                            -(m_centerY + m_vibOffset - (m_viewOffsetY + m_viewHeight * 0.5f) / m_zoom),
                            0.0f);
    knMtx44 model;
    knMtx44::Multiply(model, scale, translation);
    m_cameras[0].SetModelMatrix(model);

    // Stands the y axis up by the tilt: y to (cos, sin), z to -y.
    const float angle = m_tiltDegrees * kDegrees;
    knMtx44 stand;
    stand.m[5] = std::cos(angle);
    stand.m[6] = std::sin(angle);
    stand.m[9] = -1.0f;
    stand.m[10] = 0.0f;
    knMtx44 upright;
    knMtx44::Multiply(upright, model, stand);
    m_cameras[1].SetModelMatrix(upright);

    float width = 0.0f;
    float height = 0.0f;
    GetScreenSize(width, height);
    // Order of the corners: top left, bottom left, bottom right, top right. ScreenToWorld reads
    // camera 0, so its model matrix has to be set by now; a corner that fails keeps its last
    // value.
    const float screen[4][2] = {{0.0f, 0.0f}, {0.0f, height}, {width, height}, {width, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        float x = screen[i][0];
        float y = screen[i][1];
        if (!ScreenToWorld(x, y)) continue;
        m_corners[i][0] = x;
        m_corners[i][1] = y;
    }
    // Under a tilt the corners do not form a rectangle; the width is taken along the top edge and
    // the height along the left one.
    m_visibleRect[0] = m_corners[0][0];
    m_visibleRect[1] = m_corners[0][1];
    m_visibleRect[2] = m_corners[3][0] - m_corners[0][0];
    m_visibleRect[3] = m_corners[1][1] - m_corners[0][1];
}

void CEntityCamera::GetCorner(int index, float& x, float& y) const {
    // Another index leaves x and y as the caller passed them.
    if (index < 0 || index > 3) return;
    x = m_corners[index][0];
    y = m_corners[index][1];
}

bool CEntityCamera::ScreenToWorld(float& x, float& y) const {
    float width = 0.0f;
    float height = 0.0f;
    GetScreenSize(width, height);
    const knCamera& camera = m_cameras[0];
    const SMatrixD mvp = Multiply(SMatrixD(camera.GetProjection()),
                                  Multiply(SMatrixD(camera.GetView()), SMatrixD(camera.GetModel())));
    SMatrixD inverse;
    if (!Invert(mvp, inverse)) return false;
    // Maps the screen to -1..1 with y turned upwards: on a 1334 x 750 screen, (667, 0) becomes (0,
    // 1).
    const double nx = 2.0 * x / width - 1.0;
    const double ny = 1.0 - 2.0 * y / height;
    double nearPoint[3];
    double farPoint[3];
    Transform(inverse, nx, ny, -1.0, nearPoint);
    Transform(inverse, nx, ny, 1.0, farPoint);
    const double dz = farPoint[2] - nearPoint[2];
    if (std::fabs(dz) < 1e-12) return false;
    // The pixel's ray runs from the near to the far point, and t is where it meets the ground, z =
    // 0. x and y are written only on success.
    const double t = -nearPoint[2] / dz;
    const double hitX = nearPoint[0] + (farPoint[0] - nearPoint[0]) * t;
    const double hitY = nearPoint[1] + (farPoint[1] - nearPoint[1]) * t;
    if (!std::isfinite(hitX) || !std::isfinite(hitY)) return false;
    x = static_cast<float>(hitX);
    y = static_cast<float>(hitY);
    return true;
}

void CEntityCamera::WorldToScreen(float& x, float& y) const {
    float width = 0.0f;
    float height = 0.0f;
    GetScreenSize(width, height);
    const knVec2 p = m_cameras[0].Project({x, y, 0.0f});
    x = p.x * width;
    y = p.y * height;
}

void CEntityCamera::ApplyCamera(int index) {
    if (index == m_appliedIndex) return;
    knGraphics* device = knGraphics::GetInstance();
    if (device == nullptr) return;
    // Recorded only once a device exists, so a request made before that is not taken as done.
    m_appliedIndex = index;
    device->SetCamera(index == 0 || index == 1 ? &m_cameras[index] : &device->GetCamera());
}

float CEntityCamera::ClampCenterX(float x, float zoom, bool strict) const {
    // Half the view in world units: 800 points at zoom 2 give 200. Over a world from 0 to 1000 the
    // strict centre stays in 200..800, and with a margin of 16 in 184..816.
    const float half = m_viewWidth * 0.5f / zoom;
    const float margin = strict ? 0.0f : m_marginX;
    const float low = m_worldX + half - margin;
    const float high = m_worldX + m_worldWidth - half + margin;
    return x < low ? low : (x > high ? high : x);
}

float CEntityCamera::ClampCenterY(float y, float zoom, bool strict) const {
    const float half = m_viewHeight * 0.5f / zoom;
    const float margin = strict ? 0.0f : m_marginY;
    const float low = m_worldY + half - margin;
    const float high = m_worldY + m_worldHeight - half + margin;
    return y < low ? low : (y > high ? high : y);
}

void CEntityCamera::LookAt(bool strict, float x, float y) {
    // Clamped with the current zoom, so a new zoom has to be set before this call.
    m_centerX = ClampCenterX(x, m_zoom, strict);
    m_centerY = ClampCenterY(y, m_zoom, strict);
    UpdateView();
}

bool CEntityCamera::PanBy(bool strict, float dx, float dy) {
    // Screen points become world units: a drag of 30 at zoom 2 moves the centre by 15.
    const float x = m_centerX + dx / m_zoom;
    const float y = m_centerY + dy / m_zoom;
    m_centerX = ClampCenterX(x, m_zoom, strict);
    m_centerY = ClampCenterY(y, m_zoom, strict);
    UpdateView();
    return m_centerX != x || m_centerY != y;
}

void CEntityCamera::MoveTo(bool strict, float x, float y) { MoveToAndZoom(strict, x, y, m_zoom); }

void CEntityCamera::MoveToAndZoom(bool strict, float x, float y, float zoom) {
    zoom = std::clamp(zoom, m_minZoom, std::max(m_minZoom, m_maxZoom));
    ClampZoomToFill(zoom);
    m_targetZoom = zoom;
    // Clamped for the zoom at arrival, not the present one, since the allowed range of the centre
    // changes with the zoom.
    m_targetX = ClampCenterX(x, zoom, strict);
    m_targetY = ClampCenterY(y, zoom, strict);
    const auto start = [this](float& value, float& step, float target, float snap) {
        if (std::fabs(target - value) <= snap) {
            value = target;
            step = 0.0f;
        } else {
            // The step is fixed for the whole move: 200 units at smoothing 0.1 give 20 per 1/60 s,
            // so 10 frames. The axes and the zoom share the fraction and so arrive together.
            step = (target - value) * m_smoothing;
        }
    };
    start(m_centerX, m_stepX, m_targetX, kSnapDistance);
    start(m_centerY, m_stepY, m_targetY, kSnapDistance);
    const float zoomBefore = m_zoom;
    start(m_zoom, m_stepZoom, m_targetZoom, kSnapZoom);
    // A snapped zoom has no step left for OnUpdate to run, so the tilt is brought along here.
    if (m_zoom != zoomBefore) ApplyTiltByZoom(false);
    if (m_stepX == 0.0f && m_stepY == 0.0f && m_stepZoom == 0.0f) {
        UpdateView();
        PostArrived();
        return;
    }
    m_moving = true;
    m_notifyOnArrival = true;
    UpdateView();
}

void CEntityCamera::SpringBack(bool on) {
    m_springBackOn = on;
    m_stepZoom = 0.0f;
    // m_moving is left on; the next OnUpdate finds no axis running and ends the move.
    if (!on) {
        m_stepX = m_stepY = 0.0f;
        return;
    }
    const auto start = [](float& value, float& step, float inside) {
        const float over = inside - value;
        if (std::fabs(over) <= kSnapDistance) {
            value = inside;
            step = 0.0f;
        } else {
            step = over * kSpringFraction;
        }
    };
    m_targetX = ClampCenterX(m_centerX, m_zoom, true);
    m_targetY = ClampCenterY(m_centerY, m_zoom, true);
    m_targetZoom = m_zoom;
    start(m_centerX, m_stepX, m_targetX);
    start(m_centerY, m_stepY, m_targetY);
    // Does not ask for the arrival event; one is posted only if an earlier move still had it
    // pending.
    if (m_stepX != 0.0f || m_stepY != 0.0f) m_moving = true;
    UpdateView();
}

void CEntityCamera::PostArrived() {
    CGuiManager* gui = CGuiManager::PeekInstance();
    if (gui == nullptr) return;
    gui->OnEvent(SGuiEventRecord::GuiEvent(kArrivedEventType, nullptr, kArrivedEventValue));
}

void CEntityCamera::OnUpdate(CKernel* /*kernel*/, float dt) {
    // Makes the first ApplyCamera after each update hand its camera to the device again.
    m_appliedIndex = -1;
    bool moved = false;
    if (m_moving) {
        moved = true;
        const float frames = dt * 60.0f;
        const bool doneX = StepAxis(m_centerX, m_stepX, m_targetX, frames);
        const bool doneY = StepAxis(m_centerY, m_stepY, m_targetY, frames);
        // Read before stepping, because the last step clears m_stepZoom while the tilt still has
        // to follow the final zoom.
        const bool zoomRunning = m_stepZoom != 0.0f;
        const bool doneZoom = StepAxis(m_zoom, m_stepZoom, m_targetZoom, frames);
        if (zoomRunning) ApplyTiltByZoom(false);
        if (doneX && doneY && doneZoom) {
            m_moving = false;
            m_springBackOn = false;
            if (m_notifyOnArrival) {
                // Cleared before posting, so a move started in answer to the event keeps its own
                // flag.
                m_notifyOnArrival = false;
                PostArrived();
            }
        }
    }
    knGlobalUniforms::GetInstance().Set(kScaleUniform, knGlobalUniform::kFloat, m_zoom * m_tiltCos);
    // Taken before the step, which may end the shake; the view still needs one rebuild with the
    // offset back at 0.
    const bool vibrating = m_vibrating;
    if (vibrating) StepVibration(dt);
    if (vibrating || moved) UpdateView();
}

void CEntityCamera::Vibrate(float range, float duration, int count) {
    if (range <= 0.0f || count == 0 || duration <= 0.0f || m_vibrating) return;
    m_vibUpper = range;
    m_vibLower = -range;
    // Makes the last swing a quarter of the first: for count 3 the factor is 0.5, so a range of 10
    // runs 10, 5, 2.5.
    m_vibDecay = count >= 2 ? static_cast<float>(std::pow(2.0, -2.0 / (count - 1))) : 1.0f;
    double travel = 0.0;
    // A full swing covers four times its range: up, back, down and back. Range 10 with count 3
    // travels 40 + 20 + 10 = 70, which over 0.5 s gives a speed of 140.
    for (int i = 0; i < count; ++i) travel += 4.0 * range * std::pow(m_vibDecay, i);
    m_vibSpeed = static_cast<float>(travel / duration);
    m_vibCount = count;
    m_vibOffset = 0.0f;
    m_vibSignedSpeed = m_vibSpeed;
    m_vibCrossings = 0;
    m_vibArmed = false;
    m_vibrating = true;
}

void CEntityCamera::StepVibration(float dt) {
    if (dt <= 1e-6f) return;
    m_vibOffset += m_vibSignedSpeed * dt;
    // The offset starts upwards from 0, so a swing is complete only when it returns to 0 or above
    // after having been below.
    if (m_vibOffset < 0.0f) {
        m_vibArmed = true;
    } else if (m_vibArmed) {
        // One full swing: the next is smaller.
        m_vibArmed = false;
        ++m_vibCrossings;
        m_vibUpper *= m_vibDecay;
        m_vibLower *= m_vibDecay;
    }
    if (m_vibOffset > m_vibUpper) {
        m_vibOffset = m_vibUpper;
        m_vibSignedSpeed = -m_vibSpeed;
    } else if (m_vibOffset < m_vibLower) {
        m_vibOffset = m_vibLower;
        m_vibSignedSpeed = m_vibSpeed;
    }
    if (m_vibCrossings >= m_vibCount) {
        m_vibrating = false;
        m_vibOffset = 0.0f;
    }
}
