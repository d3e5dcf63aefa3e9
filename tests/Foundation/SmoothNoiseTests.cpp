/*
 * Pins SmoothNoise for one seed: exact values at lattice points and between them, and continuity
 * across a lattice point. It also checks that a zero seed is used as given, and that positions
 * without an integer cell return zero while the extreme cells still in range answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "Foundation/SmoothNoise.hpp"

namespace grubin {
namespace {

TEST(SmoothNoise, LatticeValuesAndBlend) {
    // Expected values computed independently with the same formulas in IEEE doubles.
    const SmoothNoise noise(7);
    EXPECT_EQ(noise.value(3), -0.7297082828376988);
    EXPECT_EQ(noise.value(-2), 0.8325379578765515);
    // 3.5 is half-way between lattice points 3 and 4; the next test checks it against the mean of
    // their values.
    EXPECT_EQ(noise.value(3.5), 0.05582579429311729);
    EXPECT_EQ(noise.value(-1.25), 0.8769958131977235);
    EXPECT_EQ(noise.fractal(12.34), -0.20097857437541722);
}

TEST(SmoothNoise, IsContinuousAcrossLatticePoints) {
    const SmoothNoise noise(7);
    EXPECT_NEAR(noise.value(std::nextafter(3.0, 0.0)), noise.value(3), 1e-12);
    // Half-way the cubic weight is exactly 0.5.
    const double a = noise.value(3);
    const double b = noise.value(4);
    EXPECT_DOUBLE_EQ(noise.value(3.5), (a + b) / 2);
}

TEST(SmoothNoise, ZeroSeedIsKept) {
    // Zero is used as given: seed 0 and the constant that Seeded substitutes for zero produce
    // different values.
    EXPECT_EQ(SmoothNoise(0).value(0), -1.0);
    EXPECT_EQ(SmoothNoise(0).value(1), -0.32366679745602056);
    EXPECT_EQ(SmoothNoise(0x9e3779b97f4a7c15ULL).value(1), 0.5574913595450697);
}

TEST(SmoothNoise, PositionsWithoutAnIntegerCellGiveZero) {
    const SmoothNoise noise(7);
    const double infinity = std::numeric_limits<double>::infinity();
    // NaN, the infinities, and values beyond the int64 range such as 9.3e18 and −1e300 have no
    // integer cell.
    for (const double x : {std::numeric_limits<double>::quiet_NaN(), infinity, -infinity, 9.3e18, -1e300}) {
        EXPECT_EQ(noise.value(x), 0.0) << x;
    }
    EXPECT_EQ(noise.fractal(std::numeric_limits<double>::quiet_NaN()), 0.0);
    // The last cells inside the range still answer.
    const double value = noise.value(-9223372036854775808.0);
    EXPECT_GE(value, -1.0);
    EXPECT_LT(value, 1.0);
}

} // namespace
} // namespace grubin
