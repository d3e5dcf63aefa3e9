#include "Infestation/Extermination.hpp"

#include <cmath>

namespace grubin {
namespace {

/// Raised to 0 when negative; NaN counts as 0 too.
double nonNegative(double value) { return value > 0 ? value : 0.0; }

} // namespace

double frontDistance(Extermination tool, TimeInterval elapsed) {
    using namespace ExterminationFront;
    const double t = nonNegative(elapsed);
    if (tool == Extermination::spray) return sprayReach * (1.0 - std::exp(-t / sprayTimeConstant));
    return fireSpeed * t;
}

TimeInterval arrivalDelay(Extermination tool, double distance) {
    using namespace ExterminationFront;
    const double d = nonNegative(distance);
    if (tool == Extermination::spray) {
        return -sprayTimeConstant * std::log(1.0 - std::fmin(sprayReachShare, d / sprayReach));
    }
    return std::fmin(longestFireTravel, d / fireSpeed);
}

} // namespace grubin
