/*
 * Turns the front constants into timings. It gives how far a front has travelled, how long the
 * front takes to cover a distance, and, for the fire, when the swinging jet faces a bearing. A
 * point's delay adds travel time and, for the fire, sweep time. The span overload takes the
 * smallest delay over all nozzles.
 */
#include "Infestation/Extermination.hpp"

#include <cmath>

#include "Geometry/Angle.hpp"
#include "Geometry/Scalar.hpp"

namespace grubin {
namespace {

/// Raised to 0 when negative; NaN counts as 0 too.
double nonNegative(double value) { return value > 0 ? value : 0.0; }

} // namespace

double frontDistance(Extermination tool, TimeInterval elapsed) {
    using namespace ExterminationFront;
    const double t = nonNegative(elapsed);
    // The spray approaches sprayReach exponentially: after one time constant of 0.85 s it has
    // covered about 63% of the reach, roughly 2900 points.
    if (tool == Extermination::spray) return sprayReach * (1.0 - std::exp(-t / sprayTimeConstant));
    return fireSpeed * t;
}

TimeInterval arrivalDelay(Extermination tool, double distance) {
    using namespace ExterminationFront;
    const double d = nonNegative(distance);
    if (tool == Extermination::spray) {
        // This is the inverse of frontDistance. Capping the share at 0.97 keeps the log finite, so
        // every distance beyond 97% of the reach gets the same delay of about 2.98 s.
        return -sprayTimeConstant * std::log(1.0 - std::fmin(sprayReachShare, d / sprayReach));
    }
    // The fire's travel is linear: 4600 points take 2 s, and anything beyond 5060 points is capped
    // at 2.2 s.
    return std::fmin(longestFireTravel, d / fireSpeed);
}

TimeInterval sweepTime(double bearing, double aim) {
    using namespace ExterminationFront;
    const double offset = clamped(Angle::delta(aim, bearing), -sweepAngle, sweepAngle);
    // Maps the clamped offset linearly onto the sweep. An offset of 0 gives 0.55 s, an offset of
    // -sweepAngle gives 0, and +sweepAngle gives 1.1 s.
    return (offset + sweepAngle) / (sweepAngle * 2) * sweepDuration;
}

TimeInterval arrivalDelay(Extermination tool, Point point, const Nozzle& nozzle) {
    const TimeInterval travel = arrivalDelay(tool, nozzle.position.distance(point));
    if (tool == Extermination::spray) return travel;
    return travel + sweepTime(nozzle.position.bearing(point), nozzle.aim);
}

TimeInterval arrivalDelay(Extermination tool, Point point, std::span<const Nozzle> nozzles) {
    if (nozzles.empty()) return 0;
    TimeInterval earliest = arrivalDelay(tool, point, nozzles.front());
    for (const Nozzle& nozzle : nozzles.subspan(1)) {
        const TimeInterval delay = arrivalDelay(tool, point, nozzle);
        if (delay < earliest) earliest = delay;
    }
    return earliest;
}

} // namespace grubin
