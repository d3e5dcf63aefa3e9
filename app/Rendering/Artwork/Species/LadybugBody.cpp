/*
 * Paints the ladybug's pronotum, head and abdomen, each wrapped by a LadybugDesign accessor as a
 * static PartArt with its Rect. pronotumPath is built once and reused for the shell and for the
 * clip that holds its pale patches and highlights inside. The head outline is rebuilt on each
 * paint. The pronotum and head get their base colour from LadybugDesign's black constant through
 * lambdas.
 */
#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/LadybugDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;

constexpr Vector highlightShift{0.08, 0.12};
/// The segment lines across the abdomen.
constexpr int abdomenSegmentLines = 5;

// Each side gets a pale patch at (31, ±20), mirrored at ±35° and cut by the clip at the outline's
// edge.
void paintPronotum(ArtCanvas& c, Color black) {
    Context& context = c.context;
    const Path& outline = LadybugDesign::pronotumPath();
    Paint::shell(c, outline, {.light = hex(0x4A4440), .base = black, .dark = hex(0x000000), .gloss = 0.7, .rim = 1.6,
                              .highlightShift = highlightShift});
    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    for (const double side : {1.0, -1.0}) {
        Paint::shell(c, ArtShape::ellipse({31, 20 * side}, 7, 6, deg(35 * side)),
                     {.light = hex(0xFFFBEF), .base = hex(0xEEE3C8), .dark = hex(0x8C8068), .gloss = 0.3, .rim = 0.8,
                      .highlightShift = highlightShift});
    }
    // The highlight falls on one side only.
    Paint::sheen(c, {.center = {31, 6}, .rx = 7, .ry = 3, .color = Ink::white(0.45), .rotation = 0.2});
    Paint::sheen(c, {.center = {32, 7}, .rx = 2.5, .ry = 1, .color = Ink::white(0.85), .rotation = 0.2});
    context.restore();
}

// Not cached: paintHead builds a new outline on each call.
Path headOutline() {
    return ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(7.5, 0);
        half.curve({.to = {2, 9.5}, .c1 = {7.5, 5}, .c2 = {6, 9}});
        half.curve({.to = {-4, 7}, .c1 = {-1, 10}, .c2 = {-4, 9}});
        half.curve({.to = {-4, 0}, .c1 = {-4, 4}, .c2 = {-4, 2}});
    });
}

void paintHead(ArtCanvas& c, Color black) {
    Paint::shell(c, headOutline(), {.light = hex(0x3A3431), .base = black, .dark = hex(0x000000), .gloss = 0.5,
                                    .rim = 0.8, .highlightShift = highlightShift});
    for (const double side : {1.0, -1.0}) {
        Paint::compoundEye(c, {.center = {1.5, 7 * side}, .rx = 2.6, .ry = 2, .rotation = deg(20 * side),
                               .light = hex(0x55504A), .base = hex(0x1E1A18), .dark = hex(0x000000), .facet = 0.55});
        // A pale spot per side near the front of the head.
        Paint::sheen(c, {.center = {4.5, 4.2 * side}, .rx = 1.6, .ry = 1.1, .color = hex(0xF4EEDC, 0.95),
                         .rotation = 0});
    }
}

void paintAbdomen(ArtCanvas& c) {
    Paint::shell(c, ArtShape::ellipse({-4, 0}, 34, 30, 0),
                 {.light = hex(0x3C3531), .base = hex(0x1A1614), .dark = hex(0x000000), .gloss = 0.2, .rim = 2,
                  .highlightShift = highlightShift});
    for (int i = 0; i < abdomenSegmentLines; ++i) {
        // Each line bows toward −x, from (x, 26) to (x, −26) through (x − 6, 0).
        const double x = 14 - 8 * i;
        Path line;
        line.moveTo({x, 26});
        line.quadTo({x - 6, 0}, {x, -26});
        Paint::stroke(c, line, hex(0x000000, 0.5), 0.7);
    }
}

} // namespace

const Path& LadybugDesign::pronotumPath() {
    // The half runs from the front at (41, 0) out to its widest at (24, 27) and back in to (19,
    // 0), within the Rect's x 12 to 46 and y ±31.
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(41, 0);
        half.curve({.to = {33, 15}, .c1 = {39, 7}, .c2 = {38, 13}});
        half.curve({.to = {24, 27}, .c1 = {29, 18}, .c2 = {26, 24}});
        half.curve({.to = {17, 23}, .c1 = {22, 29}, .c2 = {18, 27}});
        half.curve({.to = {19, 0}, .c1 = {16, 16}, .c2 = {19, 6}});
    });
    return path;
}

const PartArt& LadybugDesign::pronotum() {
    static const PartArt part{Rect(12, -31, 34, 62), [](ArtCanvas& c) { paintPronotum(c, black); }};
    return part;
}

const PartArt& LadybugDesign::head() {
    static const PartArt part{Rect(-6, -12, 16, 24), [](ArtCanvas& c) { paintHead(c, black); }};
    return part;
}

const PartArt& LadybugDesign::abdomen() {
    static const PartArt part{Rect(-42, -34, 70, 68), paintAbdomen};
    return part;
}

} // namespace grubin
