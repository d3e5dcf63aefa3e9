#pragma once

#include <vector>

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/InsectDesign.hpp"
#include "Rendering/Canvas/Path.hpp"

namespace grubin {

/// The swallowtail: a velvet-black butterfly with a furry thorax, a slender banded abdomen, a
/// round head with olive compound eyes and palps, a coiled proboscis shown as a stub at rest,
/// clubbed antennae, thin legs, and on each side one image of both wings: pale green fading to
/// blue over velvet black, a glowing band across the forewing, a blue patch, red lunules and a
/// red eyespot by the tail of the hindwing. The wings beat by foreshortening, never turning.
///
/// Everything is made once, on first use, safely from any thread, and never changes; the draw
/// code keeps nothing between calls. Pairs (legs, antennae, wings) are given for the −y side.
class SwallowtailDesign {
public:
    SwallowtailDesign() = delete;

    /// The wings' ground.
    static constexpr Color velvet = Ink::hex(0x14120E);

    // Body.

    static const PartArt& thorax();
    static const PartArt& abdomen();
    static const PartArt& head();
    static const Path& thoraxPath();
    /// In the abdomen's frame; a new path on every call.
    static Path abdomenPath();

    // Wings, in the wing frame: the root at the origin, +x outward along the span, +y toward the
    // head.

    static const Path& forewing();
    /// Three scallops along its outer margin, then the tail.
    static const Path& hindwing();
    /// Both wings of one side in one image, the forewing over the hindwing.
    static const PartArt& wing();
    /// Mounted across the body, fully open; the beat squashes the span.
    static const WingDesign& wings();

    // Appendages and assembly.

    /// Drawn at full length, straight ahead; the mouth's rest scale shortens it to a stub.
    static const PartArt& proboscis();
    /// Two thin segments and the club.
    static const AntennaDesign& antennae();
    /// Front, middle and hind; none grooms.
    static const std::vector<LegDesign>& legs();
    /// The union of an oval under the body and a wide one under the thorax and wing roots.
    static const Path& shadowOutline();

    /// The whole design, a new value on every call.
    static InsectDesign make();

private:
    static PartArt antennaSegment(double length, bool club);
    static PartArt legSegment(double length, double from, double to);
};

} // namespace grubin
