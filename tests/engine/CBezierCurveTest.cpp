#include <gtest/gtest.h>

#include <cmath>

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

// The arc length from 0 to t along a fine polyline, in double precision.
double PolylineLength(const SPointF (&p)[4], double t) {
    constexpr int kSteps = 100000;
    const auto at = [&p](double s, double& x, double& y) {
        const double u = 1.0 - s;
        const double a = u * u * u, b = 3.0 * u * u * s, c = 3.0 * u * s * s, d = s * s * s;
        x = a * p[0].X + b * p[1].X + c * p[2].X + d * p[3].X;
        y = a * p[0].Y + b * p[1].Y + c * p[2].Y + d * p[3].Y;
    };
    double length = 0.0;
    double x0 = 0.0, y0 = 0.0;
    at(0.0, x0, y0);
    for (int i = 1; i <= kSteps; ++i) {
        double x = 0.0, y = 0.0;
        at(t * i / kSteps, x, y);
        length += std::hypot(x - x0, y - y0);
        x0 = x;
        y0 = y;
    }
    return length;
}

TEST(BezierCurve, LengthsWithinAndAcrossItsPiecesMatchAFinePolyline) {
    const SPointF points[4] = {{0, 0}, {40, 260}, {310, -120}, {300, 80}};
    const CBezierCurve curve(points[0], points[1], points[2], points[3]);
    double last = 0.0;
    // Either side of the piece boundaries at eighths, and within pieces.
    for (const double t : {0.01, 0.124999, 0.125, 0.125001, 0.3, 0.5, 0.61, 0.874999, 0.875, 0.93, 0.999999, 1.0}) {
        const double length = curve.GetLength(t);
        EXPECT_NEAR(length, PolylineLength(points, t), 1e-6 * PolylineLength(points, 1.0)) << t;
        EXPECT_GT(length, last) << t;
        last = length;
    }
    // Found back from its length.
    for (const double t : {0.2, 0.45, 0.9}) EXPECT_NEAR(curve.ParameterAtLength(curve.GetLength(t), 0.5), t, 2e-3) << t;
}

TEST(BezierCurve, APointCurveHasNoLengthAndKeepsTheFraction) {
    const CBezierCurve point({5, 5}, {5, 5}, {5, 5}, {5, 5});
    EXPECT_DOUBLE_EQ(point.GetLength(), 0.0);
    EXPECT_DOUBLE_EQ(point.GetTAtLength(0.3), 0.3);
}

}  // namespace
