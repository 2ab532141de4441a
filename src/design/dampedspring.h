#pragma once

#include <QList>

// A unit-mass spring from 0 to 1, given as response (the period of the undamped oscillation, seconds) and
// damping fraction (1 is critical damping; below it the motion overshoots).
class DampedSpring {
public:
    DampedSpring(double response, double dampingFraction);

    double response() const { return m_response; }
    double dampingFraction() const { return m_dampingFraction; }

    // Position and velocity at `seconds` after the start.
    double value(double seconds) const;
    double velocity(double seconds) const;

    // When the motion stays within 0.1 % of its end for good.
    double settlingTime() const;

    // The motion over its settling time as cubic Bézier segments in normalised time and value (each segment
    // six numbers: two control points and the end point), the form Qt's BezierSpline easing takes.
    // Qt's BezierSpline easing holds at most 10 segments: more write past its buffers and corrupt the heap.
    static constexpr int maxSplineSegments = 10;
    QList<double> bezierSpline(int segments = maxSplineSegments) const;

private:
    double m_response;
    double m_dampingFraction;
    double m_omega;
};
