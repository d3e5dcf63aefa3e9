#pragma once

#include <vector>

#include "Rendering/Artwork/InsectDesign.hpp"
#include "Rendering/Canvas/Path.hpp"

namespace grubin {

/// The stag beetle: every hard part carries one metallic sheen (green through gold and crimson
/// to violet along a per-part axis, darkened toward a violet rim and outlined in violet ink); a
/// punctured pronotum, grooved elytra with a dark seam, a head with bulging faceted eyes, long
/// toothed jaws, elbowed antennae ending in a three-plate club and toothed legs with clawed feet.
///
/// Everything is made once, on first use, safely from any thread, and never changes; the draw
/// code keeps nothing between calls. Pairs (legs, antennae, mandibles) are given for the −y side.
class StagBeetleDesign {
public:
    StagBeetleDesign() = delete;

    // Body.

    /// The thorax: the pronotum, in the body frame.
    static const PartArt& pronotum();
    /// The abdomen: the closed wing cases.
    static const PartArt& elytra();
    static const PartArt& head();
    /// One jaw, the −y one, its tip curving toward the midline; one image for both jaws.
    static const PartArt& mandible();

    static const Path& pronotumPath();
    static const Path& elytraPath();
    /// The head capsule's outline; a new path on every call.
    static Path headPath();
    /// The jaw's outline, toothed along its inner edge; a new path on every call.
    static Path mandiblePath();

    // Limbs and assembly.

    /// Elbowed: a long scape, a shorter bent shaft and the clubbed tip.
    static const AntennaDesign& antennae();
    /// Front, middle and hind.
    static const std::vector<LegDesign>& legs();
    static const Path& shadowOutline();

    /// Where the teeth of a segment `length` long are rooted along x: evenly from 0.3 to 0.9 of
    /// the length (one tooth at 0.3).
    static std::vector<double> toothPositions(double length, int teeth);

    /// The whole design, a new value on every call.
    static InsectDesign make();

private:
    static PartArt antennaSegment(double length, double width, bool club);
    static PartArt legSegment(double length, double from, double to, int teeth, bool tarsus);
};

} // namespace grubin
