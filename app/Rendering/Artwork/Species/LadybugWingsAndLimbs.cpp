/*
 * Paints the ladybug's wing cases, hind wings, antennae and legs, and assembles the whole
 * InsectDesign. Each accessor builds its design in a function-local static on first call and
 * returns a reference to it, so the paint functions in the anonymous namespace run later, whenever
 * a PartArt's closure is called with an ArtCanvas. The wing case is drawn in body coordinates by
 * shifting the canvas back by its mount point, and its outline is shared through elytronPath.
 * make() gathers the cached parts with mounts and z values, and builds only the shadow ellipse
 * afresh on each call.
 */
#include <vector>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/LadybugDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;
using namespace degree_literals;

// Given to every shell in this file except the wing case, which passes its own shift of {0.12,
// 0.3}.
constexpr Vector highlightShift{0.08, 0.12};
/// Where the wing case hangs; its drawing is in body coordinates.
constexpr Point elytronMount{20, -0.5};

/// A black spot on the wing case, body coordinates. The first lies across the suture, so the two
/// cases share it: seven spots in all.
struct Spot {
    Point center;
    double radius;
};
// The first spot at (13, 0) has a y radius of 6.44, and the clip to the outline keeps only the
// part between y = −0.5 and −6.44, a little under half of it.
constexpr Spot elytronSpots[] = {{{13, 0}, 7}, {{2, -24}, 7.5}, {{-20, -13}, 8}, {{-34, -26}, 6}};

struct ElytronPalette {
    Color light;
    Color base;
    Color dark;
    Color spot;
};

// Order matters: the shell goes first, then spots, speckles and two highlights inside the clip,
// and then the suture line on top of them all.
void paintElytron(ArtCanvas& c, const ElytronPalette& palette) {
    Context& context = c.context;
    // Left in force for the whole drawing.
    context.translate(-elytronMount.x, -elytronMount.y);
    const Path& outline = LadybugDesign::elytronPath();
    Paint::shell(c, outline, {.light = palette.light, .base = palette.base, .dark = palette.dark, .gloss = 0,
                              .rim = 2.4, .highlightShift = {0.12, 0.3}});
    // This save/restore pair only scopes the clip; the translation made above lies outside it and
    // stays in force.
    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    for (const Spot& spot : elytronSpots) {
        // Each spot is slightly flattened: radius 8 gives an 8 by 7.36 ellipse, and its inner
        // shadow blurs by 0.3 × 8 = 2.4.
        const Path disc = ArtShape::ellipse(spot.center, spot.radius, 0.92 * spot.radius, 0);
        Paint::fill(c, disc, palette.spot);
        Paint::innerShadow(c, disc, {.color = Ink::black(0.9), .blur = 0.3 * spot.radius, .offset = {0, 0}});
    }
    Paint::speckle(c, outline, {.count = 90, .radius = {0.15, 0.35}, .color = hex(0x5A0804, 0.25)});
    Paint::sheen(c, {.center = {-2, -16}, .rx = 20, .ry = 11, .color = Ink::white(0.28), .rotation = 0.5});
    Paint::sheen(c, {.center = {2, -14}, .rx = 7, .ry = 3, .color = Ink::white(0.85), .rotation = 0.5});
    context.restore();

    // The suture is stroked after restore, so the clip does not trim the half of the stroke that
    // lies outside; it runs along the outline's straight inner edge from x = 21 to −52.
    Path suture;
    suture.moveTo({21, -0.5});
    suture.lineTo({-52, -0.5});
    Paint::stroke(c, suture, hex(0x3A0402, 0.8), 0.8);
}

// Three veins run from (2, 0) to their tips, each curving through (0.4·x, 0.8·y) of its tip; for
// example, tip (60, 8) gives the control point (24, 6.4).
void paintHindWing(ArtCanvas& c) {
    std::vector<Path> veins;
    for (const Point tip : {Point{60, 8}, Point{70, -2}, Point{50, -8}}) {
        Path vein;
        vein.moveTo({2, 0});
        vein.quadTo({0.4 * tip.x, 0.8 * tip.y}, tip);
        veins.push_back(std::move(vein));
    }
    Paint::membrane(c, {.outline = LadybugDesign::hindWingOutline(), .tint = hex(0x6B5846, 0.34), .veins = veins,
                        .veinColor = hex(0x3A2A1C, 0.75), .veinWidth = 0.8});
}

