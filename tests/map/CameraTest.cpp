/*
 * Drives the kernel's map camera and checks its zoom, centre, tilt, events and device state after
 * direct calls and after simulated frames. The fixture fetches the camera once the base set-up has
 * made it, and the tests share the base's event recorder, recording device and RunFrames. Most
 * expected numbers follow from a view of 1334 x 750 points: dividing it by the zoom gives the
 * world in view, and half of that is how close the centre may come to an edge. Smooth moves,
 * spring-backs and vibrations progress through frames, so those tests run frames before they check
 * the end state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "graphics/knGlobalUniforms.h"
#include "map/MapTestSupport.h"

namespace {

using maptest::MapTest;

constexpr int kArrived = CEntityCamera::kArrivedEventType;
constexpr int kArrivedValue = CEntityCamera::kArrivedEventValue;

class Camera : public MapTest {
protected:
    CEntityCamera* m_camera = nullptr;

    void SetUp() override {
        MapTest::SetUp();
        // The call is qualified because inside this class the plain name Camera means the class
        // itself.
        m_camera = MapTest::Camera();
        ASSERT_NE(m_camera, nullptr);
    }
};

TEST_F(Camera, TheKernelMakesItFittedToTheScreen) {
    EXPECT_FLOAT_EQ(m_camera->GetZoom(), 1.0f);
    EXPECT_FLOAT_EQ(m_camera->GetCenterX(), 667.0f);
    EXPECT_FLOAT_EQ(m_camera->GetCenterY(), 375.0f);
    // The scale handed to the shaders has to agree with the zoom, so the global uniform is checked
    // as well.
    const knGlobalUniform* scale = knGlobalUniforms::GetInstance().Find("u_Camera_Scale");
    ASSERT_NE(scale, nullptr);
    EXPECT_FLOAT_EQ(scale->values[0], 1.0f);
    // The ground in view is about the screen at zoom 1 without tilt, centred.
    const float* rect = m_camera->GetVisibleRect();
    // The rectangle is x, y, width and height, so its middle is the origin plus half the size.
    EXPECT_NEAR(rect[0] + rect[2] / 2.0f, 667.0f, 1e-2f);
    EXPECT_NEAR(rect[1] + rect[3] / 2.0f, 375.0f, 1e-2f);
    EXPECT_NEAR(rect[2], 1334.0f, 5.0f);
    EXPECT_NEAR(rect[3], 750.0f, 3.0f);
}

TEST_F(Camera, AWorldSmallerThanTheViewRaisesTheZoomAndPinsTheCentre) {
    m_camera->SetMapBounds(0.0f, 0.0f, 667.0f, 300.0f, 0.0f);
    // The larger of the two fitting zooms wins: 1334 / 667 is 2 and 750 / 300 is 2.5. At 2 the
    // view would be 375 high, more than the world's 300.
    EXPECT_FLOAT_EQ(m_camera->GetZoom(), 2.5f);
    m_camera->SetZoom(0.5f, true);
    EXPECT_FLOAT_EQ(m_camera->GetZoom(), 2.5f);
    // The height fills the view: the centre's y is pinned; x keeps its range.
    m_camera->LookAt(true, 0.0f, 0.0f);
    // At zoom 2.5 half the view is 266.8 wide, so x may run from 266.8 to 667 - 266.8 = 400.2.
    // Half the height is 150, the middle of the world, which leaves y no room.
    EXPECT_FLOAT_EQ(m_camera->GetCenterX(), 266.8f);
    EXPECT_FLOAT_EQ(m_camera->GetCenterY(), 150.0f);
    m_camera->LookAt(true, 1000.0f, 1000.0f);
    EXPECT_FLOAT_EQ(m_camera->GetCenterX(), 400.2f);
    EXPECT_FLOAT_EQ(m_camera->GetCenterY(), 150.0f);
}

TEST_F(Camera, MovingToTheCurrentPointArrivesAtOnce) {
    m_camera->MoveTo(true, m_camera->GetCenterX(), m_camera->GetCenterY());
    EXPECT_FALSE(m_camera->IsMoving());
    // No frame has run yet, so the arrival event has to come from within MoveTo.
    EXPECT_EQ(m_events.Count(kArrived, kArrivedValue), 1);
}

TEST_F(Camera, ASmoothMoveArrivesOnceThroughTheFrames) {
    m_camera->SetMapBounds(0.0f, 0.0f, 4000.0f, 3000.0f, 0.0f);
    m_camera->SetSmoothing(0.2f);
    // The target lies inside the permitted centre range, x 667 to 3333 and y 375 to 2625 at zoom
    // 1, so the move ends exactly on it.
    m_camera->MoveTo(true, 1500.0f, 900.0f);
    EXPECT_TRUE(m_camera->IsMoving());
    EXPECT_EQ(m_events.Count(kArrived, kArrivedValue), 0);
    RunFrames(10);
    EXPECT_FALSE(m_camera->IsMoving());
    EXPECT_FLOAT_EQ(m_camera->GetCenterX(), 1500.0f);
    EXPECT_FLOAT_EQ(m_camera->GetCenterY(), 900.0f);
    // Further frames after the arrival would show a second event if the camera sent one.
    RunFrames(3);
    EXPECT_EQ(m_events.Count(kArrived, kArrivedValue), 1);
}

// A move that zooms is clamped by the half view at the zoom it goes to, not
// at the zoom it leaves: zooming in near an edge may come closer to it.
TEST_F(Camera, AZoomingMoveIsClampedAtItsTargetZoom) {
    m_camera->SetMapBounds(0.0f, 0.0f, 4000.0f, 3000.0f, 0.0f);
    // The zoom limits enclose the 0.5 and 2 used below, so the centre is clamped but the zoom is
    // not.
    m_camera->SetMinZoom(0.4f);
    m_camera->SetMaxZoom(4.0f);
    m_camera->SetZoom(1.0f, true);
    m_camera->SetSmoothing(0.2f);
    struct SCase {
        // In the first case the half view at zoom 2 is 333.5, so x 3990 stops at 3666.5; clamped
        // at the starting zoom of 1 it would stop at 3333. The second case zooms out to 0.5, where
        // the half view grows to 1334 x 750. The third is far enough from the edges to keep its
        // point.
        float x, y, zoom;
        float expectedX, expectedY;
    };
    // The view is 1334 x 750 points: half of it is 667 x 375 at zoom 1.
    const SCase cases[] = {
        {3990.0f, 10.0f, 2.0f, 4000.0f - 333.5f, 187.5f},
        {10.0f, 2990.0f, 0.5f, 1334.0f, 3000.0f - 750.0f},
        {2000.0f, 1500.0f, 2.0f, 2000.0f, 1500.0f},
    };
    for (const SCase& c : cases) {
        // Each case starts again from the same zoom and centre, so the end of one move does not
        // affect the next.
        m_camera->SetZoom(1.0f, true);
        m_camera->LookAt(true, 2000.0f, 1500.0f);
        m_camera->MoveToAndZoom(true, c.x, c.y, c.zoom);
        RunFrames(60);
        EXPECT_FALSE(m_camera->IsMoving()) << c.x;
        EXPECT_FLOAT_EQ(m_camera->GetZoom(), c.zoom) << c.x;
        EXPECT_NEAR(m_camera->GetCenterX(), c.expectedX, 0.01f) << c.x;
        EXPECT_NEAR(m_camera->GetCenterY(), c.expectedY, 0.01f) << c.x;
    }
}

TEST_F(Camera, ScreenToWorldInvertsWorldToScreen) {
    m_camera->SetMapBounds(0.0f, 0.0f, 4000.0f, 3000.0f, 0.0f);
    m_camera->SetMaxZoom(2.0f);
    for (const float tilt : {0.0f, 20.0f}) {
        for (const float zoom : {0.6f, 1.0f, 1.7f}) {
            m_camera->SetTilt(tilt, false);
            m_camera->SetZoom(zoom, false);
            m_camera->LookAt(true, 1800.0f, 1200.0f);
            const float points[][2] = {{1800.0f, 1200.0f}, {1500.0f, 1000.0f}, {2100.0f, 1500.0f}};
            for (const auto& p : points) {
                float x = p[0];
                float y = p[1];
                // Both conversions overwrite their arguments, so x and y hold screen points after
                // this call and world points again after the next. The original values stay in p
                // for comparison.
                m_camera->WorldToScreen(x, y);
                ASSERT_TRUE(m_camera->ScreenToWorld(x, y));
                EXPECT_NEAR(x, p[0], 1e-3f) << tilt << " " << zoom;
                EXPECT_NEAR(y, p[1], 1e-3f) << tilt << " " << zoom;
            }
        }
    }
}

TEST_F(Camera, TheTiltIsClampedAndTiltsTheGroundInView) {
    m_camera->SetTilt(30.0f, true);
    EXPECT_FLOAT_EQ(m_camera->GetTilt(), 20.0f);
    EXPECT_NEAR(m_camera->GetTiltCos(), std::cos(20.0f * 3.14159265f / 180.0f), 1e-5f);
    // The far (top) edge of the tilted ground is wider than the near one.
    float topLeftX = 0.0f;
    float topLeftY = 0.0f;
    float bottomLeftX = 0.0f;
    float bottomLeftY = 0.0f;
    // Corner 0 is the top left and corner 1 the bottom left of the ground in view.
    m_camera->GetCorner(0, topLeftX, topLeftY);
    m_camera->GetCorner(1, bottomLeftX, bottomLeftY);
    EXPECT_LT(topLeftX, bottomLeftX);
    m_camera->SetTilt(-5.0f, true);
    EXPECT_FLOAT_EQ(m_camera->GetTilt(), 0.0f);
}

TEST_F(Camera, TiltFollowsTheZoomFromTheMinimumToTheFullTiltZoom) {
    // This world would fit the view at a zoom of about 0.17, so its size does not raise the
    // minimum of 0.4 from which the tilt starts.
    m_camera->SetMapBounds(0.0f, 0.0f, 8000.0f, 6000.0f, 0.0f);
    m_camera->SetMinZoom(0.4f);
    m_camera->SetMaxZoom(1.5f);
    m_camera->SetTiltByZoom(true);
    struct SCase {
        float zoom;
        float tilt;
    };
    // The full tilt is reached at 0.9 on the ordinary screen class.
    for (const SCase c : {SCase{0.4f, 0.0f}, SCase{0.65f, 10.0f}, SCase{0.9f, 20.0f}, SCase{1.4f, 20.0f}}) {
        // The tilt grows in a straight line between the two zooms: 0.65 is halfway from 0.4 to 0.9
        // and gives half of 20 degrees. Past 0.9 it stays at 20.
        m_camera->SetZoom(c.zoom, true);
        EXPECT_NEAR(m_camera->GetTilt(), c.tilt, 1e-3f) << c.zoom;
    }
}

TEST_F(Camera, AFreePanPassesTheEdgeByTheMarginAndSpringsBack) {
    m_camera->SetMapBounds(0.0f, 0.0f, 2000.0f, 1500.0f, 0.0f);
    m_camera->LookAt(true, 0.0f, 0.0f);
    ASSERT_FLOAT_EQ(m_camera->GetCenterX(), 667.0f);
    EXPECT_TRUE(m_camera->PanBy(false, -100.0f, 0.0f));
    // Of the 100 units asked for, the pan gets 16 past the edge position of 667.
    EXPECT_FLOAT_EQ(m_camera->GetCenterX(), 651.0f);
    m_camera->SpringBack(true);
    EXPECT_TRUE(m_camera->IsMoving());
    RunFrames(1);
    // A tenth of the 16-unit overshoot per 1/60 s.
    EXPECT_NEAR(m_camera->GetCenterX(), 652.6f, 1e-3f);
    // The step stays at 1.6 units, so eleven frames in all cover the 16. A step shrinking with the
    // remaining distance would still be about 5 units short.
    RunFrames(10);
    EXPECT_FLOAT_EQ(m_camera->GetCenterX(), 667.0f);
    EXPECT_FALSE(m_camera->IsMoving());
    // A spring-back is no move the scripts wait for.
    EXPECT_EQ(m_events.Count(kArrived, kArrivedValue), 0);
}

TEST_F(Camera, ApplyingACameraSwitchesTheDeviceOnlyOnAChange) {
    m_camera->ApplyCamera(1);
    EXPECT_EQ(m_device.GetCurrentCamera(), &m_camera->GetEngineCamera(1));
    EXPECT_EQ(m_camera->GetAppliedCamera(), 1);
    // The device changed behind the camera's back: the same index does nothing.
    m_device.SetCamera(nullptr);
    // The camera compares the index with the one it remembers, not with the device, so a repeated
    // index leaves the device's own camera in place.
    m_camera->ApplyCamera(1);
    EXPECT_EQ(m_device.GetCurrentCamera(), &m_device.GetCamera());
    // Every frame forgets the applied index.
    RunFrames(1);
    EXPECT_EQ(m_camera->GetAppliedCamera(), -1);
    m_camera->ApplyCamera(1);
    EXPECT_EQ(m_device.GetCurrentCamera(), &m_camera->GetEngineCamera(1));
    // Index -1 hands the device back its own camera.
    m_camera->ApplyCamera(-1);
    EXPECT_EQ(m_device.GetCurrentCamera(), &m_device.GetCamera());
}

TEST_F(Camera, AVibrationSwingsAndEndsAtRest) {
    m_camera->Vibrate(10.0f, 0.5f, 3);
    EXPECT_TRUE(m_camera->IsVibrating());
    m_camera->Vibrate(50.0f, 1.0f, 5);  // ignored while one runs
    float largest = 0.0f;
    int frames = 0;
    // The frame limit ends the loop, and fails the next check, if the vibration never stops.
    while (m_camera->IsVibrating() && frames < 600) {
        RunFrames(1);
        largest = std::max(largest, std::fabs(m_camera->GetVibrationOffset()));
        ++frames;
    }
    EXPECT_FALSE(m_camera->IsVibrating());
    EXPECT_FLOAT_EQ(m_camera->GetVibrationOffset(), 0.0f);
    EXPECT_GT(largest, 5.0f);
    // This would also catch the second call taking over, since its range is 50.
    EXPECT_LE(largest, 10.0f);
    // Roughly the duration asked for.
    EXPECT_NEAR(frames / 60.0f, 0.5f, 0.1f);
    // A zero range, duration or count starts no vibration.
    for (const auto& [range, duration, count] :
         {std::tuple{0.0f, 1.0f, 3}, std::tuple{5.0f, 0.0f, 3}, std::tuple{5.0f, 1.0f, 0}}) {
        m_camera->Vibrate(range, duration, count);
        EXPECT_FALSE(m_camera->IsVibrating()) << range << " " << duration << " " << count;
    }
}

}  // namespace
