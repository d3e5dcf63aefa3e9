#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Truck/SpeedProfile.hpp"
#include "Support/NonFiniteValues.hpp"

namespace grubin {
namespace {

using testing::nan;
using testing::infinity;

void expectSample(const SpeedProfile& profile, double t, SpeedSample expected) {
    const SpeedSample s = profile.sample(t);
    EXPECT_NEAR(s.distance, expected.distance, 1e-9) << "t " << t;
    EXPECT_NEAR(s.speed, expected.speed, 1e-9) << "t " << t;
    EXPECT_NEAR(s.accel, expected.accel, 1e-9) << "t " << t;
}

TEST(SpeedProfile, TrapezoidSpeedsUpCruisesAndBrakesToRest) {
    const SpeedProfile profile(100, 50, 50, 50, true);
    EXPECT_EQ(profile.peak(), 50);
    EXPECT_EQ(profile.accelTime(), 1);
    EXPECT_EQ(profile.cruiseTime(), 1);
    EXPECT_EQ(profile.brakeTime(), 1);
    EXPECT_EQ(profile.duration(), 3);
    expectSample(profile, -2, {0, 0, 50});
    expectSample(profile, 0.5, {6.25, 25, 50});
    // The boundaries belong to the later branch.
    expectSample(profile, 1, {25, 50, 0});
    expectSample(profile, 1.5, {50, 50, 0});
    expectSample(profile, 2, {75, 50, -50});
    expectSample(profile, 2.5, {93.75, 25, -50});
    EXPECT_EQ(profile.sample(3), (SpeedSample{100, 0, 0}));
    EXPECT_EQ(profile.sample(1e9), (SpeedSample{100, 0, 0}));
}

TEST(SpeedProfile, ShortStoppingDriveIsATriangle) {
    const SpeedProfile profile(10, 50, 50, 50, true);
    EXPECT_DOUBLE_EQ(profile.peak(), std::sqrt(500.0));
    EXPECT_NEAR(profile.accelTime(), 0.4472136, 1e-6);
    EXPECT_EQ(profile.brakeTime(), profile.accelTime());
    EXPECT_EQ(profile.cruiseTime(), 0);
    // Speeding up covers half the distance; braking ends at rest on the other half.
    EXPECT_NEAR(profile.sample(profile.accelTime()).distance, 5, 1e-9);
    EXPECT_NEAR(profile.sample(profile.duration() - 1e-9).distance, 10, 1e-6);

    const SpeedProfile uneven(25, 50, 10, 40, true);
    EXPECT_DOUBLE_EQ(uneven.peak(), 20);
    EXPECT_DOUBLE_EQ(uneven.accelTime(), 2);
    EXPECT_DOUBLE_EQ(uneven.brakeTime(), 0.5);
    expectSample(uneven, 2.25, {23.75, 10, -40});
}

TEST(SpeedProfile, DriveThatDoesNotStopLeavesAtItsTopSpeed) {
    const SpeedProfile profile(100, 50, 50, 50, false);
    EXPECT_EQ(profile.accelTime(), 1);
    EXPECT_EQ(profile.cruiseTime(), 1.5);
    EXPECT_EQ(profile.brakeTime(), 0);
    EXPECT_EQ(profile.brake(), 50);
    expectSample(profile, 2, {75, 50, 0});
    EXPECT_EQ(profile.sample(10), (SpeedSample{100, 50, 0}));

    const SpeedProfile ramp(10, 50, 50, 50, false);
    EXPECT_DOUBLE_EQ(ramp.peak(), std::sqrt(1000.0));
    EXPECT_EQ(ramp.cruiseTime(), 0);
    EXPECT_EQ(ramp.sample(ramp.duration()), (SpeedSample{10, ramp.peak(), 0}));
}

TEST(SpeedProfile, EmptyDistanceIsOverAtOnce) {
    for (const double distance : {0.0, -5.0, nan, infinity, -infinity}) {
        for (const bool stops : {true, false}) {
            const SpeedProfile profile(distance, 50, 50, 50, stops);
            EXPECT_EQ(profile.distance(), 0) << distance;
            EXPECT_EQ(profile.peak(), 0) << distance;
            EXPECT_EQ(profile.duration(), 0) << distance;
            for (const double t : {-1.0, 0.0, 2.0, nan}) {
                EXPECT_EQ(profile.sample(t), (SpeedSample{0, 0, 0})) << distance << " at " << t;
            }
        }
    }
    EXPECT_EQ(SpeedProfile(), SpeedProfile(0, 1, 1, 1, true));
}

TEST(SpeedProfile, SpeedsAndRatesBelowOneCountAsOne) {
    const SpeedProfile floor(100, 1, 1, 1, true);
    for (const double low : {0.5, 0.0, -3.0, nan, infinity, -infinity}) {
        EXPECT_EQ(SpeedProfile(100, low, low, low, true), floor) << low;
    }
    EXPECT_EQ(floor.accel(), 1);
    EXPECT_EQ(floor.brake(), 1);
    EXPECT_EQ(floor.peak(), 1);
    EXPECT_EQ(floor.duration(), 101);
}

/// The times to sample a profile at: evenly over the drive, and at each change of phase and just
/// before it, where a fault shows as a jump.
std::vector<double> sampleTimes(const SpeedProfile& profile) {
    std::vector<double> times;
    for (int i = 0; i <= 40; ++i) times.push_back(profile.duration() * i / 40);
    for (const double change : {profile.accelTime(), profile.accelTime() + profile.cruiseTime(), profile.duration()}) {
        times.push_back(change);
        times.push_back(std::nextafter(change, 0.0));
    }
    std::sort(times.begin(), times.end());
    return times;
}

TEST(SpeedProfile, EverySampleIsFiniteAndMonotonic) {
    // 30 with a cruise of 7 and both rates at their floor of 1 is a drive long enough to reach
    // the cruise speed (24.5 points) but too short to brake from it too (another 24.5).
    const double values[] = {0, 1e-9, 0.3, 7, 30, 250, 1e6, nan, infinity};
    for (const double distance : values) {
        for (const double cruise : values) {
            for (const double rate : values) {
                for (const bool stops : {true, false}) {
                    const SpeedProfile profile(distance, cruise, rate, rate * 2, stops);
                    ASSERT_TRUE(std::isfinite(profile.duration()));
                    const auto label = ::testing::Message() << distance << " " << cruise << " " << rate << " " << stops;
                    double last = 0;
                    for (const double t : sampleTimes(profile)) {
                        const SpeedSample s = profile.sample(t);
                        ASSERT_TRUE(std::isfinite(s.distance) && std::isfinite(s.speed) && std::isfinite(s.accel))
                            << label;
                        EXPECT_GE(s.distance, last - 1e-6 * profile.distance()) << label << " at " << t;
                        EXPECT_LE(s.distance, profile.distance() * (1 + 1e-9)) << label << " at " << t;
                        last = s.distance;
                    }
                    // The moment before the end already lies on the target, at rest when the drive stops.
                    if (profile.duration() == 0) continue;
                    const double justBefore = std::nextafter(profile.duration(), 0.0);
                    const SpeedSample end = profile.sample(profile.duration());
                    const SpeedSample before = profile.sample(justBefore);
                    // A clock of a long drive rounds to a few units in its last place, each worth the
                    // braking rate in speed.
                    const double clockRounding = 4 * (profile.duration() - justBefore) * profile.brake();
                    EXPECT_EQ(end.speed, stops ? 0 : profile.peak()) << label;
                    EXPECT_NEAR(before.distance, end.distance, 1e-6 * std::max(1.0, profile.distance())) << label;
                    EXPECT_NEAR(before.speed, end.speed, 1e-6 * std::max(1.0, profile.peak()) + clockRounding) << label;
                }
            }
        }
    }
}

} // namespace
} // namespace grubin
