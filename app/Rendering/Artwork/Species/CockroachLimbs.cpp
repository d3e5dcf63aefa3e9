/*
 * Paints the cockroach's head, mandible, antenna segments and leg segments, then assembles them
 * with pronotum() and tegmina() into its InsectDesign. Each painter in the anonymous namespace
 * draws one part on an ArtCanvas. The CockroachDesign accessors pair a painter with that part's
 * bounding Rect as a PartArt. Single parts are function-local statics built on first use. Antenna
 * and leg segments come from factories whose lambdas capture each segment's size, so one painter
 * serves every segment.
 */
#include <algorithm>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/CockroachDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;
using namespace degree_literals;

constexpr Vector highlightShift{0.08, 0.12};

/// Where the tarsal joints cross the foot, as fractions of its length.
constexpr double tarsalJoints[] = {0.32, 0.52, 0.68, 0.82};
// Beads on the +y side sit at x 8.5, 10.3 and 12.1, stepping out to y 5.2, 6.1 and 7.0.
constexpr int beadsBesideEachEye = 3;

// The capsule goes down first, then each side's eye and beads, so these lie over the capsule.
void paintHead(ArtCanvas& c) {
    Paint::shell(c, CockroachDesign::headPath(), {.light = hex(0x9A5428), .base = hex(0x5E2B10), .dark = hex(0x220B02),
                                                  .gloss = 0.5, .rim = 1.4, .highlightShift = highlightShift});
    // s mirrors both y and the rotation, so the numbers describe the +y side and the −y side
    // follows from them.
    for (const double s : {1.0, -1.0}) {
        Paint::shell(c, ArtShape::ellipse({2, 7 * s}, 3.4, 1.7, deg(18 * s)),
                     {.light = hex(0x3C2A20), .base = hex(0x140A06), .dark = hex(0x000000), .gloss = 0.6, .rim = 0.6,
                      .highlightShift = highlightShift});
        // From beside the eye forwards and outwards; the last bead is cut off at the canvas edge.
        for (int i = 0; i < beadsBesideEachEye; ++i) {
            // For i = 2 the centre is (12.1, 7.0); adding 1.2 along x reaches 13.3, past the
            // head's Rect, which ends at x 13.
            Paint::shell(c, ArtShape::ellipse({8.5 + 1.8 * i, s * (5.2 + 0.9 * i)}, 1.2, 0.8, deg(30 * s)),
                         {.light = hex(0xC98A55), .base = hex(0x8A4E26), .dark = hex(0x3A1A08), .gloss = 0.3,
                          .rim = 0.3, .highlightShift = highlightShift});
        }
    }
}

// The outline sweeps from the root out to the tip at (4.8, 2.6). It steps back through two
// straight edges that form a tooth, then curves home along the inner edge.
void paintMandible(ArtCanvas& c) {
    Path outline;
    outline.moveTo({0, -1.2});
    outline.curveTo({3.0, -1.4}, {5.0, 0.5}, {4.8, 2.6});
    outline.lineTo({3.6, 1.8});
    outline.lineTo({3.2, 2.4});
    outline.lineTo({2.0, 1.2});
    outline.curveTo({1.2, 1.6}, {0.4, 1.4}, {0, 1.2});
    outline.close();
    Paint::shell(c, outline, {.light = hex(0x8B4A22), .base = hex(0x4A1E08), .dark = hex(0x160600), .gloss = 0.5,
                              .rim = 0.4, .highlightShift = highlightShift});
}

// Ring strokes are clipped to the segment's own outline; save and restore keep that clip and the
// stroke settings from reaching later drawing.
void paintAntennaSegment(ArtCanvas& c, double length, double from, double to) {
    Context& context = c.context;
    const Path outline = ArtShape::limb(length, from, to, 1);
    Paint::shell(c, outline, {.light = hex(0xB06A3A), .base = hex(0x6E3414), .dark = hex(0x2A0F03), .gloss = 0.3,
                              .rim = 0.3, .highlightShift = highlightShift});
    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    // The caps and joins stay round from the shell's rim.
    context.setStrokeColor(hex(0x1C0802, 0.35));
    context.setLineWidth(0.18);
    // All rings become subpaths stroked once below; a 30-long segment gets 27 rings, at 0.8, 1.9,
    // … 29.4.
    for (const double x : CockroachDesign::antennaRings(length)) {
        // Each ring spans the Rect's full height, and the clip trims it to the outline's width at
        // that x.
        context.moveTo({x, -2});
        context.lineTo({x, 2});
    }
    context.strokePath();
    context.restore();
}

