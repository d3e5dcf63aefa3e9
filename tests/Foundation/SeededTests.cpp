/*
 * Pins the output of the Seeded generator: the exact words for one seed, what a zero seed turns
 * into, how many words each kind of draw consumes, that a copy replays the sequence, and that
 * gaussian draws stay finite within a fixed bound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "Foundation/Seeded.hpp"

namespace grubin {
namespace {

TEST(Seeded, FollowsXorshift64WithShifts13And7And17) {
    // Computed independently with the same shifts in 64-bit arithmetic.
    Seeded generator(42);
    EXPECT_EQ(generator.next(), 45454805674ULL);
    EXPECT_EQ(generator.next(), 11532217803599905471ULL);
    EXPECT_EQ(generator.next(), 10021416941527320954ULL);
}

TEST(Seeded, ZeroSeedBehavesAsTheGoldenRatioSeed) {
    Seeded zero(0);
    Seeded replacement(0x9E3779B97F4A7C15ULL);
    // The two generators are already equal before any draw, so the zero seed is swapped at
    // construction.
    EXPECT_EQ(zero, replacement);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(zero.next(), replacement.next());
}

TEST(Seeded, DrawsTakeOneWordEachAndGaussianTwo) {
    Seeded generator(0x5EED0001);
    EXPECT_EQ(generator.unit(), 0.09210979465712998);
    // unit and range take one word each and gaussian takes two, so the generator ends four words
    // in, as the reference shows; range(3, 7) lands inside that interval.
    EXPECT_EQ(generator.range(3, 7), 6.231086306750248);
    // Only the gaussian draw is compared within a few ulps; the other two must match bit for bit.
    EXPECT_DOUBLE_EQ(generator.gaussian(), 0.8431371999411021);

    Seeded reference(0x5EED0001);
    for (int i = 0; i < 4; ++i) reference.next();
    EXPECT_EQ(generator, reference);
}

TEST(Seeded, ACopyReplaysTheSequence) {
    Seeded original(7);
    original.next();
    Seeded copy = original;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(copy.unit(), original.unit());
}

TEST(Seeded, GaussianStaysFiniteAndBounded) {
    Seeded generator(99);
    for (int i = 0; i < 10000; ++i) {
        const double value = generator.gaussian();
        ASSERT_TRUE(std::isfinite(value));
        ASSERT_LE(std::abs(value), 6.44);
    }
}

} // namespace
} // namespace grubin
