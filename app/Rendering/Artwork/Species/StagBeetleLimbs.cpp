/*
 * Paints the stag beetle's antenna and leg segments and assembles them, with the body parts, jaws
 * and shadow, into the whole design. The painters in the unnamed namespace take a segment's
 * dimensions. antennaSegment and legSegment wrap those painters as PartArt with the numbers
 * captured by value. antennae and legs build their segment lists once in statics. toothPositions
 * sets where teeth root on a leg segment. make assembles a fresh InsectDesign from the cached
 * parts on every call.
 */
#include <algorithm>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/StagBeetleDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;
using namespace degree_literals;

constexpr Vector highlightShift{0.08, 0.12};

/// Where the joints between the tarsomeres cross the foot, as fractions of its length.
constexpr double tarsalJoints[] = {0.3, 0.5, 0.7};
constexpr int clubPlates = 3;

void paintAntennaSegment(ArtCanvas& c, double length, double width, bool club) {
    Paint::shell(c, ArtShape::limb(length, width, 0.8 * width, 1),
                 {.light = hex(0x8A5A3A), .base = hex(0x4A2A18), .dark = hex(0x160A04), .gloss = 0.4, .rim = 0.3,
                  .highlightShift = highlightShift});
    if (!club) return;
    // Each plate laps over the one before; the last reaches past the canvas and is cut there.
    for (int i = 0; i < clubPlates; ++i) {
        Paint::shell(c, ArtShape::ellipse({length - 0.5 + 1.4 * i, 0}, 0.9, 2.8, 0),
                     {.light = hex(0xA06A40), .base = hex(0x5A3218), .dark = hex(0x1A0C04), .gloss = 0.3, .rim = 0.3,
                      .highlightShift = highlightShift});
    }
}

void paintLegSegment(ArtCanvas& c, double length, double from, double to, int teeth, bool tarsus) {
    // The shell paints over the teeth's roots: only their points show past the −y edge.
    for (const double x : StagBeetleDesign::toothPositions(length, teeth)) {
        // Teeth root at −0.4 × to, just inside the −y edge, and lean further toward −y.
        Paint::bristle(c, {.root = {x, -0.4 * to}, .angle = -0.9, .length = 2.4, .width = 1.1, .color = hex(0x2A1206),
                           .curl = 0});
    }
    // Tarsi taper at 1.0 against 1.2 for the other segments.
    Paint::shell(c, ArtShape::limb(length, from, to, tarsus ? 1.0 : 1.2),
                 {.light = hex(0xC8783A), .base = hex(0x7A3A1C), .dark = hex(0x2A0E06), .gloss = 0.6, .rim = 0.8,
                  .highlightShift = highlightShift});
    if (!tarsus) {
        // A green glint, as on the body's sheen.
        Paint::sheen(c, {.center = {0.45 * length, 0.1 * from}, .rx = 0.35 * length, .ry = 0.25 * from,
                         .color = hex(0x9ADB6A, 0.35), .rotation = 0});
        return;
    }
    // Not clipped: the joint lines nick both edges of the narrowing foot. The round caps stay set
    // from the shell's rim.
    Context& context = c.context;
    context.setStrokeColor(hex(0x1A0804, 0.5));
    context.setLineWidth(0.3);
    // Each joint line spans the foot's full starting width, ±from/2, at 0.3, 0.5 and 0.7 of its
    // length. The three lines are stroked as one path.
    for (const double joint : tarsalJoints) {
        context.moveTo({joint * length, -from / 2});
        context.lineTo({joint * length, from / 2});
    }
    context.strokePath();
    // Two claws spring from the tip at ±0.55 radians, each curling back against its own lean.
    for (const double s : {1.0, -1.0}) {
        Paint::bristle(c, {.root = {length, 0}, .angle = 0.55 * s, .length = 2.2, .width = 0.6, .color = hex(0x1A0801),
                           .curl = -0.3 * s});
    }
}

} // namespace

// Teeth are spread evenly from 0.3 to 0.9 of the length. Four teeth on a 15-long segment root at
// 4.5, 7.5, 10.5 and 13.5. For one tooth the divisor is held at 1, which keeps it at 0.3 of the
// length. A count of zero or less gives an empty list.
std::vector<double> StagBeetleDesign::toothPositions(double length, int teeth) {
    std::vector<double> positions;
    for (int i = 0; i < teeth; ++i) positions.push_back(length * (0.3 + 0.6 * i / std::max(teeth - 1, 1)));
    return positions;
}

