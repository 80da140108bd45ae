#pragma once

#include "model/SBattlePoint.h"

// A cubic Bezier curve with its arc length, for laying marks along a curve.
class CBezierCurve {
    SBattlePointF m_points[4];

public:
    CBezierCurve(SBattlePointF p0, SBattlePointF p1, SBattlePointF p2, SBattlePointF p3);

    SBattlePointF PointAt(double t) const;
    SBattlePointF DerivativeAt(double t) const;
    // The arc length from 0 to t (0..1).
    double LengthTo(double t) const;
    double GetLength() const { return LengthTo(1.0); }
    // The parameter at which the arc length from 0 reaches `length`.
    double ParameterAtLength(double length, double start) const;
};
