#include "Simulation/Behaviors/AntColony.hpp"

#include <cmath>
#include <limits>

#include "Foundation/RandomSource.hpp"
#include "Geometry/Angle.hpp"
#include "Geometry/ScreenTopology.hpp"
#include "Simulation/PathPlanner.hpp"
#include "Simulation/WorldSnapshot.hpp"

namespace grubin {

namespace {

constexpr double nestMargin = 26;           // points beyond the display edge
constexpr int scoredEntrances = 10;
constexpr double preferredTrailReach = 650; // points from the entrance to the site centre
constexpr double entranceScoreBonus = 150;  // the most a lucky draw adds to a candidate's score
constexpr double wideTrailAmplitude = 48;   // points: the scout's trail, before establishment
constexpr double tightTrailAmplitude = 14;  // points: everyone's trail, after it
constexpr double trailSpacing = 26;         // points between trail samples
constexpr double siteMoveTolerance = 20;    // points the site may drift without a new trail
constexpr double entranceTolerance = 30;    // points the entrance may lie off a display
constexpr double laneWidth = 2.6;           // points per lane unit
constexpr double alarmFadeTime = 40;        // seconds for a full alarm to fade

} // namespace

AntColony::AntColony(const WorldSnapshot& world, RandomSource& random) {
    const ScreenTopology& topology = *world.topology;
    const Point siteCenter = world.site.center();

    ScreenTopology::Entry best = topology.randomEntry(random, nestMargin, std::nullopt);
    double bestScore = -std::numeric_limits<double>::infinity();
    for (int candidate = 0; candidate < scoredEntrances; ++candidate) {
        const ScreenTopology::Entry entry = topology.randomEntry(random, nestMargin, std::nullopt);
        const double score = random.range(0, entranceScoreBonus) -
                             std::abs(entry.inside.distance(siteCenter) - preferredTrailReach);
        if (score > bestScore) {
            best = entry;
            bestScore = score;
        }
    }

    nest = best.outside;
    entrance = best.inside;
    siteAnchor = siteCenter;
    layTrail(world, random, wideTrailAmplitude);
}

bool AntColony::isValid(const ScreenTopology& topology) const {
    return topology.region(entrance, entranceTolerance).has_value() && !topology.region(nest, 0).has_value();
}

void AntColony::establish(const WorldSnapshot& world, RandomSource& random) {
    if (isEstablished) return;
    isEstablished = true;
    layTrail(world, random, tightTrailAmplitude);
}

bool AntColony::retarget(const WorldSnapshot& world, RandomSource& random) {
    const Point siteCenter = world.site.center();
    if (!(siteAnchor.distance(siteCenter) > siteMoveTolerance)) return false;
    siteAnchor = siteCenter;
    layTrail(world, random, isEstablished ? tightTrailAmplitude : wideTrailAmplitude);
    return true;
}

void AntColony::raiseAlarm(double level) {
    if (level > alarm) alarm = level;
}

void AntColony::calmDown(double dt) {
    const double faded = alarm - dt / alarmFadeTime;
    alarm = faded > 0 ? faded : 0;
}

Point AntColony::lanePoint(double arcLength, double lane) const {
    const Polyline::Sample sample = trail.sample(arcLength);
    const double side = sample.angle + Angle::pi / 2;
    const double offset = lane * laneWidth;
    return {sample.point.x + offset * std::cos(side), sample.point.y + offset * std::sin(side)};
}

void AntColony::layTrail(const WorldSnapshot& world, RandomSource& random, double amplitude) {
    trail = Polyline(PathPlanner::meanderingTrail(entrance, siteAnchor, *world.topology, random, amplitude,
                                                   trailSpacing));
}

} // namespace grubin
