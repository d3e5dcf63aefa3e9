/*
 * Paints the fruit fly's proboscis, antenna base, arista, leg segments, wing and wing blur, and
 * assembles its antennae, legs, wings and whole InsectDesign. Each painter in the anonymous
 * namespace draws one part on an ArtCanvas, and a FruitFlyDesign accessor pairs it with a bounding
 * Rect as a static PartArt built on first use. Leg segments come from a factory whose lambda
 * captures each segment's size. The wing painter reuses wingOutline() as the membrane shape, so
 * the veins and fringe are laid out against that outline's coordinates.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include "Foundation/NumericCast.hpp"
#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/FruitFlyDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;
using namespace degree_literals;

// Shared by every shell here so all these parts place their highlight at the same offset.
constexpr Vector highlightShift{0.08, 0.12};

/// Bristles stand this far apart along a leg segment.
constexpr double legBristleSpacing = 2.2;
/// The arista's feathering: seven branches up, every other one also down.
constexpr int aristaBranches = 7;
/// Points along the wing's trailing edge, one fringe hair each.
constexpr int wingFringePoints = 40;

/// A longitudinal vein, curved through its control point.
Path vein(Point from, Point control, Point to) {
    // Starts at from and bends toward control without passing through it.
    Path path;
    path.moveTo(from);
    path.quadTo(control, to);
    return path;
}

/// A straight cross-vein.
Path vein(Point from, Point to) {
    Path path;
    path.moveTo(from);
    path.lineTo(to);
    return path;
}

// The pad is painted after the tube so it covers the tube's end; the tube reaches x 6 and the pad
// spans x 5.2 to 9.2.
void paintProboscis(ArtCanvas& c) {
    Paint::shell(c, ArtShape::limb(6, 3, 2.2, 1.15),
                 {.light = hex(0xE8B98A), .base = hex(0xB78356), .dark = hex(0x5F3D22), .gloss = 0.2, .rim = 0.8,
                  .highlightShift = highlightShift});
    Paint::shell(c, ArtShape::ellipse({7.2, 0}, 2, 3, 0),
                 {.light = hex(0xF3CFA4), .base = hex(0xC99466), .dark = hex(0x6E4829), .gloss = 0.4, .rim = 0.9,
                  .highlightShift = highlightShift});
}

void paintAntennaBase(ArtCanvas& c) {
    Paint::shell(c, ArtShape::ellipse({1.8, 0}, 2.6, 1.9, 0),
                 {.light = hex(0xD99A5E), .base = hex(0xA66A36), .dark = hex(0x4E2E14), .gloss = 0.3, .rim = 0.7,
                  .highlightShift = highlightShift});
}

// One stroke draws the shaft, then a thinner single stroke draws all branches.
void paintArista(ArtCanvas& c) {
    // Straight on the context: the cap and widths stay set for the strokes that follow.
    Context& context = c.context;
    context.setStrokeColor(hex(0x3B2412, 0.9));
    context.setLineCap(LineCap::round);
    context.setLineWidth(0.75);
    context.moveTo({0, 0});
    context.quadTo({6, 0.8}, {11, 0.4});
    context.strokePath();

    context.setLineWidth(0.36);
    // Branches shrink toward the tip. At i = 0 (x 2.5, length 1.6) the upper branch ends at (3.4,
    // 2.05) and the lower at (3.3, −0.77). At i = 6 (x 10, length 0.88) it still ends before the
    // shaft's end at x 11.
    for (int i = 0; i < aristaBranches; ++i) {
        const double x = 2.5 + 1.25 * i;
        const double length = 1.6 - 0.12 * i;
        context.moveTo({x, 0.45});
        context.lineTo({x + 0.9, 0.45 + length});
        if (i % 2 == 0) {
            context.moveTo({x, 0.35});
            context.lineTo({x + 0.8, 0.35 - 0.7 * length});
        }
    }
    context.strokePath();
}

// Order is shell, a dark oval at the root, a row of bristles, then claws on a tarsus only.
void paintLegSegment(ArtCanvas& c, double length, double from, double to, bool claws) {
    Paint::shell(c, ArtShape::limb(length, from, to, 1.15),
                 {.light = hex(0xE0B27C), .base = hex(0xB0834F), .dark = hex(0x563717), .gloss = 0.35, .rim = 0.7,
                  .highlightShift = highlightShift});
    // The oval's height follows the root width, from/2.
    Paint::sheen(c, {.center = {0.4, 0}, .rx = 1.2, .ry = from / 2, .color = hex(0x4A2E14, 0.5), .rotation = 0});
    // The count grows with length; the cast keeps it within int's range.
    const int bristles = saturatingCast<int>(length / legBristleSpacing);
    for (int i = 0; i < bristles; ++i) {
        // Every bristle sits on the −y side at 0.45 of the tip width and leans the same way.
        Paint::bristle(c, {.root = {1.5 + legBristleSpacing * i, -0.45 * to}, .angle = -0.5, .length = 1.3,
                           .width = 0.18, .color = hex(0x24160A, 0.7), .curl = 0.12});
    }
    if (!claws) return;
    for (const double angle : {0.55, -0.55}) {
        Paint::bristle(c, {.root = {length, 0}, .angle = angle, .length = 1.4, .width = 0.3, .color = hex(0x1A100A),
                           .curl = 0.12});
    }
}

// Five curved longitudinal veins and two straight cross-veins are drawn with the membrane. A
// heavier stroke then marks the leading edge, and fringe hairs go along the trailing edge.
void paintWing(ArtCanvas& c) {
    const std::vector<Path> veins{
        vein({1, 2}, {30, 10.4}, {62, 8.6}),  vein({2, 1}, {36, 5}, {70.5, 1.8}),
        vein({4, -1}, {34, -4.5}, {64, -9.5}), vein({6, -3}, {26, -9.5}, {45, -13.5}),
        vein({3, 4}, {17, 8.3}, {30, 10}),     vein({27.5, 3.8}, {28.5, -3.6}),
        vein({43.5, -6.2}, {45.5, -11.2}),
    };
    Paint::membrane(c, {.outline = FruitFlyDesign::wingOutline(), .tint = hex(0xD6E0E6, 0.2), .veins = veins,
                        .veinColor = hex(0x5B4128, 0.62), .veinWidth = 0.55});
    // Ends at (40, 10.5), where the outline's first curve ends, and at 0.95 is thicker than the
    // 0.55 veins.
    Paint::stroke(c, vein({0, 0}, {22, 9.5}, {40, 10.5}), hex(0x4A331E, 0.7), 0.95);

    std::vector<Point> trailingEdge;
    for (int i = 0; i < wingFringePoints; ++i) {
        // t runs from 0 to 1 inclusive; x goes 22 to 64 and y dips from −12.6 to −14.8 at t = 0.5,
        // where the sine is 1.
        const double t = i / double(wingFringePoints - 1);
        trailingEdge.push_back({22 + 42 * t, -12.6 - 2.2 * std::sin(std::numbers::pi * t)});
    }
    Paint::fringe(c, {.along = trailingEdge, .outward = {40, 4}, .length = {0.6, 1.3}, .width = 0.16,
                      .color = hex(0x6A5540, 0.5), .density = 1});
}

void paintWingBlur(ArtCanvas& c) {
    Paint::wingBlur(c, {.length = 72, .halfAngle = 62_deg, .color = hex(0xE8EEF2), .streaks = 11});
}

} // namespace

const PartArt& FruitFlyDesign::proboscis() {
    static const PartArt part{Rect(-1, -4, 11, 8), paintProboscis};
    return part;
}

const PartArt& FruitFlyDesign::antennaBase() {
    static const PartArt part{Rect(-2, -2.5, 7, 5), paintAntennaBase};
    return part;
}

const PartArt& FruitFlyDesign::arista() {
    static const PartArt part{Rect(-1, -3, 13, 6), paintArista};
    return part;
}

const PartArt& FruitFlyDesign::wing() {
    // Covers x −2 to 75 and y −17 to 13, around the outline's tip near x 70 and its −y edge near
    // −15.
    static const PartArt part{Rect(-2, -17, 77, 30), paintWing};
    return part;
}

const PartArt& FruitFlyDesign::wingBlur() {
    static const PartArt part{Rect(-2, -64, 76, 128), paintWingBlur};
    return part;
}

const Path& FruitFlyDesign::wingOutline() {
    // An immediately invoked lambda lets the static const be built by several statements yet only
    // once.
    static const Path path = [] {
        Path outline;
        // Five cubic curves trace the +y leading edge to the tip, come back along the −y trailing
        // edge and close at the root.
        outline.moveTo({0, 0});
        outline.curveTo({8, 6.5}, {24, 10.2}, {40, 10.5});
        outline.curveTo({57, 11}, {68, 8.5}, {70, 3});
        outline.curveTo({72.5, -3}, {69, -10}, {62, -12});
        outline.curveTo({51, -15}, {34, -15.5}, {22, -12.5});
        outline.curveTo({11, -9.5}, {3, -5}, {0, 0});
        outline.close();
        return outline;
    }();
    return path;
}

const Path& FruitFlyDesign::shadowOutline() {
    static const Path path = [] {
        Path outline;
        // The two ellipses become separate subpaths of one path.
        outline.addPath(ArtShape::ellipse({4, 0}, 50, 13, 0));
        outline.addPath(ArtShape::ellipse({-22, 0}, 34, 17, 0));
        return outline;
    }();
    return path;
}

const AntennaDesign& FruitFlyDesign::antennae() {
    // The arista's length of 11 matches the shaft painted from x 0 to 11; lengths and rest keep
    // one entry per segment.
    static const AntennaDesign design{.mount = {18.5, -3.6},
                                      .segments = {antennaBase(), arista()},
                                      .lengths = {4.2, 11},
                                      .rest = {-28_deg, -12_deg},
                                      .sway = 0.28};
    return design;
}

PartArt FruitFlyDesign::legSegment(double length, double from, double to, bool claws) {
    // Each PartArt keeps its own copies of the four arguments.
    return {Rect(-2, -3, length + 4, 6),
            [length, from, to, claws](ArtCanvas& c) { paintLegSegment(c, length, from, to, claws); }};
}

const std::vector<LegDesign>& FruitFlyDesign::legs() {
    // Only each pair's last segment has claws. Unlike rest, the flight angles differ, and only the
    // front and hind pairs have groom angles.
    static const std::vector<LegDesign> pairs{
        {.pair = 0,
         .mount = {23, -6},
         .segments = {legSegment(12, 3.4, 2.6, false), legSegment(11, 2.5, 1.9, false), legSegment(9, 1.8, 1.2, true)},
         .lengths = {12, 11, 9},
         .rest = {-40_deg, 38_deg, 14_deg},
         .flight = {-62_deg, -38_deg, -12_deg},
         .swing = 0.34,
         .lift = 0.28,
         .groom = std::vector<double>{-2_deg, -4_deg, 30_deg}},
        {.pair = 1,
         .mount = {14, -7},
         .segments = {legSegment(13, 3.4, 2.6, false), legSegment(13, 2.5, 1.9, false), legSegment(10, 1.8, 1.2, true)},
         .lengths = {13, 13, 10},
         .rest = {-96_deg, -6_deg, -10_deg},
         .flight = {-128_deg, -30_deg, -10_deg},
         .swing = 0.3,
         .lift = 0.22},
        {.pair = 2,
         .mount = {6, -6},
         .segments = {legSegment(15, 3.5, 2.7, false), legSegment(14, 2.6, 1.9, false), legSegment(11, 1.8, 1.2, true)},
         .lengths = {15, 14, 11},
         .rest = {-146_deg, -22_deg, -8_deg},
         .flight = {-160_deg, -12_deg, -6_deg},
         .swing = 0.32,
         .lift = 0.25,
         .groom = std::vector<double>{-172_deg, 24_deg, 14_deg}},
    };
    return pairs;
}

const WingDesign& FruitFlyDesign::wings() {
    static const WingDesign design{.mount = {17, -5},
                                   .art = wing(),
                                   .blur = wingBlur(),
                                   .restAngle = -169_deg,
                                   .spreadAngle = -92_deg,
                                   .flapAmplitude = 1.05,
                                   .showsStrokes = false};
    return design;
}

// Returns a new value on each call; the proboscis is drawn at 0.25 scale at rest and at full size
// when extended.
InsectDesign FruitFlyDesign::make() {
    return {.species = InsectSpecies::fruitFly,
            .thorax = thorax(),
            .thoraxZ = 30,
            .abdomen = abdomen(),
            .abdomenMount = {-1, 0},
            .abdomenZ = 20,
            .bloodMeal = std::nullopt,
            .head = head(),
            .headMount = {29, 0},
            .headZ = 40,
            .legs = legs(),
            .legsZ = 0,
            .wings = wings(),
            .wingsZ = 50,
            .elytra = std::nullopt,
            .antennae = antennae(),
            .mouth = {MouthDesign::Proboscis{.art = proboscis(), .mount = {16.5, 0}, .restScale = 0.25,
                                             .extendedScale = 1.0}},
            .crumb = std::nullopt,
            .shadowOutline = shadowOutline(),
            .reach = 80};
}

} // namespace grubin