void paintWingBlur(ArtCanvas& c) {
    Paint::wingBlur(c, {.length = 80, .halfAngle = 48_deg, .color = hex(0x6B5846), .streaks = 7});
}

// The shaft length 8 and the club length 5 match the lengths listed in antennae().
void paintAntennaShaft(ArtCanvas& c) {
    Paint::shell(c, ArtShape::limb(8, 1.4, 1.0, 1),
                 {.light = hex(0x6E4A30), .base = hex(0x3A2415), .dark = hex(0x120A05), .gloss = 0.3, .rim = 0.3,
                  .highlightShift = highlightShift});
}

void paintAntennaClub(ArtCanvas& c) {
    Paint::shell(c, ArtShape::limb(5, 1.0, 2.4, 1.3),
                 {.light = hex(0x4A3A30), .base = hex(0x1A1512), .dark = hex(0x000000), .gloss = 0.4, .rim = 0.3,
                  .highlightShift = highlightShift});
}

// The colour arrives as an argument because this free function cannot name the private
// LadybugDesign::black.
void paintLegSegment(ArtCanvas& c, double length, double from, double to, bool tarsus, Color black) {
    Paint::shell(c, ArtShape::limb(length, from, to, tarsus ? 1.0 : 1.25),
                 {.light = hex(0x4A4440), .base = black, .dark = hex(0x000000), .gloss = 0.55, .rim = 0.5,
                  .highlightShift = highlightShift});
    // Only the tarsus, the last segment, gets two claw bristles at its tip (length, 0), with
    // mirrored angles and curls.
    if (!tarsus) return;
    for (const double side : {1.0, -1.0}) {
        Paint::bristle(c, {.root = {length, 0}, .angle = 0.5 * side, .length = 1.4, .width = 0.4, .color = black,
                           .curl = -0.2 * side});
    }
}

} // namespace

// The path starts and ends at y = −0.5, so close() draws the straight suture edge from (−52, −0.5)
// back to (21, −0.5); the rest bulges toward −y, with control points down to y = −44.
const Path& LadybugDesign::elytronPath() {
    static const Path path = [] {
        Path outline;
        outline.moveTo({21, -0.5});
        outline.curveTo({21, -17}, {18, -33}, {8, -38});
        outline.curveTo({-8, -44}, {-28, -40}, {-38, -28});
        outline.curveTo({-48, -17}, {-52, -8}, {-52, -0.5});
        outline.close();
        return outline;
    }();
    return path;
}

// The root is at the origin; the farthest control point reaches x = 80, inside the art rect, which
// spans x from −4 to 84.
const Path& LadybugDesign::hindWingOutline() {
    static const Path path = [] {
        Path outline;
        outline.moveTo({0, 0});
        outline.curveTo({10, 10}, {28, 13}, {44, 12});
        outline.curveTo({62, 11}, {76, 8}, {78, 2});
        outline.curveTo({80, -6}, {72, -14}, {60, -16});
        outline.curveTo({42, -18}, {18, -15}, {6, -9});
        outline.curveTo({2, -6}, {0, -3}, {0, 0});
        outline.close();
        return outline;
    }();
    return path;
}

// The art rect is in mount coordinates: after paintElytron's shift by −20, the outline's x range
// of −52 to 21 becomes −72 to 1, which fits inside the rect's −76 to 6.
const ElytraDesign& LadybugDesign::elytra() {
    static const ElytraDesign design{
        .mount = elytronMount,
        .art = {Rect(-76, -48, 82, 52),
                [](ArtCanvas& c) {
                    paintElytron(c, {.light = redLight, .base = red, .dark = redDark, .spot = black});
                }},
        .openAngle = 38_deg,
        .lift = 0.08};
    return design;
}

const PartArt& LadybugDesign::hindWing() {
    static const PartArt part{Rect(-4, -22, 88, 40), paintHindWing};
    return part;
}

