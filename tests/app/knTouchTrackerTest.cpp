/*
 * Checks how the tracker gives each touch an id and matches later moves and ends by position
 * alone. Each test makes its own tracker, so ids count from 1.
 */
#include <gtest/gtest.h>

#include "input/knTouchTracker.h"

namespace {

TEST(knTouchTrackerTest, MovesAndEndsGoToTheNearestTouchAndTiesToTheEarliest) {
    knTouchTracker tracker;
    const int first = tracker.TouchBegan(0.0f, 0.0f);
    const int second = tracker.TouchBegan(100.0f, 0.0f);

    // 40 away from the second touch and 60 from the first. The match also moves the stored point,
    // from which the next distance is measured.
    EXPECT_EQ(tracker.TouchMoved(60.0f, 0.0f), second);
    EXPECT_FLOAT_EQ(tracker.GetTouches()[1].x, 60.0f);
    EXPECT_TRUE(tracker.GetTouches()[1].moved);
    EXPECT_FALSE(tracker.GetTouches()[0].moved);

    // Back at (0, 0) and (100, 0): (50, 0) is as near to both.
    EXPECT_EQ(tracker.TouchMoved(100.0f, 0.0f), second);
    EXPECT_EQ(tracker.TouchEnded(50.0f, 0.0f), first);
    ASSERT_EQ(tracker.GetTouchCount(), 1);
    EXPECT_EQ(tracker.GetTouches()[0].id, second);
}

TEST(knTouchTrackerTest, IdsStartAtOneAndAreNeverHandedOutAgain) {
    knTouchTracker tracker;
    EXPECT_EQ(tracker.TouchBegan(5.0f, 5.0f), 1);
    EXPECT_EQ(tracker.TouchEnded(5.0f, 5.0f), 1);
    EXPECT_EQ(tracker.TouchBegan(5.0f, 5.0f), 2);
    // Two fingers down at the same point still get distinct ids.
    EXPECT_EQ(tracker.TouchBegan(5.0f, 5.0f), 3);
    EXPECT_EQ(tracker.GetTouchCount(), 2);
    // Clear drops the touches but not the counter, so the next id is 4 and not 1.
    tracker.Clear();
    EXPECT_EQ(tracker.TouchBegan(0.0f, 0.0f), 4);
}

TEST(knTouchTrackerTest, AMoveOrEndWithNoTouchDownIsUnmatched) {
    knTouchTracker tracker;
    // Ids start at 1, so -1 cannot be mistaken for a touch.
    EXPECT_EQ(tracker.TouchMoved(1.0f, 1.0f), -1);
    EXPECT_EQ(tracker.TouchEnded(1.0f, 1.0f), -1);
    EXPECT_EQ(tracker.GetTouchCount(), 0);
    // The unmatched calls used up no id.
    EXPECT_EQ(tracker.TouchBegan(1.0f, 1.0f), 1);
}

}  // namespace
