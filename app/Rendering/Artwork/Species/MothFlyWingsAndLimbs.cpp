/*
 * Paints the moth fly's wing, its motion blur, its beaded antennae and its hairy leg segments, and
 * assembles them with the body parts into one design. The painters in the unnamed namespace draw
 * straight onto an ArtCanvas. The public members wrap those painters in PartArt values with a
 * fixed canvas rectangle. Parts that take no parameters are built once in function-local statics,
 * so repeated calls return the same object. wings, antennae and legs take their parts from those
 * members, and make gathers everything, with thorax, abdomen and head, into a fresh InsectDesign.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Foundation/NumericCast.hpp"
#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/MothFlyDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;
using namespace degree_literals;

// Every shell here uses this offset, so the beads, leg segments and wing take their highlight from
// the same side.
constexpr Vector highlightShift{0.08, 0.12};
/// Each bead is this much smaller than the one before, as a fraction of the first.
constexpr double beadShrink = 0.04;
/// Hairs in a bead's whorl, and how far they reach in bead radii.
constexpr int whorlHairs = 8;
// With the first bead's radius of 0.95, a hair reaches 2.6 × 0.95 = 2.47 from the bead's center.
// That stays inside the ±4.5 height of the antenna canvas.
constexpr double whorlReach = 2.6;
/// Points round the wing's rim, two fringe hairs each.
constexpr int wingRimPoints = 90;
/// The veins fan from the root this far apart (radians).
constexpr int wingVeins = 8;
// Vein k is aimed at (k − 4) × 0.23 radians, so the eight veins run from −0.92 to 0.69: four below
// the axis, three above and one on it.
constexpr double veinFan = 0.23;
/// Leg hairs a unit of segment length.
constexpr double legHairsPerUnit = 3;

// The thread is drawn first; then each bead draws its whorl and then its shell, so the bead hides
// its own hairs' roots. Bead i sits mid-slot at i × spacing + spacing / 2, so with spacing 2.4 the
// first bead is at 1.2 and the seventh at 15.6. The seventh bead's radius has shrunk to 0.95 × (1
// − 0.24) = 0.722.
void paintBeadedAntenna(ArtCanvas& c, double length, int beads, double spacing, double radius) {
    // Straight on the context, with no cap set: the thread and the first whorl keep the fresh
    // context's butt cap, the later whorls the round cap the bead before leaves.
    Context& context = c.context;
    context.setStrokeColor(hex(0x4A423A, 0.9));
    context.setLineWidth(0.55);
    context.moveTo({0, 0});
    context.lineTo({length, 0});
    context.strokePath();
    for (int i = 0; i < beads; ++i) {
        const double x = i * spacing + spacing / 2;
        const double beadRadius = radius * (1 - beadShrink * i);
        context.setStrokeColor(hex(0xDCD3C6, 0.55));
        context.setLineWidth(0.22);
        // The hairs are 45° apart, so eight of them close a full circle, and all of them are
        // stroked as one path.
        for (int j = 0; j < whorlHairs; ++j) {
            const double angle = j * std::numbers::pi / 4;
            context.moveTo({x, 0});
            context.lineTo({x + whorlReach * beadRadius * std::cos(angle), whorlReach * beadRadius * std::sin(angle)});
        }
        context.strokePath();
        // The bead is 0.85 as tall as it is wide and is not rotated.
        Paint::shell(c, ArtShape::ellipse({x, 0}, beadRadius, 0.85 * beadRadius, 0),
                     {.light = hex(0xBDB2A4), .base = hex(0x75695D), .dark = hex(0x2C2621), .gloss = 0.2, .rim = 0.3,
                      .highlightShift = highlightShift});
    }
}

// The shell goes first and the hairs over it, kept to a strip 1.2 × from tall centered on the
// axis. The hair count grows with length, so a segment 9 long gets 27 hairs.
void paintLegSegment(ArtCanvas& c, double length, double from, double to) {
    Paint::shell(c, ArtShape::limb(length, from, to, 1.15),
                 {.light = hex(0xA79B8C), .base = hex(0x6E6358), .dark = hex(0x2B251F), .gloss = 0.15, .rim = 0.5,
                  .highlightShift = highlightShift});
    Paint::fuzz(c, {.clip = nullptr, .in = Rect(0, -0.6 * from, length, 1.2 * from),
                    .count = saturatingCast<int>(legHairsPerUnit * length), .length = {0.8, 1.8}, .width = 0.2,
                    .color = hex(0x5B5249, 0.6), .direction = 0, .spread = 1.1});
}

/// An oval round the wing's edge, flatter above the axis than below, starting at its tip.
std::vector<Point> wingRim() {
    std::vector<Point> rim;
    for (int i = 0; i < wingRimPoints; ++i) {
        // The angles run from 0 to 2π inclusive over 90 points, so the first and last points both
        // fall at the tip, x = 55. The lower formula leaves the last point at y = −1. No point
        // lands exactly on π.
        const double a = i / double(wingRimPoints - 1) * 2 * std::numbers::pi;
        // Above the axis the rim reaches y 12.5; below it, the rim reaches −15.5. Across, x spans
        // 1 to 55 about a center of 28.
        const double y = a < std::numbers::pi ? 12.5 * std::sin(a) : 14.5 * std::sin(a) - 1;
        rim.push_back({28 + 27 * std::cos(a), y});
    }
    return rim;
}

// The order is fringe, shell, then, clipped to the outline, the veins, two layers of hairs, the
// dark spots and the pale dots. The save and restore keep that clip from reaching later drawing.
void paintWing(ArtCanvas& c) {
    Context& context = c.context;
    const Path& outline = MothFlyDesign::wingOutline();
    // The hairs are scattered over this box, and the clip trims them to the wing's shape.
    const Rect box = outline.bounds();
    // First, so the shell covers the hairs' inner ends.
    Paint::fringe(c, {.along = wingRim(), .outward = {26, 0}, .length = {2.5, 5.2}, .width = 0.32,
                      .color = hex(0x6F655B, 0.6), .density = 2});
    Paint::shell(c, outline, {.light = hex(0xB6AB9C), .base = hex(0x877C70), .dark = hex(0x4A423A), .gloss = 0.08,
                              .rim = 3, .highlightShift = highlightShift});
    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    for (int k = 0; k < wingVeins; ++k) {
        // For k = 4, t is 0 and the vein ends at the tip (56, 0). For k = 0, t is −0.92 and the
        // vein ends near (45.0, −10.3). Every vein starts at (2, 0) and bends through a control
        // point at 0.4 of its end's height.
        const double t = (k - 4) * veinFan;
        const Point end{28 + 28 * std::cos(t), 13 * std::sin(t)};
        Path vein;
        vein.moveTo({2, 0});
        vein.quadTo({14, 0.4 * end.y}, end);
        Paint::stroke(c, vein, hex(0x3F3831, 0.55), 0.9);
    }
    // Dark hairs are laid first and fewer pale ones over them, both lying along +x.
    Paint::fuzz(c, {.clip = nullptr, .in = box, .count = 700, .length = {1.0, 2.6}, .width = 0.3,
                    .color = hex(0x4D453D, 0.42), .direction = 0, .spread = 0.9});
    Paint::fuzz(c, {.clip = nullptr, .in = box, .count = 380, .length = {0.8, 2.2}, .width = 0.28,
                    .color = hex(0xD9D0C3, 0.42), .direction = 0, .spread = 0.9});
    struct Spot {
        Point center;
        double radius;
    };
    // Each spot is 0.8 as tall as it is wide.
    for (const Spot spot : {Spot{{18, 5}, 3.2}, Spot{{30, -3}, 3.6}, Spot{{40, 6}, 3.0}, Spot{{12, -4}, 2.4}}) {
        Paint::sheen(c, {.center = spot.center, .rx = spot.radius, .ry = 0.8 * spot.radius,
                         .color = hex(0x2A241F, 0.6), .rotation = 0});
    }
    // The dots are all the same size and lie toward the rim, beyond the dark spots.
    for (const Point dot : {Point{52, 5}, Point{55, -1}, Point{50, -8}, Point{41, -11}, Point{43, 11}, Point{31, 12}}) {
        Paint::sheen(c, {.center = dot, .rx = 2.1, .ry = 1.7, .color = hex(0xFBF8F1, 0.95), .rotation = 0});
    }
    context.restore();
}

void paintWingBlur(ArtCanvas& c) {
    Paint::wingBlur(c, {.length = 58, .halfAngle = 42_deg, .color = hex(0x9C9184), .streaks = 7});
}

} // namespace

// A negative count is clamped to zero, which leaves no thread and a bare canvas 4 wide. Otherwise
// the thread is count × spacing long, with a margin of 2 at each end of the canvas.
PartArt MothFlyDesign::beadedAntenna(int beads, double spacing, double radius) {
    const int count = std::max(beads, 0);
    const double length = count * spacing;
    // The lambda captures its numbers by value, so the part paints the same antenna every time it
    // is drawn.
    return {Rect(-2, -4.5, length + 4, 9), [length, count, spacing, radius](ArtCanvas& c) {
                paintBeadedAntenna(c, length, count, spacing, radius);
            }};
}

// The canvas has a margin of 2 at each end and is ±3.5 across the axis.
PartArt MothFlyDesign::legSegment(double length, double from, double to) {
    return {Rect(-2, -3.5, length + 4, 7), [length, from, to](ArtCanvas& c) { paintLegSegment(c, length, from, to); }};
}

const PartArt& MothFlyDesign::wing() {
    // The canvas spans x −6 to 64 and y ±20 about the wing's root.
    static const PartArt part{Rect(-6, -20, 70, 40), paintWing};
    return part;
}

const PartArt& MothFlyDesign::wingBlur() {
    // The canvas runs 64 along the axis and ±44 across it, around a blur 58 long that opens 42° to
    // either side.
    static const PartArt part{Rect(-2, -44, 64, 88), paintWingBlur};
    return part;
}

const Path& MothFlyDesign::wingOutline() {
    // The outline starts at the root at the origin, runs over the +y edge to the tip near x 56,
    // and returns along the deeper −y edge.
    static const Path path = [] {
        Path outline;
        outline.moveTo({0, 0});
        outline.curveTo({5, 8}, {14, 13}, {26, 13});
        outline.curveTo({41, 13.5}, {54, 9.5}, {56, 3});
        outline.curveTo({58.5, -5}, {55, -13.5}, {45, -15});
        outline.curveTo({33, -17.5}, {17, -16}, {8, -11});
        outline.curveTo({3, -7}, {0.5, -3}, {0, 0});
        outline.close();
        return outline;
    }();
    return path;
}

const Path& MothFlyDesign::shadowOutline() {
    // The half starts at the front point (30, 0), swells to y 30, rounds the rear lobe near (−44,
    // 16) and turns in to (−38, 0), which leaves the notch between the lobes.
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(30, 0);
        half.curve({.to = {-10, 30}, .c1 = {18, 12}, .c2 = {4, 26}});
        half.curve({.to = {-44, 16}, .c1 = {-26, 34}, .c2 = {-42, 28}});
        half.curve({.to = {-38, 0}, .c1 = {-46, 8}, .c2 = {-42, 2}});
    });
    return path;
}

const WingDesign& MothFlyDesign::wings() {
    static const WingDesign design{.mount = {17, -1.5},
                                   .art = wing(),
                                   .blur = wingBlur(),
                                   .restAngle = -157_deg,
                                   .spreadAngle = -84_deg,
                                   .flapAmplitude = 0.75,
                                   .showsStrokes = true,
                                   .foreshortens = false,
                                   .hiddenAtRest = false};
    return design;
}

const AntennaDesign& MothFlyDesign::antennae() {
    // Each length equals the bead count times the spacing: 7 × 2.4 = 16.8 and 7 × 2.3 = 16.1. The
    // second segment's first bead is smaller, 0.8 against 0.95.
    static const AntennaDesign design{.mount = {9, -2.2},
                                      .segments = {beadedAntenna(7, 2.4, 0.95), beadedAntenna(7, 2.3, 0.8)},
                                      .lengths = {16.8, 16.1},
                                      .rest = {-30_deg, 12_deg},
                                      .sway = 0.14};
    return design;
}

const std::vector<LegDesign>& MothFlyDesign::legs() {
    // In each pair the segments taper toward the foot, and each one starts a little thinner than
    // the one before it ends. The lengths repeat the segment lengths; the hind legs are the
    // longest at 11, 11 and 9.
    static const std::vector<LegDesign> pairs{
        {.pair = 0,
         .mount = {19, -5},
         .segments = {legSegment(9, 3.0, 2.4), legSegment(9, 2.3, 1.7), legSegment(7, 1.6, 1.0)},
         .lengths = {9, 9, 7},
         .rest = {-46_deg, 38_deg, 14_deg},
         .flight = {-72_deg, -30_deg, -10_deg},
         .swing = 0.3,
         .lift = 0.2},
        {.pair = 1,
         .mount = {13, -5.5},
         .segments = {legSegment(10, 3.0, 2.4), legSegment(10, 2.3, 1.7), legSegment(8, 1.6, 1.0)},
         .lengths = {10, 10, 8},
         .rest = {-102_deg, -8_deg, -10_deg},
         .flight = {-132_deg, -24_deg, -8_deg},
         .swing = 0.26,
         .lift = 0.18},
        {.pair = 2,
         .mount = {8, -5},
         .segments = {legSegment(11, 3.1, 2.5), legSegment(11, 2.4, 1.7), legSegment(9, 1.6, 1.0)},
         .lengths = {11, 11, 9},
         .rest = {-142_deg, -20_deg, -10_deg},
         .flight = {-160_deg, -10_deg, -6_deg},
         .swing = 0.28,
         .lift = 0.2},
    };
    return pairs;
}

InsectDesign MothFlyDesign::make() {
    // Each call makes a new value, but its parts come from the cached members. The z values rank
    // the parts, from the legs at 0 to the head at 40. There is no blood meal, elytra or crumb,
    // and the mouth is empty.
    return {.species = InsectSpecies::mothFly,
            .thorax = thorax(),
            .thoraxZ = 20,
            .abdomen = abdomen(),
            .abdomenMount = {5, 0},
            .abdomenZ = 10,
            .bloodMeal = std::nullopt,
            .head = head(),
            .headMount = {24, 0},
            .headZ = 40,
            .legs = legs(),
            .legsZ = 0,
            .wings = wings(),
            .wingsZ = 30,
            .elytra = std::nullopt,
            .antennae = antennae(),
            .mouth = {},
            .crumb = std::nullopt,
            .shadowOutline = shadowOutline(),
            .reach = 80};
}

} // namespace grubin