const PartArt& LadybugDesign::wingBlur() {
    static const PartArt part{Rect(-2, -62, 86, 124), paintWingBlur};
    return part;
}

const WingDesign& LadybugDesign::wings() {
    static const WingDesign design{.mount = {16, -6},
                                   .art = hindWing(),
                                   .blur = wingBlur(),
                                   .restAngle = -170_deg,
                                   .spreadAngle = -96_deg,
                                   .flapAmplitude = 0.6,
                                   .showsStrokes = false,
                                   .foreshortens = false,
                                   .hiddenAtRest = true};
    return design;
}

const AntennaDesign& LadybugDesign::antennae() {
    static const AntennaDesign design{
        .mount = {5, -5.5},
        .segments = {{Rect(-1.5, -1.5, 11, 3), paintAntennaShaft}, {Rect(-1.5, -2.5, 9, 5), paintAntennaClub}},
        .lengths = {8, 5},
        .rest = {-38_deg, 18_deg},
        .sway = 0.25};
    return design;
}

// The closure captures the numbers by value because it outlives this call inside the static vector
// in legs(); the rect pads 2.5 beyond each end of the segment and 3 on each side.
PartArt LadybugDesign::legSegment(double length, double from, double to, bool tarsus) {
    return {Rect(-2.5, -3, length + 5, 6),
            [length, from, to, tarsus](ArtCanvas& c) { paintLegSegment(c, length, from, to, tarsus, black); }};
}

// Each lengths entry repeats the drawn length of the matching legSegment call, so the two must be
// changed together. Only the front pair has a groom pose.
const std::vector<LegDesign>& LadybugDesign::legs() {
    static const std::vector<LegDesign> pairs{
        {.pair = 0,
         .mount = {26, -10},
         .segments = {legSegment(12, 3.4, 2.6, false), legSegment(11, 2.4, 1.8, false), legSegment(7, 1.8, 1.2, true)},
         .lengths = {12, 11, 7},
         .rest = {-40_deg, 42_deg, 18_deg},
         .flight = {-70_deg, 70_deg, 30_deg},
         .swing = 0.34,
         .lift = 0.3,
         .groom = std::vector<double>{-12_deg, 95_deg, 40_deg}},
        {.pair = 1,
         .mount = {12, -12},
         .segments = {legSegment(13, 3.4, 2.6, false), legSegment(12, 2.4, 1.8, false), legSegment(7, 1.8, 1.2, true)},
         .lengths = {13, 12, 7},
         .rest = {-96_deg, -10_deg, -10_deg},
         .flight = {-120_deg, 60_deg, 20_deg},
         .swing = 0.3,
         .lift = 0.28},
        {.pair = 2,
         .mount = {0, -12},
         .segments = {legSegment(14, 3.6, 2.8, false), legSegment(13, 2.6, 1.9, false), legSegment(7, 1.8, 1.2, true)},
         .lengths = {14, 13, 7},
         .rest = {-140_deg, -18_deg, -10_deg},
         .flight = {-150_deg, 60_deg, 20_deg},
         .swing = 0.3,
         .lift = 0.28},
    };
    return pairs;
}

// All parts come from the cached accessors; only the shadow ellipse is built here. bloodMeal and
// crumb are empty, and mouth is default-constructed.
InsectDesign LadybugDesign::make() {
    return {.species = InsectSpecies::ladybug,
            .thorax = pronotum(),
            .thoraxZ = 60,
            .abdomen = abdomen(),
            .abdomenMount = {-8, 0},
            .abdomenZ = 20,
            .bloodMeal = std::nullopt,
            .head = head(),
            .headMount = {39, 0},
            .headZ = 58,
            .legs = legs(),
            .legsZ = 0,
            .wings = wings(),
            .wingsZ = 45,
            .elytra = elytra(),
            .elytraZ = 55,
            .antennae = antennae(),
            .mouth = {},
            .crumb = std::nullopt,
            .crumbMount = {0, 0},
            .shadowOutline = ArtShape::ellipse({2, 0}, 50, 41, 0),
            .reach = 130};
}

} // namespace grubin
