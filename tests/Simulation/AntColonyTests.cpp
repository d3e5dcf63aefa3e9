/*
 * Checks how AntColony is founded in testWorld and kept up to date: where its nest, entrance and
 * trail are placed, when a moved gathering site makes it retarget, which placements keep it valid,
 * and how its alarm fades. Each test seeds a RandomSource with 5, and hasDrawn pins how many draws
 * founding takes.
 */
#include <gtest/gtest.h>

#include "Foundation/RandomSource.hpp"
#include "Simulation/Behaviors/AntColony.hpp"
#include "Support/DrawCounting.hpp"
#include "Support/TestWorld.hpp"

namespace grubin {
namespace {

using testsupport::hasDrawn;
using testsupport::testWorld;

TEST(AntColony, FoundsANestOffScreenAndAWideTrail) {
    const auto world = testWorld();
    RandomSource random(5);
    const AntColony colony(world, random);
    // A fallback entry, ten scored ones (two draws and a score each), one for the trail's noise.
    EXPECT_TRUE(hasDrawn(random, 5, 2 + 10 * 3 + 1));
    EXPECT_TRUE(colony.isValid(*world.topology));
    EXPECT_FALSE(world.topology->contains(colony.nest));
    EXPECT_TRUE(world.topology->contains(colony.entrance));
    EXPECT_EQ(colony.siteAnchor, world.site.center());
    EXPECT_EQ(colony.trail.points.front(), colony.entrance);
    EXPECT_FALSE(colony.isEstablished);
    EXPECT_FALSE(colony.scoutID.has_value());
    EXPECT_EQ(colony.alarm, 0);
}

// A shift of 20 points keeps the old trail, while a shift of 21 retargets it. The new anchor is
// the centre of Rect(1279, 0, 48, 48): (1279 + 24, 0 + 24) = (1303, 24). The trail is then rebuilt
// from the entrance.
TEST(AntColony, RetargetsOnlyWhenTheSiteMovedFar) {
    auto world = testWorld();
    RandomSource random(5);
    AntColony colony(world, random);
    const Polyline trail = colony.trail;
    world.site = GatheringSite(Rect(1280, 0, 48, 48), {0, 1});   // 20 points to the left
    EXPECT_FALSE(colony.retarget(world, random));
    EXPECT_EQ(colony.trail.points, trail.points);
    world.site = GatheringSite(Rect(1279, 0, 48, 48), {0, 1});
    EXPECT_TRUE(colony.retarget(world, random));
    EXPECT_EQ(colony.siteAnchor, (Point{1303, 24}));
    EXPECT_EQ(colony.trail.points.front(), colony.entrance);
}

// An entrance at x = -29 is still valid and one at -31 is not. With both the entrance and the nest
// inside the displays, the colony is invalid.
TEST(AntColony, ValidityFollowsTheDisplays) {
    const auto world = testWorld();
    RandomSource random(5);
    AntColony colony(world, random);
    colony.entrance = {-29, 300};
    colony.nest = {-60, 300};
    EXPECT_TRUE(colony.isValid(*world.topology));
    colony.entrance = {-31, 300};
    EXPECT_FALSE(colony.isValid(*world.topology));
    colony.entrance = {10, 300};
    colony.nest = {5, 300};
    EXPECT_FALSE(colony.isValid(*world.topology));
}

// An alarm of 1 drops to 0.5 after 20 s and to 0 after 30 s more, without going below zero. This
// fits a linear fade of 1/40 per second.
TEST(AntColony, AlarmFadesWithinFortySeconds) {
    const auto world = testWorld();
    RandomSource random(5);
    AntColony colony(world, random);
    colony.alarm = 1;
    colony.calmDown(20);
    EXPECT_DOUBLE_EQ(colony.alarm, 0.5);
    colony.calmDown(30);
    EXPECT_EQ(colony.alarm, 0);
}

} // namespace
} // namespace grubin
