/*
 * Supplies the swallowtail's proboscis, antennae, legs and ground shadow, and make assembles them
 * with the body and wings into an InsectDesign. Antenna and leg segments are tapered limb shells
 * that share one dark palette. Each segment factory captures its numbers by value, so the PartArt
 * draws the same on every later call. The static getters build their value once and hand out
 * references to it. The lengths listed in each design repeat the lengths given to the segment
 * factories and must be kept in step with them.
 */
#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/SwallowtailDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;
using namespace degree_literals;

constexpr Vector highlightShift{0.08, 0.12};

/// The dark palette of the antennae and legs.
Paint::Shell segmentShell(double rim) {
    return {.light = hex(0x4A4A40), .base = hex(0x1A1A14), .dark = hex(0x000000), .gloss = 0.3, .rim = rim,
            .highlightShift = highlightShift};
}

void paintProboscis(ArtCanvas& c) {
    Paint::shell(c, ArtShape::limb(30, 1.2, 0.6, 1),
                 {.light = hex(0x6A5A40), .base = hex(0x3A2E1C), .dark = hex(0x0E0A04), .gloss = 0.3, .rim = 0.2,
                  .highlightShift = highlightShift});
}

} // namespace

const PartArt& SwallowtailDesign::proboscis() {
    // The box runs from x −1 to 31 around the 30-long limb.
    static const PartArt part{Rect(-1, -1.5, 32, 3), paintProboscis};
    return part;
}

PartArt SwallowtailDesign::antennaSegment(double length, bool club) {
    // The box starts 2 before the root and ends 3 past the tip. Its height of 6 leaves room for
    // the club's width of 2.6.
    return {Rect(-2, -3, length + 5, 6), [length, club](ArtCanvas& c) {
                // The club swells from the shaft's width to a round knob at the tip.
                const Path outline = club ? ArtShape::limb(length, 0.9, 2.6, 1.2) : ArtShape::limb(length, 1.1, 0.9, 1);
                Paint::shell(c, outline, segmentShell(0.3));
            }};
}

PartArt SwallowtailDesign::legSegment(double length, double from, double to) {
    return {Rect(-2, -2.5, length + 4, 5),
            [length, from, to](ArtCanvas& c) { Paint::shell(c, ArtShape::limb(length, from, to, 1.15), segmentShell(0.4)); }};
}

const AntennaDesign& SwallowtailDesign::antennae() {
    static const AntennaDesign design{
        .mount = {5, -2.5},
        .segments = {antennaSegment(22, false), antennaSegment(20, false), antennaSegment(9, true)},
        .lengths = {22, 20, 9},
        .rest = {-16_deg, 4_deg, 2_deg},
        .sway = 0.16};
    return design;
}

const std::vector<LegDesign>& SwallowtailDesign::legs() {
    // The widths of the three segments meet without a step at each joint.
    const auto segments = [](double femur, double tibia, double tarsus) {
        return std::vector<PartArt>{legSegment(femur, 2.2, 1.6), legSegment(tibia, 1.6, 1.2),
                                    legSegment(tarsus, 1.2, 0.8)};
    };
    // The mounts step back along the thorax, at x 34, 26 and 18 on the −y side. The first rest
    // angle swings further rearward from front to hind: −30°, −80°, −130°.
    static const std::vector<LegDesign> pairs{
        {.pair = 0,
         .mount = {34, -4},
         .segments = segments(12, 12, 8),
         .lengths = {12, 12, 8},
         .rest = {-30_deg, 30_deg, 12_deg},
         .flight = {-20_deg, 40_deg, 10_deg},
         .swing = 0.25,
         .lift = 0.2},
        {.pair = 1,
         .mount = {26, -5},
         .segments = segments(14, 14, 9),
         .lengths = {14, 14, 9},
         .rest = {-80_deg, 20_deg, 8_deg},
         .flight = {-150_deg, 20_deg, 8_deg},
         .swing = 0.22,
         .lift = 0.2},
        {.pair = 2,
         .mount = {18, -5},
         .segments = segments(15, 15, 9),
         .lengths = {15, 15, 9},
         .rest = {-130_deg, -10_deg, -6_deg},
         .flight = {-165_deg, -8_deg, -4_deg},
         .swing = 0.22,
         .lift = 0.2},
    };
    return pairs;
}

const Path& SwallowtailDesign::shadowOutline() {
    // Both ellipses wind the same way, so their overlap fills under the nonzero rule.
    static const Path outline = [] {
        // This ellipse covers x −58 to 58 along the body. The second one widens the shadow to y
        // ±26 around x = 12.
        Path path = ArtShape::ellipse({0, 0}, 58, 7, 0);
        path.addPath(ArtShape::ellipse({12, 0}, 30, 26, 0));
        return path;
    }();
    return outline;
}

InsectDesign SwallowtailDesign::make() {
    // abdomenMount x = 10 is where the thorax outline meets the axis at its rear, and headMount x
    // = 42 sits just past the thorax front at x = 40. At the rest scale of 0.12, the 30-long
    // proboscis shows as a stub 3.6 long.
    return {.species = InsectSpecies::swallowtail,
            .thorax = thorax(),
            .thoraxZ = 30,
            .abdomen = abdomen(),
            .abdomenMount = {10, 0},
            .abdomenZ = 25,
            .bloodMeal = std::nullopt,
            .head = head(),
            .headMount = {42, 0},
            .headZ = 40,
            .legs = legs(),
            .legsZ = 0,
            .wings = wings(),
            .wingsZ = 10,
            .elytra = std::nullopt,
            .elytraZ = 55,
            .antennae = antennae(),
            .mouth = {MouthDesign::Proboscis{.art = proboscis(), .mount = {6, 0}, .restScale = 0.12,
                                             .extendedScale = 1}},
            .crumb = std::nullopt,
            .crumbMount = {0, 0},
            .shadowOutline = shadowOutline(),
            .reach = 160};
}

} // namespace grubin
