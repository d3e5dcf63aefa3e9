#pragma once

#include "Foundation/Date.hpp"

namespace grubin {

/// A timing curve: a cubic Bézier from (0, 0) to (1, 1) with two control points, mapping the
/// fraction of time elapsed to the fraction of the change made.
struct TimingCurve {
    double x1;
    double y1;
    double x2;
    double y2;

    /// The fraction of the change at `time` (0 to 1; outside, the curve's ends).
    double progress(double time) const;
    /// d progress / d time at `time`.
    double slope(double time) const;

    static constexpr TimingCurve easeIn() { return {0.42, 0, 1, 1}; }
    static constexpr TimingCurve easeOut() { return {0, 0, 0.58, 1}; }

    friend constexpr bool operator==(const TimingCurve&, const TimingCurve&) = default;

private:
    double parameterFor(double time) const;
};

/// A change from one value to another over a fixed duration along a timing curve.
class Ease {
public:
    Ease(TimingCurve curve, TimeInterval duration, double from, double to, TimeInterval start);

    double target() const { return to_; }
    double value(TimeInterval now) const;
    /// Units per second.
    double velocity(TimeInterval now) const;
    bool isFinished(TimeInterval now) const;

private:
    double fractionOfTime(TimeInterval now) const;

    TimingCurve curve_;
    TimeInterval duration_;
    double from_;
    double to_;
    TimeInterval start_;
};

} // namespace grubin