// Spines go down before the shell; only a tarsus then gets joint lines and two claws.
void paintLegSegment(ArtCanvas& c, double length, double from, double to, int spines, bool tarsus) {
    // The shell paints over the spines' roots: only their outer parts show.
    for (const CockroachDesign::Spine& spine : CockroachDesign::legSpines(length, to, spines)) {
        Paint::bristle(c, {.root = spine.root, .angle = spine.angle, .length = 3.2, .width = 0.75,
                           .color = hex(0x2A1004, 0.95), .curl = 0});
    }
    Paint::shell(c, ArtShape::limb(length, from, to, tarsus ? 1.0 : 1.2),
                 {.light = hex(0xD08A52), .base = hex(0x94501F), .dark = hex(0x3C1805), .gloss = 0.55, .rim = 0.9,
                  .highlightShift = highlightShift});
    if (!tarsus) return;
    // Not clipped: the joint lines stand out on both sides of the foot.
    Context& context = c.context;
    context.setStrokeColor(hex(0x2A1004, 0.5));
    context.setLineWidth(0.3);
    for (const double joint : tarsalJoints) {
        // For the front tarsus (length 16, from 2.4) the lines fall at x 5.12, 8.32, 10.88 and
        // 13.12, each from y −1.2 to 1.2.
        context.moveTo({joint * length, -from / 2});
        context.lineTo({joint * length, from / 2});
    }
    context.strokePath();
    for (const double s : {1.0, -1.0}) {
        // Opposite angles and curls make the two claws mirror images.
        Paint::bristle(c, {.root = {length, 0}, .angle = 0.6 * s, .length = 2.0, .width = 0.5, .color = hex(0x1A0801),
                           .curl = -0.3 * s});
    }
}

} // namespace

// Built once from a half running from the tip at (10.5, 0) out to y 9 and back to (−8, 0);
// paintHead shades this same path.
const Path& CockroachDesign::headPath() {
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(10.5, 0);
        half.curve({.to = {4, 9}, .c1 = {10.5, 5}, .c2 = {8, 9}});
        half.curve({.to = {-7, 6}, .c1 = {-1, 9.5}, .c2 = {-6, 8.5}});
        half.curve({.to = {-8, 0}, .c1 = {-8, 4}, .c2 = {-8, 2}});
    });
    return path;
}

const PartArt& CockroachDesign::head() {
    static const PartArt part{Rect(-9, -12, 22, 24), paintHead};
    return part;
}

const PartArt& CockroachDesign::mandible() {
    static const PartArt part{Rect(-1, -2, 7, 6), paintMandible};
    return part;
}

// Starts 0.8 from the root and steps 1.1 while under length; a length of 0.8 or less gives no
// rings.
std::vector<double> CockroachDesign::antennaRings(double length) {
    std::vector<double> rings;
    // A running sum, as the rings are laid one after another.
    for (double x = 0.8; x < length; x = x + 1.1) rings.push_back(x);
    return rings;
}

PartArt CockroachDesign::antennaSegment(double length, double from, double to) {
    return {Rect(-2, -2, length + 4, 4), [length, from, to](ArtCanvas& c) { paintAntennaSegment(c, length, from, to); }};
}

const AntennaDesign& CockroachDesign::antennae() {
    // Each segment begins at the width the previous one ends at, so the joints meet flush. lengths
    // and rest must keep one entry per segment, in segment order.
    static const AntennaDesign design{.mount = {6.5, -3.8},
                                      .segments = {antennaSegment(30, 2.2, 1.7), antennaSegment(30, 1.7, 1.25),
                                                   antennaSegment(30, 1.25, 0.9), antennaSegment(30, 0.9, 0.55)},
                                      .lengths = {30, 30, 30, 30},
                                      .rest = {-26_deg, -7_deg, -9_deg, -7_deg},
                                      .sway = 0.3};
    return design;
}

