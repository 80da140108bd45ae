// The strategy plans' map shapes: zoom and arrow widths, the curved arrow's
// quads and how its image is laid along it, and what a lasso encloses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GameStrategyGeometry.h"

namespace {

TEST(GameStrategyGeometryTest, ZoomAndArrowWidthFollowTheCameraAndTheLegionCount) {
    EXPECT_FLOAT_EQ(StrategyZoomFactor(false, 0.1f, 0.1f), 1.0f);
    EXPECT_FLOAT_EQ(StrategyZoomFactor(true, 0.3f, 1.0f), 1.5f);
    EXPECT_FLOAT_EQ(StrategyZoomFactor(true, 0.15f, 1.0f), 2.25f) << "zoomed out: thicker";
    const float z = 1.5f;
    EXPECT_FLOAT_EQ(StrategyArrowWidth(z, 1), z);
    EXPECT_FLOAT_EQ(StrategyArrowWidth(z, 5), z * 1.8f);
    EXPECT_FLOAT_EQ(StrategyArrowWidth(z, 12), z * 3.0f);
}

TEST(GameStrategyGeometryTest, TheArrowBowsLeftAndKeepsItsHeadAtTheEnd) {
    std::vector<knVertex> quads;
    const SStrategyArrowImage image{20.0f, 8.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_FALSE(BuildStrategyArrow({0, 0}, {3, 0}, 1.0f, image, quads)) << "shorter than the root of 10";
    EXPECT_TRUE(quads.empty());

    ASSERT_TRUE(BuildStrategyArrow({0, 0}, {100, 0}, 1.0f, image, quads));
    ASSERT_EQ(quads.size() % 4, 0u);
    const std::size_t count = quads.size() / 4;
    EXPECT_GE(count, 10u) << "one quad per 10 of the curve's length, which exceeds the straight 100";
    // The first quad starts at the start, the last ends at the end, 4 to each side.
    EXPECT_NEAR(std::hypot(quads[0].x, quads[0].y), 4.0f, 1e-3f);
    const knVertex& last = quads[quads.size() - 2];
    EXPECT_NEAR(std::hypot(last.x - 100.0f, last.y), 4.0f, 1e-3f);
    EXPECT_FLOAT_EQ(quads[0].u, 0.0f);
    EXPECT_NEAR(quads.back().u, 1.0f, 1e-5f);
    // The curve bows to the left of its way ((-dy, dx) of (100, 0) is +y).
    const knVertex& middle = quads[(count / 2) * 4];
    EXPECT_GT(middle.y, 10.0f);
    // A long arrow stretches only its middle: the quads in the middle of the
    // curve take the image between a half and three quarters.
    EXPECT_GE(middle.u, 0.5f);
    EXPECT_LE(middle.u, 0.75f);
    for (const knVertex& vertex : quads) EXPECT_EQ(vertex.colour, 0xC80000FFu);
}

TEST(GameStrategyGeometryTest, ALassoEnclosesWhatItsLoopSurrounds) {
    const auto corners = CStrategyLasso::MapCorners(0, 0, 20, 20);
    EXPECT_FLOAT_EQ(corners[0].X, -55.0f) << "an even first row starts half a cell further left";
    EXPECT_FLOAT_EQ(corners[0].Y, -32.0f);
    EXPECT_FLOAT_EQ(corners[3].X, -55.0f + 55.0f * 20 + 27.5f);
    EXPECT_FLOAT_EQ(corners[3].Y, -32.0f + 48.0f * 20 + 16.0f);
    EXPECT_FLOAT_EQ(CStrategyLasso::MapCorners(1, 1, 2, 2)[0].X, 27.5f);

    CStrategyLasso lasso;
    lasso.AddPoint({200, 200});
    EXPECT_FALSE(lasso.IsInside({200, 200}, corners)) << "one point encloses nothing";
    // An L-shaped loop: its notch is inside the box but outside the loop.
    lasso.Clear();
    for (SPointF p : {SPointF{100, 100}, SPointF{400, 100}, SPointF{400, 200}, SPointF{200, 200},
                      SPointF{200, 400}, SPointF{100, 400}}) {
        lasso.AddPoint(p);
    }
    EXPECT_TRUE(lasso.IsInside({150, 150}, corners));
    EXPECT_TRUE(lasso.IsInside({150, 350}, corners));
    EXPECT_TRUE(lasso.IsInside({350, 150}, corners));
    EXPECT_FALSE(lasso.IsInside({300, 300}, corners)) << "the notch";
    EXPECT_FALSE(lasso.IsInside({500, 150}, corners)) << "outside the box";
}

}  // namespace
