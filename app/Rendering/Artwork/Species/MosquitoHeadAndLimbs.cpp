/*
 * Paints the mosquito's head, proboscis, antennae, banded legs and fringed wings, and assembles
 * the whole InsectDesign. Each accessor keeps its PartArt, path or design in a function-local
 * static, so the closures are built once and run whenever the part is drawn. Leg segments differ:
 * legSegment returns a new PartArt that captures its length, taper, ring fractions and white tip,
 * and legs() keeps three of these per pair in its static vector. make() collects everything with
 * mounts and z values into a new InsectDesign on each call.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/MosquitoDesign.hpp"
#include "Rendering/Canvas/AffineTransform.hpp"

namespace grubin {

namespace {

using Ink::hex;
using namespace degree_literals;

constexpr Vector highlightShift{0.08, 0.12};
/// The flagellum's whorls of fine hairs.
constexpr int flagellumWhorls = 13;
/// Points along the wing's trailing edge, one fringe hair each.
constexpr int wingFringePoints = 46;

struct Velvet {
    Color light;
    Color base;
    Color dark;
    Color scale;
};

// The eyes, palps and palp-tip sheens are drawn inside the ±1 loop, so each appears on both sides;
// the pale patch at x = 2.2 sits on the centre line.
void paintHead(ArtCanvas& c, const Velvet& velvet) {
    Paint::shell(c, ArtShape::ellipse({5.2, 0}, 5.6, 6.2, 0),
                 {.light = velvet.light, .base = velvet.base, .dark = velvet.dark, .gloss = 0.2, .rim = 1.2,
                  .highlightShift = highlightShift});
    const Path palp = ArtShape::limb(7, 1.5, 1.1, 1.15);
    for (const double side : {1.0, -1.0}) {
        Paint::compoundEye(c, {.center = {5.6, 3.3 * side}, .rx = 4.6, .ry = 3.3, .rotation = deg(20 * side),
                               .light = hex(0x5F6B52), .base = hex(0x1F2420), .dark = hex(0x030403), .facet = 0.62});
        // The palp is turned by 8° toward its own side and its root is placed at (9.2, ±1.3), so
        // its tip lands near (16.1, ±2.3), close to the pale sheen at (15.6, ±2.2).
        const AffineTransform placement = AffineTransform::translation(9.2, 1.3 * side).rotated(deg(8 * side));
        Paint::fill(c, palp.transformed(placement), hex(0x121214));
        Paint::sheen(c, {.center = {15.6, 2.2 * side}, .rx = 1.2, .ry = 0.8, .color = Ink::alpha(velvet.scale, 0.95),
                         .rotation = 0});
    }
    Paint::sheen(c, {.center = {2.2, 0}, .rx = 2.4, .ry = 1.8, .color = Ink::alpha(velvet.scale, 0.85), .rotation = 0});
}

// The shaft is 36 long and the tip bulb, centred at 35.6, overlaps its end; the art rect spans x
// from −1 to 39.
void paintProboscis(ArtCanvas& c) {
    Paint::shell(c, ArtShape::limb(36, 1.9, 1.1, 1.05),
                 {.light = hex(0x55565C), .base = hex(0x1A1A1D), .dark = hex(0x050505), .gloss = 0.3, .rim = 0.4,
                  .highlightShift = highlightShift});
    Paint::shell(c, ArtShape::ellipse({35.6, 0}, 1.5, 0.9, 0),
                 {.light = hex(0x6A6B70), .base = hex(0x2A2A2E), .dark = hex(0x0A0A0B), .gloss = 0.3, .rim = 0.3,
                  .highlightShift = highlightShift});
}

void paintPedicel(ArtCanvas& c) {
    Paint::shell(c, ArtShape::ellipse({1.2, 0}, 1.8, 1.5, 0),
                 {.light = hex(0x6D6A62), .base = hex(0x2B2926), .dark = hex(0x0A0908), .gloss = 0.4, .rim = 0.4,
                  .highlightShift = highlightShift});
}

void paintFlagellum(ArtCanvas& c) {
    // Straight on the context: the round cap set for the shaft stays for the hairs.
    Context& context = c.context;
    context.setStrokeColor(hex(0x2A2724, 0.95));
    context.setLineCap(LineCap::round);
    context.setLineWidth(0.7);
    // The shaft curves through (11, 0.6) to end at (22, −0.8); its length matches the 22 given for
    // the flagellum in antennae().
    context.moveTo({0, 0});
    context.quadTo({11, 0.6}, {22, -0.8});
    context.strokePath();

    // All 52 hairs (13 whorls × 4 angles) are added to one path and stroked by the single
    // strokePath below.
    context.setLineWidth(0.18);
    context.setStrokeColor(hex(0x57524A, 0.7));
    for (int i = 0; i < flagellumWhorls; ++i) {
        const double x = 1.2 + 1.65 * i;
        // Hairs shorten by 0.08 per whorl, from 1.8 down to 0.84. Their forward reach is scaled by
        // 0.4, so at 60° the first hair reaches 0.36 forward and 1.56 sideways.
        const double length = 1.8 - 0.08 * i;
        for (const double angle : {-60_deg, -30_deg, 30_deg, 60_deg}) {
            context.moveTo({x, 0});
            context.lineTo({x + 0.4 * length * std::cos(angle), length * std::sin(angle)});
        }
    }
    context.strokePath();
}

// The bands are fixed ±3-high rects clipped to the segment outline, so their ends follow the
// segment's taper.
void paintLegSegment(ArtCanvas& c, double length, double from, double to, const std::vector<double>& rings,
                     bool whiteTip, Color scaleWhite) {
    Context& context = c.context;
    const Path segment = ArtShape::limb(length, from, to, 1.08);
    Paint::shell(c, segment, {.light = hex(0x4A4B50), .base = hex(0x17171A), .dark = hex(0x040404), .gloss = 0.35,
                              .rim = 0.4, .highlightShift = highlightShift});
    context.save();
    context.addPath(segment);
    context.clip(FillRule::nonZero);
    // The 1.2 floor applies only below length 20, and every leg in legs() is at least 26 long; for
    // length 26, the width is 1.56, and ring 0.92 gives a band from 23.92 to 25.48.
    const double bandWidth = std::max(0.06 * length, 1.2);
    context.setFillColor(Ink::alpha(scaleWhite, 0.95));
    for (const double ring : rings) context.fillRect(Rect(ring * length, -3, bandWidth, 6));
    // The white tip spans 0.8 to 1.05 of the length; the clip trims the part that overhangs the
    // segment's end.
    if (whiteTip) context.fillRect(Rect(0.8 * length, -3, 0.25 * length, 6));
    context.restore();
}

void paintWing(ArtCanvas& c) {
    struct Vein {
        Point start;
        Point control;
        Point end;
    };
    constexpr Vein veinTable[] = {
        {{1, 1.5}, {30, 5}, {59, 2}},        {{2, 0.6}, {32, 2.6}, {60, 0.2}},   {{3, -0.4}, {32, -0.6}, {58, -2}},
        {{4, -1.4}, {30, -3.4}, {52, -4.4}}, {{5, -2.4}, {22, -5}, {36, -5.6}},
    };
    std::vector<Path> veins;
    for (const Vein& vein : veinTable) {
        Path path;
        path.moveTo(vein.start);
        path.quadTo(vein.control, vein.end);
        veins.push_back(std::move(path));
    }
    Paint::membrane(c, {.outline = MosquitoDesign::wingOutline(), .tint = hex(0xB9B4A8, 0.24), .veins = veins,
                        .veinColor = hex(0x2B2621, 0.72), .veinWidth = 0.5});

    // With t = i / 45 running from 0 to 1, the points go from x = 6 to 58, and y dips from −4.2 to
    // −6.0 at t = 0.5, following the −y edge, which trails because the +y edge leads.
    std::vector<Point> trailingEdge;
    for (int i = 0; i < wingFringePoints; ++i) {
        const double t = i / double(wingFringePoints - 1);
        trailingEdge.push_back({6 + 52 * t, -4.2 - 1.8 * std::sin(std::numbers::pi * t)});
    }
    Paint::fringe(c, {.along = trailingEdge, .outward = {32, 6}, .length = {0.9, 1.9}, .width = 0.28,
                      .color = hex(0x3A342C, 0.55), .density = 1});
}

void paintWingBlur(ArtCanvas& c) {
    Paint::wingBlur(c, {.length = 61, .halfAngle = 56_deg, .color = hex(0xC9C6BE), .streaks = 9});
}

} // namespace

const PartArt& MosquitoDesign::head() {
    static const PartArt part{Rect(-3, -9, 20, 18), [](ArtCanvas& c) {
                                  paintHead(c, {.light = velvetLight, .base = velvet, .dark = velvetDark,
                                                .scale = scaleWhite});
                              }};
    return part;
}

const PartArt& MosquitoDesign::proboscis() {
    static const PartArt part{Rect(-1, -2, 40, 4), paintProboscis};
    return part;
}

const PartArt& MosquitoDesign::pedicel() {
    static const PartArt part{Rect(-2, -2, 6, 4), paintPedicel};
    return part;
}

const PartArt& MosquitoDesign::flagellum() {
    static const PartArt part{Rect(-1, -3, 25, 6), paintFlagellum};
    return part;
}

const PartArt& MosquitoDesign::wing() {
    static const PartArt part{Rect(-2, -9, 66, 17), paintWing};
    return part;
}

const PartArt& MosquitoDesign::wingBlur() {
    static const PartArt part{Rect(-2, -52, 66, 104), paintWingBlur};
    return part;
}

const Path& MosquitoDesign::wingOutline() {
    static const Path path = [] {
        Path outline;
        outline.moveTo({0, 0});
        outline.curveTo({6, 4.2}, {18, 5.6}, {30, 5.6});
        outline.curveTo({45, 5.6}, {58, 4.6}, {60, 1.8});
        outline.curveTo({62, -0.4}, {60.5, -2.8}, {57, -3.4});
        outline.curveTo({45, -5.8}, {27, -6.4}, {17, -5.6});
        outline.curveTo({8, -4.6}, {2, -2.2}, {0, 0});
        outline.close();
        return outline;
    }();
    return path;
}

// Two ellipses are added to one path: a long one, 56 by 6.5, centred on the origin, and a wider
// one, 16 by 9, at x = 18.
const Path& MosquitoDesign::shadowOutline() {
    static const Path path = [] {
        Path outline;
        outline.addPath(ArtShape::ellipse({0, 0}, 56, 6.5, 0));
        outline.addPath(ArtShape::ellipse({18, 0}, 16, 9, 0));
        return outline;
    }();
    return path;
}

// The lengths 2.6 and 22 match the pedicel's reach and the end of the flagellum's shaft in
// paintFlagellum.
const AntennaDesign& MosquitoDesign::antennae() {
    static const AntennaDesign design{.mount = {9.6, -2},
                                      .segments = {pedicel(), flagellum()},
                                      .lengths = {2.6, 22},
                                      .rest = {-24_deg, -6_deg},
                                      .sway = 0.18};
    return design;
}

// rings is taken by value and moved into the closure, which keeps its own copy for as long as the
// PartArt lives in the static vector in legs().
PartArt MosquitoDesign::legSegment(double length, double from, double to, std::vector<double> rings, bool whiteTip) {
    return {Rect(-2, -2.5, length + 4, 5), [length, from, to, rings = std::move(rings), whiteTip](ArtCanvas& c) {
                paintLegSegment(c, length, from, to, rings, whiteTip, scaleWhite);
            }};
}

// Each lengths entry repeats the drawn length of its segment. Ring fractions scale by that length:
// {0.02, 0.3, 0.55} on the hind pair's 42-long last segment starts bands at 0.84, 12.6 and 23.1,
// and only that segment has a white tip. The middle pair has no groom pose.
const std::vector<LegDesign>& MosquitoDesign::legs() {
    static const std::vector<LegDesign> pairs{
        {.pair = 0,
         .mount = {21, -6},
         .segments = {legSegment(26, 2.4, 1.9, {0.92}, false), legSegment(28, 1.8, 1.3, {0.02}, false),
                      legSegment(34, 1.2, 0.7, {0.02, 0.36}, false)},
         .lengths = {26, 28, 34},
         .rest = {-30_deg, 18_deg, 10_deg},
         .flight = {-58_deg, -20_deg, -6_deg},
         .swing = 0.2,
         .lift = 0.14,
         .groom = std::vector<double>{-4_deg, 8_deg, 34_deg}},
        {.pair = 1,
         .mount = {15, -7},
         .segments = {legSegment(28, 2.4, 1.9, {0.92}, false), legSegment(30, 1.8, 1.3, {0.02}, false),
                      legSegment(38, 1.2, 0.7, {0.02, 0.33}, false)},
         .lengths = {28, 30, 38},
         .rest = {-92_deg, -8_deg, -12_deg},
         .flight = {-116_deg, -16_deg, -6_deg},
         .swing = 0.18,
         .lift = 0.12},
        {.pair = 2,
         .mount = {9, -6},
         .segments = {legSegment(32, 2.5, 2.0, {0.92}, false), legSegment(34, 1.9, 1.3, {0.02}, false),
                      legSegment(42, 1.2, 0.7, {0.02, 0.3, 0.55}, true)},
         .lengths = {32, 34, 42},
         .rest = {-150_deg, -14_deg, 24_deg},
         .flight = {-164_deg, -6_deg, 10_deg},
         .swing = 0.2,
         .lift = 0.14,
         .groom = std::vector<double>{-174_deg, 16_deg, 22_deg}},
    };
    return pairs;
}

const WingDesign& MosquitoDesign::wings() {
    static const WingDesign design{.mount = {23, -4.5},
                                   .art = wing(),
                                   .blur = wingBlur(),
                                   .restAngle = -176_deg,
                                   .spreadAngle = -88_deg,
                                   .flapAmplitude = 0.95,
                                   .showsStrokes = false,
                                   .foreshortens = false,
                                   .hiddenAtRest = false};
    return design;
}

// elytra and crumb are empty here, while bloodMeal is always supplied; the proboscis goes in as
// the mouth, with a rest scale of 1 and an extended scale of 0.55.
InsectDesign MosquitoDesign::make() {
    return {.species = InsectSpecies::mosquito,
            .thorax = thorax(),
            .thoraxZ = 30,
            .abdomen = abdomen(),
            .abdomenMount = {3, 0},
            .abdomenZ = 20,
            .bloodMeal = bloodMeal(),
            .head = head(),
            .headMount = {32, 0},
            .headZ = 40,
            .legs = legs(),
            .legsZ = 0,
            .wings = wings(),
            .wingsZ = 50,
            .elytra = std::nullopt,
            .antennae = antennae(),
            .mouth = {MouthDesign::Proboscis{.art = proboscis(), .mount = {10, 0}, .restScale = 1,
                                             .extendedScale = 0.55}},
            .crumb = std::nullopt,
            .shadowOutline = shadowOutline(),
            .reach = 112};
}

} // namespace grubin
