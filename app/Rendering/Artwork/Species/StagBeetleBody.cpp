/*
 * Paints the stag beetle's hard body parts (pronotum, wing cases, head and jaw) and defines their
 * outlines. Each painter first calls rainbow with its outline, a gradient axis, a gloss and a rim
 * width, then adds its own marks: punctures, grooves, eyes or a darkened tip. The outlines are
 * built from one half with ArtShape::symmetric, except the jaw, which is built point by point.
 * pronotumPath and elytraPath are cached in statics, while headPath and mandiblePath are rebuilt
 * on every call. The PartArt members wrap each painter with a fixed canvas rectangle, built on
 * first call.
 */
#include <algorithm>
#include <utility>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/StagBeetleDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;

// The one violet-black ink for outlines, grooves and punctures; only its alpha varies.
constexpr Color ink(double alpha) { return hex(0x1A0826, alpha); }

constexpr int pronotumPunctures = 60;
constexpr int headPunctures = 40;
// The number of grooves on each wing case.
constexpr int striaePerSide = 4;

/// The gradient's direction across a part: from its first point to its second.
using Axis = std::pair<Point, Point>;

/// The metallic sheen every hard part shares: the rainbow along `axis`, a violet vignette toward
/// the edges, a violet inner rim, a gloss spot on the +y side when `gloss` is above 0, and the
/// ink outline. Takes no draws.
void rainbow(ArtCanvas& c, const Path& path, Axis axis, double gloss, double rim) {
    Context& context = c.context;
    const Rect box = path.bounds();

    // The gradient and vignette are clipped to the outline, and restore lifts the clip before the
    // inner shadow.
    context.save();
    context.addPath(path);
    context.clip(FillRule::nonZero);
    Paint::linear(c, {.from = axis.first,
                      .to = axis.second,
                      .colors = {hex(0x1F8F5A), hex(0x6CC24A), hex(0xE6C23A), hex(0xE0782E), hex(0xB82E38),
                                 hex(0x6A2A8C)},
                      .locations = {0, 0.22, 0.45, 0.65, 0.85, 1}});
    // The vignette is centered on the bounds with radii 0.62 of their size. It stays nearly clear
    // out to 0.6 of the way and darkens toward violet at the edge.
    Paint::radial(c, {.center = {box.midX(), box.midY()},
                      .rx = 0.62 * box.width(),
                      .ry = 0.62 * box.height(),
                      .colors = {Ink::white(0.05), Ink::black(0), hex(0x10041A, 0.55)},
                      .locations = {0, 0.6, 1},
                      .rotation = 0});
    context.restore();

    Paint::innerShadow(c, path, {.color = hex(0x12061E, 0.9), .blur = rim, .offset = {0, 0}});

    // With gloss 0.8, as on the pronotum, the broad spot has alpha 0.4 and the small bright core
    // 0.72. The wing cases pass 0 and get neither.
    if (gloss > 0) {
        const Point highlight{box.midX() + 0.08 * box.width(), box.midY() + 0.16 * box.height()};
        context.save();
        context.addPath(path);
        context.clip(FillRule::nonZero);
        Paint::sheen(c, {.center = highlight,
                         .rx = 0.34 * box.width(),
                         .ry = 0.14 * box.height(),
                         .color = Ink::white(0.5 * gloss),
                         .rotation = 0});
        Paint::sheen(c, {.center = highlight,
                         .rx = 0.12 * box.width(),
                         .ry = 0.05 * box.height(),
                         .color = Ink::white(0.9 * gloss),
                         .rotation = 0});
        context.restore();
    }

    // The outline width is 0.18 of the rim but never below 0.25. A rim of 2.2 gives 0.396; a rim
    // of 1 gives 0.25.
    Paint::stroke(c, path, ink(0.6), std::max(0.25, 0.18 * rim));
}

Path line(Point from, Point to) {
    Path path;
    path.moveTo(from);
    path.lineTo(to);
    return path;
}

void paintPronotum(ArtCanvas& c) {
    const Path& outline = StagBeetleDesign::pronotumPath();
    // The rainbow runs from the front midpoint (26, 0) back and out to (6, 27), slanting across
    // the plate.
    rainbow(c, outline, {{26, 0}, {6, 27}}, 0.8, 2.2);
    Paint::speckle(c, outline, {.count = pronotumPunctures, .radius = {0.1, 0.25}, .color = ink(0.3)});
    // A short midline groove from x 23 back to x 5.
    Paint::stroke(c, line({23, 0}, {5, 0}), ink(0.35), 0.6);
}

void paintElytra(ArtCanvas& c) {
    Context& context = c.context;
    const Path& outline = StagBeetleDesign::elytraPath();
    rainbow(c, outline, {{-4, 0}, {-60, 20}}, 0, 3);

    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    // s = 1 and s = −1 mirror the grooves and sheens onto the two wing cases.
    for (const double s : {1.0, -1.0}) {
        for (int i = 1; i <= striaePerSide; ++i) {
            // On the +y side, groove i = 4 starts at (−3, 18.4), bows out through y 19.87 and ends
            // at (−46, 12.88). The innermost groove, i = 1, runs further back, to (−55, 3.22).
            const double y0 = 4.6 * i * s;
            Path stria;
            stria.moveTo({-3, y0});
            stria.quadTo({-34, 1.08 * y0}, {3.0 * i - 58, 0.7 * y0});
            Paint::stroke(c, stria, ink(0.22), 0.45);
        }
        Paint::sheen(c, {.center = {-22, 11 * s}, .rx = 22, .ry = 5, .color = Ink::white(0.3), .rotation = -0.05 * s});
        Paint::sheen(c, {.center = {-16, 12 * s}, .rx = 9, .ry = 1.6, .color = Ink::white(0.85), .rotation = -0.05 * s});
    }
    context.restore();

    // The seam is drawn after restore, so it is unclipped; it lies on the midline along nearly the
    // full length of the cases, which run from x 1 to −66.
    Paint::stroke(c, line({1, 0}, {-65, 0}), ink(0.75), 0.8);
}

