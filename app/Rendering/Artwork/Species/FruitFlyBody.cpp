/*
 * Paints the fruit fly's thorax, abdomen and head, and defines their outlines. Each outline is a
 * static path built once from a half by ArtShape::symmetric. Its painter reuses it for the shell,
 * for the clip that holds stripes and bands inside, and for speckle and fuzz. Bristle tables give
 * only the +y side and are mirrored as they are painted. thorax() and head() pass FruitFlyDesign's
 * private colours in through lambdas.
 */
#include <numbers>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/FruitFlyDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;

constexpr Vector highlightShift{0.08, 0.12};

// Colours handed in by thorax() from FruitFlyDesign's private constants.
struct ThoraxPalette {
    Color light;
    Color base;
    Color dark;
    Color bristle;
};

/// One of the thorax's large bristles, given for the +y side.
struct ThoraxBristle {
    double x;
    double y;
    // In degrees; negated with y for the −y side.
    double angleDegrees;
    double length;
};
// Six rows, each painted on both sides, give twelve bristles; the first three lie near the midline
// pointing back, the last three near the edges.
constexpr ThoraxBristle thoraxBristles[] = {
    {21, 4.8, 182, 8}, {11, 4.8, 184, 8.5}, {1.5, 3, 196, 9}, {25, 11, 150, 6}, {15, 12.5, 160, 6.5}, {6, 11.5, 170, 6},
};

/// One of the head's bristles, given for the +y side; its curl does not turn with the side.
struct HeadBristle {
    Point root;
    double angleDegrees;
    double length;
    double width;
};
// Three rows, painted on both sides, give six head bristles.
constexpr HeadBristle headBristles[] = {
    {{3.5, 4.5}, 200, 6, 0.6},
    {{8, 3}, 185, 5, 0.5},
    {{14, 3.2}, 170, 4, 0.45},
};

// Order is shell, clipped stripes and highlight, speckle, bristles, then fuzz; the bristles are
// drawn after the restore, so they are not clipped and may reach past the outline.
void paintThorax(ArtCanvas& c, const ThoraxPalette& palette) {
    Context& context = c.context;
    const Path& outline = FruitFlyDesign::thoraxPath();
    Paint::shell(c, outline, {.light = palette.light, .base = palette.base, .dark = palette.dark, .gloss = 0.45,
                              .rim = 2.6, .highlightShift = highlightShift});
    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    // Four stripes at y ±3.5 and ±8.5, each spanning x 2 to 28 about centre 15.
    for (const double y : {-8.5, -3.5, 3.5, 8.5}) {
        Paint::sheen(c, {.center = {15, y}, .rx = 13, .ry = 1.6, .color = hex(0x6E4522, 0.22), .rotation = 0});
    }
    Paint::sheen(c, {.center = {1, 0}, .rx = 6, .ry = 6.5, .color = hex(0xF2CB8E, 0.35), .rotation = 0});
    context.restore();

    Paint::speckle(c, outline, {.count = 90, .radius = {0.12, 0.3}, .color = hex(0x3A2412, 0.35)});
    for (const ThoraxBristle& row : thoraxBristles) {
        for (const double side : {1.0, -1.0}) {
            // Curl flips with the side so mirrored bristles bend as mirror images.
            Paint::bristle(c, {.root = {row.x, side * row.y}, .angle = deg(side * row.angleDegrees),
                               .length = row.length, .width = 0.75, .color = palette.bristle, .curl = -0.15 * side});
        }
    }
    Paint::fuzz(c, {.clip = &outline, .in = outline.bounds(), .count = 120, .length = {0.8, 1.6}, .width = 0.22,
                    .color = hex(0x2A1A0E, 0.45), .direction = std::numbers::pi, .spread = 0.5});
}

/// A dark band across the abdomen's back, both edges bowed toward the head.
Path abdomenBand(double x, double width) {
    Path band;
    band.moveTo({x, 16});
    band.quadTo({x + 4, 0}, {x, -16});
    band.lineTo({x - width, -16});
    band.quadTo({x - width + 4.5, 0}, {x - width, 16});
    band.close();
    return band;
}

