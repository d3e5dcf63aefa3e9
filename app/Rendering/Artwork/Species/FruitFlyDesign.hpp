#pragma once

#include <vector>

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/InsectDesign.hpp"
#include "Rendering/Canvas/Path.hpp"

namespace grubin {

/// The fruit fly: an amber, bristled thorax, a pale abdomen with dark bands, a head with big red
/// faceted eyes and a padded proboscis, feathered antennae, bristled clawed legs and one clear
/// veined wing a side with a fringed trailing edge.
///
/// Everything is made once, on first use, safely from any thread, and never changes; the draw
/// code keeps nothing between calls. Pairs (legs, antennae, wings) are given for the −y side.
class FruitFlyDesign {
public:
    FruitFlyDesign() = delete;

    // Body.

    /// In the body frame.
    static const PartArt& thorax();
    /// About its joint with the thorax, reaching toward −x.
    static const PartArt& abdomen();
    static const PartArt& head();

    static const Path& thoraxPath();
    static const Path& abdomenPath();
    static const Path& headPath();

    // Mouthparts, appendages and assembly.

    /// The tube with its pad, reaching forward from its root.
    static const PartArt& proboscis();
    /// A plump base and its feathered arista.
    static const AntennaDesign& antennae();
    /// Front, middle and hind.
    static const std::vector<LegDesign>& legs();
    static const WingDesign& wings();
    /// One wing about its root; its +y edge leads.
    static const Path& wingOutline();
    /// The union of a slim oval under the whole body and a broad one under the abdomen.
    static const Path& shadowOutline();

    /// The whole design, a new value on every call.
    static InsectDesign make();

private:
    static constexpr Color amberLight = Ink::hex(0xE6B879);
    static constexpr Color amber = Ink::hex(0xB9834A);
    static constexpr Color amberDark = Ink::hex(0x5E3B1E);
    static constexpr Color bristle = Ink::hex(0x1B120B, 0.92);

    static const PartArt& antennaBase();
    static const PartArt& arista();
    static const PartArt& wing();
    static const PartArt& wingBlur();
    static PartArt legSegment(double length, double from, double to, bool claws);

    friend struct FruitFlyPainting;
};

} // namespace grubin
