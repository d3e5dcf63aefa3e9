/*
 * Checks the Ink colour helpers and the degree helpers. `hex` splits a 24-bit RGB value into
 * channels over 255 with an alpha that defaults to 1. `white`, `black` and `alpha` build a colour
 * or replace its alpha. `deg` and the `_deg` literals turn degrees into radians.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Ink.hpp"

namespace grubin {
namespace {

using namespace degree_literals;

TEST(Ink, HexSplitsTheThreeChannelsOver255) {
    struct Case {
        std::uint32_t rgb;
        double alpha;
        Color expected;
    };
    // 0x8E5A34 splits into 0x8E = 142, 0x5A = 90 and 0x34 = 52. For 0xFF0000FF only the low 24
    // bits, 0x0000FF, are read, which gives pure blue.
    const Case cases[] = {
        {0x8E5A34, 1, {142 / 255.0, 90 / 255.0, 52 / 255.0, 1}},
        {0x6E5A4A, 0.45, {110 / 255.0, 90 / 255.0, 74 / 255.0, 0.45}},
        {0xFFFFFF, 0, {1, 1, 1, 0}},
        {0x000000, 1, {0, 0, 0, 1}},
        // Bits above the 24 are not a colour.
        {0xFF0000FF, 1, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(Ink::hex(c.rgb, c.alpha), c.expected) << std::hex << c.rgb;
    EXPECT_EQ(Ink::hex(0x2B211B), Ink::hex(0x2B211B, 1));
}

TEST(Ink, WhiteBlackAndAnotherAlpha) {
    EXPECT_EQ(Ink::white(0.35), (Color{1, 1, 1, 0.35}));
    EXPECT_EQ(Ink::black(0.55), (Color{0, 0, 0, 0.55}));
    // The alpha is replaced, not multiplied.
    EXPECT_EQ(Ink::alpha(Ink::hex(0x080504, 0.5), 0.95), Ink::hex(0x080504, 0.95));
}

TEST(Degrees, AreRadiansTimesPiOver180) {
    // These are exact comparisons, so the literals and deg() must round to the very same doubles
    // as the written expressions.
    EXPECT_EQ(deg(180), std::numbers::pi);
    EXPECT_EQ(35_deg, 35 * std::numbers::pi / 180);
    EXPECT_EQ(-22_deg, deg(-22));
    EXPECT_EQ(8_deg, 0.13962634015954636);
    EXPECT_EQ(-22_deg, -0.3839724354387525);
    EXPECT_EQ(2.5_deg, deg(2.5));
}

} // namespace
} // namespace grubin
