/*
 * Checks how a flying insect reacts to alarms through FlyingInsectBehavior's startle and panic. A
 * FlightScenario holds the world, clock and behavior, and the tests step it, run it or wait for a
 * condition. A startle turns a calm rester into a short dash (fleeing) to an anchor away from the
 * threat, which ends in exploring. A panic instead leads to a flight to a hideout beyond an edge,
 * a series of hops, or playing dead, depending on species and state. The checks cover ignored
 * startles, dash lengths, clamped targets, site aversion times, and what follows each response.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Simulation/Behaviors/FlyingInsectBehavior.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Support/FlightScenario.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using testsupport::FlightScenario;

using std::numbers::pi;

/// A calm insect resting on the ground without shuffling.
InsectAgent& rester(FlightScenario& scene, InsectSpecies species, std::uint64_t seed, Point at = {700, 450}) {
    // The scenarios start at time 10, so a pause until 1000 lasts through every test. Any movement
    // therefore comes from the alarm.
    InsectAgent& agent = scene.addResting(species, seed, at);
    agent.pauseUntil = 1000;
    return agent;
}

TEST(FlyingInsectAlarm, AStartleSendsTheInsectDashingThenExploring) {
    FlightScenario scene;
    scene.time = 10;
    InsectAgent& agent = rester(scene, InsectSpecies::fruitFly, 1);
    agent.heading = pi / 2;
    const Point threat{650, 450};
    // The threat at x = 650 is 50 points to the left of the agent at 700, so the escape must point
    // right.
    scene.behavior.startle(agent, threat, 1, scene.context());
    EXPECT_EQ(agent.activity, Activity::fleeing);
    EXPECT_FALSE(agent.isPanicking);
    EXPECT_TRUE(agent.isAirborne);
    EXPECT_EQ(agent.lastStartledAt, 10);
    EXPECT_EQ(agent.threatOrigin, threat);
    // A grounded insect turns to its escape heading at once, away from the threat (to the right).
    EXPECT_EQ(agent.heading, agent.saccadeHeading);
    // An absolute heading below pi/2 means a rightward heading.
    EXPECT_LT(std::abs(agent.heading), pi / 2);
    EXPECT_TRUE(std::isinf(agent.hopBudget));
    // For a fruit fly at strength 1, the dash lasts between 1.1 × 0.5 = 0.55 and 1.1 × 1.2 = 1.32
    // seconds.
    EXPECT_GE(agent.activityLength, 1.1 * 0.5);
    EXPECT_LE(agent.activityLength, 1.1 * 1.2);
    EXPECT_GT(agent.anchor.x, agent.position.x);
    // Far from the site: no aversion.
    EXPECT_EQ(agent.siteAversionUntil, 0);

    // runUntil is true only if the condition holds within 2 seconds. The dash must end in
    // exploring, still right of the start.
    ASSERT_TRUE(scene.runUntil([&] { return agent.activity != Activity::fleeing; }, 2));
    EXPECT_EQ(agent.activity, Activity::exploring);
    EXPECT_GT(agent.position.x, 700);
}

TEST(FlyingInsectAlarm, AnAirborneInsectOnlySteersTowardsItsEscape) {
    FlightScenario scene;
    scene.time = 10;
    InsectAgent& agent = rester(scene, InsectSpecies::mosquito, 2);
    agent.isAirborne = true;
    agent.heading = pi / 2;
    scene.behavior.startle(agent, {650, 450}, 0.5, scene.context());
    // An airborne insect keeps its heading at the startle; only saccadeHeading takes the escape
    // direction.
    EXPECT_EQ(agent.heading, pi / 2);
    EXPECT_NE(agent.saccadeHeading, pi / 2);
}

TEST(FlyingInsectAlarm, DashLengthsAndTargets) {
    struct Case {
        InsectSpecies species;
        double strength;
        double shortest;
        double longest;
    };
    // A fruit fly at strength 1 dashes 0.55 to 1.32 seconds and a swallowtail at strength 0 dashes
    // 0.3 to 0.72. A moth fly stays within 0.3 to 0.6 at either strength.
    const Case cases[] = {
        {InsectSpecies::fruitFly, 1, 0.55, 1.32},
        {InsectSpecies::swallowtail, 0, 0.3, 0.72},
        {InsectSpecies::mothFly, 1, 0.3, 0.6},
        {InsectSpecies::mothFly, 0, 0.3, 0.6},
    };
    for (const auto& c : cases) {
        // Twenty seeds sample the random dash length across its range.
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            FlightScenario scene;
            scene.time = 10;
            // Near the right edge, with the threat to the left: the dash target is clamped.
            InsectAgent& agent = rester(scene, c.species, seed, {1430, 450});
            scene.behavior.startle(agent, {1380, 450}, c.strength, scene.context());
            EXPECT_GE(agent.activityLength, c.shortest - 1e-12) << rawValue(c.species);
            EXPECT_LE(agent.activityLength, c.longest + 1e-12) << rawValue(c.species);
            // The threat at 1380 pushes the agent at 1430 rightward. Its anchor must still stay at
            // least 24 points inside the right edge at 1440.
            EXPECT_LE(agent.anchor.x, 1440 - 24);
        }
    }
}

TEST(FlyingInsectAlarm, StartlesThatAreIgnored) {
    struct Case {
        const char* name;
        Activity activity;
        bool panicking;
        double sinceLast;
    };
    // A startle must be ignored in each of these cases: when it comes 0.25 s after the last one,
    // or when the insect is already panicking, hiding, departing or playing dead.
    const Case cases[] = {
        {"too soon", Activity::resting, false, 0.25},
        {"panicking", Activity::fleeing, true, 5},
        {"hiding", Activity::hiding, false, 5},
        {"departing", Activity::departing, false, 5},
        {"playing dead", Activity::playingDead, false, 5},
    };
    for (const auto& c : cases) {
        FlightScenario scene;
        scene.time = 10;
        InsectAgent& agent = rester(scene, InsectSpecies::ladybug, 3);
        agent.setActivity(c.activity, 100);
        agent.isPanicking = c.panicking;
        agent.lastStartledAt = 10 - c.sinceLast;
        scene.behavior.startle(agent, {650, 450}, 1, scene.context());
        EXPECT_EQ(agent.activity, c.activity) << c.name;
        // An unchanged lastStartledAt shows the startle was turned away before any state was
        // written.
        EXPECT_EQ(agent.lastStartledAt, 10 - c.sinceLast) << c.name;
    }
}

TEST(FlyingInsectAlarm, AThreatOnTopOfTheInsectSendsItAnyWay) {
    FlightScenario scene;
    scene.time = 10;
    InsectAgent& agent = rester(scene, InsectSpecies::fruitFly, 4);
    // The threat sits exactly on the insect, so there is no direction away from it. The insect
    // must still flee, to an anchor over 100 points off.
    scene.behavior.startle(agent, agent.position, 1, scene.context());
    EXPECT_EQ(agent.activity, Activity::fleeing);
    EXPECT_GT(agent.anchor.distance(agent.position), 100);
}

TEST(FlyingInsectAlarm, ThreatsNearTheSiteKeepTheInsectAway) {
    const Point nearTheSite{1200, 100};
    {
        FlightScenario scene;
        scene.time = 10;
        InsectAgent& agent = rester(scene, InsectSpecies::mosquito, 5, {1250, 150});
        scene.behavior.startle(agent, nearTheSite, 1, scene.context());
        // From time 10, a startle near the site keeps the insect away for 5 seconds and a panic
        // (below) for 30 seconds.
        EXPECT_EQ(agent.siteAversionUntil, 15);
    }
    {
        FlightScenario scene;
        scene.time = 10;
        InsectAgent& agent = rester(scene, InsectSpecies::mosquito, 5, {1250, 150});
        scene.behavior.panic(agent, nearTheSite, scene.context());
        EXPECT_EQ(agent.siteAversionUntil, 40);
    }
}

TEST(FlyingInsectAlarm, APanicFlightEndsInHidingBeyondTheEdge) {
    FlightScenario scene;
    scene.time = 10;
    InsectAgent& agent = rester(scene, InsectSpecies::fruitFly, 6, {300, 450});
    scene.behavior.panic(agent, {350, 450}, scene.context());
    EXPECT_EQ(agent.activity, Activity::fleeing);
    EXPECT_TRUE(agent.isPanicking);
    EXPECT_EQ(agent.wariness, 1);
    ASSERT_TRUE(agent.hideout);
    // Beyond the left edge, the shelter margin outside.
    const double margin = 2 * agent.bodyLength * agent.profile.visualReach + 60;
    EXPECT_DOUBLE_EQ(agent.hideout->x, -margin);
    EXPECT_EQ(agent.waypoints.back(), *agent.hideout);
    EXPECT_TRUE(scene.behavior.mayBeOffscreen(agent));

    // A second panic finds it fleeing in a panic and changes nothing.
    const auto route = agent.waypoints;
    scene.behavior.panic(agent, {200, 450}, scene.context());
    EXPECT_EQ(agent.waypoints, route);

    double fastest = 0;
    ASSERT_TRUE(scene.runUntil(
        [&] {
            fastest = std::max(fastest, agent.speed);
            return agent.activity != Activity::fleeing;
        },
        15));
    // The panic flight must at some point exceed 0.8 of the dash speed. It must then end hidden,
    // still and off the displays for at least 2 seconds.
    EXPECT_GT(fastest, 0.8 * agent.profile.dashSpeed);
    EXPECT_EQ(agent.activity, Activity::hiding);
    EXPECT_FALSE(agent.isPanicking);
    EXPECT_EQ(agent.speed, 0);
    EXPECT_GE(agent.activityLength, 2);
    EXPECT_FALSE(scene.world.topology->contains(agent.position));
    EXPECT_TRUE(agent.isConcealed());
}

TEST(FlyingInsectAlarm, APanicFlightWithoutShelterGivesUpAfterFifteenSeconds) {
    FlightScenario scene;
    scene.time = 10;
    InsectAgent& agent = rester(scene, InsectSpecies::swallowtail, 7);
    scene.behavior.panic(agent, {650, 450}, scene.context());
    // The route is replaced with on-display points and the clock set to 15 seconds. The next step
    // then ends the panic flight in exploring without any shelter reached.
    agent.waypoints = {{100, 100}, {1300, 800}};
    agent.activityClock = 15;
    scene.step();
    EXPECT_EQ(agent.activity, Activity::exploring);
    EXPECT_FALSE(agent.isPanicking);
}

TEST(FlyingInsectAlarm, APanickedMothFlyHopsAwayThenRests) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        FlightScenario scene;
        scene.time = 10;
        InsectAgent& agent = rester(scene, InsectSpecies::mothFly, seed);
        scene.behavior.panic(agent, {690, 450}, scene.context());
        // escapeHops counts the hops left after the first, so the total is 2 to 4.
        const auto drawn = agent.escapeHops + 1;
        ASSERT_GE(drawn, 2);
        ASSERT_LE(drawn, 4);
        int hops = 1;
        Point hopStart = agent.position;
        EXPECT_LE(agent.anchor.distance(hopStart), 160);
        std::int64_t hopsLeft = agent.escapeHops;
        while (agent.activity == Activity::fleeing && scene.time < 30) {
            scene.step();
            // A change in escapeHops marks a new hop. It must begin with a fresh activity clock
            // (at most one dt) and an anchor no more than 160 points away.
            if (agent.escapeHops != hopsLeft) {
                ++hops;
                hopsLeft = agent.escapeHops;
                EXPECT_LE(agent.activityClock, scene.dt);
                EXPECT_LE(agent.anchor.distance(agent.position), 160 + 1e-9);
            }
        }
        EXPECT_EQ(hops, drawn);
        EXPECT_EQ(agent.activity, Activity::resting);
        EXPECT_FALSE(agent.isPanicking);
        EXPECT_GE(agent.activityLength, 3);
        // It sits still through the whole rest.
        const Point spot = agent.position;
        // The check stops 0.1 s before the rest would end, so every checked step lies inside a
        // rest of at least 3 seconds.
        const double restEnd = scene.time + agent.activityLength - 0.1;
        while (scene.time < restEnd) {
            scene.step();
            ASSERT_EQ(agent.position, spot);
        }
    }
}

TEST(FlyingInsectAlarm, ALadybugPlaysDeadAndWalksAwayAfterwards) {
    FlightScenario scene;
    scene.time = 10;
    InsectAgent& agent = rester(scene, InsectSpecies::ladybug, 8);
    agent.isAirborne = true;
    agent.altitude = 0.5;
    const Point threat{680, 450};
    scene.behavior.panic(agent, threat, scene.context());
    // An airborne ladybug answers a panic by playing dead for at least 3 seconds, without
    // panicking.
    EXPECT_EQ(agent.activity, Activity::playingDead);
    EXPECT_FALSE(agent.isPanicking);
    EXPECT_GE(agent.activityLength, 3);
    // Startles are lost on it; a further panic only prolongs it.
    scene.behavior.startle(agent, threat, 1, scene.context());
    EXPECT_EQ(agent.activity, Activity::playingDead);
    const double length = agent.activityLength;
    scene.behavior.panic(agent, threat, scene.context());
    EXPECT_GE(agent.activityLength, length);

    const Point spot = agent.position;
    // It lies still until it recovers within 40 seconds. It then rests with a 1 to 2.5 second
    // pause and an anchor 2 to 4 body lengths away, on the side away from the threat at 680.
    ASSERT_TRUE(scene.runUntil([&] { return agent.activity != Activity::playingDead; }, 40));
    EXPECT_EQ(agent.position, spot);
    EXPECT_EQ(agent.activity, Activity::resting);
    EXPECT_GE(agent.pauseUntil, scene.time + 1);
    EXPECT_LE(agent.pauseUntil, scene.time + 2.5);
    const double walk = agent.anchor.distance(agent.position);
    EXPECT_GE(walk, 2 * agent.bodyLength);
    EXPECT_LE(walk, 4 * agent.bodyLength);
    EXPECT_GT(agent.anchor.x, agent.position.x - agent.bodyLength);   // away from the threat on its left

    // After 0.9 s it must have walked right on the ground, not flown.
    scene.run(0.9);
    EXPECT_GT(agent.position.x, spot.x);
    EXPECT_FALSE(agent.isAirborne);
}

TEST(FlyingInsectAlarm, AnEmergingLadybugFliesBackToItsHideoutInstead) {
    FlightScenario scene;
    scene.time = 10;
    InsectAgent& agent = rester(scene, InsectSpecies::ladybug, 9, {60, 450});
    agent.hideout = Point{-100, 450};
    agent.setActivity(Activity::emerging, 20);
    agent.isAirborne = true;
    // While emerging with a hideout already set, a panic sends the ladybug back to that hideout in
    // panicked flight instead of playing dead. The hideout is kept and becomes the last waypoint.
    scene.behavior.panic(agent, {100, 450}, scene.context());
    EXPECT_EQ(agent.activity, Activity::fleeing);
    EXPECT_TRUE(agent.isPanicking);
    EXPECT_EQ(agent.hideout, (Point{-100, 450}));
    EXPECT_EQ(agent.waypoints.back(), (Point{-100, 450}));
}

} // namespace
} // namespace grubin
