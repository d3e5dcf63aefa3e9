/*
 * Builds a plain InsectDesign in one color for a given species and reach: ovals for the thorax,
 * abdomen and head, three pairs of tapered legs and an elliptical shadow. plainShell derives the
 * light and dark tones from that one color. oval and legSegment wrap painters as PartArt, and leg
 * assembles a three-segment leg. standInDesign fills a default-constructed design field by field,
 * so the wings, antennae, mouth and other fields keep their defaults.
 */
#include "Rendering/Artwork/Species/StandInDesign.hpp"

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Paint.hpp"

namespace grubin {

namespace {

using namespace degree_literals;

Paint::Shell plainShell(Color color) {
    // The light tone is halfway to white and the dark tone is 30% of the color, both opaque. A red
    // of 0.4 gives 0.7 light and 0.12 dark.
    return {.light = Color{color.red * 0.5 + 0.5, color.green * 0.5 + 0.5, color.blue * 0.5 + 0.5, 1},
            .base = color,
            .dark = Color{color.red * 0.3, color.green * 0.3, color.blue * 0.3, 1},
            .gloss = 0.4,
            .rim = 1};
}

/// An oval about `center`, painted as a shell, on a canvas with a margin of 2 units.
PartArt oval(Point center, double rx, double ry, Color color) {
    // The thorax oval at (6, 0) with radii 12 and 7 gets the canvas Rect(−8, −9, 28, 18).
    return {Rect(center.x - rx - 2, center.y - ry - 2, 2 * rx + 4, 2 * ry + 4),
            [=](ArtCanvas& canvas) { Paint::shell(canvas, ArtShape::ellipse(center, rx, ry, 0), plainShell(color)); }};
}

PartArt legSegment(double length, double from, double to, Color color) {
    return {Rect(-2, -3, length + 4, 6), [=](ArtCanvas& canvas) {
                Paint::shell(canvas, ArtShape::limb(length, from, to, 1.1), plainShell(color));
            }};
}

LegDesign leg(int pair, Point mount, double scale, std::vector<double> rest, Color color) {
    // The scale stretches only the lengths, not the widths. The hind pair's 1.25 gives 20, 17.5
    // and 15.
    const double first = 16 * scale;
    const double second = 14 * scale;
    const double third = 12 * scale;
    LegDesign design{.pair = pair,
                     .mount = mount,
                     .segments = {legSegment(first, 4, 3, color), legSegment(second, 2.8, 2.1, color),
                                  legSegment(third, 1.9, 1, color)},
                     .lengths = {first, second, third},
                     .rest = rest,
                     .flight = rest,
                     .swing = 0.4,
                     .lift = 0.3};
    // Only the front pair gets a groom pose, and flight repeats rest for every pair.
    if (pair == 0) design.groom = std::vector<double>{-14_deg, 92_deg, 40_deg};
    return design;
}

} // namespace

InsectDesign standInDesign(InsectSpecies species, double reach, Color color) {
    InsectDesign design;
    design.species = species;
    design.thorax = oval({6, 0}, 12, 7, color);
    design.thoraxZ = 30;
    design.abdomen = oval({-20, 0}, 20, 12, color);
    design.abdomenMount = {-4, 0};
    design.abdomenZ = 20;
    design.head = oval({5, 0}, 7, 7, color);
    design.headMount = {18, 0};
    design.headZ = 40;
    design.legs = {leg(0, {14, -5}, 1, {-40_deg, 50_deg, 18_deg}, color),
                   leg(1, {6, -6}, 1.05, {-98_deg, -14_deg, -12_deg}, color),
                   leg(2, {-2, -5}, 1.25, {-140_deg, -24_deg, -10_deg}, color)};
    design.legsZ = 0;
    // The shadow is centered at x −4, between the thorax and abdomen ovals, and spans 92 by 32.
    design.shadowOutline = ArtShape::ellipse({-4, 0}, 46, 16, 0);
    design.reach = reach;
    return design;
}

} // namespace grubin
