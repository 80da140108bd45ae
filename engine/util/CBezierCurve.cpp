/*
 * Evaluates a cubic Bezier curve and converts between its parameter and its arc length. Lengths
 * are integrals of the speed, the magnitude of DerivativeAt, summed by AddPiece. The first
 * GetLength call has MeasureCumulative fill a table of running lengths that later calls reuse, so
 * m_points must not change after it. GetTAtLength goes the other way: it turns a fraction into a
 * length and has ParameterAtLength search for the parameter.
 */
#include "util/CBezierCurve.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Gauss-Legendre nodes and weights on [-1, 1], 16 points; the curve is split
// into pieces so that long or sharp curves stay accurate.
constexpr double kNodes[8] = {0.0950125098376374, 0.2816035507792589, 0.4580167776572274, 0.6178762444026438,
                              0.7554044083550030, 0.8656312023878318, 0.9445750230732326, 0.9894009349916499};
// Each weight belongs to the node at the same index and serves both its signs; the eight sum to 1,
// so both sides give 2, the width of [-1, 1].
constexpr double kWeights[8] = {0.1894506104550685, 0.1826034150449236, 0.1691565193950025,
                                0.1495959888165767, 0.1246289712555339, 0.0951585116824928,
                                0.0622535239386479, 0.0271524594117541};

}  // namespace

CBezierCurve::CBezierCurve(SPointF p0, SPointF p1, SPointF p2, SPointF p3) : m_points{p0, p1, p2, p3} {}

SPointF CBezierCurve::PointAt(double t) const {
    const double u = 1.0 - t;
    const double a = u * u * u;
    const double b = 3.0 * u * u * t;
    const double c = 3.0 * u * t * t;
    const double d = t * t * t;
    return {
        static_cast<float>(a * m_points[0].X + b * m_points[1].X + c * m_points[2].X + d * m_points[3].X),
        static_cast<float>(a * m_points[0].Y + b * m_points[1].Y + c * m_points[2].Y + d * m_points[3].Y)};
}

SPointF CBezierCurve::DerivativeAt(double t) const {
    const double u = 1.0 - t;
    const double a = 3.0 * u * u;
    const double b = 6.0 * u * t;
    const double c = 3.0 * t * t;
    const auto component = [&](float p0, float p1, float p2, float p3) {
        return static_cast<float>(a * (p1 - p0) + b * (p2 - p1) + c * (p3 - p2));
    };
    return {component(m_points[0].X, m_points[1].X, m_points[2].X, m_points[3].X),
            component(m_points[0].Y, m_points[1].Y, m_points[2].Y, m_points[3].Y)};
}

double CBezierCurve::GetLength(double t) const {
    if (!m_measured) MeasureCumulative();
    if (t >= 1.0) return m_cumulative[kPieces];
    if (t <= 0.0) return 0.0;
    // For t = 0.3, piece is 2 and from is 0.25: the stored length up to 0.25 is topped up with the
    // integral over 0.25..0.3.
    const int piece = std::min(static_cast<int>(t * kPieces), kPieces - 1);
    const double from = static_cast<double>(piece) / kPieces;
    double length = m_cumulative[piece];
    AddPiece((from + t) / 2.0, (t - from) / 2.0, length);
    return length;
}

double CBezierCurve::GetTAtLength(double fraction) const {
    if (fraction <= 0.0) return 0.0;
    if (fraction >= 1.0) return 1.0;
    // The fraction doubles as the first guess, which is exact when the speed is constant along the
    // curve.
    return ParameterAtLength(GetLength(1.0) * fraction, fraction);
}

void CBezierCurve::AddPiece(double middle, double half, double& length) const {
    for (int i = 0; i < 8; ++i) {
        for (const double side : {-1.0, 1.0}) {
            const SPointF d = DerivativeAt(middle + side * half * kNodes[i]);
            // The factor half rescales the weights from [-1, 1] to the interval.
            length += kWeights[i] * half * std::hypot(static_cast<double>(d.X), static_cast<double>(d.Y));
        }
    }
}

void CBezierCurve::MeasureCumulative() const {
    double length = 0.0;
    const double step = 1.0 / kPieces;
    for (int piece = 0; piece < kPieces; ++piece) {
        AddPiece(step * (piece + 0.5), step / 2.0, length);
        m_cumulative[piece + 1] = length;
    }
    m_measured = true;
}

double CBezierCurve::ParameterAtLength(double length, double start) const {
    // Newton's method on the arc length; at most a few dozen steps, kept inside 0..1.
    double t = start;
    for (int step = 0; step < 50; ++step) {
        const SPointF d = DerivativeAt(t);
        const double speed = std::hypot(static_cast<double>(d.X), static_cast<double>(d.Y));
        // A vanishing derivative, as at an end whose control points coincide, would break the
        // division below, so the search stops at the current t.
        if (speed <= 1e-9) {
            break;
        }
        // The slope of the arc length is the speed, so the length error divided by it is the
        // Newton step.
        double next = t - (GetLength(t) - length) / speed;
        next = next < 0.0 ? 0.0 : (next > 1.0 ? 1.0 : next);
        const bool done = std::fabs(next - t) < 0.001;
        t = next;
        if (done) {
            break;
        }
    }
    return t;
}
