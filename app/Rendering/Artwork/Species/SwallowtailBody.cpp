/*
 * Paints the swallowtail's thorax, abdomen and head, each as a PartArt: a fixed drawing box plus a
 * function that draws into an ArtCanvas. The paint functions reuse the outlines from thoraxPath
 * and abdomenPath for shells, clips and hair placement. Each painter lays its marks in a set
 * order, base shell first and surface detail after, and saves and restores the context around any
 * clip so nothing leaks into the next part.
 */
#include <numbers>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/SwallowtailDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;

constexpr Vector highlightShift{0.08, 0.12};
constexpr double towardTheTail = std::numbers::pi;

constexpr int fringeHairs = 160;
constexpr int pileHairs = 220;
constexpr int abdomenBands = 8;
constexpr int abdomenSpecks = 60;

void paintThorax(ArtCanvas& c) {
    const Path& outline = SwallowtailDesign::thoraxPath();
    // Example: the outline spans x 10 to 40 and y −9 to 9. Inset by 1, and with hairs up to 3.5
    // long, the fringe hairs reach about x 7.5 to 42.5 and y ±11.5, which stays inside the thorax
    // box of x 4 to 46, y ±14.
    const Rect box = outline.bounds();
    // Hairs rooted near the edge stick out past the shell painted over them.
    Paint::fuzz(c, {.clip = nullptr, .in = box.insetBy(1, 1), .count = fringeHairs, .length = {1.5, 3.5},
                    .width = 0.4, .color = hex(0x2A2A20, 0.8), .direction = towardTheTail, .spread = 1.4});
    Paint::shell(c, outline, {.light = hex(0x3C3C30), .base = hex(0x1A1A14), .dark = hex(0x000000), .gloss = 0.1,
                              .rim = 1.4, .highlightShift = highlightShift});
    // Drawn after the shell and clipped to the outline, so this pile lies on top of the shell and
    // stays inside it.
    Paint::fuzz(c, {.clip = &outline, .in = box, .count = pileHairs, .length = {1.0, 2.4}, .width = 0.3,
                    .color = hex(0x8FBF5A, 0.4), .direction = towardTheTail, .spread = 0.8});
}

void paintAbdomen(ArtCanvas& c) {
    Context& context = c.context;
    const Path outline = SwallowtailDesign::abdomenPath();
    Paint::shell(c, outline, {.light = hex(0x3A3A30), .base = hex(0x16160F), .dark = hex(0x000000), .gloss = 0.3,
                              .rim = 1.2, .highlightShift = highlightShift});
    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    // Each band bows toward the tail and runs past the edges, cut by the clip.
    for (int i = 0; i < abdomenBands; ++i) {
        // The bands run from x = −6 (i = 0) to x = −51.5 (i = 7), short of the tail tip at x =
        // −62.
        const double x = -6 - 6.5 * i;
        Path band;
        band.moveTo({x, 6});
        band.quadTo({x - 2, 0}, {x, -6});
        Paint::stroke(c, band, hex(0x6FA84E, 0.3), 0.5);
    }
    Paint::speckle(c, outline, {.count = abdomenSpecks, .radius = {0.2, 0.45}, .color = hex(0x7FC060, 0.35)});
    // Ends the clip so that later parts draw unclipped.
    context.restore();
}

void paintHead(ArtCanvas& c) {
    Paint::shell(c, ArtShape::ellipse({2, 0}, 5.5, 6, 0),
                 {.light = hex(0x3A3A30), .base = hex(0x16160F), .dark = hex(0x000000), .gloss = 0.2, .rim = 0.8,
                  .highlightShift = highlightShift});
    // Not clipped to the head: the eyes bulge past its sides.
    for (const double side : {1.0, -1.0}) {
        Paint::compoundEye(c, {.center = {1.5, 5.2 * side},
                               .rx = 3.6,
                               .ry = 2.8,
                               .rotation = 0,
                               .light = hex(0x6E7258),
                               .base = hex(0x2A2C20),
                               .dark = hex(0x060604),
                               .facet = 0.5});
    }
    // Both palps bow toward +y: the curl is not mirrored.
    for (const double side : {1.0, -1.0}) {
        Paint::bristle(c, {.root = {6, 1.4 * side}, .angle = 0.25 * side, .length = 3.4, .width = 1.2,
                           .color = hex(0x2A2A20), .curl = 0.12});
    }
}

} // namespace

const Path& SwallowtailDesign::thoraxPath() {
    // Built once, on the first call. A function-local static is initialised only once, even when
    // several threads reach it first. The half begins and ends on y = 0, at x = 40 and x = 10.
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(40, 0);
        half.curve({.to = {28, 9}, .c1 = {40, 5}, .c2 = {35, 9}});
        half.curve({.to = {12, 6}, .c1 = {21, 9}, .c2 = {14, 8}});
        half.curve({.to = {10, 0}, .c1 = {10, 4}, .c2 = {10, 2}});
    });
    return path;
}

Path SwallowtailDesign::abdomenPath() {
    return ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(2, 0);
        half.curve({.to = {-8, 5.5}, .c1 = {2, 3.5}, .c2 = {-3, 5.5}});
        half.curve({.to = {-50, 3.5}, .c1 = {-22, 6}, .c2 = {-40, 5}});
        half.curve({.to = {-62, 0}, .c1 = {-57, 2.5}, .c2 = {-62, 1}});
    });
}

const PartArt& SwallowtailDesign::thorax() {
    // The box must hold everything paintThorax draws, the fringe hairs included.
    static const PartArt part{Rect(4, -14, 42, 28), paintThorax};
    return part;
}

const PartArt& SwallowtailDesign::abdomen() {
    static const PartArt part{Rect(-66, -9, 72, 18), paintAbdomen};
    return part;
}

const PartArt& SwallowtailDesign::head() {
    static const PartArt part{Rect(-6, -10, 16, 20), paintHead};
    return part;
}

} // namespace grubin
