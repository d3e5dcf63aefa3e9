#pragma once

#include <optional>
#include <string>

#include "Geometry/Point.hpp"
#include "Simulation/Polyline.hpp"

namespace grubin {

class RandomSource;
class ScreenTopology;
struct WorldSnapshot;

/// The one colony every ant belongs to: a nest beyond an outer display edge, an entrance just
/// inside it, and a scent trail from the entrance to the gathering site.
///
/// A reference object owned by the simulation and handed to every behaviour call of a sub-step.
class AntColony {
public:
    /// Founds a colony for the world, drawing from the simulation's own source.
    AntColony(const WorldSnapshot& world, RandomSource& random);

    AntColony(const AntColony&) = delete;
    AntColony& operator=(const AntColony&) = delete;

    /// Off every display.
    Point nest;
    /// The first point inside the displays; the trail starts here.
    Point entrance;
    /// From the entrance to the site anchor.
    Polyline trail;
    /// Set once, when the scout's first meal ends.
    bool isEstablished = false;
    /// The site centre the trail was last laid to.
    Point siteAnchor;
    std::optional<std::string> scoutID;
    /// 0 or more; raised to at most 1 by frightened ants, fades by itself.
    double alarm = 0;

    /// Whether the entrance still lies at a display and the nest off every one.
    bool isValid(const ScreenTopology& topology) const;
    /// Marks the colony established and lays the tight trail; only the first call counts.
    void establish(const WorldSnapshot& world, RandomSource& random);
    /// Lays the trail again from the same entrance when the site centre has moved far enough;
    /// true when it did.
    bool retarget(const WorldSnapshot& world, RandomSource& random);
    void raiseAlarm(double level);
    void calmDown(double dt);
    /// The point `lane` lane widths to the left of the trail (looking from the entrance) at an arc
    /// length.
    Point lanePoint(double arcLength, double lane) const;

private:
    void layTrail(const WorldSnapshot& world, RandomSource& random, double amplitude);
};

} // namespace grubin
