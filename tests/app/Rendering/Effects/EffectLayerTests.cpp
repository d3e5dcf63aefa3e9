/*
 * Tests how ShownLook writes an EffectLook onto a Layer, and how Transient attaches, drives and
 * removes a layer over time. ShownLook remembers what it last wrote, writes a property only when
 * the change passes a threshold, and clamps, quantises or rejects non-finite values. Frames are
 * wrapped into a flipbook's cells, and an invisible look writes only opacity. Transient stays
 * detached before its start, applies its look function while playing and detaches at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Rendering/Effects/EffectLayer.hpp"
#include "Rendering/Effects/Transient.hpp"

namespace grubin {
namespace {

Flipbook twelveFrames() {
    // Twelve 4 by 4 frames at scale 1, each filled, giving the frame-wrapping tests a strip with
    // known rectangles.
    return Flipbook::strip(12, {4, 4}, 1, [](Context& context, Size, int) { context.fillRect(Rect(0, 0, 4, 4)); });
}

TEST(EffectLayer, StartsInvisible) {
    const auto layer = makeEffectLayer();
    EXPECT_EQ(layer->opacity(), 0.0f);
    EXPECT_FALSE(layer->contents());
}

TEST(ShownLook, OpacityIsClampedAndQuantisedToFortieths) {
    struct Case {
        double wanted;
        float shown;
    };
    // The steps are 1/40 = 0.025, rounded to nearest with halves up. For example, 0.0125·40 = 0.5
    // gives 0.025, 0.31·40 = 12.4 gives 0.3, and 0.32·40 = 12.8 gives 0.325. NaN shows as 0, and
    // infinities clamp to the ends.
    const Case cases[] = {{1.3, 1.0f},    {-0.2, 0.0f},   {0.0124, 0.0f}, {0.0125, 0.025f},
                          {0.5, 0.5f},    {0.3, 0.3f},    {0.31, 0.3f},   {0.32, 0.325f},
                          {NAN, 0.0f},    {INFINITY, 1.0f}, {-INFINITY, 0.0f}};
    for (const Case& c : cases) EXPECT_EQ(ShownLook::quantizedOpacity(c.wanted), c.shown) << c.wanted;
}

TEST(ShownLook, AFirstInvisibleLookWritesNothing) {
    auto layer = makeEffectLayer();
    ShownLook shown;
    const Flipbook strip = twelveFrames();
    shown.apply({.position = {5, 5}, .opacity = 0, .frame = 3}, *layer, &strip);
    EXPECT_EQ(layer->opacity(), 0.0f);
    EXPECT_EQ(layer->position(), (Point{0, 0}));
    // NaN position and scale and a frame of −1 mark values that were never written.
    EXPECT_TRUE(std::isnan(shown.position.x));
    EXPECT_TRUE(std::isnan(shown.scale));
    EXPECT_EQ(shown.frame, -1);
    EXPECT_EQ(layer->contentsRect(), Rect(0, 0, 1, 1));

    // NaN shows as nothing too.
    shown.apply({.position = {5, 5}, .opacity = NAN}, *layer, &strip);
    EXPECT_EQ(layer->opacity(), 0.0f);
    EXPECT_EQ(layer->position(), (Point{0, 0}));
}

TEST(ShownLook, ALookThatIsNotFiniteShowsNothing) {
    auto layer = makeEffectLayer();
    ShownLook shown;
    shown.apply({.position = {5, 5}}, *layer, nullptr);
    // A look that gives only a position shows at full opacity.
    ASSERT_EQ(layer->opacity(), 1.0f);
    const EffectLook broken[] = {{.position = {NAN, 5}}, {.position = {5, INFINITY}}, {.position = {5, 5}, .scale = NAN},
                                 {.position = {5, 5}, .angle = -INFINITY}};
    for (const EffectLook& look : broken) {
        shown.apply(look, *layer, nullptr);
        EXPECT_EQ(layer->opacity(), 0.0f);
        // A non-finite look only hides the layer: the last written position stays, and the
        // transform stays finite.
        EXPECT_EQ(layer->position(), (Point{5, 5}));
        EXPECT_TRUE(layer->transform().isFinite());
    }
}

TEST(FrameIndex, TakesTheIntegerPartAndSaturates) {
    struct Case {
        double frames;
        std::int64_t index;
    };
    const Case cases[] = {{0, 0},       {13.99, 13},  {-0.5, 0},  {-1.5, -1}, {NAN, 0},
                          {1e300, INT64_MAX}, {-INFINITY, INT64_MIN}};
    // The fractional part is dropped toward zero (−1.5 gives −1). NaN gives 0, and out-of-range
    // values saturate at the int64 limits.
    for (const Case c : cases) EXPECT_EQ(frameIndex(c.frames), c.index) << c.frames;
}

TEST(ShownLook, FramesWrapIntoTheStrip) {
    const Flipbook strip = twelveFrames();
    struct Case {
        std::int64_t frame;
        std::int64_t shown;
    };
    // Frames are taken modulo 12 into 0..11: 12 gives 0, −1 gives 11 and −13 gives 11.
    for (const Case c : {Case{12, 0}, Case{-1, 11}, Case{-13, 11}, Case{5, 5}}) {
        auto layer = makeEffectLayer();
        ShownLook shown;
        shown.apply({.position = {0, 0}, .frame = c.frame}, *layer, &strip);
        EXPECT_EQ(shown.frame, c.shown) << c.frame;
        // The layer shows the cell of the wrapped frame.
        EXPECT_EQ(layer->contentsRect(), strip.rects()[static_cast<std::size_t>(c.shown)]) << c.frame;
    }
    // Without a flipbook the contents rectangle is never touched.
    auto still = makeEffectLayer();
    ShownLook shown;
    shown.apply({.position = {0, 0}, .frame = 4}, *still, nullptr);
    EXPECT_EQ(still->contentsRect(), Rect(0, 0, 1, 1));
    EXPECT_EQ(shown.frame, -1);
}

TEST(ShownLook, WritesOnlyBeyondThresholdsAgainstTheLastWrittenValue) {
    auto layer = makeEffectLayer();
    ShownLook shown;
    shown.apply({.position = {10, 10}, .scale = 2, .angle = 0}, *layer, nullptr);
    EXPECT_EQ(layer->position(), (Point{10, 10}));

    // 0.3 pt per frame: written every second frame, after 0.6 pt.
    const double expectedX[] = {10, 10, 10.6, 10.6, 11.2};
    for (int frame = 1; frame <= 4; ++frame) {
        shown.apply({.position = {10 + 0.3 * frame, 10}, .scale = 2}, *layer, nullptr);
        EXPECT_NEAR(layer->position().x, expectedX[frame], 1e-12) << frame;
    }
    // At a threshold nothing is written; beyond it the rotation and scale are.
    shown.apply({.position = {11.2, 10}, .scale = 2.0078125, .angle = 0.008}, *layer, nullptr);
    EXPECT_EQ(layer->transform(), AffineTransform::scale(2, 2));
    shown.apply({.position = {11.2, 10}, .scale = 3, .angle = std::numbers::pi / 2}, *layer, nullptr);
    // A quarter turn at scale 3 gives a = 3·cos = 0, b = 3·sin = 3 and c = −3.
    EXPECT_NEAR(layer->transform().a, 0, 1e-12);
    EXPECT_NEAR(layer->transform().b, 3, 1e-12);
    EXPECT_NEAR(layer->transform().c, -3, 1e-12);
}

TEST(ShownLook, AnInvisibleStretchWritesOnlyOpacity) {
    const Flipbook strip = twelveFrames();
    auto layer = makeEffectLayer();
    ShownLook shown;
    shown.apply({.position = {0, 0}, .opacity = 1, .frame = 1}, *layer, &strip);
    // Opacity 0.01 rounds to 0, so only opacity is written; position, frame and transform keep
    // their earlier values.
    shown.apply({.position = {50, 50}, .scale = 3, .opacity = 0.01, .frame = 7}, *layer, &strip);
    EXPECT_EQ(layer->opacity(), 0.0f);
    EXPECT_EQ(layer->position(), (Point{0, 0}));
    EXPECT_EQ(layer->contentsRect(), strip.rect(1));
    EXPECT_EQ(layer->transform(), AffineTransform::identity());

    // Back in sight: compared with what was written before the stretch.
    shown.apply({.position = {0.2, 0}, .scale = 1, .opacity = 0.7, .frame = 2}, *layer, &strip);
    EXPECT_EQ(layer->opacity(), 0.7f);
    // The 0.2 move is measured from the position written before the stretch and stays below the
    // threshold; the frame change is written.
    EXPECT_EQ(layer->position(), (Point{0, 0}));
    EXPECT_EQ(layer->contentsRect(), strip.rect(2));
}

TEST(Transient, WaitsDetachedPlaysAndLeavesWithoutALastLook) {
    auto parent = std::make_shared<Layer>();
    int looks = 0;
    // The transient starts at 10, ends at 12 and plays at rate 30. Each look moves it 10 points
    // per second of elapsed time.
    Transient transient(parent, 10, 2, 30, std::nullopt, [&](double elapsed) {
        ++looks;
        return EffectLook{.position = {elapsed * 10, 0}};
    });
    EXPECT_EQ(transient.rate(), 30);

    // Before the start, update reports not finished, the layer stays detached and the look is
    // never asked for.
    EXPECT_FALSE(transient.update(9.5));
    EXPECT_EQ(transient.layer()->superlayer(), nullptr);
    EXPECT_EQ(looks, 0);

    EXPECT_FALSE(transient.update(11));
    EXPECT_EQ(transient.layer()->superlayer(), parent.get());
    EXPECT_EQ(looks, 1);
    // An elapsed time of 1 gives x = 10, and the default look opacity is 1.
    EXPECT_EQ(transient.layer()->position(), (Point{10, 0}));
    EXPECT_EQ(transient.layer()->opacity(), 1.0f);

    // At the end, update returns true and detaches the layer without asking for a final look.
    EXPECT_TRUE(transient.update(12));
    EXPECT_EQ(transient.layer()->superlayer(), nullptr);
    EXPECT_TRUE(parent->sublayers().empty());
    EXPECT_EQ(looks, 1);
}

TEST(Transient, LaterStartsAreDrawnAbove) {
    auto parent = std::make_shared<Layer>();
    const auto look = [](double) { return EffectLook{.position = {0, 0}}; };
    Transient first(parent, 0, 5, 30, std::nullopt, look);
    Transient second(parent, 1, 5, 30, std::nullopt, look);
    for (const double now : {0.5, 1.5}) {
        // The later transient is updated first in each round, yet the earlier one must still sit
        // below it.
        second.update(now);
        first.update(now);
    }
    ASSERT_EQ(parent->sublayers().size(), 2u);
    EXPECT_EQ(parent->sublayers()[0], first.layer());
    EXPECT_EQ(parent->sublayers()[1], second.layer());
}

} // namespace
} // namespace grubin
