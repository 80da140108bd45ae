#pragma once

#include "util/SPointF.h"

// A cubic Bezier curve with its arc length, for laying marks along a curve
// (passage dots on the map, dotted routes in the GUI). The lengths from the
// start to each of the curve's eight equal parameter pieces are measured once
// and kept; a length within a piece adds that piece's part alone.
class CBezierCurve {
    static constexpr int kPieces = 8;
    SPointF m_points[4];
    // m_cumulative[k]: the arc length from 0 to k / kPieces; the last is the
    // whole curve's. Measured on first use.
    mutable double m_cumulative[kPieces + 1] = {};
    mutable bool m_measured = false;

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
    // Adds the arc length over [middle - half, middle + half] to `length`.
    void AddPiece(double middle, double half, double& length) const;
    void MeasureCumulative() const;
};
