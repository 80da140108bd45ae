#include <gtest/gtest.h>

#include "util/CBezierCurve.h"

namespace {

TEST(BezierCurve, ParameterAtAFractionOfTheLength) {
    // A curve whose speed varies: equal parameter steps are not equal lengths.
    const CBezierCurve curve({0, 0}, {0, 100}, {300, 100}, {300, 0});
    EXPECT_DOUBLE_EQ(curve.GetLength(0.0), 0.0);
    EXPECT_DOUBLE_EQ(curve.GetTAtLength(0.0), 0.0);
    EXPECT_DOUBLE_EQ(curve.GetTAtLength(1.0), 1.0);
    const double total = curve.GetLength();
    for (const double fraction : {0.1, 0.25, 0.5, 0.8, 0.95}) {
        const double t = curve.GetTAtLength(fraction);
        EXPECT_NEAR(curve.GetLength(t), total * fraction, total * 1e-3) << fraction;
    }
    // The curve is symmetric about its middle.
    EXPECT_NEAR(curve.GetTAtLength(0.5), 0.5, 1e-3);
}

TEST(BezierCurve, APointCurveHasNoLengthAndKeepsTheFraction) {
    const CBezierCurve point({5, 5}, {5, 5}, {5, 5}, {5, 5});
    EXPECT_DOUBLE_EQ(point.GetLength(), 0.0);
    EXPECT_DOUBLE_EQ(point.GetTAtLength(0.3), 0.3);
}

}  // namespace
