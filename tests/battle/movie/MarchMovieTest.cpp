#include <gtest/gtest.h>

#include "command/BattleMarchMovie.h"

namespace {

TEST(MarchMovieTest, DistanceToSegmentTakesTheNearestPartOfTheSegment) {
    struct Case {
        SBattlePointF p, a, b;
        float distance;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, {10, 0}, 0.0f},   // on an end
        {{3, 4}, {0, 0}, {0, 0}, 5.0f},    // the segment is a point
        {{-3, 4}, {0, 0}, {10, 0}, 5.0f},  // beside A
        {{5, 3}, {0, 0}, {10, 0}, 3.0f},   // over the segment: its height
        {{13, 4}, {0, 0}, {10, 0}, 5.0f},  // beyond B
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(DistanceToSegment(c.p, c.a, c.b), c.distance, 1e-3f) << c.p.X << "," << c.p.Y;
    }
}

}  // namespace
