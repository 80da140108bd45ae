/*
 * Feeds CScrollInertia one touch at a time and checks the release velocity it derives. Time moves
 * only through Update, so each test calls it between Begin, AddSample and End to space the
 * positions. GetVelocity then returns true while a fling runs and false once it has stopped, was
 * too short or was reset.
 */
#include <gtest/gtest.h>

#include "widgets/CScrollInertia.h"

namespace {

// A drag of one touch: samples every 1/60 s along x by the step, then the release.
void Drag(CScrollInertia& inertia, int id, float step, int samples) {
    inertia.Begin(id, 0.0f, 0.0f);
    for (int i = 1; i <= samples; ++i) {
        inertia.Update(1.0f / 60.0f);
        inertia.AddSample(id, step * static_cast<float>(i), 0.0f);
    }
    inertia.Update(1.0f / 60.0f);
    inertia.End(id, step * static_cast<float>(samples + 1), 0.0f);
}

TEST(ScrollInertia, AFlingOf900PixelsPerSecondStopsInATenthOfASecond) {
    CScrollInertia inertia;
    // Nine steps of 15 px put the release at 135 px after 0.15 s, which gives 900 px/s.
    Drag(inertia, 7, 15.0f, 8);  // 15 px per 1/60 s
    float vx = 0.0f;
    float vy = 0.0f;
    ASSERT_TRUE(inertia.GetVelocity(vx, vy));
    EXPECT_NEAR(vx, 900.0f, 1.0f);
    EXPECT_FLOAT_EQ(vy, 0.0f);
    float elapsed = 0.0f;
    // The one second cap ends the loop if the fling never stops, and the check below then fails.
    while (inertia.GetVelocity(vx, vy) && elapsed < 1.0f) {
        inertia.Update(0.001f);
        elapsed += 0.001f;
    }
    EXPECT_NEAR(elapsed, 0.1f, 0.002f);
}

TEST(ScrollInertia, AReleaseCloseToTheReferenceIsNoFling) {
    CScrollInertia inertia;
    inertia.Begin(1, 100.0f, 100.0f);
    inertia.Update(0.05f);
    inertia.AddSample(1, 101.0f, 101.0f);
    inertia.Update(0.05f);
    // The distance is the straight line: sqrt(2 * 2 + 1.5 * 1.5) = 2.5.
    inertia.End(1, 102.0f, 101.5f);  // 2.5 px from the first sample
    float vx = 0.0f;
    float vy = 0.0f;
    EXPECT_FALSE(inertia.GetVelocity(vx, vy));
    EXPECT_FLOAT_EQ(inertia.speed, 0.0f);
}

TEST(ScrollInertia, OldSamplesMeasureFromTheOneBeforeTheRelease) {
    CScrollInertia inertia;
    inertia.Begin(1, 0.0f, 0.0f);
    inertia.Update(1.5f);
    inertia.AddSample(1, 0.0f, 100.0f);
    inertia.Update(1.5f);
    // Measuring from Begin would give 400 / 3, about 133 px/s; the last sample gives 300 / 1.5 =
    // 200.
    inertia.End(1, 0.0f, 400.0f);
    // From (0, 100) at 1.5 s to (0, 400) at 3 s.
    float vx = 0.0f;
    float vy = 0.0f;
    ASSERT_TRUE(inertia.GetVelocity(vx, vy));
    EXPECT_FLOAT_EQ(vx, 0.0f);
    EXPECT_NEAR(vy, 200.0f, 1e-3f);
}

TEST(ScrollInertia, AnotherTouchNeitherSamplesNorEndsTheDrag) {
    CScrollInertia inertia;
    inertia.Begin(1, 0.0f, 0.0f);
    // A second Begin during a drag is ignored, so touch 1 keeps its start and its single sample.
    inertia.Begin(2, 500.0f, 500.0f);
    inertia.Update(0.1f);
    inertia.AddSample(2, 900.0f, 900.0f);
    inertia.End(2, 900.0f, 900.0f);
    EXPECT_TRUE(inertia.tracking);
    EXPECT_EQ(inertia.touchId, 1);
    EXPECT_EQ(inertia.count, 1);
    inertia.End(1, 60.0f, 0.0f);
    float vx = 0.0f;
    float vy = 0.0f;
    ASSERT_TRUE(inertia.GetVelocity(vx, vy));
    EXPECT_NEAR(vx, 600.0f, 1e-2f);
    inertia.Reset();
    EXPECT_FALSE(inertia.GetVelocity(vx, vy));
    EXPECT_EQ(inertia.touchId, 0);
}

}  // namespace