PartArt StagBeetleDesign::antennaSegment(double length, double width, bool club) {
    // The canvas is 8 tall and runs from x −2 to length + 3.
    return {Rect(-2, -4, length + 5, 8), [length, width, club](ArtCanvas& c) {
                paintAntennaSegment(c, length, width, club);
            }};
}

PartArt StagBeetleDesign::legSegment(double length, double from, double to, int teeth, bool tarsus) {
    return {Rect(-3, -5, length + 6, 10), [length, from, to, teeth, tarsus](ArtCanvas& c) {
                paintLegSegment(c, length, from, to, teeth, tarsus);
            }};
}

const AntennaDesign& StagBeetleDesign::antennae() {
    // The segment lengths match lengths: 12, 7 and 3. The second joint bends back sharply at 62°,
    // which gives the elbow.
    static const AntennaDesign design{
        .mount = {7, -12},
        .segments = {antennaSegment(12, 1.6, false), antennaSegment(7, 1.3, false), antennaSegment(3, 1.4, true)},
        .lengths = {12, 7, 3},
        .rest = {-70_deg, 62_deg, 8_deg},
        .sway = 0.2};
    return design;
}

const std::vector<LegDesign>& StagBeetleDesign::legs() {
    // flight repeats rest for every pair, so flight uses the resting pose. Only the front middle
    // segments carry four teeth, the others two. Only the front pair has a groom pose.
    static const std::vector<LegDesign> pairs{
        {.pair = 0,
         .mount = {20, -14},
         .segments = {legSegment(16, 5.2, 4.0, 0, false), legSegment(15, 3.8, 3.2, 4, false),
                      legSegment(12, 2.2, 1.4, 0, true)},
         .lengths = {16, 15, 12},
         .rest = {-44_deg, 46_deg, 18_deg},
         .flight = {-44_deg, 46_deg, 18_deg},
         .swing = 0.3,
         .lift = 0.26,
         .groom = std::vector<double>{-18_deg, 86_deg, 34_deg}},
        {.pair = 1,
         .mount = {0, -17},
         .segments = {legSegment(17, 5.2, 4.0, 0, false), legSegment(16, 3.8, 3.1, 2, false),
                      legSegment(12, 2.2, 1.4, 0, true)},
         .lengths = {17, 16, 12},
         .rest = {-100_deg, -18_deg, -12_deg},
         .flight = {-100_deg, -18_deg, -12_deg},
         .swing = 0.28,
         .lift = 0.24},
        {.pair = 2,
         .mount = {-12, -17},
         .segments = {legSegment(19, 5.4, 4.2, 0, false), legSegment(18, 3.9, 3.2, 2, false),
                      legSegment(13, 2.2, 1.4, 0, true)},
         .lengths = {19, 18, 13},
         .rest = {-142_deg, -24_deg, -10_deg},
         .flight = {-142_deg, -24_deg, -10_deg},
         .swing = 0.28,
         .lift = 0.24},
    };
    return pairs;
}

const Path& StagBeetleDesign::shadowOutline() {
    // The half runs from the front point at x 80, out to y 28, and round to the rear at x −68.
    static const Path outline = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(80, 0);
        half.curve({.to = {40, 20}, .c1 = {70, 14}, .c2 = {50, 22}});
        half.curve({.to = {-30, 26}, .c1 = {10, 30}, .c2 = {-10, 28}});
        half.curve({.to = {-68, 0}, .c1 = {-55, 20}, .c2 = {-68, 8}});
    });
    return outline;
}

InsectDesign StagBeetleDesign::make() {
    // wings and elytra are both empty, and the elytra part serves as the abdomen. The jaw is
    // mounted at (9, −6) and swings from 0 to −26° to open. The z values rank the thorax at 40
    // above the head at 35 and the abdomen at 30.
    return {.species = InsectSpecies::stagBeetle,
            .thorax = pronotum(),
            .thoraxZ = 40,
            .abdomen = elytra(),
            .abdomenMount = {4, 0},
            .abdomenZ = 30,
            .bloodMeal = std::nullopt,
            .head = head(),
            .headMount = {33, 0},
            .headZ = 35,
            .legs = legs(),
            .legsZ = 0,
            .wings = std::nullopt,
            .wingsZ = 50,
            .elytra = std::nullopt,
            .elytraZ = 55,
            .antennae = antennae(),
            .mouth = {MouthDesign::Mandibles{.art = mandible(), .mount = {9, -6}, .restAngle = 0,
                                             .openAngle = -26_deg}},
            .crumb = std::nullopt,
            .crumbMount = {0, 0},
            .shadowOutline = shadowOutline(),
            .reach = 150};
}

} // namespace grubin
