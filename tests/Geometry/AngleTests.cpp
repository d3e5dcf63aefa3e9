/*
 * Tests Angle: wrapping into the range from −π to π with both ends kept, the short-way delta,
 * approach limited to a step, and conversion from degrees.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Geometry/Angle.hpp"

namespace grubin {
namespace {

constexpr double pi = 3.141592653589793;

TEST(Angle, WrapKeepsBothEndsOfTheRange) {
    struct Case {
        double angle;
        double expected;
    };
    // π and −π each stay as given, so odd multiples keep their sign: 3π wraps to π, and −3π wraps
    // to −π.
    const std::vector<Case> cases{
        {3 * pi, pi}, {-3 * pi, -pi}, {pi, pi}, {-pi, -pi}, {0, 0}, {1.5 * pi, -0.5 * pi}, {-1.5 * pi, 0.5 * pi},
    };
    for (const auto& testCase : cases) EXPECT_DOUBLE_EQ(Angle::wrap(testCase.angle), testCase.expected) << testCase.angle;
    EXPECT_EQ(Angle::tau, 6.283185307179586);
}

TEST(Angle, DeltaTakesTheShortWay) {
    // From 3 to −3 the short way crosses ±π: 2π − 6 ≈ 0.283.
    EXPECT_EQ(Angle::delta(3.0, -3.0), 0.28318530717958623);
    EXPECT_DOUBLE_EQ(Angle::delta(-3.0, 3.0), -0.28318530717958623);
}

TEST(Angle, ApproachTurnsByAtMostTheStep) {
    struct Case {
        double current, target, maxStep, expected;
    };
    const std::vector<Case> cases{
        {0, 1, 0.25, 0.25},
        {0, 1, 2, 1},
        {0, pi, 0.5, 0.5},        // delta is +π
        {pi, 0, 0.5, pi - 0.5},   // delta is −π
        {3.0, -3.0, 0.1, 3.1},    // across ±π
        {3.1, -3.1, 0.2, -3.1},   // reaches the target, wrapped
    };
    for (const auto& c : cases) {
        // A delta of exactly ±π turns by its sign: from 0 to π the turn is upward, from π to 0
        // downward. From 3.1 to −3.1 the delta is 2π − 6.2 ≈ 0.083, under the 0.2 step, so the
        // target itself comes back.
        EXPECT_DOUBLE_EQ(Angle::approach(c.current, c.target, c.maxStep), c.expected) << c.current << " -> " << c.target;
    }
}

TEST(Angle, Degrees) {
    EXPECT_EQ(Angle::degrees(180), pi);
    EXPECT_EQ(Angle::degrees(90), pi / 2);
}

} // namespace
} // namespace grubin
