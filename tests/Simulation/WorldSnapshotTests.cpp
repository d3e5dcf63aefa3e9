/*
 * Tests the read-only world inputs: the night factor taken from a calendar's local hour and
 * minute, gathering-site geometry, the far-off still cursor sample, and how SimulationTuning is
 * built from HabitSettings. Feeding spots draw from seeded RandomSource instances, so equal seeds
 * must give equal spots.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "Foundation/RandomSource.hpp"
#include "Support/DrawCounting.hpp"
#include "Simulation/WorldSnapshot.hpp"

namespace grubin {
namespace {

TEST(WorldSnapshot, NightFactorFollowsTheHourAndMinuteOfTheCalendar) {
    struct Case {
        int hour;
        int minute;
        double expected;
    };
    // The expected factors follow a daily curve: 1 at 02:00, 0 at 14:00, and 0.5 six hours to
    // either side. 20:00 is given as the double just below 0.5.
    const std::vector<Case> cases{
        {2, 0, 1.0},
        {14, 0, 0.0},
        {8, 0, 0.5},
        {20, 0, 0.4999999999999999},
        {0, 0, 0.9330127018922194},
        {23, 30, 0.8966766701456175},
    };
    const auto tokyo = Calendar::named("Asia/Tokyo");
    ASSERT_TRUE(tokyo.has_value());
    for (const auto& c : cases) {
        const auto date = tokyo->makeDate(2024, 3, 10, c.hour, c.minute);
        ASSERT_TRUE(date.has_value());
        EXPECT_DOUBLE_EQ(WorldSnapshot::nightFactorAt(*date, *tokyo), c.expected) << c.hour << ":" << c.minute;
    }
    // The same moment is deep night in Tokyo (02:00) and the afternoon in UTC (17:00).
    const auto tokyoTwo = tokyo->makeDate(2024, 3, 10, 2, 0);
    // Read in UTC, the moment is 17:00, three hours past the 14:00 low, so the factor stays below
    // 0.2.
    EXPECT_LT(WorldSnapshot::nightFactorAt(*tokyoTwo, Calendar::utc()), 0.2);
}

TEST(WorldSnapshot, NightFactorOfAnUnreadableDateIsNoon) {
    // A NaN moment has no hour, and the test name says it counts as noon. The expected value lies
    // between 14:00's 0 and 08:00's 0.5.
    const Date never{std::numeric_limits<double>::quiet_NaN()};
    EXPECT_DOUBLE_EQ(WorldSnapshot::nightFactorAt(never, Calendar::utc()), 0.06698729810778065);
}

TEST(GatheringSite, OpenDirectionIsNormalised) {
    const Rect frame(0, 0, 10, 10);
    EXPECT_EQ(GatheringSite(frame, {0, 0}).openDirection(), (Vector{0, 1}));
    // A zero or NaN direction falls back to straight up, {0, 1}. A 3-4-5 vector is scaled to unit
    // length.
    EXPECT_EQ(GatheringSite(frame, {std::nan(""), 1}).openDirection(), (Vector{0, 1}));
    EXPECT_EQ(GatheringSite(frame, {3, 4}).openDirection(), (Vector{0.6, 0.8}));
    EXPECT_EQ(GatheringSite(frame, {0, -5}).openDirection(), (Vector{0, -1}));
    // A length of 1e-17 is not zero, yet the expected result is {0, 0} rather than the upward
    // fallback.
    EXPECT_EQ(GatheringSite(frame, {1e-17, 0}).openDirection(), (Vector{0, 0}));
}

TEST(GatheringSite, CentreDepthAndApproach) {
    const Rect frame(100, 0, 60, 40);
    const GatheringSite upwards(frame, {0, 1});
    const GatheringSite rightwards(frame, {1, 0});
    EXPECT_EQ(upwards.center(), (Point{130, 20}));
    EXPECT_EQ(upwards.depth(), 20);
    EXPECT_EQ(rightwards.depth(), 30);
    // The approach point lies beyond the open edge, along the direction, by depth plus the first
    // argument. It is then moved sideways by the second argument, along the direction turned a
    // quarter counterclockwise. Upwards gives (130, 50) shifted to x 125; rightwards gives (170,
    // 20) shifted to y 25.
    EXPECT_EQ(upwards.approachPoint(10, 5), (Point{125, 50}));
    EXPECT_EQ(rightwards.approachPoint(10, 5), (Point{170, 25}));
}

TEST(GatheringSite, ContainsWithAMargin) {
    const GatheringSite site(Rect(100, 0, 60, 40), {0, 1});
    EXPECT_TRUE(site.contains(Point{100, 0}, 0));
    // The minimum corner counts as inside, but the right and top edges do not, so the bounds are
    // half-open.
    EXPECT_FALSE(site.contains(Point{160, 20}, 0));
    EXPECT_FALSE(site.contains(Point{130, 40}, 0));
    EXPECT_TRUE(site.contains(Point{91, 20}, 10));
    // A margin of -25 takes 50 off the 40-point height and leaves no area at all.
    EXPECT_FALSE(site.contains(Point{130, 20}, -25)); // shrunk to nothing
}

TEST(GatheringSite, FeedingSpotsStayInTheMiddleAndTakeThreeDraws) {
    const GatheringSite site(Rect(0, 0, 100, 50), {0, 1});
    RandomSource random(8);
    for (int i = 0; i < 200; ++i) {
        const Point spot = site.feedingSpot(random);
        // Spots stay within the middle 60% of the 100-point width, and between 10 and 46.25 in
        // height.
        EXPECT_GE(spot.x, 20);
        EXPECT_LE(spot.x, 80);
        EXPECT_GE(spot.y, 10);
        EXPECT_LE(spot.y, 46.25);
    }
    RandomSource first(8);
    RandomSource second(8);
    EXPECT_EQ(site.feedingSpot(first), site.feedingSpot(second));
    EXPECT_TRUE(testsupport::hasDrawn(first, 8, 3));

    const GatheringSite narrow(Rect(0, 0, 3, 50), {0, 1});
    // With only 3 points of width, the spot collapses to the centre, x = 1.5.
    EXPECT_EQ(narrow.feedingSpot(random).x, 1.5);
}

TEST(CursorSample, AwayIsFarOffAndStill) {
    EXPECT_EQ(CursorSample::away(), (CursorSample{{-100000, -100000}, {0, 0}, 0, {}}));
    EXPECT_NE(CursorSample::away(), (CursorSample{{-100000, -100000}, {0, 0}, 0, {{1, 1}}}));
}

TEST(SimulationTuning, FollowsTheHabitSettings) {
    const auto tuning = SimulationTuning::defaults();
    EXPECT_EQ(tuning, SimulationTuning(HabitSettings{}));
    EXPECT_EQ(tuning, SimulationTuning());
    EXPECT_TRUE(tuning.cursorScare);
    EXPECT_EQ(tuning.sensitivity, 0.5);
    EXPECT_EQ(tuning.scatterDuration, 45);
    EXPECT_TRUE(tuning.nocturnalRhythm);
    EXPECT_FALSE(tuning.arrivalsAllAtOnce);

    HabitSettings allAtOnce;
    allAtOnce.growth = PopulationGrowth::allAtOnce;
    auto expected = tuning;
    expected.arrivalsAllAtOnce = true;
    // Setting growth to allAtOnce changes only arrivalsAllAtOnce; every other field still equals
    // the defaults.
    EXPECT_EQ(SimulationTuning(allAtOnce), expected);

    HabitSettings calmer;
    calmer.scareSensitivity = 0.2;
    calmer.scatterDuration = 120;
    calmer.hoverScatters = false;
    calmer.gatheringPlace = GatheringPlace::desktopBin; // not part of the tuning
    const SimulationTuning calmerTuning(calmer);
    EXPECT_EQ(calmerTuning.sensitivity, 0.2);
    EXPECT_EQ(calmerTuning.scatterDuration, 120);
    EXPECT_FALSE(calmerTuning.hoverScatters);
    EXPECT_NE(calmerTuning, tuning);

    auto touchier = tuning;
    touchier.sensitivity = 0.6;
    EXPECT_NE(touchier, tuning);
}

} // namespace
} // namespace grubin
