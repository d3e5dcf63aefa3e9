/*
 * Exercises the theme's motion curves. It checks the damping ratio of each named control spring,
 * the overshoot each one gives, and that a Spring starts from its given position and velocity at
 * its start time and then settles at its target. It also checks that velocity matches the numeric
 * slope of value and that retargeting mid-flight leaves the motion continuous. TimingCurve is
 * pinned against the ease-in and ease-out values, and Ease is checked to run exactly its duration
 * and then hold its end value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "UI/Theme/ControlSpring.hpp"
#include "UI/Theme/Ease.hpp"
#include "UI/Theme/Spring.hpp"

namespace grubin {
namespace {

struct Extremes {
    double lowest;
    double highest;
};

Extremes extremesOf(const Spring& spring, double seconds) {
    Extremes extremes{spring.value(0), spring.value(0)};
    for (double t = 0; t <= seconds; t += 0.0005) {
        extremes.lowest = std::min(extremes.lowest, spring.value(t));
        extremes.highest = std::max(extremes.highest, spring.value(t));
    }
    return extremes;
}

TEST(ControlSpring, DampingRatiosAreTheNamedOnes) {
    EXPECT_NEAR(ControlSpring::press.dampingRatio(), 0.70, 0.005);
    EXPECT_NEAR(ControlSpring::release.dampingRatio(), 0.29, 0.005);
    EXPECT_NEAR(ControlSpring::travel.dampingRatio(), 0.55, 0.005);
}

// From rest at 1 toward 0, the first swing past the target is exp(−0.29π/√(1−0.29²)) ≈ 0.386.
// Every later rebound is smaller, so the start stays the highest value.
TEST(Spring, ReleaseFromFullTravelOvershootsToAboutMinusPointThreeNine) {
    const Spring release(ControlSpring::release, 1, 0, 0, 0);
    const Extremes extremes = extremesOf(release, 2);
    EXPECT_NEAR(extremes.lowest, -0.386, 0.002);
    EXPECT_DOUBLE_EQ(extremes.highest, 1);
}

// The same first-peak rule gives exp(−0.70π/√(1−0.70²)) ≈ 0.046 for press and about 0.127 for
// travel. The sampled spans are long enough to include that peak.
TEST(Spring, PressOvershootsALittleAndTravelMore) {
    EXPECT_NEAR(extremesOf(Spring(ControlSpring::press, 0, 0, 1, 0), 1).highest, 1.046, 0.002);
    EXPECT_NEAR(extremesOf(Spring(ControlSpring::travel, 0, 0, 1, 0), 2).highest, 1.127, 0.002);
}

TEST(Spring, StartsWhereItIsAndEndsAtItsTarget) {
    // The two literal sets are the critically damped and overdamped cases, so every branch of the
    // motion is covered.
    for (const SpringParameters parameters :
         {ControlSpring::press, ControlSpring::release, ControlSpring::travel, SpringParameters{1, 100, 20},
          SpringParameters{1, 100, 40}}) {
        // Starting at time 5 rather than 0 checks that value and velocity are measured from the
        // start time. Twenty seconds later the motion is within 1e-9 of the target, and 10 ms in
        // it is still moving.
        const Spring spring(parameters, 3, 0, -2, 5);
        EXPECT_DOUBLE_EQ(spring.value(5), 3);
        EXPECT_NEAR(spring.velocity(5), 0, 1e-12);
        EXPECT_NEAR(spring.value(25), -2, 1e-9);
        EXPECT_TRUE(spring.isSettled(25, 0.001));
        EXPECT_FALSE(spring.isSettled(5.01, 0.001));
    }
}

TEST(Spring, VelocityIsTheSlopeOfTheValue) {
    // Critically damped (ratio 1) and overdamped springs have their own closed forms.
    for (const SpringParameters parameters : {ControlSpring::release, SpringParameters{1, 100, 20}, SpringParameters{1, 100, 40}}) {
        const Spring spring(parameters, 1, 4, 0, 0);
        for (const double t : {0.01, 0.05, 0.2}) {
            // A central difference with a step of 1e-6 either side. The starting velocity of 4
            // makes the velocity term of each closed form count.
            const double slope = (spring.value(t + 1e-6) - spring.value(t - 1e-6)) / 2e-6;
            EXPECT_NEAR(spring.velocity(t), slope, 1e-4);
        }
    }
}

// Retargeting to 0 at 30 ms models a release during a press. Position and velocity must be
// unchanged at that instant.
TEST(Spring, RetargetingKeepsPositionAndVelocity) {
    Spring spring(ControlSpring::press, 0, 0, 1, 0);
    const double t = 0.03;
    const double position = spring.value(t);
    const double velocity = spring.velocity(t);
    spring.retarget(0, t);
    EXPECT_DOUBLE_EQ(spring.target(), 0);
    EXPECT_NEAR(spring.value(t), position, 1e-12);
    EXPECT_NEAR(spring.velocity(t), velocity, 1e-9);
    // Still rising for a moment after the release, so the face never snaps.
    EXPECT_GT(spring.value(t + 0.005), position);
}

// Times outside 0..1 clamp, so −1 gives 0 and 2 gives 1. The paired values sum to 1 because
// ease-out is ease-in mirrored in time and progress.
TEST(TimingCurve, EaseInAndEaseOutAreTheStandardCurves) {
    struct Case {
        TimingCurve curve;
        double time;
        double progress;
    };
    // Values of the standard CSS "ease-in" and "ease-out" curves.
    for (const Case& c : {Case{TimingCurve::easeIn(), 0.5, 0.3153}, Case{TimingCurve::easeOut(), 0.5, 0.6847},
                          Case{TimingCurve::easeIn(), 0.25, 0.0933}, Case{TimingCurve::easeOut(), 0.75, 0.9067},
                          Case{TimingCurve::easeIn(), 0, 0}, Case{TimingCurve::easeOut(), 1, 1},
                          Case{TimingCurve::easeIn(), -1, 0}, Case{TimingCurve::easeIn(), 2, 1}}) {
        EXPECT_NEAR(c.curve.progress(c.time), c.progress, 5e-4) << c.time;
    }
    // Ease-out starts at its steepest, ease-in ends at it.
    EXPECT_NEAR(TimingCurve::easeOut().slope(0), 1 / 0.58, 1e-3);
    EXPECT_NEAR(TimingCurve::easeIn().slope(1), 1 / 0.58, 1e-3);
}

TEST(Ease, RunsItsDurationAndStops) {
    // Falls from 1 to 0 over 0.35 s, starting at time 10.
    const Ease fade(TimingCurve::easeIn(), 0.35, 1, 0, 10);
    EXPECT_DOUBLE_EQ(fade.value(10), 1);
    // Halfway through, at 10.175, the value is 1 minus ease-in's progress at 0.5.
    EXPECT_NEAR(fade.value(10.175), 1 - 0.3153, 5e-4);
    EXPECT_FALSE(fade.isFinished(10.34));
    EXPECT_TRUE(fade.isFinished(10.35));
    EXPECT_DOUBLE_EQ(fade.value(10.35), 0);
    // After the end the value holds, so velocity is zero. While falling, velocity is negative.
    EXPECT_DOUBLE_EQ(fade.velocity(11), 0);
    EXPECT_LT(fade.velocity(10.3), 0);
}

} // namespace
} // namespace grubin
