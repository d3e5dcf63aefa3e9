#pragma once

#include <vector>

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/InsectDesign.hpp"
#include "Rendering/Canvas/Path.hpp"

namespace grubin {

/// The ladybug: a glossy black pronotum with cream corners over a small black head, domed red
/// wing cases with seven black spots between them, brownish hind wings hidden under the cases at
/// rest, short clubbed antennae and short black clawed legs.
///
/// Everything is made once, on first use, safely from any thread, and never changes; the draw
/// code keeps nothing between calls. Pairs (elytra, wings, legs, antennae) are given for the −y
/// side.
class LadybugDesign {
public:
    LadybugDesign() = delete;

    // Body.

    /// The thorax, in the body frame.
    static const PartArt& pronotum();
    static const PartArt& head();
    /// Its front is cut at the canvas's edge, under the wing cases.
    static const PartArt& abdomen();
    static const Path& pronotumPath();

    // Wing cases, appendages and assembly.

    static const ElytraDesign& elytra();
    /// One wing case in body coordinates; its straight inner edge is the suture.
    static const Path& elytronPath();
    static const WingDesign& wings();
    /// One hind wing about its root.
    static const Path& hindWingOutline();
    /// A shaft and a club.
    static const AntennaDesign& antennae();
    /// Front, middle and hind.
    static const std::vector<LegDesign>& legs();

    /// The whole design, a new value on every call.
    static InsectDesign make();

private:
    static constexpr Color red = Ink::hex(0xD8261A);
    static constexpr Color redLight = Ink::hex(0xFF7A52);
    static constexpr Color redDark = Ink::hex(0x6E0A06);
    static constexpr Color black = Ink::hex(0x121010);

    static const PartArt& hindWing();
    static const PartArt& wingBlur();
    static PartArt legSegment(double length, double from, double to, bool tarsus);
};

} // namespace grubin
