#pragma once

#include <cmath>

// Seeded runs must repeat bit for bit, so these keep their own evaluation order; std::lerp and
// std::clamp round differently (and std::clamp is undefined for lower > upper).

namespace grubin {

/// a + (b − a) × t; t is not clamped.
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }

/// The larger of the two; the value itself when it is not a number.
inline double atLeast(double value, double floor) { return value < floor ? floor : value; }
/// The smaller of the two; the value itself when it is not a number.
inline double atMost(double value, double ceiling) { return value > ceiling ? ceiling : value; }

/// Raised to lower, then lowered to upper: with lower above upper the result is upper.
inline double clamped(double value, double lower, double upper) {
    const double raised = value <= lower ? lower : value;
    return upper < raised ? upper : raised;
}

/// Moved towards target by at most maxDelta, landing on it exactly when within reach.
inline double approaching(double value, double target, double maxDelta) {
    const double difference = target - value;
    if (maxDelta >= std::abs(difference)) return target;
    return difference > 0 ? value + maxDelta : value - maxDelta;
}

/// Exponential approach of target at rate `sharpness` over the time step dt.
inline double smoothed(double value, double target, double sharpness, double dt) {
    const double k = 1 - std::exp((-sharpness) * dt);
    return (target - value) * k + value;
}

/// The cubic Hermite ease in [0, 1]; a step at edge0 when the edges are equal, a falling curve
/// when they are in falling order.
inline double smoothstep(double edge0, double edge1, double x) {
    if (edge1 == edge0) return x < edge0 ? 0.0 : 1.0;
    double t = (x - edge0) / (edge1 - edge0);
    if (t <= 0) {
        t = 0;
    } else if (t > 1) {
        t = 1;
    }
    return (3.0 - (t + t)) * (t * t);
}

} // namespace grubin
