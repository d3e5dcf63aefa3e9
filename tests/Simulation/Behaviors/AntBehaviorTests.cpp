/*
 * Tests that drive AntBehavior through an AntBench. Each test places ants with addAnt or
 * addAntOnTrail, then calls enter, update or ensureScout directly, or calls step. A step advances
 * the bench clock by 0.05 s and runs update, calmDown and advanceAnimation for every ant that is
 * not gone. All ants share the bench's colony, clock and agent list, so an update can see the
 * other ants and change colony fields such as scoutID. The trail runs along y = 400 from x = 100
 * to x = 700, so expected positions can be read straight off it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Simulation/Behaviors/AntBench.hpp"
#include "Support/DrawCounting.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using testsupport::AntBench;
using testsupport::endless;
using testsupport::hasDrawn;


// Both ants enter through the same context, in order, so the first finds no scout and takes the
// post. The second is held in the nest for a drawn stay that the test only bounds to [0.5, 6).
TEST(AntBehavior, TheFirstAntInBecomesTheScoutAndTheOthersWait) {
    AntBench bench;
    InsectAgent& first = bench.addAnt({500, 500}, 3);
    InsectAgent& second = bench.addAnt({500, 500}, 4);
    const auto context = bench.context();
    bench.ants.enter(first, context);
    bench.ants.enter(second, context);

    EXPECT_EQ(bench.colony.scoutID, first.id);
    EXPECT_EQ(first.activity, Activity::scouting);
    EXPECT_EQ(first.activityLength, endless);
    EXPECT_EQ(first.waypoints, (std::vector<Point>{AntBench::entrance}));
    EXPECT_EQ(first.position, bench.colony.nest);
    EXPECT_EQ(first.heading, 0);

    EXPECT_EQ(second.activity, Activity::inNest);
    EXPECT_GE(second.activityLength, 0.5);
    EXPECT_LT(second.activityLength, 6.0);
    EXPECT_EQ(second.position, bench.colony.nest);

    // Without a colony the newcomer stays where it is and the next update removes it.
    InsectAgent& stray = bench.addAnt({500, 500}, 5);
    // This context has a null colony, the same 0.05 s sub-step and an unscattered site, so only
    // the missing colony differs from bench.context().
    const BehaviorContext without(bench.world, 0.05, bench.time, false, nullptr, bench.agents);
    bench.ants.enter(stray, without);
    EXPECT_EQ(stray.position, (Point{500, 500}));
    EXPECT_EQ(stray.activity, Activity::arriving);
    // With no colony an ant stuck in arriving is marked gone on its first update.
    bench.ants.update(stray, without);
    EXPECT_TRUE(stray.isGone);
}

TEST(AntBehavior, ElectsTheFirstWaitingAntWhenTheScoutIsMissing) {
    struct Case {
        const char* name;
        bool established;
        bool scoutPresent;
        bool scoutDismissed;
        bool waiterDismissed;
        // Indexes the ants array built below: 0 is the scout, 1 the marcher, 2 the first waiter
        // and 3 the later waiter.
        int expectedScout; // index into the ants
    };
    // A dismissed or gone scout passes the post to the first ant waiting in the nest. A dismissed
    // waiter is skipped, so the later one is elected. The marcher on the trail is never picked,
    // and an established colony keeps its scoutID even when the scout is gone.
    const std::vector<Case> cases{
        {"scout on duty", false, true, false, false, 0},
        {"scout dismissed", false, true, true, false, 2},
        {"scout gone", false, false, false, false, 2},
        {"first waiter dismissed", false, false, false, true, 3},
        {"established", true, false, false, false, 0},
    };
    for (const auto& c : cases) {
        AntBench bench;
        InsectAgent& scout = bench.addAntOnTrail(50, Activity::scouting, 1);
        InsectAgent& marcher = bench.addAntOnTrail(60, Activity::marching, 2);
        InsectAgent& waiter = bench.addAnt(bench.colony.nest, 3);
        waiter.setActivity(Activity::inNest, 100);
        waiter.isDismissed = c.waiterDismissed;
        InsectAgent& later = bench.addAnt(bench.colony.nest, 4);
        later.setActivity(Activity::inNest, 100);
        bench.addAnt(bench.colony.nest, 5, InsectSpecies::cockroach).activity = Activity::inNest;
        scout.isGone = !c.scoutPresent;
        scout.isDismissed = c.scoutDismissed;
        bench.colony.scoutID = scout.id;
        bench.colony.isEstablished = c.established;

        // Only the colony and the agent list are passed, so election happens without any update or
        // clock step.
        AntBehavior::ensureScout(bench.colony, bench.agents);
        const InsectAgent* ants[] = {&scout, &marcher, &waiter, &later};
        const InsectAgent& elected = *ants[c.expectedScout];
        EXPECT_EQ(bench.colony.scoutID, elected.id) << c.name;
        // Election changes only the elected ant: it becomes a scout bound for the entrance, while
        // the later waiter stays in the nest.
        if (&elected == &waiter) {
            EXPECT_EQ(waiter.activity, Activity::scouting) << c.name;
            EXPECT_EQ(waiter.waypoints, (std::vector<Point>{AntBench::entrance})) << c.name;
            EXPECT_EQ(later.activity, Activity::inNest) << c.name;
        }
    }

    // Nobody left to elect.
    AntBench bench;
    // No agent carries this id, and the only ant is marching, so nobody qualifies and scoutID is
    // cleared rather than kept.
    bench.colony.scoutID = "ant-9";
    bench.addAntOnTrail(50, Activity::marching);
    AntBehavior::ensureScout(bench.colony, bench.agents);
    EXPECT_FALSE(bench.colony.scoutID.has_value());
}

TEST(AntBehavior, OnlyTheScoutLeavesTheNestBeforeTheColonyIsEstablished) {
    AntBench bench;
    InsectAgent& scout = bench.addAnt(bench.colony.nest, 1);
    InsectAgent& worker = bench.addAnt(bench.colony.nest, 2);
    // A 0.2 s stay runs out within the first ten 0.05 s steps, so only the scattered site can be
    // what keeps the scout in.
    for (InsectAgent* ant : {&scout, &worker}) ant->setActivity(Activity::inNest, 0.2);
    bench.colony.scoutID = scout.id;

    bench.isSiteScattered = true;
    for (int i = 0; i < 10; ++i) bench.step();
    EXPECT_EQ(scout.activity, Activity::inNest);

    bench.isSiteScattered = false;
    // Once the site is whole again, a single step is enough to send the scout out toward the
    // entrance.
    bench.step();
    EXPECT_EQ(scout.activity, Activity::scouting);
    EXPECT_EQ(scout.waypoints, (std::vector<Point>{AntBench::entrance}));
    // That is 400 steps, or 20 s, with an unestablished colony. The worker's stay ran out long
    // ago, yet it stays in the nest, unmoved and at speed 0.
    for (int i = 0; i < 400; ++i) bench.step();
    EXPECT_EQ(worker.activity, Activity::inNest);
    EXPECT_EQ(worker.position, bench.colony.nest);
    EXPECT_EQ(worker.speed, 0);
}

TEST(AntBehavior, AnEstablishedColonySendsAntsOutWaryAfterAnAlarm) {
    AntBench bench;
    bench.colony.isEstablished = true;
    // The alarm of 0.5 sets the wariness the ant leaves with, replacing the 0.1 given below.
    bench.colony.alarm = 0.5;
    InsectAgent& ant = bench.addAnt(bench.colony.nest, 9);
    ant.setActivity(Activity::inNest, 0.01);
    ant.wariness = 0.1;
    ant.trailDistance = 123;

    // The 0.01 s stay is already over after the first step, but the ant only switches to marching
    // on the second.
    bench.step();
    EXPECT_EQ(ant.activity, Activity::inNest);
    bench.step();
    EXPECT_EQ(ant.activity, Activity::marching);
    EXPECT_NEAR(ant.wariness, 0.4, 0.002); // 0.8 × the alarm, then one sub-step of calming
    // Leaving the nest resets trailDistance from 123 to 0 and draws a lane in [-1, 1).
    EXPECT_EQ(ant.trailDistance, 0);
    EXPECT_EQ(ant.waypoints, (std::vector<Point>{AntBench::entrance}));
    EXPECT_GE(ant.trailLane, -1);
    EXPECT_LT(ant.trailLane, 1);
    // A marcher that still has the entrance waypoint may be offscreen, matching the marching row
    // of the offscreen table below.
    EXPECT_TRUE(bench.ants.mayBeOffscreen(ant));

    InsectAgent& dismissed = bench.addAnt(bench.colony.nest, 10);
    // Despite its 100 s stay, a dismissed ant is removed at the next step instead of being sent
    // out.
    dismissed.setActivity(Activity::inNest, 100);
    dismissed.isDismissed = true;
    bench.step();
    EXPECT_TRUE(dismissed.isGone);
}

TEST(AntBehavior, TheScoutWalksInAndAlongTheTrailToForage) {
    AntBench bench;
    InsectAgent& scout = bench.addAnt(bench.colony.nest, 21);
    bench.ants.enter(scout, bench.context());
    double greatestSideways = 0;
    // This runs at most 3000 steps (150 s) and stops as soon as the scout starts foraging.
    for (int i = 0; i < 3000 && scout.activity == Activity::scouting; ++i) {
        bench.step();
        // Sideways drift is measured only after the waypoint list empties, once the scout has
        // passed the entrance and walks the y = 400 trail.
        if (scout.waypoints.empty()) greatestSideways = std::fmax(greatestSideways, std::abs(scout.position.y - 400));
    }
    EXPECT_EQ(scout.activity, Activity::foraging);
    // A tolerance of 1 point is allowed short of the trail's end.
    EXPECT_GE(scout.trailDistance, bench.colony.trail.length() - 1);
    EXPECT_GT(greatestSideways, 1);  // the scout weaves across the trail ...
    EXPECT_LT(greatestSideways, 12); // ... but keeps to it
    // On arriving, the scout forages for a drawn time that the test bounds to [3, 8).
    EXPECT_GE(scout.activityLength, 3);
    EXPECT_LT(scout.activityLength, 8);
}

TEST(AntBehavior, MarchersFollowTheirLaneAndCatchUpBeforeAdvancing) {
    AntBench bench;
    InsectAgent& ant = bench.addAntOnTrail(200, Activity::marching, 31);
    bench.step();
    EXPECT_GT(ant.trailDistance, 200);

    // The straggler starts 40 points below the trail, far from its lane point at arc length 200.
    InsectAgent& straggler = bench.addAntOnTrail(200, Activity::marching, 32);
    straggler.position = {200, 440};
    for (int i = 0; i < 3; ++i) bench.step();
    // A marcher far off its lane first closes in, with y falling from 440, and does not advance
    // along the trail until it has caught up.
    EXPECT_EQ(straggler.trailDistance, 200);
    EXPECT_LT(straggler.position.y, 440);

    for (int i = 0; i < 2000 && ant.activity == Activity::marching; ++i) {
        bench.step();
        const double offset = ant.position.y - 400;
        // The lane sits 2.6 points per lane unit to the left of travel. Heading +x along y = 400
        // that is +y, within a tolerance of 3 points.
        EXPECT_LT(std::abs(offset - 2.6 * ant.trailLane), 3) << i;
    }
    EXPECT_EQ(ant.activity, Activity::foraging);
}

TEST(AntBehavior, MarchersTurnBackWhenTheSiteScattersPastHalfway) {
    AntBench bench;
    bench.isSiteScattered = true;
    // The trail is 600 points long, so halfway is 300. At 250 the ant keeps marching on a
    // scattered site, while at 350 it turns home.
    InsectAgent& near = bench.addAntOnTrail(250, Activity::marching, 41);
    InsectAgent& far = bench.addAntOnTrail(350, Activity::marching, 42);
    bench.step();
    EXPECT_EQ(near.activity, Activity::marching);
    EXPECT_EQ(far.activity, Activity::homing);
}

TEST(AntBehavior, OnlyAVeryWaryMarcherNearTheNestGivesUp) {
    // One sub-step each for many ants at the start of the trail: 0.25 per second at full wariness.
    AntBench bench;
    // An empty agent list means no neighbours can trigger greetings, so only the give-up roll can
    // change the activity.
    const BehaviorContext alone(bench.world, 0.05, bench.time, false, &bench.colony, {});
    for (const double wariness : {0.4, 1.0}) {
        int turned = 0;
        constexpr int ants = 4000;
        for (int seed = 1; seed <= ants; ++seed) {
            // Each ant is a fresh agent outside the bench with its own seed, so the 4000 rolls are
            // independent draws.
            InsectAgent ant(GuestTicket(InsectSpecies::ant, 0, InsectSize::medium),
                            RandomSource(static_cast<std::uint64_t>(seed)));
            // Each ant sits exactly on its lane point at arc length 100, near the nest end of the
            // trail.
            ant.position = bench.colony.lanePoint(100, ant.trailLane);
            ant.trailDistance = 100;
            ant.setActivity(Activity::marching, endless);
            ant.wariness = wariness;
            bench.ants.update(ant, alone);
            if (ant.activity == Activity::homing) turned += 1;
        }
        if (wariness < 0.5) {
            // At wariness 0.4 no ant in 4000 gives up, so below some threshold the chance is zero
            // rather than merely small.
            EXPECT_EQ(turned, 0);
        } else {
            EXPECT_GT(turned, 25); // about 0.0125 × 4000 = 50
            EXPECT_LT(turned, 80);
        }
    }
}

TEST(AntBehavior, WaryAntsStopLongerAndTheStopHoldsThemStill) {
    AntBench bench;
    InsectAgent& ant = bench.addAntOnTrail(400, Activity::marching, 51);
    ant.wariness = 1;
    bench.time = 10;
    // A sub-step this long makes the stop certain; the ant still walks in it.
    bench.ants.update(ant, bench.context(1));
    // The pause ends between 10.42 and 11.575, that is 0.12 × 3.5 to 0.45 × 3.5 seconds after time
    // 10.
    EXPECT_GE(ant.pauseUntil, 10 + 0.12 * 3.5);
    EXPECT_LT(ant.pauseUntil, 10 + 0.45 * 3.5);
    EXPECT_GT(ant.trailDistance, 400);

    const double along = ant.trailDistance;
    const Point at = ant.position;
    ant.speed = 40;
    // Time 10.2 lies inside the pause, so the update holds position and arc length while the speed
    // of 40 decays.
    bench.time = 10.2;
    bench.ants.update(ant, bench.context());
    EXPECT_EQ(ant.trailDistance, along);
    EXPECT_EQ(ant.position, at);
    EXPECT_LT(ant.speed, 40);
}

TEST(AntBehavior, OutgoingAndHomingAntsGreetHeadOn) {
    AntBench bench;
    InsectAgent& out = bench.addAntOnTrail(300, Activity::marching, 61);
    InsectAgent& side = bench.addAntOnTrail(300, Activity::marching, 62);
    InsectAgent& home = bench.addAntOnTrail(300, Activity::homing, 63);
    // The homing ant is 10 points ahead, facing pi, so it meets `out` head-on. `side` is 5 points
    // ahead but faces the same way.
    home.position = {out.position.x + 10, out.position.y};
    side.position = {out.position.x + 5, out.position.y};
    const Point homePosition = home.position;
    bench.time = 20;

    bench.step();
    EXPECT_EQ(out.activity, Activity::greeting);
    EXPECT_EQ(home.activity, Activity::greeting);
    EXPECT_EQ(side.activity, Activity::marching); // the same way: no greeting
    EXPECT_EQ(out.resumeActivity, Activity::marching);
    EXPECT_EQ(home.resumeActivity, Activity::homing);
    // The greeter's anchor is the other ant's position as it was at the start of the step.
    EXPECT_EQ(out.anchor, homePosition);
    // The cooldown runs 5 s from the post-step time of 20.05.
    EXPECT_NEAR(out.greetingCooldownUntil, 20.05 + 5, 1e-9);
    EXPECT_NEAR(home.greetingCooldownUntil, 20.05 + 5, 1e-9);
    for (const InsectAgent* ant : {&out, &home}) {
        EXPECT_GE(ant->activityLength, 0.4);
        EXPECT_LT(ant->activityLength, 0.9);
    }

    // These 20 steps (1 s) outlast the longest greeting of 0.9 s, so both ants must have resumed
    // by the end. The antenna flicks during the greeting.
    for (int i = 0; i < 20; ++i) {
        bench.step();
        if (out.activity == Activity::greeting) {
            EXPECT_NE(out.antennaFlick, 0);
        }
    }
    EXPECT_EQ(out.activity, Activity::marching);
    EXPECT_EQ(home.activity, Activity::homing);
    // Resuming restores the saved activity and clears resumeActivity.
    EXPECT_FALSE(out.resumeActivity.has_value());

    // Still cooling down: they pass each other without a second greeting.
    out.position = home.position;
    out.heading = 0;
    home.heading = Angle::pi;
    bench.step();
    EXPECT_NE(out.activity, Activity::greeting);
}

TEST(AntBehavior, MayBeOffscreenOnlyBetweenTheNestAndTheEntrance) {
    struct Case {
        Activity activity;
        bool routeLeft;
        double trailDistance;
        bool expected;
    };
    // In the nest or departing, an ant always may be offscreen. Scouting and marching ants qualify
    // only while the entrance waypoint remains. Homing ants qualify only at trailDistance 0.5 or
    // less, and every other activity never does.
    const std::vector<Case> cases{
        {Activity::inNest, false, 300, true},    {Activity::departing, false, 300, true},
        {Activity::scouting, true, 0, true},     {Activity::scouting, false, 0, false},
        {Activity::marching, true, 0, true},     {Activity::marching, false, 0, false},
        {Activity::homing, false, 0.5, true},    {Activity::homing, false, 0.6, false},
        {Activity::foraging, false, 0, false},   {Activity::fleeing, false, 0, false},
        {Activity::rejoining, false, 0, false},  {Activity::greeting, false, 0, false},
    };
    AntBench bench;
    // One ant is reused for every case, so each case resets the waypoints and trailDistance before
    // asking.
    InsectAgent& ant = bench.addAnt({0, 0});
    for (const auto& c : cases) {
        ant.activity = c.activity;
        ant.waypoints.clear();
        if (c.routeLeft) ant.waypoints.push_back(AntBench::entrance);
        ant.trailDistance = c.trailDistance;
        EXPECT_EQ(bench.ants.mayBeOffscreen(ant), c.expected) << static_cast<int>(c.activity);
    }
}

TEST(AntBehavior, AnAntInAForeignActivityRejoinsTheTrail) {
    AntBench bench;
    // Both ants keep the activity addAnt leaves them in, which is none of the trail activities, at
    // (300, 420), 20 points off the trail.
    InsectAgent& empty = bench.addAnt({300, 420});
    InsectAgent& laden = bench.addAnt({300, 420});
    laden.isCarrying = true;
    bench.step();
    EXPECT_EQ(empty.activity, Activity::rejoining);
    // Whether the ant carries a crumb picks what it resumes after rejoining: marching when empty,
    // homing when laden.
    EXPECT_EQ(empty.resumeActivity, Activity::marching);
    EXPECT_EQ(laden.resumeActivity, Activity::homing);
    for (int i = 0; i < 200 && empty.activity == Activity::rejoining; ++i) bench.step();
    EXPECT_EQ(empty.activity, Activity::marching);
    // The ant joins the trail at the arc length nearest x = 300, which is 300 − 100 = 200.
    EXPECT_NEAR(empty.trailDistance, 200, 1);
}

} // namespace
} // namespace grubin