void paintAbdomen(ArtCanvas& c) {
    Context& context = c.context;
    const Path& outline = FruitFlyDesign::abdomenPath();
    Paint::shell(c, outline, {.light = hex(0xF0D09C), .base = hex(0xCFA56E), .dark = hex(0x6B4A2A), .gloss = 0.6,
                              .rim = 3, .highlightShift = highlightShift});
    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    // Bands widen and darken toward the tail: i = 0 sits at x −6 with width 3.7 and opacity 0.72,
    // i = 4 at x −36.4 with width 5.9 and opacity 0.92.
    for (int i = 0; i < 5; ++i) {
        const Path band = abdomenBand(-6 - 7.6 * i, 3.7 + 0.55 * i);
        Paint::fill(c, band, hex(0x3A2617, 0.72 + 0.05 * i));
        Paint::stroke(c, band, hex(0x1E120A, 0.25), 0.3);
    }
    // A dark patch at the tail, near the outline's end at x −49.
    Paint::sheen(c, {.center = {-46, 0}, .rx = 7, .ry = 9, .color = hex(0x24160C, 0.8), .rotation = 0});
    Paint::sheen(c, {.center = {-18, 2.5}, .rx = 17, .ry = 2.4, .color = Ink::white(0.35), .rotation = 0});
    context.restore();

    // Drawn after the restore; it receives the outline directly rather than relying on the clip.
    Paint::innerShadow(c, outline, {.color = hex(0x2A1B10, 0.8), .blur = 2.2, .offset = {0, 0}});
    Paint::fuzz(c, {.clip = &outline, .in = outline.bounds(), .count = 160, .length = {0.9, 1.8}, .width = 0.2,
                    .color = hex(0x1E120A, 0.5), .direction = std::numbers::pi, .spread = 0.45});
}

void paintHead(ArtCanvas& c, Color bristle) {
    const Path& outline = FruitFlyDesign::headPath();
    Paint::shell(c, outline, {.light = hex(0xE7A765), .base = hex(0xB9773D), .dark = hex(0x5A3417), .gloss = 0.3,
                              .rim = 2, .highlightShift = highlightShift});
    for (const double side : {1.0, -1.0}) {
        Paint::compoundEye(c, {.center = {10, 9.6 * side}, .rx = 7.6, .ry = 5.9, .rotation = deg(12 * side),
                               .light = hex(0xF0453A), .base = hex(0xB5151B), .dark = hex(0x4A0507), .facet = 0.95});
    }
    // Three small spots in a triangle on the midline near the back of the head.
    for (const Point ocellus : {Point{5.2, 0}, Point{3.6, 1.5}, Point{3.6, -1.5}}) {
        Paint::sheen(c, {.center = ocellus, .rx = 0.9, .ry = 0.9, .color = hex(0x6A1A10, 0.95), .rotation = 0});
    }
    for (const double side : {1.0, -1.0}) {
        for (const HeadBristle& row : headBristles) {
            Paint::bristle(c, {.root = {row.root.x, row.root.y * side}, .angle = deg(row.angleDegrees * side),
                               .length = row.length, .width = row.width, .color = bristle, .curl = 0.12});
        }
    }
}

} // namespace

const Path& FruitFlyDesign::thoraxPath() {
    // The half runs from the front at (30, 0), widens to y 13.8 and closes at (−5, 0).
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(30, 0);
        half.curve({.to = {18, 13.5}, .c1 = {30, 8}, .c2 = {26.5, 13.5}});
        half.curve({.to = {1, 10.5}, .c1 = {10, 13.8}, .c2 = {3.5, 13}});
        half.curve({.to = {-5, 0}, .c1 = {-2, 7.5}, .c2 = {-5, 3.5}});
    });
    return path;
}

const Path& FruitFlyDesign::abdomenPath() {
    // The half runs from the joint at (3, 0) back to the tail at (−49, 0), which is why the
    // abdomen reaches toward −x.
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(3, 0);
        half.curve({.to = {-6, 12.5}, .c1 = {3, 7}, .c2 = {-0.5, 11.5}});
        half.curve({.to = {-33, 11.5}, .c1 = {-14, 14.5}, .c2 = {-26, 14.5}});
        half.curve({.to = {-49, 0}, .c1 = {-42, 8}, .c2 = {-49, 4}});
    });
    return path;
}

const Path& FruitFlyDesign::headPath() {
    // The half runs from the face at (19.5, 0) to the neck at (0, 0).
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(19.5, 0);
        half.curve({.to = {15, 13.5}, .c1 = {19.8, 7}, .c2 = {18.8, 12.5}});
        half.curve({.to = {2, 12}, .c1 = {10.5, 15.5}, .c2 = {4.5, 14.8}});
        half.curve({.to = {0, 0}, .c1 = {-0.5, 8}, .c2 = {-0.8, 4}});
    });
    return path;
}

const PartArt& FruitFlyDesign::thorax() {
    // Covers x −8 to 34 and y ±17.
    static const PartArt part{Rect(-8, -17, 42, 34), [](ArtCanvas& c) {
                                  paintThorax(c, {.light = amberLight, .base = amber, .dark = amberDark,
                                                  .bristle = bristle});
                              }};
    return part;
}

const PartArt& FruitFlyDesign::abdomen() {
    static const PartArt part{Rect(-52, -17, 58, 34), paintAbdomen};
    return part;
}

const PartArt& FruitFlyDesign::head() {
    static const PartArt part{Rect(-3, -18, 26, 36), [](ArtCanvas& c) { paintHead(c, bristle); }};
    return part;
}

} // namespace grubin
