/*
 * Paints the ant's body parts (the mesosoma, the gaster with its waist node, the head and the
 * mandible) and builds the outlines they use. Each outline is made by ArtShape::symmetric from one
 * traced half and kept in a function-local static. The paint code shares these outlines for
 * shells, clips, speckle and fuzz areas. Each part accessor wraps its paint function in a PartArt
 * whose bounds cover the outline and passes in the private lacquer colours the painting needs.
 */
#include <numbers>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/AntDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;

/// Where the light falls on every shell of the ant.
constexpr Vector highlightShift{0.08, 0.12};

/// A line across a body segment at `x`, bowed forward at the body axis.
Path transverseLine(double x, double halfWidth, double bow) {
    // The control point sits at x + bow on the axis, so the curve's apex reaches x + bow/2. For
    // example, transverseLine(−17.5, 17, 7) runs from y 17 to −17 and peaks at x −14.
    Path line;
    line.moveTo({x, halfWidth});
    line.quadTo({x + bow, 0}, {x, -halfWidth});
    return line;
}

void paintMesosoma(ArtCanvas& c, Color lacquerDark) {
    const Path& outline = AntDesign::mesosomaPath();
    Paint::shell(c, outline, {.light = hex(0x7A6250), .base = hex(0x3A2B22), .dark = lacquerDark, .gloss = 0.6,
                              .rim = 1.6, .highlightShift = highlightShift});
    // Two suture lines across the mesosoma, drawn after the shell so they lie on top of it.
    for (const double x : {13.2, 5.6}) Paint::stroke(c, transverseLine(x, 5.4, 1.8), Ink::black(0.55), 0.45);
    Paint::speckle(c, outline, {.count = 60, .radius = {0.12, 0.25}, .color = Ink::black(0.3)});
    // With no direction and a spread of pi, each hair gets a random base angle, so the hairs point
    // any way. They are not clipped and may reach past the edge.
    Paint::fuzz(c, {.clip = nullptr, .in = outline.bounds(), .count = 16, .length = {1.5, 2.6}, .width = 0.2,
                    .color = hex(0xD8C9B4, 0.45), .direction = std::nullopt, .spread = std::numbers::pi});
}

void paintGaster(ArtCanvas& c, Color lacquerLight, Color lacquer, Color lacquerDark) {
    Context& context = c.context;
    const Path& outline = AntDesign::gasterPath();

    // The node is painted before the gaster shell, so the gaster overlaps its tail side.
    const Path node = ArtShape::ellipse({-3.6, 0}, 2.8, 4.4, 0);
    Paint::shell(c, node, {.light = lacquerLight, .base = hex(0x3A2A20), .dark = lacquerDark, .gloss = 0.5, .rim = 0.8,
                           .highlightShift = highlightShift});
    Paint::shell(c, outline, {.light = lacquerLight, .base = lacquer, .dark = lacquerDark, .gloss = 0, .rim = 3,
                              .highlightShift = highlightShift});

    // Clips to the gaster for the bands and sheens. The clip is restored before the fuzz so the
    // long outer hairs can cross the edge.
    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    // Tergite bands: a pale line, and a dark groove painted over it just tailward.
    for (const double x : {-17.5, -26.5, -35.5}) {
        const Path band = transverseLine(x, 17, 7);
        Paint::stroke(c, band, hex(0x9A8470, 0.45), 0.8);
        context.save();
        // Shifting 1.1 units toward −x puts the groove just behind the pale line. The inner save
        // and restore stop the shift from building up to 2.2 and 3.3 on later bands.
        context.translate(-1.1, 0);
        Paint::stroke(c, band, Ink::black(0.5), 1.1);
        context.restore();
    }
    // A broad faint sheen, then a small bright one inside it.
    Paint::sheen(c, {.center = {-24, 5}, .rx = 15, .ry = 7, .color = Ink::white(0.28), .rotation = 0.15});
    Paint::sheen(c, {.center = {-21, 6.5}, .rx = 6.5, .ry = 2.2, .color = Ink::white(0.8), .rotation = 0.15});
    context.restore();

    const Rect box = outline.bounds();
    // First, 260 short hairs clipped by the fuzz's own clip, all pointing tailward at pi within
    // 0.35. Then 18 longer unclipped hairs from a box inset by 4, with a wider spread of 1.
    Paint::fuzz(c, {.clip = &outline, .in = box, .count = 260, .length = {0.8, 1.6}, .width = 0.16,
                    .color = hex(0xE2D6C4, 0.35), .direction = std::numbers::pi, .spread = 0.35});
    Paint::fuzz(c, {.clip = nullptr, .in = box.insetBy(4, 4), .count = 18, .length = {2.0, 3.6}, .width = 0.22,
                    .color = hex(0xE8DCCB, 0.5), .direction = std::numbers::pi, .spread = 1});
}

