/*
 * Tests the shared effect pictures: still images and multi-frame flipbooks that EffectArt caches
 * and the effectart make functions draw afresh. Two tables pair each cached accessor with its
 * drawing function and expected size. The tests check the sizes, that prepare() draws once and
 * keeps its results, that a fresh drawing matches the cached pixels and frame rectangles, and that
 * sampled pixels have the expected colours.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Support/StripPixels.hpp"
#include "Rendering/Effects/EffectArt.hpp"
#include "Rendering/Effects/FireArt.hpp"
#include "Rendering/Effects/SprayArt.hpp"

namespace grubin {
namespace {

using testsupport::cellPixel;
using testsupport::stillPixel;
using testsupport::straight;

// Pairs a cached still accessor with the function that draws it anew, plus the expected width and
// height (the picture is square).
struct StillCase {
    const char* name;
    const std::shared_ptr<const Bitmap>& (*cached)();
    std::shared_ptr<const Bitmap> (*fresh)();
    int side;
};

// Pairs a cached flipbook accessor with its drawing function and the expected whole-image size and
// frame count.
struct StripCase {
    const char* name;
    const Flipbook& (*cached)();
    Flipbook (*fresh)();
    int width;
    int height;
    std::int64_t frames;
};

const StillCase stills[] = {
    {"mist", EffectArt::mist, effectart::makeMist, 256},
    {"fireball", EffectArt::fireball, effectart::makeFireball, 96},
    {"smoke", EffectArt::smoke, effectart::makeSmoke, 128},
    {"scorch", EffectArt::scorch, effectart::makeScorch, 144},
};

const StripCase strips[] = {
    {"sprayJet", EffectArt::sprayJet, effectart::makeSprayJet, 1824, 164, 6},
    {"sprayGust", EffectArt::sprayGust, effectart::makeSprayGust, 1344, 116, 6},
    {"splatter", EffectArt::splatter, effectart::makeSplatter, 5568, 116, 48},
    {"flames", EffectArt::flames, effectart::makeFlames, 672, 116, 8},
    {"jet", EffectArt::jet, effectart::makeFireJet, 2064, 172, 6},
    {"ashBurst", EffectArt::ashBurst, effectart::makeAshBurst, 696, 116, 6},
};

TEST(EffectArt, PicturesHaveTheirSizesAndAreKeptOnceDrawn) {
    // Fills the caches; the accessors below must then return those pictures.
    EffectArt::prepare();
    for (const StillCase& still : stills) {
        const auto& image = still.cached();
        ASSERT_TRUE(image) << still.name;
        EXPECT_EQ(image->width(), still.side) << still.name;
        EXPECT_EQ(image->height(), still.side) << still.name;
        // A second read returns the very same picture.
        EXPECT_EQ(still.cached().get(), image.get()) << still.name;
    }
    for (const StripCase& strip : strips) {
        const Flipbook& flipbook = strip.cached();
        ASSERT_TRUE(flipbook.image()) << strip.name;
        EXPECT_EQ(flipbook.image()->width(), strip.width) << strip.name;
        EXPECT_EQ(flipbook.image()->height(), strip.height) << strip.name;
        EXPECT_EQ(flipbook.count(), strip.frames) << strip.name;
        // The accessor hands back a reference to the same Flipbook object each time.
        EXPECT_EQ(&strip.cached(), &flipbook) << strip.name;
    }
    // Preparing again draws nothing new.
    const Bitmap* mist = EffectArt::mist().get();
    const Bitmap* splatter = EffectArt::splatter().image().get();
    // A second prepare must keep the stored pictures; the pointer comparisons below would catch a
    // redraw.
    EffectArt::prepare();
    EXPECT_EQ(EffectArt::mist().get(), mist);
    EXPECT_EQ(EffectArt::splatter().image().get(), splatter);
}

TEST(EffectArt, EveryDrawingGivesTheSamePixels) {
    for (const StillCase& still : stills) {
        const auto again = still.fresh();
        ASSERT_TRUE(again) << still.name;
        // Drawing is deterministic: a new drawing matches the cached one pixel for pixel.
        EXPECT_TRUE(again->samePixels(*still.cached())) << still.name;
    }
    for (const StripCase& strip : strips) {
        const Flipbook again = strip.fresh();
        ASSERT_TRUE(again.image()) << strip.name;
        EXPECT_TRUE(again.image()->samePixels(*strip.cached().image())) << strip.name;
        // The frame rectangles must match as well as the pixels.
        EXPECT_EQ(again.rects(), strip.cached().rects()) << strip.name;
    }
}

TEST(EffectArt, ThePicturesHaveTheirColours) {
    // The mist is a pale mint, greener than it is red, and fades out well inside its square.
    const auto mint = straight(stillPixel(*EffectArt::mist(), {64, 64}, 2));
    EXPECT_GT(mint.alpha, 0.1);
    EXPECT_GT(mint.green, mint.red);
    EXPECT_GT(mint.green, 0.75);
    // The corner near (2, 2) has alpha exactly 0, not merely faint.
    EXPECT_EQ(stillPixel(*EffectArt::mist(), {2, 2}, 2).alpha, 0);

    // The spray jet is brightest at the nozzle on its centre line, and clear in its far corners.
    const auto nozzle = straight(cellPixel(EffectArt::sprayJet(), 0, {4, 40}, 2));
    EXPECT_GT(nozzle.alpha, 0.5);
    EXPECT_GT(nozzle.red, 0.85);
    // Frame 3, far from the nozzle, is fully transparent at this corner.
    EXPECT_EQ(cellPixel(EffectArt::sprayJet(), 3, {148, 78}, 2).alpha, 0);

    // Fire is orange to yellow: all red, more green than blue.
    const auto fireball = straight(stillPixel(*EffectArt::fireball(), {24, 24}, 2));
    EXPECT_GT(fireball.alpha, 0.6);
    EXPECT_GT(fireball.red, 0.95);
    EXPECT_GT(fireball.green, fireball.blue + 0.2);
    const auto flameBase = straight(cellPixel(EffectArt::flames(), 0, {20, 8}, 2));
    EXPECT_GT(flameBase.alpha, 0.8);
    EXPECT_GT(flameBase.red, 0.95);
    EXPECT_GT(flameBase.green, 0.7);
    // Near the left edge of frame 0, high up, the flame is fully clear.
    EXPECT_EQ(cellPixel(EffectArt::flames(), 0, {1, 55}, 2).alpha, 0);
    const auto jetNozzle = straight(cellPixel(EffectArt::jet(), 0, {8, 42}, 2));
    EXPECT_GT(jetNozzle.alpha, 0.9);
    EXPECT_GT(jetNozzle.green, 0.85);

    // Smoke is grey, the scorch mark a dark brown.
    const auto smoke = straight(stillPixel(*EffectArt::smoke(), {32, 32}, 2));
    EXPECT_GT(smoke.alpha, 0.3);
    // Grey means all three channels agree to within 0.02.
    EXPECT_NEAR(smoke.red, smoke.green, 0.02);
    EXPECT_NEAR(smoke.green, smoke.blue, 0.02);
    const auto scorch = straight(stillPixel(*EffectArt::scorch(), {36, 36}, 2));
    EXPECT_GT(scorch.alpha, 0.4);
    EXPECT_LT(scorch.red, 0.2);
    // Dark brown: little red, but still more red than blue.
    EXPECT_GT(scorch.red, scorch.blue);
}

} // namespace
} // namespace grubin
