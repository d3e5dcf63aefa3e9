#include "Simulation/Behaviors/AntColony.hpp"

#include <cmath>
#include <limits>

#include "Foundation/RandomSource.hpp"
#include "Geometry/ScreenTopology.hpp"
#include "Simulation/PathPlanner.hpp"
#include "Simulation/WorldSnapshot.hpp"

namespace grubin {

namespace {

constexpr double nestMargin = 26;              // points beyond the display edge
constexpr int entranceCandidates = 10;
constexpr double entranceScoreBonus = 150;     // a random bonus of up to this many points
constexpr double preferredTrailReach = 650;    // points from the entrance to the site
constexpr double wideTrailAmplitude = 48;      // points: while the scout is still out
constexpr double tightTrailAmplitude = 14;
constexpr double trailSpacing = 26;
constexpr double siteMoveThreshold = 20;       // points
constexpr double entranceTolerance = 30;
constexpr double alarmFade = 40;               // seconds from full alarm to none

Polyline layTrail(Point from, Point to, const WorldSnapshot& world, RandomSource& random, double amplitude) {
    return Polyline(PathPlanner::meanderingTrail(from, to, *world.topology, random, amplitude, trailSpacing));
}

} // namespace

AntColony::AntColony(const WorldSnapshot& world, RandomSource& random) {
    const ScreenTopology& topology = *world.topology;
    const Point site = world.site.center();
    ScreenTopology::Entry best = topology.randomEntry(random, nestMargin, std::nullopt);
    double bestScore = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < entranceCandidates; ++i) {
        const ScreenTopology::Entry candidate = topology.randomEntry(random, nestMargin, std::nullopt);
        const double bonus = random.range(0, entranceScoreBonus);
        const double score = bonus - std::abs(candidate.inside.distance(site) - preferredTrailReach);
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    nest = best.outside;
    entrance = best.inside;
    siteAnchor = site;
    trail = layTrail(entrance, siteAnchor, world, random, wideTrailAmplitude);
}

bool AntColony::isValid(const ScreenTopology& topology) const {
    return topology.region(entrance, entranceTolerance).has_value() && !topology.region(nest, 0).has_value();
}

bool AntColony::retarget(const WorldSnapshot& world, RandomSource& random) {
    const Point site = world.site.center();
    if (!(siteAnchor.distance(site) > siteMoveThreshold)) return false;
    siteAnchor = site;
    trail = layTrail(entrance, siteAnchor, world, random, isEstablished ? tightTrailAmplitude : wideTrailAmplitude);
    return true;
}

void AntColony::calmDown(double dt) {
    const double faded = alarm - dt / alarmFade;
    alarm = faded > 0 ? faded : 0;
}

} // namespace grubin
