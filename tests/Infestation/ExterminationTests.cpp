#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Geometry/Angle.hpp"
#include "Infestation/Extermination.hpp"
#include "Support/NonFiniteValues.hpp"

namespace grubin {
namespace {

using testing::nan;
using testing::infinity;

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

TEST(Extermination, SweepTime) {
    struct Case {
        double bearing;
        double aim;
        double seconds;
    };
    const Case cases[] = {
        {0.3, 0.3, 0.55},                    // straight ahead: half the sweep
        {1.45, 0, 1.1},                      // counter-clockwise edge
        {2.5, 0, 1.1},                       // beyond it: met at the nearer edge
        {-1.45, 0, 0},                       // clockwise edge
        {-2.5, 0, 0},
        {Angle::pi, 0, 1.1},                 // directly behind, wrapped to +π
        {-Angle::pi, 0, 0},                  // directly behind, wrapped to −π
        {-3.0, 3.0, (Angle::tau - 6.0 + 1.45) / 2.9 * 1.1}, // across the ±π seam: a small turn
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(sweepTime(c.bearing, c.aim), c.seconds, 1e-12) << c.bearing << " " << c.aim;
    }
}

TEST(Extermination, ArrivalDelayFromNozzles) {
    const Nozzle east{{0, 0}, 0};
    const Nozzle far{{3100, 0}, Angle::pi};
    struct Case {
        Extermination tool;
        Point point;
        std::vector<Nozzle> nozzles;
        double seconds;
    };
    const Case cases[] = {
        // The spray reaches every direction alike.
        {Extermination::spray, {1000, 0}, {east}, 0.208354},
        {Extermination::spray, {0, -1000}, {east}, 0.208354},
        // The fire adds the time its jet needs to swing there.
        {Extermination::fire, {1000, 0}, {east}, 0.434783 + 0.55},
        {Extermination::fire, {0, 1000}, {east}, 0.434783 + 1.1},
        {Extermination::fire, {0, -1000}, {east}, 0.434783},
        // The latest point of the fire: far away and behind the nozzle.
        {Extermination::fire, {-1e6, 0}, {east}, 3.3},
        // The nearer nozzle decides.
        {Extermination::spray, {3000, 0}, {east, far}, 0.018682},
        {Extermination::spray, {3000, 0}, {far, east}, 0.018682},
        {Extermination::fire, {3000, 0}, {east, far}, 100.0 / 2300 + 0.55},
        {Extermination::spray, {3000, 0}, {}, 0},
        {Extermination::fire, {3000, 0}, {}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(arrivalDelay(c.tool, c.point, c.nozzles), c.seconds, 1e-6)
            << rawValue(c.tool) << " " << c.point.x << "," << c.point.y << " from " << c.nozzles.size();
    }
    EXPECT_EQ(arrivalDelay(Extermination::fire, {1000, 0}, east),
              arrivalDelay(Extermination::fire, 1000) + sweepTime(0, 0));
}

} // namespace
} // namespace grubin
