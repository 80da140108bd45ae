#pragma once

#include "util/SPointF.h"

// A cubic Bezier curve with its arc length, for laying marks along a curve
// (passage dots on the map, dotted routes in the GUI). The total length is
// measured once and kept.
class CBezierCurve {
    SPointF m_points[4];
    mutable double m_totalLength = -1.0;

public:
    CBezierCurve(SPointF p0, SPointF p1, SPointF p2, SPointF p3);

    SPointF PointAt(double t) const;
    SPointF DerivativeAt(double t) const;
    // The arc length from 0 to t (0..1); the whole curve's is kept.
    double GetLength(double t = 1.0) const;
    // The parameter at which the arc length is the fraction (0..1) of the whole.
    double GetTAtLength(double fraction) const;
    // The parameter at which the arc length from 0 reaches `length`, searched
    // from `start`.
    double ParameterAtLength(double length, double start) const;

private:
    double MeasureLength(double t) const;
};
