/*
 * Builds the ant's appendage and assembly artwork: the crumb, the two antenna parts, leg segments,
 * the three leg pairs, the shadow outline and the full InsectDesign. Each paint function draws one
 * part in its own frame with Paint shells, speckles, fuzz and strokes. The accessors wrap these
 * functions in PartArt values with bounds. Most accessors hold a function-local static built on
 * first call and return a reference to it, while legSegment and make return new values. Both legs
 * and antennae call the part accessors, so those parts are built first.
 */
#include <algorithm>
#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/AntDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;
using namespace degree_literals;

// Shared by every shell in this file, so the light falls the same way on each part.
constexpr Vector highlightShift{0.08, 0.12};

/// Where the tarsomere joints cross the foot, as fractions of its length.
constexpr double tarsomereJoints[] = {0.35, 0.55, 0.70, 0.84};
/// The funiculus: eleven beads, the last three swelling into a club.
constexpr int funiculusBeads = 11;
// Beads with index up to this keep the slender half-height; the swelling counts from here.
constexpr int lastSlenderBead = 7;

// A closed seven-corner polygon spanning x 0.5 to 10.4 and y −4.6 to 4.8, inside the crumb part's
// bounds.
Path crumbOutline() {
    Path outline;
    outline.moveTo({0.5, -1.8});
    for (const Point corner : {Point{3.0, -4.6}, Point{7.6, -4.0}, Point{10.4, -1.0}, Point{9.6, 3.4}, Point{5.4, 4.8},
                               Point{1.4, 3.0}}) {
        outline.lineTo(corner);
    }
    outline.close();
    return outline;
}

// Paints the shell first, then dots clipped to the outline, then the edge stroke last so nothing
// covers it.
void paintCrumb(ArtCanvas& c) {
    const Path outline = crumbOutline();
    Paint::shell(c, outline, {.light = hex(0xFFF1CF), .base = hex(0xE6C88F), .dark = hex(0x9A6A34), .gloss = 0.2,
                              .rim = 1.2, .highlightShift = highlightShift});
    Paint::speckle(c, outline, {.count = 18, .radius = {0.25, 0.6}, .color = hex(0xB38650, 0.55)});
    Paint::stroke(c, outline, hex(0xA8672E, 0.8), 0.7);
}

void paintScape(ArtCanvas& c, Color lacquerDark) {
    Paint::shell(c, ArtShape::limb(16, 1.8, 2.3, 1.0),
                 {.light = hex(0x7A6452), .base = hex(0x3A2B22), .dark = lacquerDark, .gloss = 0.45, .rim = 0.4,
                  .highlightShift = highlightShift});
    // Unclipped hairs in a strip along the scape, based at 0.4 radians and turned by up to 0.3
    // either way.
    Paint::fuzz(c, {.clip = nullptr, .in = Rect(2, -1, 13, 2), .count = 12, .length = {0.8, 1.3}, .width = 0.16,
                    .color = hex(0xD8C9B4, 0.45), .direction = 0.4, .spread = 0.3});
}

// Bead i is centred at 0.9 + 1.8i with half-length 1.05, so neighbours overlap by 0.3 and each
// later bead paints over the one before. The last centre is 18.9 and its end 19.95, close to the
// funiculus length of 20.
void paintFuniculus(ArtCanvas& c, Color lacquerDark) {
    for (int i = 0; i < funiculusBeads; ++i) {
        // For i up to 7 the half-height stays 0.95; beads 8, 9 and 10 grow to 1.17, 1.39 and 1.61.
        const double ry = 0.95 + 0.22 * std::max(0, i - lastSlenderBead);
        Paint::shell(c, ArtShape::ellipse({0.9 + 1.8 * i, 0}, 1.05, ry, 0),
                     {.light = hex(0x806A58), .base = hex(0x3E2F25), .dark = lacquerDark, .gloss = 0.35, .rim = 0.3,
                      .highlightShift = highlightShift});
    }
}

// The tarsus flag picks the limb's last argument, 1.0 for a foot and 1.18 otherwise. It also picks
// the decoration: hairs for other segments, joint lines and two claws for feet.
void paintLegSegment(ArtCanvas& c, double length, double from, double to, bool tarsus) {
    Paint::shell(c, ArtShape::limb(length, from, to, tarsus ? 1.0 : 1.18),
                 {.light = hex(0x8A705A), .base = hex(0x46342A), .dark = hex(0x120A06), .gloss = 0.45, .rim = 0.5,
                  .highlightShift = highlightShift});
    // The hair count comes from saturatingCast of the length, so a 16-unit segment gets 16 hairs.
    // The return keeps these segments away from the foot details below.
    if (!tarsus) {
        // One hair per unit of length.
        Paint::fuzz(c, {.clip = nullptr, .in = Rect(1, -to / 2, length - 2, to),
                        .count = saturatingCast<int>(length), .length = {0.7, 1.2}, .width = 0.14,
                        .color = hex(0xD8C9B4, 0.35), .direction = 0.3, .spread = 0.3});
        return;
    }
    // The caps and joins stay round from the shell's rim.
    Context& context = c.context;
    // Stroke colour and width are set directly on the context, with no save or restore here, so
    // they stay set after the call.
    context.setStrokeColor(Ink::black(0.45));
    context.setLineWidth(0.25);
    // Each joint line crosses the foot at a fixed fraction of its length and is as tall as the
    // root width. For the front foot, 12 long and 1.9 wide, the lines fall at x 4.2, 6.6, 8.4 and
    // about 10.1.
    for (const double joint : tarsomereJoints) {
        context.moveTo({joint * length, -from / 2});
        context.lineTo({joint * length, from / 2});
    }
    context.strokePath();
    // Two claws start at the tip, splayed 0.6 radians to each side, each 1.4 long with a slight
    // curl.
    for (const double angle : {0.6, -0.6}) {
        Paint::bristle(c, {.root = {length, 0}, .angle = angle, .length = 1.4, .width = 0.35, .color = hex(0x0E0804),
                           .curl = 0.12});
    }
}

} // namespace

