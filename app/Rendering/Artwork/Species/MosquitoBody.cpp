/*
 * Paints the mosquito's thorax, its abdomen and the blood meal laid over a fed abdomen, and
 * defines the two body outlines these share. thoraxPath and abdomenPath are built once, each from
 * one traced half passed to ArtShape::symmetric, and the paint functions read them back for
 * shells, clips and fuzz bounds. The abdomen and the blood meal use the same art rect, so the
 * blood layer lines up over the abdomen. Both space their segment marks by segmentPitch, and the
 * blood meal's lines sit 1.2 behind the abdomen's scale bands.
 */
#include <numbers>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/MosquitoDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;

constexpr Vector highlightShift{0.08, 0.12};
/// The abdomen's segments, each with a white band and a dividing line.
constexpr int abdomenSegments = 7;
// Segments step toward −x from x = −6: for i = 0 to 6 this gives bands at −6, −12.6 … −45.6, all
// in front of the abdomen's tip at −56.
constexpr double segmentPitch = 6.6;

struct Velvet {
    Color light;
    Color base;
    Color dark;
    Color scale;
};

// A lens on the thorax's centre line, from a point at x = 32 back to a blunt end near x = 6.5,
// bowing out through control points at y = ±2.4.
Path medianStripe() {
    Path stripe;
    stripe.moveTo({32, 0});
    stripe.quadTo({21, 2.4}, {8, 0.9});
    stripe.quadTo({6.5, 0}, {8, -0.9});
    stripe.quadTo({21, -2.4}, {32, 0});
    stripe.close();
    return stripe;
}

void paintThorax(ArtCanvas& c, const Velvet& velvet) {
    const Path& outline = MosquitoDesign::thoraxPath();
    Paint::shell(c, outline, {.light = velvet.light, .base = velvet.base, .dark = velvet.dark, .gloss = 0.25,
                              .rim = 2.2, .highlightShift = highlightShift});
    Paint::fuzz(c, {.clip = &outline, .in = outline.bounds(), .count = 220, .length = {0.5, 1.1}, .width = 0.18,
                    .color = hex(0x8A8C95, 0.28), .direction = std::numbers::pi, .spread = 0.6});
    const Path stripe = medianStripe();
    Paint::fill(c, stripe, Ink::alpha(velvet.scale, 0.96));
    Paint::fuzz(c, {.clip = &stripe, .in = stripe.bounds(), .count = 60, .length = {0.4, 0.9}, .width = 0.2,
                    .color = Ink::white(0.8), .direction = std::numbers::pi, .spread = 0.3});
    // Setting side to ±1 mirrors each highlight and haltere onto both halves of the thorax.
    for (const double side : {1.0, -1.0}) {
        Paint::sheen(c, {.center = {23, 8 * side}, .rx = 2.6, .ry = 1.2, .color = Ink::white(0.6), .rotation = 0});
        Paint::sheen(c, {.center = {12, 7.5 * side}, .rx = 2.2, .ry = 1.1, .color = Ink::white(0.5), .rotation = 0});
        // The haltere: a pale stalk ending in a knob.
        Path stalk;
        // The stalk runs from (7, ±6.5) out past the thorax outline to (3, ±10); the knob at (2.6,
        // ±10.5) reaches y = ±11.4, which is still inside the thorax art rect's ±12.
        stalk.moveTo({7, 6.5 * side});
        stalk.lineTo({3, 10 * side});
        Paint::stroke(c, stalk, hex(0xC9C1B0, 0.9), 0.5);
        Paint::shell(c, ArtShape::ellipse({2.6, 10.5 * side}, 1.1, 0.9, 0),
                     {.light = hex(0xFFFFFF), .base = hex(0xCFC6B2), .dark = hex(0x6D6556), .gloss = 0.4, .rim = 0.4,
                      .highlightShift = highlightShift});
    }
}

/// A white scale band across a segment at `x`, bowed toward the head.
Path scaleBand(double x) {
    // The front edge bows to x + 0.8 at the middle and the back edge to x − 0.25, so the band is
    // 1.05 wide there and 1.4 wide at y = ±7, beyond the abdomen's half-width; the clip in
    // paintAbdomen trims it.
    Path band;
    band.moveTo({x, 7});
    band.quadTo({x + 1.6, 0}, {x, -7});
    band.lineTo({x - 1.4, -7});
    band.quadTo({x + 0.9, 0}, {x - 1.4, 7});
    band.close();
    return band;
}

