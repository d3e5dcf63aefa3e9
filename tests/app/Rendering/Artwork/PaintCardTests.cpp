/*
 * Paints one card with a cell per Paint operation into a PNG, then checks that every cell drew
 * over the background. cells() returns the drawing callbacks in card order. The test lays them on
 * a five-column grid of 30-unit squares. For each cell it translates to the cell centre, clips to
 * the cell and calls the callback. At scale 6 each cell is 180 pixels square, which the pixel scan
 * at the end relies on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <vector>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Support/PartPainting.hpp"

namespace grubin {
namespace {

/// One cell of the card: 30 × 30 design units about its centre.
using Cell = std::function<void(ArtCanvas&)>;

// The half runs from (12,0) over y 9 to (-12,0) and is mirrored below, giving a closed outline 24
// wide spanning y -9...9. That fits inside a 30-unit cell.
Path blob() {
    return ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(12, 0);
        half.curve({.to = {0, 9}, .c1 = {12, 6}, .c2 = {6, 9}});
        half.curve({.to = {-12, 0}, .c1 = {-6, 9}, .c2 = {-12, 5}});
    });
}

std::vector<Cell> cells() {
    // The three colours are captured by copy in the two shell cells.
    const Color light = Ink::hex(0xF0D59C);
    const Color base = Ink::hex(0xC9A064);
    const Color dark = Ink::hex(0x6A4A22);
    return {
        [](ArtCanvas& c) { Paint::fill(c, blob(), Ink::hex(0x7C3A17)); },
        [](ArtCanvas& c) { Paint::stroke(c, blob(), Ink::hex(0x331405), 1.5); },
        [](ArtCanvas& c) {
            Paint::radial(c, {.center = {0, 0}, .rx = 12, .ry = 6, .colors = {Ink::hex(0xFFF1CF), Ink::hex(0x9A6A34)},
                              .locations = {0, 1}, .rotation = 0.5});
        },
        [](ArtCanvas& c) {
            // save, addPath, clip and restore limit the linear gradient to the blob, and restore
            // drops that clip before the next cell.
            c.context.save();
            c.context.addPath(blob());
            c.context.clip();
            Paint::linear(c, {.from = {-8, -8}, .to = {8, 8}, .colors = {Ink::hex(0x9FD8FF), Ink::hex(0xFF9FE0)},
                              .locations = {0, 1}});
            c.context.restore();
        },
        [](ArtCanvas& c) {
            Paint::fill(c, blob(), Ink::hex(0x2B211B));
            Paint::sheen(c, {.center = {-2, 3}, .rx = 8, .ry = 3, .color = Ink::white(0.8), .rotation = 0.15});
        },
        [](ArtCanvas& c) {
            Paint::fill(c, blob(), Ink::hex(0xE6C88F));
            Paint::innerShadow(c, blob(), {.color = Ink::black(0.9), .blur = 2});
        },
        [=](ArtCanvas& c) {
            Paint::shell(c, blob(), {.light = light, .base = base, .dark = dark, .gloss = 0.6, .rim = 2});
        },
        [=](ArtCanvas& c) {
            Paint::shell(c, blob(), {.light = light, .base = base, .dark = dark, .gloss = 0, .rim = 3});
            Paint::speckle(c, blob(), {.count = 80, .radius = {0.15, 0.4}, .color = Ink::black(0.4)});
        },
        [](ArtCanvas& c) {
            for (int i = 0; i < 5; ++i) {
                // Five roots spread from x -10 to 10 at y -6, with curl rising from -0.3 to 0.3 in
                // steps of 0.15.
                Paint::bristle(c, {.root = {-10.0 + 5 * i, -6}, .angle = std::numbers::pi / 2 - 0.3, .length = 12,
                                   .width = 1.6, .color = Ink::hex(0x2A1004), .curl = -0.3 + 0.15 * i});
            }
        },
        [](ArtCanvas& c) {
            const Path shape = blob();
            Paint::fill(c, shape, Ink::hex(0x3A2B22));
            // The first fuzz is clipped to the blob with direction pi and spread 0.35. The second
            // has no clip and spreads over pi.
            Paint::fuzz(c, {.clip = &shape, .in = shape.bounds(), .count = 200, .length = {0.8, 1.6}, .width = 0.16,
                            .color = Ink::hex(0xE2D6C4, 0.6), .direction = std::numbers::pi, .spread = 0.35});
            Paint::fuzz(c, {.in = Rect(-8, -5, 16, 10), .count = 16, .length = {2, 3.6}, .width = 0.22,
                            .color = Ink::hex(0xE8DCCB, 0.8), .spread = std::numbers::pi});
        },
        [](ArtCanvas& c) {
            std::vector<Point> edge;
            // Thirteen points at steps of pi/6 around a radius-7 circle. The first and last both
            // lie at angle 0, which closes the ring.
            for (int i = 0; i <= 12; ++i) edge.push_back(Point{0, 0}.moved(i * std::numbers::pi / 6, 7));
            Paint::fill(c, ArtShape::ellipse({0, 0}, 7, 7, 0), Ink::hex(0xB5A0FF));
            Paint::fringe(c, {.along = edge, .outward = {0, 0}, .length = {2, 4}, .width = 0.3,
                              .color = Ink::hex(0x5A4A8A), .density = 2});
        },
        [](ArtCanvas& c) {
            Paint::compoundEye(c, {.center = {0, 0}, .rx = 10, .ry = 7, .rotation = 0.3, .light = Ink::hex(0xE05040),
                                   .base = Ink::hex(0x8A1810), .dark = Ink::hex(0x200404), .facet = 1.1});
        },
        [](ArtCanvas& c) {
            Path vein;
            vein.moveTo({-12, 0});
            vein.quadTo({0, 4}, {12, 1});
            Paint::membrane(c, {.outline = blob(), .tint = Ink::hex(0xDDEEFF, 0.25), .veins = {vein},
                                .veinColor = Ink::hex(0x3A3A50, 0.7), .veinWidth = 0.4});
        },
        [](ArtCanvas& c) {
            c.context.save();
            // The origin moves 12 units left for the blur, and restore puts it back for the next
            // cell.
            c.context.translate(-12, 0);
            Paint::wingBlur(c, {.length = 26, .halfAngle = 0.7, .color = Ink::hex(0x404060), .streaks = 5});
            c.context.restore();
        },
    };
}

TEST(PaintCard, ShowsEveryOperation) {
    constexpr int columns = 5;
    constexpr double side = 30;
    const auto all = cells();
    // Rounds up: 14 cells over 5 columns give (14 + 4) / 5 = 3 rows.
    const int rows = static_cast<int>((all.size() + columns - 1) / columns);
    // A fixed seed makes speckle and fuzz give the same card on every run.
    RandomSource random(19);
    const auto card = testsupport::paintArt(Rect(0, 0, columns * side, rows * side), 6, random, [&](ArtCanvas& c) {
        c.context.setFillColor(Ink::hex(0xF4F1EA));
        c.context.fillRect(Rect(0, 0, columns * side, rows * side));
        for (std::size_t i = 0; i < all.size(); ++i) {
            const int column = static_cast<int>(i % columns);
            const int row = static_cast<int>(i / columns);
            c.context.save();
            // Design y grows upward, so grid row 0 goes at the top. With 3 rows its centre is at y
            // (3 − 1 − 0) × 30 + 15 = 75.
            c.context.translate(column * side + side / 2, (rows - 1 - row) * side + side / 2);
            // A radial gradient paints its last colour over the whole clip.
            c.context.addRect(Rect(-side / 2, -side / 2, side, side));
            c.context.clip();
            all[i](c);
            c.context.restore();
        }
    });
    EXPECT_TRUE(testsupport::writeTestPicture(card.bitmap, "paint-card.png"));
    // Every cell painted something over the background.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int column = static_cast<int>(i % columns);
        const int row = static_cast<int>(i / columns);
        bool painted = false;
        // The scan reads every third pixel of the cell's 180 × 180 block. Bitmap rows count from
        // the top, so grid row r begins at pixel row 180r, matching the placement above. Any pixel
        // that differs from the opaque background counts as painted.
        for (int y = 0; y < 180 && !painted; y += 3) {
            for (int x = 0; x < 180 && !painted; x += 3) {
                const Pixel pixel = card.bitmap.pixel(column * 180 + x, row * 180 + y);
                painted = pixel != Pixel{0xF4, 0xF1, 0xEA, 0xFF};
            }
        }
        EXPECT_TRUE(painted) << "cell " << i;
    }
}

} // namespace
} // namespace grubin
