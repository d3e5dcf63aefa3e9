#include "UI/Theme/Ease.hpp"

#include <algorithm>
#include <cmath>

namespace grubin {
namespace {

// One coordinate of the cubic Bézier with ends 0 and 1 and inner control values a and b.
double bezier(double a, double b, double s) {
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}

double bezierDerivative(double a, double b, double s) {
    const double u = 1 - s;
    return 3 * u * u * a + 6 * u * s * (b - a) + 3 * s * s * (1 - b);
}

} // namespace

// The curve's x is monotonic for control x values in [0, 1], so Newton's steps, with bisection
// when a step leaves the bracket, find the one parameter for a time.
double TimingCurve::parameterFor(double time) const {
    double low = 0;
    double high = 1;
    double s = time;
    for (int iteration = 0; iteration < 32; ++iteration) {
        const double error = bezier(x1, x2, s) - time;
        if (std::abs(error) < 1e-12) break;
        if (error > 0) high = s;
        else low = s;
        const double derivative = bezierDerivative(x1, x2, s);
        double next = derivative > 1e-9 ? s - error / derivative : (low + high) / 2;
        if (!(next > low && next < high)) next = (low + high) / 2;
        s = next;
    }
    return s;
}

double TimingCurve::progress(double time) const {
    if (!(time > 0)) return 0;
    if (time >= 1) return 1;
    return bezier(y1, y2, parameterFor(time));
}

double TimingCurve::slope(double time) const {
    if (!(time >= 0) || time > 1) return 0;
    // At an end whose control point lies on it both derivatives vanish; just inside, their ratio
    // is the end's true slope.
    const double s = std::clamp(parameterFor(time), 1e-6, 1 - 1e-6);
    const double dx = bezierDerivative(x1, x2, s);
    return dx > 0 ? bezierDerivative(y1, y2, s) / dx : 0;
}

Ease::Ease(TimingCurve curve, TimeInterval duration, double from, double to, TimeInterval start)
    : curve_(curve), duration_(duration), from_(from), to_(to), start_(start) {}

double Ease::fractionOfTime(TimeInterval now) const {
    if (!(duration_ > 0)) return 1;
    return (now - start_) / duration_;
}

double Ease::value(TimeInterval now) const {
    if (isFinished(now)) return to_;
    const double time = fractionOfTime(now);
    return from_ + (to_ - from_) * curve_.progress(time);
}

double Ease::velocity(TimeInterval now) const {
    const double time = fractionOfTime(now);
    if (isFinished(now) || time < 0) return 0;
    return (to_ - from_) / duration_ * curve_.slope(time);
}

// A start and duration that add up to the clock's time may differ from it in the last bit.
bool Ease::isFinished(TimeInterval now) const { return fractionOfTime(now) >= 1 - 1e-9; }

} // namespace grubin
