/*
 * Checks AnimatedValue and AnimationDriver against a ManualMainLoop, whose advance moves the
 * loop's clock forward by a chosen amount so every frame is stepped by hand. An AnimatedValue
 * registers with the driver when it starts moving, and the driver ticks only while some value
 * moves; on settling, jumping or destruction the value leaves it and nothing stays pending on the
 * loop. The tests also cover reversing a spring midway, repeating a target, change handlers that
 * create or destroy values during a tick, and targets that are not finite numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "UI/Theme/Animation.hpp"
#include "UI/Theme/ControlSpring.hpp"

namespace grubin {
namespace {

class AnimationTest : public ::testing::Test {
protected:
    // Declared before the driver so the loop exists when the driver is built from it and is
    // destroyed after it.
    ManualMainLoop loop;
    AnimationDriver driver{loop};
};

TEST_F(AnimationTest, NothingTicksUntilAValueMovesAndNothingOnceItSettles) {
    int changes = 0;
    // The handler counts each change the value reports, so the test can tell whether any change
    // arrives after settling.
    AnimatedValue travel(driver, 0, [&] { ++changes; });
    EXPECT_FALSE(driver.isTicking());
    EXPECT_EQ(loop.pendingCount(), 0u);

    travel.animate(1, ControlSpring::press);
    EXPECT_TRUE(driver.isTicking());
    loop.advance(AnimationDriver::frameInterval);
    EXPECT_GT(travel.value(), 0);
    EXPECT_LT(travel.value(), 1);

    // Three units of time is far more than the press spring needs; the checks below prove it has
    // settled and the driver has stopped asking for frames.
    loop.advance(3);
    EXPECT_FALSE(travel.isMoving());
    EXPECT_DOUBLE_EQ(travel.value(), 1);
    EXPECT_FALSE(driver.isTicking());
    EXPECT_EQ(loop.pendingCount(), 0u);

    const int settledChanges = changes;
    // A further second of loop time must bring no change at all once settled.
    loop.advance(1);
    EXPECT_EQ(changes, settledChanges);
}

TEST_F(AnimationTest, AReleaseBeforeThePressSettlesReversesFromWhereTheTravelIs) {
    AnimatedValue travel(driver, 0);
    travel.animate(1, ControlSpring::press);
    loop.advance(AnimationDriver::frameInterval);
    loop.advance(AnimationDriver::frameInterval);
    const double reached = travel.value();
    // The reversal is only meaningful from a point truly midway, so the test stops here if two
    // frames did not land between 0.05 and 0.9.
    ASSERT_GT(reached, 0.05);
    ASSERT_LT(reached, 0.9);

    travel.animate(0, ControlSpring::release);
    // Starting the release does not move the value by itself; motion begins from where the press
    // left it.
    EXPECT_DOUBLE_EQ(travel.value(), reached);
    double highest = reached;
    double lowest = reached;
    // 120 frames is enough for the release spring to finish, so the final value is exactly at
    // rest.
    for (int frame = 0; frame < 120; ++frame) {
        loop.advance(AnimationDriver::frameInterval);
        highest = std::max(highest, travel.value());
        lowest = std::min(lowest, travel.value());
    }
    // It never snaps to full travel first, and overshoots below rest on its way back.
    EXPECT_LT(highest, 0.95);
    EXPECT_LT(lowest, -0.05);
    EXPECT_DOUBLE_EQ(travel.value(), 0);
}

TEST_F(AnimationTest, TheSameTargetAgainLeavesTheMotionAsItIs) {
    AnimatedValue brightness(driver, 1);
    brightness.animate(0, EasedMotion::easeIn(0.35));
    loop.advance(0.2);
    const double midway = brightness.value();
    // 0.2 plus 0.15 is exactly the 0.35 ease length; the value lands at 0 on time only because
    // repeating the target kept the original start, where a restart would still be moving.
    brightness.animate(0, EasedMotion::easeIn(0.35));
    loop.advance(0.15);
    EXPECT_LT(brightness.value(), midway);
    EXPECT_FALSE(brightness.isMoving());
    EXPECT_DOUBLE_EQ(brightness.value(), 0);
}

TEST_F(AnimationTest, JumpEndsTheMotionAtOnce) {
    int changes = 0;
    AnimatedValue value(driver, 0, [&] { ++changes; });
    value.animate(10, ControlSpring::travel);
    loop.advance(0.05);
    // Jumping mid-motion sets the value at once and drops it from the driver, so no later frame
    // reports a change.
    value.jump(3);
    EXPECT_DOUBLE_EQ(value.value(), 3);
    EXPECT_FALSE(value.isMoving());
    EXPECT_FALSE(driver.isTicking());
    const int afterJump = changes;
    loop.advance(1);
    EXPECT_EQ(changes, afterJump);
}

TEST_F(AnimationTest, ValuesMayStartOrDieFromInsideAChangeHandler) {
    // Held by unique_ptr so leader's handler can destroy it while the driver is in the middle of a
    // tick.
    auto doomed = std::make_unique<AnimatedValue>(driver, 0);
    AnimatedValue follower(driver, 0);
    AnimatedValue leader(driver, 0, [&] {
        doomed.reset();
        follower.animate(5, ControlSpring::travel);
    });
    doomed->animate(1, ControlSpring::travel);
    leader.animate(1, ControlSpring::travel);
    // In one frame the leader's handler destroys a moving value and starts another; the driver
    // must carry on without touching the destroyed one.
    loop.advance(AnimationDriver::frameInterval);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_TRUE(follower.isMoving());
    loop.advance(3);
    EXPECT_DOUBLE_EQ(follower.value(), 5);
    // Once the follower settles, nothing is left queued on the loop.
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(AnimationTest, ATargetThatIsNotANumberIsIgnored) {
    AnimatedValue value(driver, 0.5);
    // A NaN target, an infinite target and a NaN jump must each leave the value at 0.5 and start
    // no ticking.
    value.animate(std::nan(""), ControlSpring::travel);
    value.animate(std::numeric_limits<double>::infinity(), EasedMotion::easeIn(0.2));
    value.jump(std::nan(""));
    EXPECT_DOUBLE_EQ(value.value(), 0.5);
    EXPECT_FALSE(driver.isTicking());
}

TEST_F(AnimationTest, ADestroyedValueLeavesTheDriver) {
    {
        AnimatedValue value(driver, 0);
        // One moving value is registered with the driver; leaving the scope destroys it while
        // still moving.
        value.animate(1, ControlSpring::release);
        EXPECT_EQ(driver.movingCount(), 1u);
    }
    EXPECT_EQ(driver.movingCount(), 0u);
    loop.advance(AnimationDriver::frameInterval);
    EXPECT_FALSE(driver.isTicking());
}

} // namespace
} // namespace grubin
