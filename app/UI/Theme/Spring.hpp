#pragma once

#include "Foundation/Date.hpp"

namespace grubin {

/// The constants of a damped mass on a spring.
struct SpringParameters {
    double mass = 1;
    double stiffness = 100;
    double damping = 10;

    /// Below 1 the spring overshoots its target and swings back.
    double dampingRatio() const;
    /// The undamped angular frequency, in radians per second.
    double naturalFrequency() const;

    friend constexpr bool operator==(const SpringParameters&, const SpringParameters&) = default;
};

/// An interpolating spring: the exact motion of a damped oscillator from a start value and
/// velocity toward a target, evaluated at any time. Nothing is clamped, so an underdamped spring's
/// overshoot shows in `value`.
class Spring {
public:
    Spring(SpringParameters parameters, double value, double velocity, double target, TimeInterval start);

    const SpringParameters& parameters() const { return parameters_; }
    double target() const { return target_; }

    double value(TimeInterval now) const;
    /// Units per second.
    double velocity(TimeInterval now) const;

    /// Moves the target; the spring goes on from where it is, with the velocity it has.
    void retarget(double target, TimeInterval now);

    /// True once the distance to the target is within `tolerance` and the speed within
    /// `tolerance` per natural period, so nothing visible is left to move.
    bool isSettled(TimeInterval now, double tolerance) const;

private:
    struct Displacement {
        double offset;
        double velocity;
    };
    Displacement displacementAt(TimeInterval elapsed) const;

    SpringParameters parameters_;
    double startOffset_;
    double startVelocity_;
    double target_;
    TimeInterval start_;
};

} // namespace grubin
