#include <gtest/gtest.h>

#include <algorithm>

#include "Support/StripPixels.hpp"
#include "Rendering/Effects/EffectArt.hpp"
#include "Rendering/Effects/SprayArt.hpp"

namespace grubin {
namespace {

using testsupport::alphaMass;
using testsupport::cellPixel;

/// A blank square of `side` points drawn at 10 pixels per point, for looking closely at brushes.
struct Sketch {
    static constexpr double scale = 10;
    Bitmap bitmap;
    explicit Sketch(int side) : bitmap(*Bitmap::make(side * 10, side * 10)) {}
    Pixel at(Point p) const {
        return bitmap.pixelYUp(static_cast<int>(p.x * scale), static_cast<int>(p.y * scale));
    }
    bool isBlank() const {
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x) {
                if (bitmap.pixel(x, y).alpha != 0) return false;
            }
        }
        return true;
    }
};

template <typename Draw>
Sketch sketch(int side, Draw draw) {
    Sketch result(side);
    Context context(result.bitmap);
    context.scale(Sketch::scale, Sketch::scale);
    draw(context);
    return result;
}

TEST(SprayBrushes, ABeadNeedsSomeSizeAndCastsAShadowOnlyAboveOnePointTwo) {
    EXPECT_TRUE(sketch(10, [](Context& context) { effectart::bead(context, {5, 5}, 0.2); }).isBlank());
    EXPECT_FALSE(sketch(10, [](Context& context) { effectart::bead(context, {5, 5}, 0.25); }).isBlank());
    // The shadow reaches 1.34 radii below the centre, further than the drop itself.
    for (const double radius : {1.2, 1.3}) {
        const Sketch drop = sketch(10, [&](Context& context) { effectart::bead(context, {5, 5}, radius); });
        const Pixel below = drop.at({5 + 0.08 * radius, 5 - 1.15 * radius});
        if (radius > 1.2) {
            EXPECT_GT(below.alpha, 0) << radius;
        } else {
            EXPECT_EQ(below.alpha, 0) << radius;
        }
    }
}

TEST(SprayBrushes, AStreakIsClearAtItsTailAndStrongestAtItsHead) {
    const Sketch line = sketch(50, [](Context& context) { effectart::streak(context, {10, 25}, {40, 25}, 1.5, 1); });
    EXPECT_LT(line.at({11, 25}).alpha, 20);
    EXPECT_GT(line.at({39, 25}).alpha, 200);
    EXPECT_GT(line.at({39, 25}).alpha, line.at({30, 25}).alpha);
    // Nothing is painted past the head: the gradient does not extend over the round cap.
    EXPECT_EQ(line.at({41.2, 25}).alpha, 0);
}

TEST(SprayBrushes, AWetTrailDarkensTowardItsEnd) {
    const Sketch trail = sketch(40, [](Context& context) { effectart::wetTrail(context, {20, 35}, {20, 5}, 4, 1); });
    // Away from the highlight line on its left.
    EXPECT_GT(trail.at({21, 7}).alpha, trail.at({21, 33}).alpha);
    EXPECT_EQ(trail.at({23, 20}).alpha, 0);
}

TEST(SprayJet, DropletsRepeatAfterSixFramesWhileTheHazeMovesOnePuff) {
    // The picture frame 6 would have: its droplets are exactly those of frame 0.
    const Size size = effectart::sprayJetSize;
    const Flipbook droplets = Flipbook::strip(7, size, 2, [](Context& context, Size points, int frame) {
        effectart::drawSprayJetDroplets(context, points, frame / 6.0);
    });
    EXPECT_EQ(testsupport::largestCellDifference(droplets, 0, 6), 0);
    EXPECT_GT(testsupport::largestCellDifference(droplets, 0, 3), 0);

    // The haze is not periodic in the same way: a whole phase on, every puff has taken its
    // neighbour's place, and the puff at the nozzle is new.
    const auto start = effectart::sprayJetHaze(size, 0);
    const auto loop = effectart::sprayJetHaze(size, 1);
    ASSERT_EQ(loop.size() + 1, start.size());
    for (std::size_t i = 0; i < loop.size(); ++i) {
        EXPECT_EQ(loop[i].center, start[i].center) << i;
        EXPECT_EQ(loop[i].radius, start[i].radius) << i;
        EXPECT_EQ(loop[i].alpha, start[i].alpha) << i;
    }
    EXPECT_EQ(start.back().center.x, 12);

    // No puff beyond 95 % of the jet's length, and each frame moves the puffs on by 1.5 points.
    for (int frame = 0; frame < 6; ++frame) {
        const auto puffs = effectart::sprayJetHaze(size, frame / 6.0);
        for (const auto& puff : puffs) EXPECT_LE(puff.center.x / size.width, 0.95) << frame;
        const auto next = effectart::sprayJetHaze(size, (frame + 1) / 6.0);
        EXPECT_NEAR(next.back().center.x - puffs.back().center.x, 1.5, 1e-9) << frame;
    }
}

TEST(SprayGust, EntersFromTheLeftAndFadesOverItsLastFrames) {
    const Flipbook& gust = EffectArt::sprayGust();
    // In the first frame every streak is still in the left part.
    for (double x = 50; x < 110; x += 2) {
        for (double y = 1; y < 56; y += 2) EXPECT_EQ(cellPixel(gust, 0, {x, y}, 2).alpha, 0) << x << "," << y;
    }
    EXPECT_GT(alphaMass(gust, 0).total, 0);
    // It travels right, then fades.
    EXPECT_GT(alphaMass(gust, 3).centreX, alphaMass(gust, 0).centreX + 40);
    EXPECT_LT(alphaMass(gust, 5).total, 0.5 * alphaMass(gust, 3).total);
    EXPECT_GT(alphaMass(gust, 5).total, 0);
}

/// The longest unbroken vertical run of painted pixels in one frame, in points.
double longestVerticalRun(const Flipbook& strip, int frame) {
    const auto box = testsupport::cellBox(strip, frame);
    int longest = 0;
    for (int x = 0; x < box.width; ++x) {
        int run = 0;
        for (int y = 0; y < box.height; ++y) {
            run = strip.image()->pixelYUp(box.left + x, box.bottom + y).alpha > 8 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest / 2.0;
}

TEST(Splatter, RunningDropsLeaveAWetTrailAndTheLastVariantShrinksInPlace) {
    const Flipbook& splatter = EffectArt::splatter();
    for (int variant = 0; variant < 4; ++variant) {
        // By the last step a running drop has left a trail of 14 points or more behind it.
        const double last = longestVerticalRun(splatter, 12 * variant + 11);
        if (variant < 3) {
            EXPECT_GT(last, 14) << variant;
        } else {
            EXPECT_LT(last, 8) << variant;
        }
        EXPECT_LT(alphaMass(splatter, 12 * variant + 11).total, alphaMass(splatter, 12 * variant).total) << variant;
    }
    // The four variants differ.
    EXPECT_GT(testsupport::largestCellDifference(splatter, 0, 12), 0);
    EXPECT_GT(testsupport::largestCellDifference(splatter, 24, 36), 0);
}

} // namespace
} // namespace grubin
