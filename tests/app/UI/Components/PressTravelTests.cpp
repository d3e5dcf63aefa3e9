/*
 * Tests PressTravel, which animates a travel value to 1 when pressed and back to 0 with an
 * overshoot, and PressableStyle, which turns that travel into a sink and shrink transform.
 */
#include <gtest/gtest.h>

#include "Foundation/ManualMainLoop.hpp"
#include "UI/Components/PressTravel.hpp"

namespace grubin {
namespace {

TEST(PressTravel, MovesOnlyWhenTheFlagChanges) {
    ManualMainLoop loop;
    AnimationDriver animations(loop);
    int changes = 0;
    PressTravel travel(animations, [&] { ++changes; });
    // Setting the value it already has starts no animation and fires no change callback.
    travel.setPressed(false);
    EXPECT_FALSE(travel.isMoving());
    EXPECT_EQ(changes, 0);

    travel.setPressed(true);
    travel.setPressed(true);
    loop.advance(1);
    EXPECT_DOUBLE_EQ(travel.travel(), 1);
    travel.setPressed(false);
    double lowest = 1;
    for (int frame = 0; frame < 60; ++frame) {
        loop.advance(AnimationDriver::frameInterval);
        lowest = std::min(lowest, travel.travel());
    }
    // On release the travel overshoots below rest to about -0.386 before settling.
    EXPECT_NEAR(lowest, -0.386, 0.01);
    loop.advance(2);
    EXPECT_DOUBLE_EQ(travel.travel(), 0);
    EXPECT_FALSE(animations.isTicking());
}

TEST(PressableStyle, SinksOnePointAndShrinksByItsDepth) {
    struct Case {
        double depth;
        double travel;
        double drop;
        double scale;
    };
    const QRectF label(10, 20, 100, 30);
    // Drop in points equals travel, and scale is 1 - depth * travel. For example, depth 0.035 at
    // travel -0.386 grows the label to 1.0135.
    for (const Case& c : {Case{0.035, 1, 1, 0.965}, Case{0.035, 0, 0, 1}, Case{0.035, -0.386, -0.386, 1 + 0.035 * 0.386},
                          Case{0, 1, 1, 1}}) {
        const QTransform transform = PressableStyle{c.depth}.transform(label, c.travel);
        const QRectF moved = transform.mapRect(label);
        EXPECT_NEAR(moved.center().y() - label.center().y(), c.drop, 1e-9);
        EXPECT_NEAR(moved.center().x(), label.center().x(), 1e-9);
        EXPECT_NEAR(moved.width() / label.width(), c.scale, 1e-9);
    }
}

} // namespace
} // namespace grubin
