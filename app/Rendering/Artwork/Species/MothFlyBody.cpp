/*
 * Paints the moth fly's furry thorax, abdomen and head, and defines the thorax and abdomen
 * outlines. The two paths are cached as statics and read back by their paint functions for shells,
 * fuzz bounds and clips. thorax() and head() bind the class's fur colours into a Fur palette,
 * while the abdomen uses fixed colours of its own. Each paint function calls Paint::fuzz after its
 * shell, so the hair lies over the base colour.
 */
#include <numbers>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/MothFlyDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;

constexpr Vector highlightShift{0.08, 0.12};

struct Fur {
    Color light;
    Color base;
    Color dark;
};

void paintThorax(ArtCanvas& c, const Fur& fur) {
    const Path& outline = MothFlyDesign::thoraxPath();
    // Both fuzz passes below use this box.
    const Rect box = outline.bounds();
    Paint::shell(c, outline, {.light = fur.light, .base = fur.base, .dark = fur.dark, .gloss = 0.1, .rim = 2.0,
                              .highlightShift = highlightShift});
    // Dark hairs go first, over the box grown by 1 on each side and left unclipped, so they fringe
    // the outline; pale hairs follow, clipped inside it, with no set direction and a spread of π.
    Paint::fuzz(c, {.clip = nullptr, .in = box.insetBy(-1, -1), .count = 380, .length = {1.2, 3.0}, .width = 0.3,
                    .color = hex(0x5A5047, 0.55), .direction = std::numbers::pi, .spread = 1.2});
    Paint::fuzz(c, {.clip = &outline, .in = box, .count = 160, .length = {0.8, 2.0}, .width = 0.28,
                    .color = hex(0xD8CFC2, 0.5), .direction = std::nullopt, .spread = std::numbers::pi});
}

void paintAbdomen(ArtCanvas& c) {
    const Path& outline = MothFlyDesign::abdomenPath();
    Paint::shell(c, outline, {.light = hex(0x9E9385), .base = hex(0x6B6157), .dark = hex(0x2E2822), .gloss = 0.1,
                              .rim = 1.4, .highlightShift = highlightShift});
    Paint::fuzz(c, {.clip = nullptr, .in = outline.bounds(), .count = 160, .length = {1.0, 2.2}, .width = 0.25,
                    .color = hex(0x4B433B, 0.55), .direction = std::numbers::pi, .spread = 0.8});
}

void paintHead(ArtCanvas& c, const Fur& fur) {
    Paint::shell(c, ArtShape::ellipse({5, 0}, 5, 5.8, 0),
                 {.light = fur.light, .base = fur.base, .dark = fur.dark, .gloss = 0.1, .rim = 1.0,
                  .highlightShift = highlightShift});
    for (const double side : {1.0, -1.0}) {
        Paint::compoundEye(c, {.center = {5.5, 3.2 * side}, .rx = 3.4, .ry = 2.4, .rotation = deg(35 * side),
                               .light = hex(0x4A4440), .base = hex(0x1A1714), .dark = hex(0x020202), .facet = 0.5});
    }
    // The fuzz uses a fixed rect, x from −1 to 10 and y from −6 to 6, close to the head ellipse's
    // extent, and is drawn after the eyes so the hairs cross them.
    Paint::fuzz(c, {.clip = nullptr, .in = Rect(-1, -6, 11, 12), .count = 90, .length = {1.0, 2.4}, .width = 0.26,
                    .color = hex(0xE2DACD, 0.55), .direction = std::numbers::pi, .spread = 1.3});
}

} // namespace

// The half is traced from the front point (25, 0) to (1, 0) and is at most 8.5 wide; the thorax
// rect, x from −3 to 28 and y ±12, leaves room for the unclipped hairs.
const Path& MothFlyDesign::thoraxPath() {
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(25, 0);
        half.curve({.to = {15, 8.5}, .c1 = {25, 5}, .c2 = {21, 8.5}});
        half.curve({.to = {3, 5}, .c1 = {9, 8.5}, .c2 = {4, 7}});
        half.curve({.to = {1, 0}, .c1 = {2, 3}, .c2 = {1, 1.5}});
    });
    return path;
}

// The half runs from x = 2 at the thorax joint to a tip at −30, inside abdomen()'s rect, which
// spans x from −34 to 4.
const Path& MothFlyDesign::abdomenPath() {
    static const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(2, 0);
        half.curve({.to = {-8, 5.5}, .c1 = {2, 3.5}, .c2 = {-3, 5.5}});
        half.curve({.to = {-30, 0}, .c1 = {-20, 5.5}, .c2 = {-30, 3}});
    });
    return path;
}

const PartArt& MothFlyDesign::thorax() {
    static const PartArt part{Rect(-3, -12, 31, 24),
                              [](ArtCanvas& c) { paintThorax(c, {.light = furLight, .base = fur, .dark = furDark}); }};
    return part;
}

const PartArt& MothFlyDesign::abdomen() {
    static const PartArt part{Rect(-34, -9, 38, 18), paintAbdomen};
    return part;
}

const PartArt& MothFlyDesign::head() {
    static const PartArt part{Rect(-3, -9, 16, 18),
                              [](ArtCanvas& c) { paintHead(c, {.light = furLight, .base = fur, .dark = furDark}); }};
    return part;
}

} // namespace grubin
