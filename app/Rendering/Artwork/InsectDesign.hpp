#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "Geometry/Point.hpp"
#include "Models/InsectSpecies.hpp"
#include "Rendering/Artwork/ArtCanvas.hpp"
#include "Rendering/Canvas/Path.hpp"

namespace grubin {

// How one species is drawn and articulated. Design units: 100 to a body length, the body axis
// along x with the head toward +x, y across the body, seen from above. Paired parts are given
// once, for one side; the other is their mirror image across y = 0 (mount y negated, art drawn
// mirrored, angles negated). Angles are radians. A mount is where a child part's origin sits in
// the frame of the part it hangs from; a part's art is drawn about its own origin, so a segment
// points along +x from its joint. Depths order the parts that hang from the body: larger above.

/// One leg pair.
struct LegDesign {
    /// 0 front, 1 middle, 2 hind.
    int pair = 0;
    /// The first joint, body coordinates, for one side.
    Point mount{};
    /// From body to foot, each drawn along +x from its joint.
    std::vector<PartArt> segments{};
    /// Segment k + 1 hangs at (lengths[k], 0) of segment k.
    std::vector<double> lengths{};
    /// Joint angles standing, each relative to the segment before.
    std::vector<double> rest{};
    /// Joint angles tucked in flight.
    std::vector<double> flight{};
    /// The first joint's swing over a stride.
    double swing = 0;
    /// The second joint's lift over a stride.
    double lift = 0;
    /// Joint angles while grooming; none for a pair that does not groom.
    std::optional<std::vector<double>> groom{};
};

/// A wing pair.
struct WingDesign {
    /// The wing root, body coordinates, for one side.
    Point mount{};
    /// The wing, about its root, along +x.
    PartArt art{};
    /// The motion blur shown while it beats.
    PartArt blur{};
    double restAngle = 0;
    double spreadAngle = 0;
    /// How far it swings about the open angle per beat.
    double flapAmplitude = 0;
    /// A beating wing stays partly visible and its blur is half as strong.
    bool showsStrokes = false;
    /// The beat squashes the wing along its length instead of turning it.
    bool foreshortens = false;
    /// Invisible folded, fading in as it spreads.
    bool hiddenAtRest = false;
};

/// Hardened fore-wings that open in flight.
struct ElytraDesign {
    Point mount{};
    PartArt art{};
    /// How far each turns out at full spread.
    double openAngle = 0;
    /// How much it grows at full spread, as a scale increment.
    double lift = 0;
};

/// The antenna pair, hung from the head group.
struct AntennaDesign {
    /// Head-group coordinates, for one side.
    Point mount{};
    /// Base to tip.
    std::vector<PartArt> segments{};
    std::vector<double> lengths{};
    std::vector<double> rest{};
    /// How strongly the pose's antenna sway moves them.
    double sway = 0;
};

/// The mouthparts, hung from the head group (mounts in head-group coordinates).
struct MouthDesign {
    /// One mouthpart stretched along x between its rest and extended scale.
    struct Proboscis {
        PartArt art{};
        Point mount{};
        double restScale = 1;
        double extendedScale = 1;
    };
    /// A mirrored pair of jaws, turned by the rest angle plus the open angle times the opening.
    struct Mandibles {
        PartArt art{};
        Point mount{};
        double restAngle = 0;
        double openAngle = 0;
    };
    struct None {};

    std::variant<None, Proboscis, Mandibles> parts{};

    const Proboscis* proboscis() const { return std::get_if<Proboscis>(&parts); }
    const Mandibles* mandibles() const { return std::get_if<Mandibles>(&parts); }
    bool isNone() const { return std::holds_alternative<None>(parts); }
};

/// A species' whole look and articulation, made once by its design and shared read-only.
struct InsectDesign {
    InsectSpecies species = InsectSpecies::fruitFly;
    /// Drawn about the design origin, the body's pivot.
    PartArt thorax{};
    double thoraxZ = 0;
    /// Drawn about its joint with the thorax, extending toward −x.
    PartArt abdomen{};
    /// Where the abdomen's origin sits; it bends and breathes about it.
    Point abdomenMount{};
    double abdomenZ = 0;
    /// A fed insect's swelling over the abdomen, in its coordinates.
    std::optional<PartArt> bloodMeal{};
    /// Drawn about the head group's origin.
    PartArt head{};
    /// Where the head group's origin sits; it turns about it.
    Point headMount{};
    double headZ = 0;
    /// Three pairs, front to hind.
    std::vector<LegDesign> legs{};
    double legsZ = 0;
    std::optional<WingDesign> wings{};
    double wingsZ = 50;
    std::optional<ElytraDesign> elytra{};
    double elytraZ = 55;
    std::optional<AntennaDesign> antennae{};
    MouthDesign mouth{};
    /// The morsel an ant carries, shown only while carrying.
    std::optional<PartArt> crumb{};
    /// Head-group coordinates.
    Point crumbMount{0, 0};
    /// The ground shadow's outline, body coordinates, filled with the nonzero rule.
    Path shadowOutline{};
    /// The design's nominal radius about its origin.
    double reach = 0;
};

} // namespace grubin
