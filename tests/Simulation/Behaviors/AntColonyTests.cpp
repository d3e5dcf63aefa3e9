/*
 * Tests for AntColony: founding, validity, retargeting, establishing, alarm decay and lane points.
 * Expected entrances and trails are rebuilt by replaying a RandomSource from the same seed through
 * the same calls in the same order. hasDrawn checks that each operation consumed exactly the
 * expected number of draws, so any added or reordered draw breaks the replays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "Foundation/RandomSource.hpp"
#include "Geometry/ScreenTopology.hpp"
#include "Simulation/Behaviors/AntColony.hpp"
#include "Simulation/PathPlanner.hpp"
#include "Simulation/WorldSnapshot.hpp"
#include "Support/DrawCounting.hpp"

namespace grubin {
namespace {

using testsupport::hasDrawn;

// Every founding and reference source starts from this seed, which is what lets a replay reproduce
// the colony's choices.
constexpr std::uint64_t seed = 0x5eed;

// By default there is one region, id 1, with a 1440 × 900 frame and a second rect ending at y =
// 875.
WorldSnapshot worldWithSite(Point siteCenter, std::vector<ScreenRegion> regions = {
                                                  {1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875)}}) {
    // The site is a 48 × 48 square centred on siteCenter, with direction {0, 1}.
    return WorldSnapshot{std::make_shared<const ScreenTopology>(std::move(regions)),
                         GatheringSite(Rect(siteCenter.x - 24, siteCenter.y - 24, 48, 48), Vector{0, 1}),
                         CursorSample::away(),
                         {},
                         SimulationTuning{},
                         0};
}

// One unscored entry, ten entries with a score each, one draw for the trail's noise.
constexpr int foundingDraws = 2 + 10 * 3 + 1;

TEST(AntColony, FoundingPicksTheBestScoredEntranceAndLaysAWideTrail) {
    const WorldSnapshot world = worldWithSite({1200, 60});
    RandomSource random(seed);
    const AntColony colony(world, random);
    // Founding consumes exactly 33 draws: 2 + 10 × 3 + 1.
    EXPECT_TRUE(hasDrawn(random, seed, foundingDraws));

    RandomSource reference(seed);
    const ScreenTopology& topology = *world.topology;
    // The first entry becomes the initial best without a score. Because of the strict > below,
    // ties keep the earlier entry.
    ScreenTopology::Entry best = topology.randomEntry(reference, 26, std::nullopt);
    double bestScore = -INFINITY;
    for (int i = 0; i < 10; ++i) {
        const auto entry = topology.randomEntry(reference, 26, std::nullopt);
        // The score is a random bonus in [0, 150) minus the distance's gap from 650. An entrance
        // 850 points from the site loses 200, one at exactly 650 loses nothing. The entry must be
        // drawn before its score, as in founding.
        const double score = reference.range(0, 150) - std::abs(entry.inside.distance(world.site.center()) - 650);
        if (score > bestScore) {
            best = entry;
            bestScore = score;
        }
    }
    EXPECT_EQ(colony.nest, best.outside);
    EXPECT_EQ(colony.entrance, best.inside);
    EXPECT_EQ(colony.siteAnchor, world.site.center());
    // Before establishment the trail is laid with 48 and 26. Establishing and later retargets
    // switch to 14.
    EXPECT_EQ(colony.trail.points,
              PathPlanner::meanderingTrail(best.inside, world.site.center(), topology, reference, 48, 26));

    EXPECT_FALSE(colony.isEstablished);
    EXPECT_FALSE(colony.scoutID.has_value());
    EXPECT_EQ(colony.alarm, 0);
    EXPECT_TRUE(colony.isValid(topology));
    // The nest lies off every display and the entrance on one, which is the condition isValid
    // checks below.
    EXPECT_FALSE(topology.contains(colony.nest));
    EXPECT_TRUE(topology.contains(colony.entrance));
    EXPECT_EQ(colony.trail.points.front(), colony.entrance);
}

TEST(AntColony, IsValidWhileTheEntranceIsNearADisplayAndTheNestOffAll) {
    const WorldSnapshot world = worldWithSite({700, 400});
    RandomSource random(seed);
    AntColony colony(world, random);
    struct Case {
        Point entrance;
        Point nest;
        bool valid;
    };
    const std::vector<Case> cases{
        {{10, 10}, {-30, 10}, true},
        {{-30, 10}, {-60, 10}, true},    // entrance 30 points off the left edge
        {{-31, 10}, {-60, 10}, false},   // 31 points off
        {{10, 10}, {5, 10}, false},      // the nest lies on the display
        {{10, 10}, {1440, 10}, true},    // the right edge lies outside the frame
    };
    // One colony is mutated case by case. Only entrance and nest change, so the trail plays no
    // part in validity here.
    for (const auto& c : cases) {
        colony.entrance = c.entrance;
        colony.nest = c.nest;
        EXPECT_EQ(colony.isValid(*world.topology), c.valid) << c.entrance.x << " " << c.nest.x;
    }
    // With no regions, nothing can be near a display, so any colony is invalid.
    EXPECT_FALSE(colony.isValid(ScreenTopology{}));
}

TEST(AntColony, RetargetsOnlyWhenTheSiteMovesMoreThanTwentyPoints) {
    const WorldSnapshot world = worldWithSite({700, 400});
    RandomSource random(seed);
    AntColony colony(world, random);
    const Point entrance = colony.entrance;
    const Point nest = colony.nest;
    const auto trail = colony.trail.points;

    RandomSource quiet(seed);
    // A move of exactly 20 points returns false, draws nothing and leaves both the trail and the
    // site anchor untouched.
    EXPECT_FALSE(colony.retarget(worldWithSite({720, 400}), quiet));
    EXPECT_TRUE(hasDrawn(quiet, seed, 0));
    EXPECT_EQ(colony.trail.points, trail);
    EXPECT_EQ(colony.siteAnchor, (Point{700, 400}));

    // A move of 21 points relays the trail with exactly one draw, in both states. Entrance and
    // nest stay put, and only the trail parameter changes: 48 before establishment, 14 after.
    for (const bool established : {false, true}) {
        colony.isEstablished = established;
        // The anchor is reset so that each pass measures its 21-point move from 700.
        colony.siteAnchor = {700, 400};
        const WorldSnapshot moved = worldWithSite({721, 400});
        RandomSource laying(seed);
        EXPECT_TRUE(colony.retarget(moved, laying));
        EXPECT_TRUE(hasDrawn(laying, seed, 1));
        RandomSource reference(seed);
        EXPECT_EQ(colony.trail.points, PathPlanner::meanderingTrail(entrance, {721, 400}, *moved.topology, reference,
                                                                    established ? 14 : 48, 26));
        EXPECT_EQ(colony.siteAnchor, (Point{721, 400}));
        EXPECT_EQ(colony.entrance, entrance);
        EXPECT_EQ(colony.nest, nest);
    }
}

TEST(AntColony, EstablishesOnceWithTheTightTrail) {
    const WorldSnapshot world = worldWithSite({700, 400});
    RandomSource random(seed);
    AntColony colony(world, random);

    RandomSource laying(seed);
    colony.establish(world, laying);
    EXPECT_TRUE(colony.isEstablished);
    RandomSource reference(seed);
    const auto tight = PathPlanner::meanderingTrail(colony.entrance, colony.siteAnchor, *world.topology, reference, 14, 26);
    EXPECT_EQ(colony.trail.points, tight);

    RandomSource again(seed);
    // A second establish, even for a different site, draws nothing and keeps the tight trail, so
    // the change happens only once.
    colony.establish(worldWithSite({100, 100}), again);
    EXPECT_TRUE(hasDrawn(again, seed, 0));
    EXPECT_EQ(colony.trail.points, tight);
}

TEST(AntColony, AlarmRisesToTheHighestLevelAndFadesInFortySeconds) {
    const WorldSnapshot world = worldWithSite({700, 400});
    RandomSource random(seed);
    AntColony colony(world, random);
    // raiseAlarm keeps the higher level: 0.3 after 0.6 leaves 0.6.
    colony.raiseAlarm(0.6);
    colony.raiseAlarm(0.3);
    EXPECT_EQ(colony.alarm, 0.6);
    colony.raiseAlarm(1);
    EXPECT_EQ(colony.alarm, 1);

    // The alarm fades linearly at 1/40 per second, so 20 s takes 1 to 0.5.
    colony.calmDown(20);
    EXPECT_DOUBLE_EQ(colony.alarm, 0.5);
    // After 399 × 0.05 = 19.95 s, 0.5 − 0.49875 leaves 0.00125. The next step uses up that last
    // 0.00125, and the second confirms the value clamps at 0 instead of going negative.
    for (int i = 0; i < 399; ++i) colony.calmDown(0.05);
    EXPECT_GT(colony.alarm, 0);
    EXPECT_LT(colony.alarm, 0.0013);
    colony.calmDown(0.05);
    colony.calmDown(0.05);
    EXPECT_EQ(colony.alarm, 0);
}

TEST(AntColony, LanePointsLieToTheLeftOfTheTrail) {
    const WorldSnapshot world = worldWithSite({700, 400});
    RandomSource random(seed);
    AntColony colony(world, random);
    colony.trail = Polyline({{0, 0}, {100, 0}, {100, 100}});
    struct Case {
        double arcLength;
        double lane;
        Point expected;
    };
    // Lane offsets are 2.6 points per unit, to the left of the segment's direction. On the first
    // segment, heading +x, left is +y. At arc length 150 the point is 50 up the second segment.
    // Arc lengths outside the trail are clamped to its ends.
    const std::vector<Case> cases{
        {50, 1, {50, 2.6}},
        {50, -0.5, {50, -1.3}},
        {150, 1, {97.4, 50}},    // the second segment heads up: left is -x
        {-10, 1, {0, 2.6}},      // clamped to the entrance
        {500, 0, {100, 100}},    // clamped to the site end
    };
    for (const auto& c : cases) {
        const Point p = colony.lanePoint(c.arcLength, c.lane);
        EXPECT_NEAR(p.x, c.expected.x, 1e-12) << c.arcLength;
        EXPECT_NEAR(p.y, c.expected.y, 1e-12) << c.arcLength;
    }
    colony.trail = Polyline({{5, 5}});
    // A single-point trail still gives an offset of 2.6 in +y from its only point, whatever the
    // arc length.
    EXPECT_EQ(colony.lanePoint(3, 1), (Point{5, 7.6}));
}

} // namespace
} // namespace grubin
