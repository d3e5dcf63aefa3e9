/*
 * Tests Flipbook::strip. It draws a number of cells side by side into one bitmap at a given scale,
 * with a two-pixel gutter around each cell, and gives each cell a rect in normalised image
 * coordinates. The tests cover the layout, index wrapping, rounding of fractional cells, the y-up
 * drawing inside a cell, and the empty flipbook that bad sizes produce.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Rendering/Effects/Flipbook.hpp"

namespace grubin {
namespace {

// Fills 10 points past every side of the cell, so only the cell's clip keeps the gutters clear.
// The frame number is ignored.
void fillCell(Context& context, Size points, int) { context.fillRect(Rect(-10, -10, points.width + 20, points.height + 20)); }

TEST(Flipbook, LaysCellsOutWithTwoPixelGutters) {
    // Worked layout: 150 × 80 points at scale 2 gives 300 × 160 pixels. Adding 2 pixels on each
    // side makes each cell 304 × 164, and six cells make 1824 pixels.
    const Flipbook jet = Flipbook::strip(6, {150, 80}, 2, fillCell);
    ASSERT_TRUE(jet.image());
    EXPECT_EQ(jet.image()->width(), 1824);
    EXPECT_EQ(jet.image()->height(), 164);
    ASSERT_EQ(jet.count(), 6);
    // Cell 0's pixels start at (2, 2). Cell 5 starts at 5 × 304 + 2 = 1522.
    EXPECT_EQ(jet.rects()[0], Rect(2.0 / 1824, 2.0 / 164, 300.0 / 1824, 160.0 / 164));
    EXPECT_EQ(jet.rects()[5], Rect(1522.0 / 1824, 2.0 / 164, 300.0 / 1824, 160.0 / 164));

    // Each cell is filled exactly and the clip keeps the gutters clear.
    const Bitmap& image = *jet.image();
    // Columns 0–1 and 302–305 are the gutters around cell 0's pixels 2–301, and 1822–1823 is the
    // last cell's right gutter. Rows 2–161 are filled, and rows 1 and 162 are not.
    for (const int x : {0, 1, 302, 303, 304, 305, 1822, 1823}) EXPECT_EQ(image.pixelYUp(x, 80).alpha, 0) << x;
    for (const int x : {2, 301, 306, 1821}) EXPECT_EQ(image.pixelYUp(x, 80).alpha, 255) << x;
    EXPECT_EQ(image.pixelYUp(100, 1).alpha, 0);
    EXPECT_EQ(image.pixelYUp(100, 2).alpha, 255);
    EXPECT_EQ(image.pixelYUp(100, 161).alpha, 255);
    EXPECT_EQ(image.pixelYUp(100, 162).alpha, 0);
}

TEST(Flipbook, FramesWrapIntoTheStrip) {
    const Flipbook strip = Flipbook::strip(6, {10, 10}, 1, fillCell);
    struct Case {
        std::int64_t index;
        std::size_t frame;
    };
    // rect wraps any index modulo the count, negative ones included. For example, -13 = -3 × 6 +
    // 5, so it gives frame 5.
    for (const Case c : {Case{-1, 5}, Case{6, 0}, Case{13, 1}, Case{-13, 5}, Case{0, 0}}) {
        EXPECT_EQ(strip.rect(c.index), strip.rects()[c.frame]) << c.index;
    }
    // With zero frames there is no image, and every index gives the whole-image rect (0, 0, 1, 1).
    const Flipbook empty = Flipbook::strip(0, {10, 10}, 1, fillCell);
    EXPECT_FALSE(empty.image());
    for (const std::int64_t index : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{7}}) {
        EXPECT_EQ(empty.rect(index), Rect(0, 0, 1, 1));
    }
}

TEST(Flipbook, AFractionalCellIsRoundedAndFilledExactly) {
    std::vector<int> framesDrawn;
    Size seen;
    // 18.3 points at scale 2 is 36.6 pixels, which rounds to 37. Each cell is then 41 pixels, so
    // two cells make 82 × 41. The drawer still gets the unrounded 18.3, once per frame, in order.
    const Flipbook debris = Flipbook::strip(2, {18.3, 18.3}, 2, [&](Context& context, Size points, int frame) {
        framesDrawn.push_back(frame);
        seen = points;
        // The drawing is stretched by 37 / 18.3: its own square meets the cell's edges.
        context.fillRect(Rect(0, 0, points.width, points.height));
    });
    EXPECT_EQ(framesDrawn, (std::vector<int>{0, 1}));
    EXPECT_EQ(seen, (Size{18.3, 18.3}));
    ASSERT_TRUE(debris.image());
    EXPECT_EQ(debris.image()->width(), 82);
    EXPECT_EQ(debris.image()->height(), 41);
    // The cell's pixels run from 2 to 38, so column 39 is already gutter.
    EXPECT_EQ(debris.image()->pixelYUp(38, 38).alpha, 255);
    EXPECT_EQ(debris.image()->pixelYUp(39, 38).alpha, 0);
}

TEST(Flipbook, DrawingIsYUpWithinEachCell) {
    const Flipbook strip = Flipbook::strip(1, {10, 10}, 1, [](Context& context, Size, int) {
        // At scale 1 the cell's pixels are rows 2–11, and this fills rows 2–4, which row 3 samples
        // while row 10 stays clear.
        context.fillRect(Rect(0, 0, 10, 3)); // the bottom of the cell
    });
    ASSERT_TRUE(strip.image());
    EXPECT_EQ(strip.image()->pixelYUp(5, 3).alpha, 255);
    EXPECT_EQ(strip.image()->pixelYUp(5, 10).alpha, 0);
}

TEST(Flipbook, SizesNoBitmapCanHoldGiveTheEmptyFlipbook) {
    struct Case {
        const char* name;
        int frames;
        Size points;
        double scale;
    };
    // Each case is non-finite, non-positive, rounds to zero pixels, or is too large. For example,
    // 400 cells of 64 pixels make 25,600 pixels, and "cell too wide" makes a cell 2,000,000 pixels
    // wide.
    const Case cases[] = {
        {"NaN width", 2, {NAN, 10}, 2},          {"infinite height", 2, {10, INFINITY}, 2},
        {"zero width", 2, {0, 10}, 2},           {"negative height", 2, {10, -4}, 2},
        {"NaN scale", 2, {10, 10}, NAN},         {"negative scale", 2, {10, 10}, -1},
        {"rounds to nothing", 2, {0.2, 10}, 1},  {"cell too wide", 1, {1e6, 10}, 2},
        {"strip too wide", 400, {30, 10}, 2},    {"huge", 3, {1e300, 1e300}, 1e300},
        {"negative count", -3, {10, 10}, 1},
    };
    int drawn = 0;
    for (const Case& c : cases) {
        const Flipbook strip = Flipbook::strip(c.frames, c.points, c.scale, [&](Context&, Size, int) { ++drawn; });
        EXPECT_FALSE(strip.image()) << c.name;
        EXPECT_EQ(strip.count(), 0) << c.name;
        // Even an index inside the requested count gives the whole-image rect.
        EXPECT_EQ(strip.rect(3), Rect(0, 0, 1, 1)) << c.name;
    }
    // No case calls the drawer at all.
    EXPECT_EQ(drawn, 0);
}

} // namespace
} // namespace grubin
