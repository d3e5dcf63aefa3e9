#pragma once

#include <optional>
#include <string>

#include "Geometry/Point.hpp"
#include "Simulation/Polyline.hpp"

namespace grubin {

class RandomSource;
class ScreenTopology;
struct WorldSnapshot;

/// The one colony all ants share: a nest off screen, an entrance just inside a display edge and
/// the trail from there to the gathering site. The simulation owns it; every behaviour call of a
/// sub-step sees it through the context.
class AntColony {
public:
    /// Founds a colony for the frame: an entrance about 650 points from the site, chosen from
    /// eleven random entries, and a wide first trail; all draws from `random`.
    AntColony(const WorldSnapshot& world, RandomSource& random);

    /// Off every display.
    Point nest;
    /// Where the trail starts, just inside a display.
    Point entrance;
    Polyline trail;
    /// The scout has reached the site.
    bool isEstablished = false;
    /// The site centre the trail leads to.
    Point siteAnchor;
    std::optional<std::string> scoutID;
    /// 0 and up; raised by the ants' alarm runs.
    double alarm = 0;

    /// The entrance still lies at a display and the nest on none.
    bool isValid(const ScreenTopology& topology) const;
    /// Lays the trail again towards a site that moved more than 20 points; true when it did.
    bool retarget(const WorldSnapshot& world, RandomSource& random);
    /// The alarm fades within 40 seconds.
    void calmDown(double dt);
};

} // namespace grubin
