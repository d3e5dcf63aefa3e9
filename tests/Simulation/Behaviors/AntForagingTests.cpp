/*
 * Tests for the foraging and homing half of AntBehavior on an AntBench. They cover spot-to-spot
 * feeding at the site, what a finished meal does, how the scout's first meal establishes the
 * colony, and turning home on a scattered site. They also cover walking the mirrored lane into the
 * nest, the nest stay and alarm set by fear on arrival, and panicking ants that neither pause nor
 * greet. Most checks call update once with a hand-made context, and the rest run bench steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Simulation/Behaviors/AntBench.hpp"
#include "Simulation/PathPlanner.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using testsupport::AntBench;
using testsupport::endless;


// The forager is placed at the site centre, foraging for 5 s and anchored there, and callers
// override the length as needed.
InsectAgent& addForager(AntBench& bench, std::uint64_t seed) {
    InsectAgent& ant = bench.addAnt(AntBench::siteCenter, seed);
    ant.setActivity(Activity::foraging, 5);
    ant.anchor = AntBench::siteCenter;
    return ant;
}

TEST(AntForaging, ForagersOpenTheirMandiblesAtASpotAndMoveOn) {
    AntBench bench;
    InsectAgent& ant = addForager(bench, 3);
    // An endless activity means the meal never ends, so only spot changes happen during the 20 s
    // run.
    ant.setActivity(Activity::foraging, endless);
    const Rect site = bench.world.site.frame();
    int moves = 0;
    double widest = 0;
    Point spot = ant.anchor;
    for (int i = 0; i < 400; ++i) {
        bench.step();
        widest = std::fmax(widest, ant.mouthExtension);
        // Each change of anchor counts as a move to a new spot, and every spot must lie inside the
        // site's frame.
        if (ant.anchor != spot) {
            moves += 1;
            spot = ant.anchor;
            EXPECT_TRUE(site.contains(spot));
        }
    }
    EXPECT_GT(widest, 0.5);
    EXPECT_GT(moves, 5);  // about 0.8 per second over 20 s, less the walks between spots
    EXPECT_LT(moves, 30);
    EXPECT_FALSE(ant.isCarrying);
}

TEST(AntForaging, AMealEndsWithACrumbAndTheWayHome) {
    AntBench bench;
    InsectAgent& worker = addForager(bench, 4);
    // A length of 0 makes this single update end the meal.
    worker.setActivity(Activity::foraging, 0);
    worker.mouthExtension = 0.7;
    const auto trail = bench.colony.trail.points;
    bench.ants.update(worker, bench.context());

    EXPECT_EQ(worker.activity, Activity::homing);
    EXPECT_TRUE(worker.isCarrying);
    EXPECT_EQ(worker.mouthExtension, 0);
    // Homing starts from the arc length nearest the ant's current position.
    EXPECT_EQ(worker.trailDistance, bench.colony.trail.nearestDistance(worker.position));
    EXPECT_FALSE(bench.colony.isEstablished); // a worker's meal changes nothing in the colony
    EXPECT_EQ(bench.colony.trail.points, trail);
}

TEST(AntForaging, TheScoutsFirstMealEstablishesTheColony) {
    AntBench bench;
    InsectAgent& scout = addForager(bench, 5);
    scout.setActivity(Activity::foraging, 0);
    scout.position = {690, 420}; // still walking to its spot: this step draws nothing before the trail
    bench.colony.scoutID = scout.id;
    bench.ants.update(scout, bench.context());

    EXPECT_TRUE(bench.colony.isEstablished);
    EXPECT_EQ(scout.activity, Activity::homing);
    // The reference uses the scout's own seed of 5, so establishing draws the tight trail from the
    // scout's random source, after the draws its creation took.
    RandomSource reference(5);
    for (int i = 0; i < 5; ++i) reference.next(); // the agent's creation
    EXPECT_EQ(bench.colony.trail.points, PathPlanner::meanderingTrail(AntBench::entrance, AntBench::siteCenter,
                                                                      *bench.world.topology, reference, 14, 26));
    EXPECT_EQ(scout.trailDistance, bench.colony.trail.nearestDistance(scout.position));
}

TEST(AntForaging, AScatteredSiteSendsForagersHomeEmptyHanded) {
    AntBench bench;
    InsectAgent& ant = addForager(bench, 6);
    ant.position = {690, 410};
    bench.isSiteScattered = true;
    bench.step();
    EXPECT_EQ(ant.activity, Activity::homing);
    EXPECT_FALSE(ant.isCarrying);
    // The nearest arc length to x = 690 is 690 − 100 = 590, and the ant turns home without a
    // crumb.
    EXPECT_EQ(ant.trailDistance, 590);
}

TEST(AntForaging, HomingAntsWalkTheMirroredLaneIntoTheNest) {
    AntBench bench;
    InsectAgent& ant = bench.addAntOnTrail(500, Activity::homing, 7);
    ant.isCarrying = true;
    bool offscreenSeen = false;
    for (int i = 0; i < 2000 && ant.activity == Activity::homing; ++i) {
        bench.step();
        // The lane is checked away from both trail ends. A homing ant walks the mirrored lane at
        // −2.6 per lane unit.
        if (ant.trailDistance > 5 && ant.trailDistance < 495) {
            EXPECT_LT(std::abs(ant.position.y - 400 + 2.6 * ant.trailLane), 3) << i;
        }
        // Near the nest end, at trailDistance 0.5 or less, a homing ant may be offscreen.
        if (bench.ants.mayBeOffscreen(ant)) offscreenSeen = true;
    }
    EXPECT_TRUE(offscreenSeen);
    EXPECT_EQ(ant.activity, Activity::inNest);
    EXPECT_FALSE(ant.isCarrying);
    // The ant ends within 3 points of the nest, drops its crumb and stays for [3, 11).
    EXPECT_LE(ant.position.distance(bench.colony.nest), 3);
    EXPECT_GE(ant.activityLength, 3);
    EXPECT_LT(ant.activityLength, 11);
}

TEST(AntForaging, TheStayInTheNestFollowsFear) {
    struct Case {
        double wariness;
        bool panicking;
        bool dismissed;
        double alarmAfter;
    };
    // Only a panicking ant above 0.2 wariness raises the colony alarm, to its own wariness of 0.9.
    // A calm ant at 0.21 or a panicking one at 0.2 leaves the alarm at 0. A dismissed ant is
    // removed instead and raises nothing.
    const std::vector<Case> cases{
        {0.2, false, false, 0}, {0.21, false, false, 0}, {0.9, true, false, 0.9},
        {0.2, true, false, 0},  {0.9, true, true, 0},
    };
    for (const auto& c : cases) {
        AntBench bench;
        InsectAgent& ant = bench.addAnt(bench.colony.nest, 8);
        ant.setActivity(Activity::homing, endless);
        // At trailDistance 0, sitting at the nest, the ant ends its homing walk in this one
        // update.
        ant.trailDistance = 0;
        ant.isCarrying = true;
        ant.wariness = c.wariness;
        ant.isPanicking = c.panicking;
        ant.isDismissed = c.dismissed;
        bench.ants.update(ant, bench.context());

        EXPECT_FALSE(ant.isCarrying);
        EXPECT_EQ(bench.colony.alarm, c.alarmAfter) << c.wariness;
        if (c.dismissed) {
            EXPECT_TRUE(ant.isGone);
            continue;
        }
        EXPECT_FALSE(ant.isPanicking);
        EXPECT_EQ(ant.activity, Activity::inNest);
        // Wariness of 0.2 or less keeps the usual [3, 11) stay. Above that the stay is longer,
        // capped at 14.
        if (c.wariness <= 0.2) {
            EXPECT_GE(ant.activityLength, 3);
            EXPECT_LT(ant.activityLength, 11);
        } else {
            EXPECT_GE(ant.activityLength, 3);
            EXPECT_LE(ant.activityLength, 14); // the ant's whole shelter time at most
        }
    }
}

TEST(AntForaging, PanickingAntsRunHomeWithoutStoppingOrGreeting) {
    AntBench bench;
    InsectAgent& calm = bench.addAntOnTrail(500, Activity::homing, 9);
    // Both homing ants share seed 9, so their lanes and draws match and only the panic sets them
    // apart.
    InsectAgent& scared = bench.addAntOnTrail(500, Activity::homing, 9);
    scared.isPanicking = true;
    scared.wariness = 1;
    InsectAgent& oncoming = bench.addAntOnTrail(480, Activity::marching, 10);
    // The marcher is placed 10 points nestward of the scared ant and faces it, which would be a
    // head-on meeting for a calm ant.
    oncoming.position = {scared.position.x - 10, scared.position.y};
    oncoming.isEntering = false;
    for (int i = 0; i < 60; ++i) bench.step();
    // Over 60 steps (3 s) the scared ant covers more than 1.5 times the calm ant's distance, never
    // greets and never starts a pause.
    EXPECT_GT(500 - scared.trailDistance, 1.5 * (500 - calm.trailDistance));
    EXPECT_NE(scared.activity, Activity::greeting);
    EXPECT_EQ(scared.pauseUntil, 0);
}

} // namespace
} // namespace grubin
