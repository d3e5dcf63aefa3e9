/*
 * Tests for the scalar helpers lerp, clamped, approaching, smoothed and smoothstep, each checked
 * against exact or hand-derived values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Geometry/Scalar.hpp"

namespace grubin {
namespace {

TEST(Scalar, LerpIsNotClampedAndKeepsItsRounding) {
    // lerp extrapolates freely: t = 1.5 gives 25 and t = -1 gives 0.
    EXPECT_EQ(lerp(10, 20, 0.5), 15);
    EXPECT_EQ(lerp(10, 20, 1.5), 25);
    EXPECT_EQ(lerp(10, 20, -1), 0);
    // a + (b − a) × t is not exact at t = 1 here, where std::lerp would give b.
    EXPECT_EQ(lerp(1e16, 0.1, 1.0), 0.0);
}

TEST(Scalar, ClampedRaisesThenLowers) {
    struct Case {
        double value, lower, upper, expected;
    };
    const std::vector<Case> cases{
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {0, 0, 10, 0}, {10, 0, 10, 10},
        {5, 10, 0, 0},   // lower above upper: upper
        {-5, 10, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(clamped(c.value, c.lower, c.upper), c.expected) << c.value;
}

TEST(Scalar, Approaching) {
    // approaching moves at most the step toward the target and stops on it without overshooting;
    // with a step of 1, 0.1 lands exactly on 0.3.
    EXPECT_EQ(approaching(0, 10, 3), 3);
    EXPECT_EQ(approaching(0, -10, 3), -3);
    EXPECT_EQ(approaching(0, 2, 3), 2);
    EXPECT_EQ(approaching(0.1, 0.3, 1), 0.3);
}

TEST(Scalar, SmoothedSplitsItsTimeStep) {
    const double once = smoothed(0, 10, 4, 0.2);
    // Exponential smoothing: rate 4 over 0.2 s gives 10·(1−e^−0.8). Two 0.1 s steps must match one
    // 0.2 s step within 1e-12, and a zero step leaves the value unchanged.
    EXPECT_DOUBLE_EQ(once, 10 * (1 - std::exp(-0.8)));
    EXPECT_NEAR(smoothed(smoothed(0, 10, 4, 0.1), 10, 4, 0.1), once, 1e-12);
    EXPECT_EQ(smoothed(3, 10, 4, 0), 3);
}

TEST(Scalar, Smoothstep) {
    struct Case {
        double edge0, edge1, x, expected;
    };
    const std::vector<Case> cases{
        {0, 1, 0.5, 0.5}, {1, 0, 0.25, 0.84375}, {2, 2, 1.9, 0}, {2, 2, 2, 1},
        {0, 1, -3, 0},    {0, 1, 4, 1},          {0, 10, 2.5, 0.15625},
    };
    for (const auto& c : cases) EXPECT_EQ(smoothstep(c.edge0, c.edge1, c.x), c.expected) << c.x;
}

} // namespace
} // namespace grubin
