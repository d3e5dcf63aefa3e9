/*
 * Checks RandomSource, a seeded generator whose next() words must match a fixed SplitMix64
 * sequence, and every draw built on those words. Besides values, the tests count how many words
 * each draw consumes, using hasDrawn to compare the source's next word with a fresh reference
 * advanced by that count. A fixed word count per draw keeps runs with equal seeds identical
 * however the draws are mixed. The draws covered are unit-interval doubles and their half-open
 * bounds, gaussian, chance, intIn with rejection, element, weightedIndex and fork.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/RandomSource.hpp"

namespace grubin {
namespace {

// A zero seed is replaced by this value, as ZeroSeedIsTheIncrement checks.
constexpr std::uint64_t increment = 0x9e3779b97f4a7c15ULL;
// Seeds whose first word is all zeros and all ones (found by inverting the mix offline).
constexpr std::uint64_t seedGivingZeroWord = 0x61c8864680b583ebULL;
constexpr std::uint64_t seedGivingAllOnesWord = 0x31628af67b2131abULL;

/// True when `source` has advanced exactly `draws` words from `seed`.
bool hasDrawn(RandomSource& source, std::uint64_t seed, int draws) {
    // Consumes one word of source, so it must be that source's last use in a check.
    RandomSource reference(seed);
    for (int i = 0; i < draws; ++i) reference.next();
    return source.next() == reference.next();
}

TEST(RandomSource, MatchesThePublishedSplitMix64Sequence) {
    // Any change to seeding or mixing breaks these exact words.
    RandomSource source(1234567);
    const std::array<std::uint64_t, 5> expected{6457827717110365317ULL, 3203168211198807973ULL,
                                                9817491932198370423ULL, 4593380528125082431ULL,
                                                16408922859458223821ULL};
    for (const auto word : expected) EXPECT_EQ(source.next(), word);
}

TEST(RandomSource, ZeroSeedIsTheIncrement) {
    RandomSource zero(0);
    RandomSource replacement(increment);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(zero.next(), replacement.next());
}

TEST(RandomSource, UnseededSourcesDiffer) {
    RandomSource first;
    RandomSource second;
    // Unseeded construction must not produce a fixed sequence; one differing first word is all
    // that is checked.
    EXPECT_NE(first.next(), second.next());
}

TEST(RandomSource, DrawsFromAKnownSeedTakeOneWordEach) {
    // Expected values computed independently with the same formulas in IEEE doubles.
    RandomSource source(42);
    EXPECT_EQ(source.unit(), 0.7415648787718233);
    EXPECT_EQ(source.signedUnit(), -0.6801792142461598);
    EXPECT_EQ(source.range(-3.5, 10.25), 0.33076554100815647);
    EXPECT_EQ(source.angle(), -0.9789786006608598);
    EXPECT_DOUBLE_EQ(source.gaussian(), 1.7295930879374024);
    // Six words for five draws: unit, signedUnit, range and angle take one word each, and gaussian
    // takes two.
    EXPECT_TRUE(hasDrawn(source, 42, 6));
}

TEST(RandomSource, ChanceAlwaysTakesADraw) {
    RandomSource source(5);
    // chance consumes a word even when the outcome is certain, here for probabilities 0, −1, 1 and
    // 2, so the sequence after it does not depend on the probability.
    EXPECT_FALSE(source.chance(0));
    EXPECT_FALSE(source.chance(-1));
    EXPECT_TRUE(source.chance(1));
    EXPECT_TRUE(source.chance(2));
    EXPECT_TRUE(hasDrawn(source, 5, 4));
}

TEST(RandomSource, UnitDrawsStayInsideTheirHalfOpenRanges) {
    RandomSource top(seedGivingAllOnesWord);
    // An all-ones word gives the largest double below 1, so unit never reaches 1, and angle and
    // signedUnit stay below their upper bounds too.
    EXPECT_EQ(top.unit(), 1.0 - 0x1p-53);
    RandomSource topAngle(seedGivingAllOnesWord);
    EXPECT_LT(topAngle.angle(), 3.141592653589793);
    RandomSource topSigned(seedGivingAllOnesWord);
    EXPECT_LT(topSigned.signedUnit(), 1.0);

    RandomSource bottom(seedGivingZeroWord);
    EXPECT_EQ(bottom.signedUnit(), -1.0);
    RandomSource bottomGaussian(seedGivingZeroWord);
    // u1 = 0 is raised to 1e-9, bounding the magnitude; u2 of the next word decides the sign.
    EXPECT_LE(std::abs(bottomGaussian.gaussian()), 6.4378980788680416);
}

TEST(RandomSource, IntegerInClosedRange) {
    RandomSource single(3);
    // A one-value range still consumes a word.
    EXPECT_EQ(single.intIn(5, 5), 5);
    EXPECT_TRUE(hasDrawn(single, 3, 1));

    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    RandomSource whole(11);
    RandomSource raw(11);
    // The full int64 range takes the raw word itself, cast to a signed value, with no rejection.
    EXPECT_EQ(whole.intIn(lowest, highest), static_cast<std::int64_t>(raw.next()));
    EXPECT_TRUE(hasDrawn(whole, 11, 1));

    RandomSource die(7);
    // These rolls are fixed by seed 7; ElementOfAnArray reuses the first word.
    const std::vector<std::int64_t> expectedRolls{3, 1, 6, 4, 3, 2, 3, 2};
    for (const auto roll : expectedRolls) EXPECT_EQ(die.intIn(1, 6), roll);

    // A range with negative bounds must stay within −3 through 2 on every draw.
    RandomSource negative(9);
    for (int i = 0; i < 200; ++i) {
        const auto value = negative.intIn(-3, 2);
        EXPECT_GE(value, -3);
        EXPECT_LE(value, 2);
    }
}

TEST(RandomSource, IntegerRejectionTakesFurtherDraws) {
    // Over 2^63 + 1 values about half the candidates fall in the rejection zone.
    constexpr std::int64_t quarter = std::int64_t{1} << 62;
    RandomSource rejectedTwice(1);
    // Two candidates are rejected before the third word is accepted, so three words are consumed.
    EXPECT_EQ(rejectedTwice.intIn(-quarter, quarter), 4344233626714057391);
    EXPECT_TRUE(hasDrawn(rejectedTwice, 1, 3));

    RandomSource mixed(77);
    // Three results consume four words, so exactly one of these draws was rejected once.
    EXPECT_EQ(mixed.intIn(-quarter, quarter), -1068366929085859776);
    EXPECT_EQ(mixed.intIn(-quarter, quarter), 442860262982853494);
    EXPECT_EQ(mixed.intIn(-quarter, quarter), -2795090448928918307);
    EXPECT_TRUE(hasDrawn(mixed, 77, 4));
}

TEST(RandomSource, ElementOfAnArray) {
    RandomSource source(21);
    // An empty array gives nullopt without consuming a word, while a one-element array consumes
    // one.
    EXPECT_EQ(source.element(std::vector<int>{}), std::nullopt);
    EXPECT_TRUE(hasDrawn(source, 21, 0));

    RandomSource one(21);
    EXPECT_EQ(one.element(std::vector<std::string>{"only"}), "only");
    EXPECT_TRUE(hasDrawn(one, 21, 1));

    RandomSource die(7);
    const std::array<char, 6> faces{'a', 'b', 'c', 'd', 'e', 'f'};
    // Index 2 is the first roll of 3 minus 1, so element picks with the same word as intIn over
    // the index range.
    EXPECT_EQ(die.element(faces), 'c'); // the same word as intIn(1, 6) == 3 above
}

TEST(RandomSource, WeightedIndex) {
    struct Case {
        std::vector<double> weights;
        std::uint64_t seed;
        std::optional<std::size_t> expected;
        int draws;
    };
    // Seed 99 draws a unit of 0.26, seed 42 one of 0.74.
    const std::vector<Case> cases{
        {{}, 99, std::nullopt, 0},
        {{0, 0}, 99, std::nullopt, 0},
        {{-1, 0, -3}, 99, std::nullopt, 0},
        {{-1, 2}, 99, 1, 1},
        {{-1, 2}, 42, 1, 1},
        {{1, 1}, 99, 0, 1},
        {{1, 1}, 42, 1, 1},
        {{0, 1, 0, 1}, 42, 3, 1},
        {{std::numeric_limits<double>::quiet_NaN(), 1}, 42, 1, 1},
    };
    for (const auto& testCase : cases) {
        RandomSource source(testCase.seed);
        EXPECT_EQ(source.weightedIndex(testCase.weights), testCase.expected);
        EXPECT_TRUE(hasDrawn(source, testCase.seed, testCase.draws));
    }
}

TEST(RandomSource, ForkSeedsTheChildWithOneParentWord) {
    RandomSource parent(123);
    RandomSource word(123);
    const auto seed = word.next();
    // fork consumes one parent word and seeds the child with it, so the child's first word equals
    // a fresh source seeded with that word.
    RandomSource child = parent.fork();
    EXPECT_TRUE(hasDrawn(parent, 123, 1));
    EXPECT_TRUE(hasDrawn(child, seed, 0));

    // A zero word seeds the child like a zero seed does.
    RandomSource zeroParent(seedGivingZeroWord);
    RandomSource zeroChild = zeroParent.fork();
    // A zero parent word gets the same replacement as a zero seed.
    EXPECT_TRUE(hasDrawn(zeroChild, increment, 0));
}

TEST(RandomSource, EqualSeedsStayEqualUnderEqualOperations) {
    auto run = [](RandomSource& source) {
        std::vector<double> trace;
        for (int round = 0; round < 50; ++round) {
            trace.push_back(source.gaussian());
            trace.push_back(static_cast<double>(source.intIn(-(std::int64_t{1} << 62), std::int64_t{1} << 62)));
            RandomSource child = source.fork();
            trace.push_back(child.range(-1, 1));
            trace.push_back(static_cast<double>(source.weightedIndex(std::array{0.5, 0.0, 2.0}).value_or(9)));
        }
        // Comparing one last word checks that both sources end at the same position; shifting by
        // 11 leaves 53 bits, which a double holds exactly.
        trace.push_back(static_cast<double>(source.next() >> 11));
        return trace;
    };
    RandomSource first(2024);
    RandomSource second(2024);
    EXPECT_EQ(run(first), run(second));
}

} // namespace
} // namespace grubin
