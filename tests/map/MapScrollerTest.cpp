#include <gtest/gtest.h>

#include "CMapScroller.h"
#include "map/MapTestSupport.h"

namespace {

// Fingers go through the touch tracker for their ids, as the host's touches
// do, and then to the scroller, as a map tool forwards them.
class MapScroller : public maptest::MapTest {
protected:
    CEntityCamera* m_camera = nullptr;
    std::unique_ptr<CMapScroller> m_scroller;

    void SetUp() override {
        MapTest::SetUp();
        m_camera = Camera();
        ASSERT_NE(m_camera, nullptr);
        m_camera->SetMapBounds(0.0f, 0.0f, 4000.0f, 3000.0f, 0.0f);
        m_camera->SetMaxZoom(3.0f);
        m_camera->LookAt(true, 2000.0f, 1500.0f);
        m_scroller = std::make_unique<CMapScroller>(m_kernel);
    }
    int Down(float x, float y) {
        const int id = knTouchTracker::GetInstance().TouchBegan(x, y);
        m_scroller->OnTouchBegan(id, x, y);
        return id;
    }
    void Move(float x, float y) {
        const int id = knTouchTracker::GetInstance().TouchMoved(x, y);
        m_scroller->OnTouchMoved(id, x, y);
    }
    void Up(float x, float y) {
        const int id = knTouchTracker::GetInstance().TouchEnded(x, y);
        m_scroller->OnTouchEnded(id, x, y);
    }
    // Frames of 1/60 s: the scroller's step, then the kernel's.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            m_scroller->Update(1.0f / 60.0f);
            RunFrames(1);
        }
    }
};

TEST_F(MapScroller, ADragPansWithTheFingerAndGlidesOn) {
    Down(600.0f, 400.0f);
    for (int i = 1; i <= 6; ++i) {
        Frames(1);
        Move(600.0f - 10.0f * i, 400.0f);
    }
    EXPECT_NEAR(m_camera->GetCenterX(), 2060.0f, 1e-3f);
    Frames(1);
    Up(530.0f, 400.0f);
    const float released = m_camera->GetCenterX();
    Frames(1);
    EXPECT_GT(m_camera->GetCenterX(), released);
    Frames(60);
    EXPECT_FALSE(m_scroller->GetInertia().speed > 0.0f);
}

TEST_F(MapScroller, FingersCloseTogetherDoNotZoom) {
    Down(600.0f, 400.0f);
    Down(630.0f, 400.0f);
    Move(640.0f, 400.0f);  // 40 points apart
    EXPECT_FLOAT_EQ(m_camera->GetZoom(), 1.0f);
    Move(720.0f, 400.0f);  // from 40 to 120: still from too close
    EXPECT_FLOAT_EQ(m_camera->GetZoom(), 1.0f);
    Move(840.0f, 400.0f);  // 120 to 240
    EXPECT_NEAR(m_camera->GetZoom(), 2.0f, 1e-4f);
}

TEST_F(MapScroller, APinchZoomsAboutTheOtherFinger) {
    Down(500.0f, 300.0f);
    float pivotX = 500.0f;
    float pivotY = 300.0f;
    ASSERT_TRUE(m_camera->ScreenToWorld(pivotX, pivotY));
    Down(700.0f, 300.0f);
    Move(900.0f, 300.0f);  // 200 to 400 points: twice the zoom
    EXPECT_NEAR(m_camera->GetZoom(), 2.0f, 1e-4f);
    float x = 500.0f;
    float y = 300.0f;
    ASSERT_TRUE(m_camera->ScreenToWorld(x, y));
    EXPECT_NEAR(x, pivotX, 0.05f);
    EXPECT_NEAR(y, pivotY, 0.05f);
    // The pinch limit caps it.
    m_camera->SetPinchLimit(2.5f);
    Move(1300.0f, 300.0f);
    EXPECT_FLOAT_EQ(m_camera->GetZoom(), 2.5f);
}

TEST_F(MapScroller, AGlideIntoTheEdgeStopsThenSpringsBack) {
    m_camera->LookAt(true, 760.0f, 1500.0f);
    Down(400.0f, 400.0f);
    for (int i = 1; i <= 5; ++i) {
        Frames(1);
        Move(400.0f + 20.0f * i, 400.0f);  // fling towards the left edge
    }
    ASSERT_FLOAT_EQ(m_camera->GetCenterX(), 660.0f);
    Frames(1);
    Up(520.0f, 400.0f);
    const float lowest = 667.0f - 16.0f;
    // The first glide step would pass the margin: it stops at the bound at once.
    Frames(1);
    EXPECT_FLOAT_EQ(m_scroller->GetInertia().speed, 0.0f);
    EXPECT_FLOAT_EQ(m_camera->GetCenterX(), lowest);
    EXPECT_FALSE(m_camera->IsMoving());
    Frames(1);
    EXPECT_TRUE(m_camera->IsMoving());
    Frames(30);
    EXPECT_FLOAT_EQ(m_camera->GetCenterX(), 667.0f);
}

TEST_F(MapScroller, LiftingTheSecondFingerSpringsBackAndALoneTouchStartsClean) {
    m_camera->LookAt(false, 651.0f, 1500.0f);  // past the edge by the margin
    Down(500.0f, 300.0f);
    Down(700.0f, 300.0f);
    Up(700.0f, 300.0f);
    EXPECT_TRUE(m_scroller->IsFirstDown());
    EXPECT_FALSE(m_scroller->IsSecondDown());
    Frames(1);
    EXPECT_TRUE(m_camera->IsMoving());
    // The first finger's end is lost; a new lone touch is the first finger again.
    knTouchTracker::GetInstance().Clear();
    const int id = Down(100.0f, 100.0f);
    EXPECT_TRUE(m_scroller->IsFirstDown());
    EXPECT_FALSE(m_scroller->IsSecondDown());
    Move(90.0f, 100.0f);
    EXPECT_EQ(m_scroller->GetInertia().touchId, id);
}

}  // namespace
