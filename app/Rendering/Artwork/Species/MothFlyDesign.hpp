#pragma once

#include <vector>

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/InsectDesign.hpp"
#include "Rendering/Canvas/Path.hpp"

namespace grubin {

/// The moth fly: a small, furry grey-brown fly with a hairy body, a broad head with dark eyes,
/// beaded antennae ringed with pale hair whorls, hairy legs and broad furred wings edged with a
/// long fringe, marked with dark spots and pale dots.
///
/// Everything is made once, on first use, safely from any thread, and never changes; the draw
/// code keeps nothing between calls. Pairs (legs, antennae, wings) are given for the −y side.
class MothFlyDesign {
public:
    MothFlyDesign() = delete;

    // Body.

    /// In the body frame.
    static const PartArt& thorax();
    /// About its joint with the thorax, reaching toward −x.
    static const PartArt& abdomen();
    static const PartArt& head();
    static const Path& thoraxPath();
    static const Path& abdomenPath();

    // Appendages and assembly.

    /// Two beaded segments.
    static const AntennaDesign& antennae();
    /// Front, middle and hind.
    static const std::vector<LegDesign>& legs();
    static const WingDesign& wings();
    /// One wing about its root.
    static const Path& wingOutline();
    /// Pointed at the front, notched between two lobes at the rear.
    static const Path& shadowOutline();

    /// An antenna segment of `beads` beads `spacing` apart on a thread, the first of `radius`;
    /// none for a negative count.
    static PartArt beadedAntenna(int beads, double spacing, double radius);

    /// The whole design, a new value on every call.
    static InsectDesign make();

private:
    static constexpr Color fur = Ink::hex(0x8C8174);
    static constexpr Color furLight = Ink::hex(0xC4B9AA);
    static constexpr Color furDark = Ink::hex(0x3E362F);

    static const PartArt& wing();
    static const PartArt& wingBlur();
    static PartArt legSegment(double length, double from, double to);
};

} // namespace grubin
