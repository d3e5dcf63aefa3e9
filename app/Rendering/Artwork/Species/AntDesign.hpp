#pragma once

#include <vector>

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/InsectDesign.hpp"
#include "Rendering/Canvas/Path.hpp"

namespace grubin {

/// The ant: a lacquered black-brown worker with a ridged mesosoma, a waist node before a banded,
/// hairy gaster, a speckled head with faceted eyes, toothed mandibles, elbowed antennae and thin
/// hairy legs; it may carry a crumb.
///
/// Everything is made once, on first use, safely from any thread, and never changes; the draw
/// code keeps nothing between calls. Pairs (legs, antennae, mandibles) are given for the −y side.
class AntDesign {
public:
    AntDesign() = delete;

    // Body (the thorax, abdomen and head of the design, and the mouthparts' jaw).

    /// The thorax, in the body frame.
    static const PartArt& mesosoma();
    /// The abdomen with its waist node, about the waist.
    static const PartArt& gaster();
    static const PartArt& head();
    /// One jaw about its hinge, teeth on its +y edge.
    static const PartArt& mandible();

    static const Path& mesosomaPath();
    static const Path& gasterPath();
    static const Path& headPath();

    // Appendages and assembly.

    /// The food crumb carried in the mandibles.
    static const PartArt& crumb();
    /// A scape and a beaded funiculus, elbowed.
    static const AntennaDesign& antennae();
    /// Front, middle and hind.
    static const std::vector<LegDesign>& legs();
    /// Under the gaster, and under the mesosoma and head.
    static const Path& shadowOutline();

    /// The whole design, a new value on every call.
    static InsectDesign make();

private:
    static constexpr Color lacquerLight = Ink::hex(0x6E5A4A);
    static constexpr Color lacquer = Ink::hex(0x2B211B);
    static constexpr Color lacquerDark = Ink::hex(0x080504);

    static const PartArt& scape();
    static const PartArt& funiculus();
    static PartArt legSegment(double length, double from, double to, bool tarsus);
};

} // namespace grubin