// Spreads count spines from 20% to 95% of the length, alternating sides. For length 17 and count 6
// the roots fall at x 3.4, 5.95, 8.5, 11.05, 13.6 and 16.15. Count 0 gives none; count 1 gives one
// at 20%.
std::vector<CockroachDesign::Spine> CockroachDesign::legSpines(double length, double tipWidth, int count) {
    std::vector<Spine> spines;
    for (int i = 0; i < count; ++i) {
        // 0.75 * i is already a double, so the fraction isn't truncated; std::max keeps count 1
        // from dividing by zero.
        const double x = length * (0.2 + 0.75 * i / std::max(count - 1, 1));
        const double s = i % 2 == 0 ? 1 : -1;
        spines.push_back({.root = {x, 0.4 * s * tipWidth}, .angle = 0.55 * s});
    }
    return spines;
}

PartArt CockroachDesign::legSegment(double length, double from, double to, int spines, bool tarsus) {
    // Each PartArt keeps its own copies of the five arguments.
    return {Rect(-3, -6, length + 6, 12), [length, from, to, spines, tarsus](ArtCanvas& c) {
                paintLegSegment(c, length, from, to, spines, tarsus);
            }};
}

const std::vector<LegDesign>& CockroachDesign::legs() {
    // Front, middle and hind pairs, tapering from root to tarsus. Only the front pair has groom
    // angles, and flight equals rest for every pair.
    static const std::vector<LegDesign> pairs{
        {.pair = 0,
         .mount = {36, -10},
         .segments = {legSegment(18, 6.0, 4.2, 2, false), legSegment(17, 3.8, 2.8, 6, false),
                      legSegment(16, 2.4, 1.3, 0, true)},
         .lengths = {18, 17, 16},
         .rest = {-36_deg, 50_deg, 22_deg},
         .flight = {-36_deg, 50_deg, 22_deg},
         .swing = 0.38,
         .lift = 0.3,
         .groom = std::vector<double>{-20_deg, 82_deg, 34_deg}},
        {.pair = 1,
         .mount = {20, -14},
         .segments = {legSegment(22, 6.4, 4.4, 2, false), legSegment(22, 4.0, 3.0, 8, false),
                      legSegment(18, 2.5, 1.3, 0, true)},
         .lengths = {22, 22, 18},
         .rest = {-98_deg, -22_deg, -14_deg},
         .flight = {-98_deg, -22_deg, -14_deg},
         .swing = 0.36,
         .lift = 0.28},
        {.pair = 2,
         .mount = {6, -14},
         .segments = {legSegment(28, 7.0, 4.8, 3, false), legSegment(30, 4.2, 3.0, 10, false),
                      legSegment(22, 2.6, 1.3, 0, true)},
         .lengths = {28, 30, 22},
         .rest = {-138_deg, -34_deg, -12_deg},
         .flight = {-138_deg, -34_deg, -12_deg},
         .swing = 0.36,
         .lift = 0.3},
    };
    return pairs;
}

const Path& CockroachDesign::shadowOutline() {
    static const Path outline = ArtShape::ellipse({0, 0}, 58, 24, 0);
    return outline;
}

// Returns a new value on each call, built from the cached parts; the mandibles sweep 30°, from 8°
// at rest to −22° open.
InsectDesign CockroachDesign::make() {
    return {.species = InsectSpecies::cockroach,
            .thorax = pronotum(),
            .thoraxZ = 40,
            .abdomen = tegmina(),
            .abdomenMount = {18, 0},
            .abdomenZ = 20,
            .bloodMeal = std::nullopt,
            .head = head(),
            .headMount = {45, 0},
            .headZ = 30,
            .legs = legs(),
            .legsZ = 0,
            .wings = std::nullopt,
            .elytra = std::nullopt,
            .antennae = antennae(),
            .mouth = {MouthDesign::Mandibles{.art = mandible(), .mount = {8.5, -2.4}, .restAngle = 8_deg,
                                             .openAngle = -22_deg}},
            .crumb = std::nullopt,
            .shadowOutline = shadowOutline(),
            .reach = 150};
}

} // namespace grubin