void paintHead(ArtCanvas& c) {
    // headPath builds a new path on every call; this copy is used for the whole paint.
    const Path outline = StagBeetleDesign::headPath();
    rainbow(c, outline, {{10, 0}, {-6, 20}}, 0.6, 1.8);
    Paint::speckle(c, outline, {.count = headPunctures, .radius = {0.1, 0.25}, .color = ink(0.3)});
    // Not clipped to the head: the eyes bulge past its sides.
    for (const double s : {1.0, -1.0}) {
        Paint::compoundEye(c, {.center = {-1, 18.5 * s},
                               .rx = 2.8,
                               .ry = 2.2,
                               .rotation = 0,
                               .light = hex(0x6A5A4A),
                               .base = hex(0x2A2018),
                               .dark = hex(0x080402),
                               .facet = 0.5});
    }
}

void paintMandible(ArtCanvas& c) {
    Context& context = c.context;
    const Path outline = StagBeetleDesign::mandiblePath();
    // The axis runs from the root to the tip along x 0 to 40, so the colors change along the jaw's
    // length.
    rainbow(c, outline, {{0, 0}, {40, 0}}, 0.7, 1);
    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    // A dark patch over the hooked tip, which ends at (40, 5).
    Paint::sheen(c, {.center = {39, 3.5}, .rx = 5, .ry = 4, .color = hex(0x1A0808, 0.8), .rotation = 0});
    context.restore();
}

} // namespace

const Path& StagBeetleDesign::pronotumPath() {
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        // The half runs from the front midline (26, 0), round the side out to y 26, and back to
        // the rear midline at (3, 0).
        half.move(26, 0);
        half.curve({.to = {24, 20}, .c1 = {26, 10}, .c2 = {27, 17}});
        half.curve({.to = {14, 26}, .c1 = {22, 24}, .c2 = {18, 26.5}});
        half.curve({.to = {1, 22}, .c1 = {8, 25.5}, .c2 = {2, 25}});
        half.curve({.to = {3, 0}, .c1 = {0, 16}, .c2 = {3, 6}});
    });
    return path;
}

const Path& StagBeetleDesign::elytraPath() {
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        // The half runs from the front (1, 0), out to about y 24, and rounds off to the tail point
        // (−66, 0).
        half.move(1, 0);
        half.curve({.to = {-2, 23}, .c1 = {1, 12}, .c2 = {-1, 21}});
        half.curve({.to = {-40, 22}, .c1 = {-12, 25}, .c2 = {-30, 24.5}});
        half.curve({.to = {-66, 0}, .c1 = {-56, 18}, .c2 = {-66, 9}});
    });
    return path;
}

Path StagBeetleDesign::headPath() {
    return ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(10, 0);
        half.curve({.to = {8, 17}, .c1 = {11, 7}, .c2 = {10, 14}});
        half.curve({.to = {-2, 20}, .c1 = {5, 20}, .c2 = {1, 21}});
        half.curve({.to = {-8, 0}, .c1 = {-6, 16}, .c2 = {-8, 6}});
    });
}

Path StagBeetleDesign::mandiblePath() {
    // The path starts at the root's outer corner (0, −3.5) and runs along the outer edge to the
    // tip at (40, 5). It comes back along the inner edge through five teeth joined by straight
    // lines, then closes from (0, 3).
    Path path;
    path.moveTo({0, -3.5});
    // The outer edge, then the hooked tip.
    path.curveTo({9, -6}, {18, -8}, {26, -6.5});
    path.curveTo({34, -5}, {39, -1}, {40, 5});
    path.curveTo({38.5, 5}, {36.5, 3.5}, {35, 2.5});
    // The teeth of the inner edge.
    for (const Point tooth : {Point{32, 3.5}, Point{30.5, 0}, Point{26, -1.5}, Point{23, 1.5}, Point{21, -2}}) {
        path.lineTo(tooth);
    }
    path.curveTo({13, -0.5}, {5, 3}, {0, 3});
    path.close();
    return path;
}

const PartArt& StagBeetleDesign::pronotum() {
    // The canvas covers x −3 to 31 and y ±30, around the pronotum's x 0 to 27 and y ±26.5.
    static const PartArt part{Rect(-3, -30, 34, 60), paintPronotum};
    return part;
}

const PartArt& StagBeetleDesign::elytra() {
    static const PartArt part{Rect(-74, -30, 80, 60), paintElytra};
    return part;
}

const PartArt& StagBeetleDesign::head() {
    // y ±22 leaves room for the eyes, whose centers at ±18.5 plus a ry of 2.2 reach 20.7.
    static const PartArt part{Rect(-10, -22, 24, 44), paintHead};
    return part;
}

const PartArt& StagBeetleDesign::mandible() {
    static const PartArt part{Rect(-3, -10, 46, 20), paintMandible};
    return part;
}

} // namespace grubin