void paintAbdomen(ArtCanvas& c, const Velvet& velvet) {
    Context& context = c.context;
    const Path& outline = MosquitoDesign::abdomenPath();
    Paint::shell(c, outline, {.light = hex(0x505259), .base = velvet.base, .dark = velvet.dark, .gloss = 0.5,
                              .rim = 1.6, .highlightShift = highlightShift});
    // Bands, sheens and dividing lines are clipped to the outline; the fuzz drawn after restore is
    // not, so those hairs can stand past the edge.
    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    for (int i = 0; i < abdomenSegments; ++i) {
        const double x = -6 - segmentPitch * i;
        Paint::fill(c, scaleBand(x), Ink::alpha(velvet.scale, 0.72));
        for (const double side : {1.0, -1.0}) {
            Paint::sheen(c, {.center = {x - 1.5, 4.6 * side}, .rx = 2.2, .ry = 1.3, .color = Ink::white(0.75),
                             .rotation = 0});
        }
        Path line;
        // A 0.25-wide rect placed 5.8 behind each band, stroked rather than filled, forms the line
        // between segments.
        line.addRect(Rect(x - 5.8, -8, 0.25, 16));
        Paint::stroke(c, line, Ink::black(0.35), 0.3);
    }
    Paint::sheen(c, {.center = {-22, 1.6}, .rx = 20, .ry = 1.3, .color = Ink::white(0.3), .rotation = 0});
    context.restore();

    // insetBy(2, −1) narrows the box by 2 in x and widens it by 1 in y, so these unclipped hairs
    // spread a little past the sides.
    Paint::fuzz(c, {.clip = nullptr, .in = outline.bounds().insetBy(2, -1), .count = 60, .length = {0.8, 1.6},
                    .width = 0.16, .color = hex(0x9A9AA0, 0.35), .direction = std::numbers::pi, .spread = 0.9});
}

// Everything except the final inner shadow is clipped to the abdomen outline. The gradient is
// centred at x = −26, inside the body and behind its middle.
void paintBloodMeal(ArtCanvas& c) {
    Context& context = c.context;
    const Path& outline = MosquitoDesign::abdomenPath();
    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    // The last colour goes on past the gradient's end and fills the rest of the outline.
    Paint::radial(c, {.center = {-26, 1.2},
                      .rx = 34,
                      .ry = 8,
                      .colors = {hex(0xF0503E, 0.95), hex(0xB4141A, 0.95), hex(0x50040A, 0.98)},
                      .locations = {0, 0.55, 1},
                      .rotation = 0});
    // These lines sit 1.2 behind the abdomen's band positions (−7.2 against −6 for i = 0) and are
    // 0.9 wide, so segments still show through the blood.
    for (int i = 0; i < abdomenSegments; ++i) {
        Path line;
        line.addRect(Rect(-7.2 - segmentPitch * i, -8, 0.9, 16));
        Paint::stroke(c, line, hex(0x1A0A0A, 0.45), 0.4);
    }
    Paint::sheen(c, {.center = {-20, 2.2}, .rx = 16, .ry = 1.6, .color = Ink::white(0.55), .rotation = 0});
    Paint::sheen(c, {.center = {-14, 2.4}, .rx = 4, .ry = 0.8, .color = Ink::white(0.9), .rotation = 0});
    context.restore();
    Paint::innerShadow(c, outline, {.color = hex(0x2A0204, 0.9), .blur = 1.4, .offset = {0, 0}});
}

} // namespace

// The half is traced from the front point (33, 0) round to (1, 0) near the joint; the thorax art
// rect's x range of −3 to 36 covers it.
const Path& MosquitoDesign::thoraxPath() {
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(33, 0);
        half.curve({.to = {22, 9.8}, .c1 = {33, 6}, .c2 = {28.5, 9.8}});
        half.curve({.to = {6, 7.6}, .c1 = {14, 10}, .c2 = {8, 9.6}});
        half.curve({.to = {1, 0}, .c1 = {3, 5}, .c2 = {1, 2.6}});
    });
    return path;
}

// The half runs from x = 2 at the thorax joint back to the tip at −56, through y = 5.4 at x = −8
// and 4.8 at x = −44.
const Path& MosquitoDesign::abdomenPath() {
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(2, 0);
        half.curve({.to = {-8, 5.4}, .c1 = {2, 3.3}, .c2 = {-3, 5.2}});
        half.curve({.to = {-44, 4.8}, .c1 = {-18, 6}, .c2 = {-36, 5.8}});
        half.curve({.to = {-56, 0}, .c1 = {-51, 3.4}, .c2 = {-56, 1.6}});
    });
    return path;
}

const PartArt& MosquitoDesign::thorax() {
    static const PartArt part{Rect(-3, -12, 39, 24), [](ArtCanvas& c) {
                                  paintThorax(c, {.light = velvetLight, .base = velvet, .dark = velvetDark,
                                                  .scale = scaleWhite});
                              }};
    return part;
}

const PartArt& MosquitoDesign::abdomen() {
    static const PartArt part{Rect(-59, -8, 64, 16), [](ArtCanvas& c) {
                                  paintAbdomen(c, {.light = velvetLight, .base = velvet, .dark = velvetDark,
                                                   .scale = scaleWhite});
                              }};
    return part;
}

const PartArt& MosquitoDesign::bloodMeal() {
    // Uses the same rect as abdomen(), so both layers share one canvas frame.
    static const PartArt part{Rect(-59, -8, 64, 16), paintBloodMeal};
    return part;
}

} // namespace grubin