void paintHead(ArtCanvas& c, Color lacquerDark) {
    const Path& outline = AntDesign::headPath();
    Paint::shell(c, outline, {.light = hex(0x6A5444), .base = hex(0x2D221B), .dark = lacquerDark, .gloss = 0.7,
                              .rim = 2, .highlightShift = highlightShift});
    Paint::speckle(c, outline, {.count = 110, .radius = {0.12, 0.28}, .color = Ink::black(0.35)});
    // s mirrors each eye and ridge onto the +y and −y sides, and the eye's tilt flips with it.
    for (const double s : {1.0, -1.0}) {
        Paint::compoundEye(c, {.center = {11.5, 9.4 * s}, .rx = 2.7, .ry = 1.7, .rotation = deg(10 * s),
                               .light = hex(0x7A7670), .base = hex(0x2E2B28), .dark = hex(0x050505), .facet = 0.42});
        Path ridge;
        ridge.moveTo({18, 3 * s});
        ridge.quadTo({14, 4.2 * s}, {9, 2.2 * s});
        Paint::stroke(c, ridge, hex(0x8A7462, 0.5), 0.4);
    }
    Paint::fuzz(c, {.clip = nullptr, .in = outline.bounds().insetBy(3, 3), .count = 14, .length = {1.4, 2.4},
                    .width = 0.2, .color = hex(0xE0D2BE, 0.5), .direction = std::nullopt, .spread = std::numbers::pi});
}

// Starts at the hinge and curves out to the tip at (7.6, 1.9). It then steps back along the +y
// edge through six points that alternate in and out to form the teeth, and curves back to the
// hinge.
Path mandibleOutline() {
    Path outline;
    outline.moveTo({0, -1.3});
    outline.curveTo({4, -1.6}, {7.2, -0.4}, {7.6, 1.9});
    for (const Point tooth : {Point{6.7, 1.3}, Point{6.1, 2.0}, Point{5.2, 1.0}, Point{4.6, 1.6}, Point{3.7, 0.8},
                              Point{3.1, 1.2}}) {
        outline.lineTo(tooth);
    }
    outline.curveTo({1.8, 1.1}, {0.6, 1.4}, {0, 1.2});
    outline.close();
    return outline;
}

void paintMandible(ArtCanvas& c) {
    const Path outline = mandibleOutline();
    Paint::shell(c, outline, {.light = hex(0x8E5A34), .base = hex(0x4A2A16), .dark = hex(0x140904), .gloss = 0.6,
                              .rim = 0.4, .highlightShift = highlightShift});
    // The edge stroke comes last, so it outlines the teeth on top of the shell.
    Paint::stroke(c, outline, hex(0x0A0503, 0.8), 0.25);
}

} // namespace

const Path& AntDesign::mesosomaPath() {
    // The half traced here runs from the front at x 28 to the back at −2, reaching 7.2 from the
    // axis; symmetric builds the whole outline from it.
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(28, 0);
        half.curve({.to = {20, 7.2}, .c1 = {28, 4.2}, .c2 = {25, 7.2}});
        half.curve({.to = {12.5, 5}, .c1 = {16, 7.2}, .c2 = {14, 5.6}});
        half.curve({.to = {5, 5.4}, .c1 = {9.5, 5.2}, .c2 = {7, 6.2}});
        half.curve({.to = {-2, 0}, .c1 = {1, 4.6}, .c2 = {-2, 3}});
    });
    return path;
}

const Path& AntDesign::gasterPath() {
    // Runs from the waist at x −7 to the tail tip at −49.
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(-7, 0);
        half.curve({.to = {-16, 13}, .c1 = {-7, 7}, .c2 = {-10, 12}});
        half.curve({.to = {-39, 12.5}, .c1 = {-24, 16}, .c2 = {-33, 16.4}});
        half.curve({.to = {-49, 0}, .c1 = {-46, 8}, .c2 = {-49, 4}});
    });
    return path;
}

const Path& AntDesign::headPath() {
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        // Runs from the front at x 21 back to −1, about 11 wide on each side.
        half.move(21, 0);
        half.curve({.to = {15, 10.2}, .c1 = {21, 5}, .c2 = {19, 9.4}});
        half.curve({.to = {2.5, 11}, .c1 = {10, 12.6}, .c2 = {4.5, 12.8}});
        half.curve({.to = {-1, 0}, .c1 = {-0.5, 8}, .c2 = {-1.5, 3.5}});
    });
    return path;
}

const PartArt& AntDesign::mesosoma() {
    // The bounds span x −5 to 31 and y −10 to 10, around the mesosoma's span from 28 to −2.
    static const PartArt part{Rect(-5, -10, 36, 20), [](ArtCanvas& c) { paintMesosoma(c, lacquerDark); }};
    return part;
}

const PartArt& AntDesign::gaster() {
    // The bounds reach from x −52 to 2, past both the tail tip at −49 and the node's front near
    // −0.8.
    static const PartArt part{Rect(-52, -18, 54, 36),
                              [](ArtCanvas& c) { paintGaster(c, lacquerLight, lacquer, lacquerDark); }};
    return part;
}

const PartArt& AntDesign::head() {
    static const PartArt part{Rect(-3, -15, 26, 30), [](ArtCanvas& c) { paintHead(c, lacquerDark); }};
    return part;
}

const PartArt& AntDesign::mandible() {
    static const PartArt part{Rect(-1, -2.5, 10, 6), paintMandible};
    return part;
}

} // namespace grubin