const PartArt& AntDesign::crumb() {
    // The bounds run from x −2 to 12 and y −6 to 6, leaving a margin around the outline.
    static const PartArt part{Rect(-2, -6, 14, 12), paintCrumb};
    return part;
}

const PartArt& AntDesign::scape() {
    // The lambda can reach the private colour because it is written inside a member function.
    static const PartArt part{Rect(-2, -2, 24, 4), [](ArtCanvas& c) { paintScape(c, lacquerDark); }};
    return part;
}

const PartArt& AntDesign::funiculus() {
    static const PartArt part{Rect(-2, -2.5, 28, 5), [](ArtCanvas& c) { paintFuniculus(c, lacquerDark); }};
    return part;
}

// The segment lengths 16 and 20 match the scape limb and the bead run of the funiculus.
const AntennaDesign& AntDesign::antennae() {
    // The second angle is relative to the scape: the elbow.
    static const AntennaDesign design{.mount = {16.5, -5.4},
                                      .segments = {scape(), funiculus()},
                                      .lengths = {16, 20},
                                      .rest = {-56_deg, 80_deg},
                                      .sway = 0.32};
    return design;
}

PartArt AntDesign::legSegment(double length, double from, double to, bool tarsus) {
    // The bounds pad two units past each end and reach three to either side of the axis, wider
    // than the largest root half-width of 2.2.
    return {Rect(-2, -3, length + 4, 6),
            [length, from, to, tarsus](ArtCanvas& c) { paintLegSegment(c, length, from, to, tarsus); }};
}

// Each pair's lengths repeat the lengths passed to its segments. Flight repeats rest, and only the
// front pair gives groom angles.
const std::vector<LegDesign>& AntDesign::legs() {
    static const std::vector<LegDesign> pairs{
        {.pair = 0,
         .mount = {21, -4.5},
         .segments = {legSegment(16, 4.2, 3.0, false), legSegment(14, 2.8, 2.1, false), legSegment(12, 1.9, 1.0, true)},
         .lengths = {16, 14, 12},
         .rest = {-40_deg, 50_deg, 18_deg},
         .flight = {-40_deg, 50_deg, 18_deg},
         .swing = 0.42,
         .lift = 0.3,
         .groom = std::vector<double>{-14_deg, 92_deg, 40_deg}},
        {.pair = 1,
         .mount = {11, -5},
         .segments = {legSegment(17, 4.2, 3.0, false), legSegment(15, 2.8, 2.1, false), legSegment(13, 1.9, 1.0, true)},
         .lengths = {17, 15, 13},
         .rest = {-98_deg, -14_deg, -12_deg},
         .flight = {-98_deg, -14_deg, -12_deg},
         .swing = 0.4,
         .lift = 0.28},
        {.pair = 2,
         .mount = {3, -4.5},
         .segments = {legSegment(21, 4.4, 3.1, false), legSegment(19, 2.9, 2.1, false), legSegment(15, 1.9, 1.0, true)},
         .lengths = {21, 19, 15},
         .rest = {-140_deg, -24_deg, -10_deg},
         .flight = {-140_deg, -24_deg, -10_deg},
         .swing = 0.4,
         .lift = 0.3},
    };
    return pairs;
}

const Path& AntDesign::shadowOutline() {
    static const Path outline = [] {
        Path path;
        // Two ellipses are added to one path: the larger one under the gaster behind the origin,
        // the narrower one under the mesosoma and head ahead of it.
        path.addPath(ArtShape::ellipse({-25, 0}, 24, 15, 0));
        path.addPath(ArtShape::ellipse({22, 0}, 26, 8, 0));
        return path;
    }();
    return outline;
}

InsectDesign AntDesign::make() {
    // The z values rank the head at 40, the thorax at 30, the abdomen at 20 and the legs at 0. The
    // mandible and crumb mounts sit near the head's front.
    return {.species = InsectSpecies::ant,
            .thorax = mesosoma(),
            .thoraxZ = 30,
            .abdomen = gaster(),
            .abdomenMount = {-1, 0},
            .abdomenZ = 20,
            .bloodMeal = std::nullopt,
            .head = head(),
            .headMount = {27, 0},
            .headZ = 40,
            .legs = legs(),
            .legsZ = 0,
            .wings = std::nullopt,
            .elytra = std::nullopt,
            .antennae = antennae(),
            .mouth = {MouthDesign::Mandibles{.art = mandible(), .mount = {19.8, -3.4}, .restAngle = -6_deg,
                                             .openAngle = -22_deg}},
            .crumb = crumb(),
            .crumbMount = {25.5, 0},
            .shadowOutline = shadowOutline(),
            .reach = 75};
}

} // namespace grubin
