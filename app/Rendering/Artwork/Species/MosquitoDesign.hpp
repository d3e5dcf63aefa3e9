#pragma once

#include <vector>

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/InsectDesign.hpp"
#include "Rendering/Canvas/Path.hpp"

namespace grubin {

/// The mosquito: a slender velvety black body marked with white scales, an abdomen that fills red
/// after a bite, a small head almost all dark olive eyes with white-tipped palps and a long
/// proboscis, whorled antennae, long white-banded legs and narrow fringed wings.
///
/// Everything is made once, on first use, safely from any thread, and never changes; the draw
/// code keeps nothing between calls. Pairs (legs, antennae, wings) are given for the −y side.
class MosquitoDesign {
public:
    MosquitoDesign() = delete;

    // Body.

    /// In the body frame.
    static const PartArt& thorax();
    /// About its joint with the thorax, reaching toward −x.
    static const PartArt& abdomen();
    /// The blood a fed mosquito carries, over the abdomen on the abdomen's own canvas.
    static const PartArt& bloodMeal();
    static const Path& thoraxPath();
    static const Path& abdomenPath();

    // Head, appendages and assembly.

    static const PartArt& head();
    static const PartArt& proboscis();
    /// A round pedicel and a whorled flagellum.
    static const AntennaDesign& antennae();
    /// Front, middle and hind.
    static const std::vector<LegDesign>& legs();
    static const WingDesign& wings();
    /// One wing about its root; its +y edge leads.
    static const Path& wingOutline();
    /// The union of a long oval under the body and a wider one under the thorax.
    static const Path& shadowOutline();

    /// The whole design, a new value on every call.
    static InsectDesign make();

private:
    static constexpr Color velvetLight = Ink::hex(0x4A4B52);
    static constexpr Color velvet = Ink::hex(0x1D1E22);
    static constexpr Color velvetDark = Ink::hex(0x060607);
    static constexpr Color scaleWhite = Ink::hex(0xF4F3EE);

    static const PartArt& pedicel();
    static const PartArt& flagellum();
    static const PartArt& wing();
    static const PartArt& wingBlur();
    /// `rings`: the fractions of the length where white bands begin.
    static PartArt legSegment(double length, double from, double to, std::vector<double> rings, bool whiteTip);
};

} // namespace grubin
