#pragma once

#include <vector>

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/InsectDesign.hpp"
#include "Rendering/Canvas/Path.hpp"

namespace grubin {

/// The cockroach: a chestnut insect whose pale, dark-marked pronotum shields the head, with two
/// veined, grained tegmina lapped over a segmented hind body with beaded cerci, a head with dark
/// eyes and bead chains, hooked mandibles, long ringed antennae and spined legs with clawed feet.
///
/// Everything is made once, on first use, safely from any thread, and never changes; the draw
/// code keeps nothing between calls. Pairs (legs, antennae, mandibles) are given for the −y side.
class CockroachDesign {
public:
    CockroachDesign() = delete;

    // Body.

    /// The thorax: the pronotum shield, in the body frame.
    static const PartArt& pronotum();
    /// The abdomen: the hind body under the two tegmina.
    static const PartArt& tegmina();
    static const Path& pronotumPath();
    /// One tegmen: on the −y side, reaching 5.5 units across the axis; mirrored, the same shape
    /// on the +y side. A new path on every call.
    static Path tegmen(bool mirrored);

    // Head, limbs and assembly.

    static const PartArt& head();
    /// The outline of the head capsule.
    static const Path& headPath();
    /// One hooked jaw about its joint, curving toward +y.
    static const PartArt& mandible();
    /// Four ringed segments tapering over 120 units.
    static const AntennaDesign& antennae();
    /// Front, middle and hind.
    static const std::vector<LegDesign>& legs();
    static const Path& shadowOutline();

    /// Where the rings of an antenna segment `length` long cross it: every 1.1 units from 0.8.
    static std::vector<double> antennaRings(double length);

    /// One spine of a leg segment: its root and the way it leans.
    struct Spine {
        Point root;
        double angle = 0;
    };
    /// `count` spines along a segment `length` long and `tipWidth` wide at its tip: evenly from
    /// 0.2 to 0.95 of the length, alternating between the +y and −y edges, the first on +y.
    static std::vector<Spine> legSpines(double length, double tipWidth, int count);

    /// The whole design, a new value on every call.
    static InsectDesign make();

private:
    static constexpr Color chestnutLight = Ink::hex(0xB4652F);
    static constexpr Color chestnut = Ink::hex(0x7C3A17);
    static constexpr Color chestnutDark = Ink::hex(0x331405);

    static PartArt antennaSegment(double length, double from, double to);
    static PartArt legSegment(double length, double from, double to, int spines, bool tarsus);
};

} // namespace grubin
