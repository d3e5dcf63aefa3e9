#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Infestation/Extermination.hpp"

namespace grubin {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(Extermination, CooldownsAndReprieves) {
    EXPECT_EQ(cooldown(Extermination::spray), 180.0);
    EXPECT_EQ(cooldown(Extermination::fire), 600.0);
    EXPECT_EQ(reprieve(Extermination::spray), 600.0);
    EXPECT_EQ(reprieve(Extermination::fire), 1800.0);
}

TEST(Extermination, ArrivalDelayByDistance) {
    struct Case {
        Extermination tool;
        double distance;
        double seconds;
    };
    const Case cases[] = {
        {Extermination::spray, 0, 0},
        {Extermination::fire, 0, 0},
        {Extermination::spray, 1000, 0.208354},
        {Extermination::fire, 1000, 0.434783},
        {Extermination::spray, 2300, 0.589175},
        {Extermination::fire, 2300, 1.0},
        // Past 4462 (spray) and 5060 (fire) points every point is met at the longest delay.
        {Extermination::spray, 4462, 2.980574},
        {Extermination::spray, 4600, 2.980574},
        {Extermination::spray, 1e9, 2.980574},
        {Extermination::fire, 5060, 2.2},
        {Extermination::fire, 1e9, 2.2},
        {Extermination::spray, infinity, 2.980574},
        {Extermination::fire, infinity, 2.2},
        {Extermination::spray, -50, 0},
        {Extermination::fire, -50, 0},
        {Extermination::spray, nan, 0},
        {Extermination::fire, nan, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(arrivalDelay(c.tool, c.distance), c.seconds, 1e-6) << rawValue(c.tool) << " " << c.distance;
    }
}

TEST(Extermination, FrontDistanceAfterTime) {
    EXPECT_NEAR(frontDistance(Extermination::spray, 1), 3181.52, 0.01);
    EXPECT_EQ(frontDistance(Extermination::fire, 1), 2300.0);
    for (Extermination tool : allCases<Extermination>()) {
        EXPECT_EQ(frontDistance(tool, -1), 0.0);
        EXPECT_EQ(frontDistance(tool, nan), 0.0);
        // Below the bound, the delay is the inverse of the distance covered.
        EXPECT_NEAR(arrivalDelay(tool, frontDistance(tool, 0.7)), 0.7, 1e-12);
    }
    EXPECT_EQ(frontDistance(Extermination::spray, infinity), 4600.0);
}

} // namespace
} // namespace grubin
