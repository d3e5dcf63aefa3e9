/*
 * Evaluates a damped spring in closed form. Only the start offset from the target, the start
 * velocity and the start time are stored, and each query recomputes offset and velocity from them,
 * so retargeting just turns the current state into a new start.
 */
#include "UI/Theme/Spring.hpp"

#include <cmath>

namespace grubin {

double SpringParameters::dampingRatio() const { return damping / (2 * std::sqrt(stiffness * mass)); }

double SpringParameters::naturalFrequency() const { return std::sqrt(stiffness / mass); }

Spring::Spring(SpringParameters parameters, double value, double velocity, double target, TimeInterval start)
    : parameters_(parameters), startOffset_(value - target), startVelocity_(velocity), target_(target),
      start_(start) {}

double Spring::value(TimeInterval now) const { return target_ + displacementAt(now - start_).offset; }

double Spring::velocity(TimeInterval now) const { return displacementAt(now - start_).velocity; }

void Spring::retarget(double target, TimeInterval now) {
    const Displacement current = displacementAt(now - start_);
    // The absolute position is kept across the change: target 10 with offset 2 (value 12)
    // retargeted to 15 gives a start offset of −3.
    startOffset_ = target_ + current.offset - target;
    startVelocity_ = current.velocity;
    target_ = target;
    start_ = now;
}

bool Spring::isSettled(TimeInterval now, double tolerance) const {
    const Displacement current = displacementAt(now - start_);
    return std::abs(current.offset) <= tolerance &&
           std::abs(current.velocity) <= tolerance * parameters_.naturalFrequency();
}

// The closed-form solution of m·x'' + c·x' + k·x = 0 for the offset x from the target, in its
// three regimes.
Spring::Displacement Spring::displacementAt(TimeInterval elapsed) const {
    // Times before the start are evaluated as the start itself.
    const double t = elapsed > 0 ? elapsed : 0;
    const double x0 = startOffset_;
    const double v0 = startVelocity_;
    const double omega = parameters_.naturalFrequency();
    const double zeta = parameters_.dampingRatio();

    // The defaults give ζ = 10 / (2·√100) = 0.5, so they take this oscillating branch.
    if (zeta < 1) {
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        const double decay = std::exp(-zeta * omega * t);
        const double c = std::cos(omegaD * t);
        const double s = std::sin(omegaD * t);
        return {decay * (x0 * c + (v0 + zeta * omega * x0) / omegaD * s),
                decay * (v0 * c - (zeta * omega * v0 + omega * omega * x0) / omegaD * s)};
    }
    if (zeta == 1) {
        const double decay = std::exp(-omega * t);
        const double b = v0 + omega * x0;
        return {(x0 + b * t) * decay, (v0 - omega * b * t) * decay};
    }
    const double root = omega * std::sqrt(zeta * zeta - 1);
    const double r1 = -zeta * omega + root;
    const double r2 = -zeta * omega - root;
    // a and b solve a + b = x0 and a·r1 + b·r2 = v0, so the curve starts at the stored offset and
    // velocity.
    const double a = (v0 - r2 * x0) / (r1 - r2);
    const double b = x0 - a;
    const double e1 = std::exp(r1 * t);
    const double e2 = std::exp(r2 * t);
    return {a * e1 + b * e2, a * r1 * e1 + b * r2 * e2};
}

} // namespace grubin
