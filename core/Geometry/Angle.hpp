#pragma once

#include <cmath>
#include <numbers>

namespace grubin::Angle {

/// Radians, counter-clockwise from +x.
inline constexpr double pi = std::numbers::pi;
inline constexpr double tau = 2 * std::numbers::pi;

/// The same direction in [-π, π]; π and -π stay as they are.
inline double wrap(double angle) {
    double r = std::fmod(angle, tau);
    if (r > pi) r = r + (-tau);
    if (r < -pi) r = r + tau;
    return r;
}

/// A phase that runs round and round, brought into [0, 2π).
inline double phase(double angle) {
    const double r = std::fmod(angle, tau);
    return r < 0 ? r + tau : r;
}

/// The signed shortest turn from `from` to `to`.
inline double delta(double from, double to) { return wrap(to - from); }

/// `current` turned towards `target` by at most maxStep, wrapped.
inline double approach(double current, double target, double maxStep) {
    const double d = delta(current, target);
    if (maxStep >= std::abs(d)) return wrap(target);
    return d > 0 ? wrap(current + maxStep) : wrap(current - maxStep);
}

inline constexpr double degrees(double d) { return (d * pi) / 180.0; }

} // namespace grubin::Angle
