/*
 * Tests the fire effect art: a teardrop brush's symmetry and extent, the looping of the flame
 * strip and the order of its shells, where the fire jet's puffs sit from phase to phase, the ash
 * burst's fade and the scorch picture's clear border. Every pixel is read with pixelYUp, so row 0
 * is the bottom row.
 */
#include <gtest/gtest.h>

#include "Support/StripPixels.hpp"
#include "Rendering/Effects/EffectArt.hpp"
#include "Rendering/Effects/FireArt.hpp"

namespace grubin {
namespace {

using testsupport::alphaMass;
using testsupport::largestCellDifference;

TEST(FireBrushes, ATeardropWithoutLeanIsSymmetricAndRestsOnItsBottomPoint) {
    auto bitmap = Bitmap::make(100, 100);
    ASSERT_TRUE(bitmap);
    {
        // The context is scoped so that it ends before any pixel is read back.
        Context context(*bitmap);
        // The bottom point is (50, 10), the tip is 60 points higher, and the lean is zero.
        effectart::teardrop(context, {50, 10}, 20, 60, 0, {1, 0.5, 0, 1});
    }
    // Mirror images row by row, up to the rasteriser's sampling.
    for (int y = 0; y < 100; ++y) {
        int left = 0;
        int right = 0;
        for (int k = 0; k < 30; ++k) {
            // Columns 49 - k and 50 + k mirror each other about x = 50. Each pair, and each row's
            // sum, may differ by at most 8 of 255.
            const int l = bitmap->pixelYUp(49 - k, y).alpha;
            const int r = bitmap->pixelYUp(50 + k, y).alpha;
            EXPECT_LE(std::abs(l - r), 8) << k << "," << y;
            left += l;
            right += r;
        }
        EXPECT_LE(std::abs(left - right), 8) << y;
    }
    // Row 9 lies just below the bottom point, so it must be empty.
    for (int x = 0; x < 100; ++x) EXPECT_EQ(bitmap->pixelYUp(x, 9).alpha, 0) << x;
    EXPECT_GT(bitmap->pixelYUp(50, 10).alpha, 0);
    // The tip is 60 points above the bottom.
    EXPECT_GT(bitmap->pixelYUp(50, 68).alpha, 0);
    // The tip is at 10 + 60 = 70, so row 71 must be clear. Rows 69 and 70 are not checked, which
    // leaves room for edge sampling.
    for (int x = 0; x < 100; ++x) EXPECT_EQ(bitmap->pixelYUp(x, 71).alpha, 0) << x;
}

TEST(Flames, LoopEveryEightFramesInFiveShells) {
    // Nine cells at scale 2 put frame 8 next to frame 0. A loop of eight makes those two cells
    // match within 1, while frame 4, half a loop on, differs by more than 16.
    const Flipbook nine = Flipbook::strip(9, effectart::flamesSize, 2, effectart::drawFlames);
    EXPECT_LE(largestCellDifference(nine, 0, 8), 1);
    EXPECT_GT(largestCellDifference(nine, 0, 4), 16);
    // Outermost shell first, hottest and smallest last.
    ASSERT_EQ(effectart::flameShells.size(), 5u);
    // Going inward, each shell's scale is strictly smaller and its alpha strictly higher than the
    // shell before it.
    for (std::size_t i = 1; i < effectart::flameShells.size(); ++i) {
        EXPECT_LT(effectart::flameShells[i].scale, effectart::flameShells[i - 1].scale);
        EXPECT_GT(effectart::flameShells[i].color.alpha, effectart::flameShells[i - 1].color.alpha);
    }
}

TEST(FireJet, PuffsMoveOnAndFadeBeforeTheFarEnd) {
    const Size size = effectart::fireJetSize;
    const auto start = effectart::fireJetPuffs(size, 0);
    const auto loop = effectart::fireJetPuffs(size, 1);
    // A whole phase on, each puff has taken its neighbour's place and the one at the nozzle is new.
    ASSERT_EQ(loop.size() + 1, start.size());
    // After one phase the list is one puff shorter, and its puffs sit exactly where the first
    // loop.size() puffs of phase 0 sat.
    for (std::size_t i = 0; i < loop.size(); ++i) EXPECT_EQ(loop[i].center, start[i].center) << i;
    EXPECT_EQ(start.back().center.x, 3);
    // Six phases, from 0 to 5/6, are sampled. No puff is listed at a reach of 0.95 or more, or
    // with zero alpha.
    for (int frame = 0; frame < 6; ++frame) {
        for (const auto& puff : effectart::fireJetPuffs(size, frame / 6.0)) {
            EXPECT_LT(puff.reach, 0.95) << frame;
            EXPECT_GT(puff.alpha, 0) << frame;
        }
    }
}

TEST(AshBurst, FadesWithoutVanishingInItsLastFrame) {
    const Flipbook& ash = EffectArt::ashBurst();
    const auto first = alphaMass(ash, 0);
    // Index 5 is the last frame of the ash burst.
    const auto last = alphaMass(ash, 5);
    EXPECT_GT(last.total, 0);
    EXPECT_LT(last.total, first.total);
    // The flakes fall as they spread.
    EXPECT_LT(last.centreY, first.centreY);
}

TEST(Scorch, EveryFleckLiesInsideThePicture) {
    // The width bounds both loops, so the check treats the picture as square. Two rows and two
    // columns at each edge must be clear.
    const Bitmap& scorch = *EffectArt::scorch();
    for (int i = 0; i < scorch.width(); ++i) {
        for (const int edge : {0, 1, scorch.width() - 2, scorch.width() - 1}) {
            EXPECT_EQ(scorch.pixelYUp(i, edge).alpha, 0) << i;
            EXPECT_EQ(scorch.pixelYUp(edge, i).alpha, 0) << i;
        }
    }
}

} // namespace
} // namespace grubin
