/*
 * Checks the two TruckScale functions. height sizes the truck from the bin's larger side, with a
 * floor and a ceiling, and caps it at 0.3 of the road divided by the truck's length per height;
 * broken roads give 1. pace returns the height as pace when a crossing of the road at 6.2 paces
 * falls between crossing.lowerBound and upperBound, and clamps it to the nearer bound otherwise.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Truck/TruckScale.hpp"
#include "Support/NonFiniteValues.hpp"

namespace grubin {
namespace {

using testing::nan;
using testing::infinity;
// Truck length per unit of height.
constexpr double truckLength = 3.0909;

TEST(TruckScale, HeightFollowsTheBinWithinTheRoadsCap) {
    struct Case {
        const char* name;
        Rect bin;
        double road, lengthPerHeight, height;
    };
    // A 64-point side gives 76.8. A 300-point side counts as 128 (153.6), unless 0.3 × road /
    // length is smaller. A length under 0.1 counts as 0.1: 0.3 × 10 / 0.1 = 30. A NaN side is
    // skipped when the other side is measured.
    const Case cases[] = {
        {"ordinary bin", {1300, 0, 64, 64}, 1440, truckLength, 76.8},
        {"larger side counts", {0, 0, 20, 64}, 1440, truckLength, 76.8},
        {"flipped frame", {100, 64, -64, -64}, 1440, truckLength, 76.8},
        {"big bin counts as 128", {0, 0, 300, 200}, 3000, truckLength, 153.6},
        {"big bin on an ordinary road", {0, 0, 300, 200}, 1440, truckLength, 0.3 * 1440 / truckLength},
        {"empty bin", {0, 0, 0, 0}, 1440, truckLength, 34},
        {"narrow road beats the minimum", {0, 0, 300, 200}, 300, truckLength, 0.3 * 300 / truckLength},
        {"short truck counts as 0.1", {0, 0, 64, 64}, 10, 0, 30},
        {"negative length", {0, 0, 64, 64}, 10, -2, 30},
        {"road of 0", {0, 0, 64, 64}, 0, truckLength, 1},
        {"negative road", {0, 0, 64, 64}, -500, truckLength, 1},
        {"unmeasured road", {0, 0, 64, 64}, nan, truckLength, 1},
        {"endless road", {0, 0, 64, 64}, infinity, truckLength, 76.8},
        {"unmeasured length", {0, 0, 64, 64}, 10, nan, 30},
        {"endless length", {0, 0, 64, 64}, 1440, infinity, 1},
        {"unmeasured bin", {0, 0, nan, nan}, 1440, truckLength, 34},
        {"half-measured bin", {0, 0, nan, 64}, 1440, truckLength, 76.8},
        {"endless bin", {0, 0, infinity, 1}, 3000, truckLength, 153.6},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(TruckScale::height(c.bin, c.road, c.lengthPerHeight), c.height, 1e-9) << c.name;
    }
    // 0.3 × 300 / 3.0909 is about 29.12, below the 34 the empty bin gets, so the road cap wins.
    EXPECT_NEAR(TruckScale::height({0, 0, 300, 200}, 300, truckLength), 29.12, 0.01);
}

TEST(TruckScale, PaceKeepsTheCrossingWithinItsRange) {
    struct Case {
        double height, road, pace;
    };
    // 76.8 on 1440 crosses in about 3.02 s and is kept. The others clamp to the 2.2 s or 7.5 s
    // crossing, and a road of 0 gives pace 0.
    const Case cases[] = {
        {76.8, 1440, 76.8},
        {200, 1000, 1000 / (2.2 * 6.2)},  // fastest
        {10, 2000, 2000 / (7.5 * 6.2)},   // slowest
        {2000 / (7.5 * 6.2), 2000, 2000 / (7.5 * 6.2)},
        {50, 0, 0},
    };
    for (const Case& c : cases) {
        const double pace = TruckScale::pace(c.height, c.road, 6.2);
        EXPECT_DOUBLE_EQ(pace, c.pace) << c.height << " on " << c.road;
        if (c.road > 0) {
            const double crossing = c.road / (6.2 * pace);
            EXPECT_GE(crossing, TruckScale::crossing.lowerBound - 1e-9);
            EXPECT_LE(crossing, TruckScale::crossing.upperBound + 1e-9);
        }
    }
    EXPECT_NEAR(TruckScale::pace(200, 1000, 6.2), 73.31, 0.01);
    EXPECT_NEAR(TruckScale::pace(10, 2000, 6.2), 43.01, 0.01);
}

} // namespace
} // namespace grubin
