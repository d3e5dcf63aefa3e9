/*
 * Tests of resting and circling for flying insects, and of the exploring flights that lead to
 * them. The explorer helper gives a fed insect one destination, which serves as both its anchor
 * and its only waypoint. The tests cover landing at the end of exploring, a 50 s cap on exploring,
 * choosing perches, how each species shuffles while resting, keeping shuffle targets on screen,
 * grooming that holds decisions back, what follows a rest or a loop, and circling in front of the
 * site. Larger y is higher on the screen here, as the bottom-edge site at y 0 shows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Simulation/Behaviors/FlyingInsectBehavior.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Support/FlightScenario.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using testsupport::FlightScenario;

/// Sends a calm, fed insect exploring towards `destination`.
InsectAgent& explorer(FlightScenario& scene, InsectSpecies species, std::uint64_t seed, Point from, Point destination) {
    InsectAgent& agent = scene.add(species, seed, from);
    // Fed, so hunger does not pull the insect back to the site while it explores.
    agent.hunger = 0;
    agent.setActivity(Activity::exploring, 60);
    agent.anchor = destination;
    agent.waypoints = {destination};
    return agent;
}

TEST(FlyingInsectResting, ExploringEndsInARestWhereItLands) {
    FlightScenario scene;
    InsectAgent& agent = explorer(scene, InsectSpecies::fruitFly, 1, {200, 200}, {900, 600});
    // Reaches its destination within 50 s and comes down to rest within 30 points of it, anchored
    // where it landed.
    ASSERT_TRUE(scene.runUntil([&] { return agent.activity != Activity::exploring; }, 50));
    EXPECT_EQ(agent.activity, Activity::resting);
    EXPECT_FALSE(agent.isAirborne);
    EXPECT_LT(agent.position.distance({900, 600}), 30);
    EXPECT_EQ(agent.anchor, agent.position);
    // The rest length is drawn from the species' rest-time range, and the first pause falls 0.5 to
    // 2 s ahead.
    EXPECT_TRUE(agent.profile.restTime.contains(agent.activityLength));
    EXPECT_GE(agent.pauseUntil, scene.time + 0.5);
    EXPECT_LE(agent.pauseUntil, scene.time + 2);
}

TEST(FlyingInsectResting, AnExplorerThatNeverArrivesComesDownAfterFiftySeconds) {
    FlightScenario scene;
    InsectAgent& agent = explorer(scene, InsectSpecies::swallowtail, 2, {200, 200}, {900, 600});
    // Fourteen waypoints bouncing between two far points, so the route cannot be finished before
    // the cap.
    agent.waypoints = {{900, 600}, {200, 200}, {900, 600}, {200, 200}, {900, 600}, {200, 200}, {900, 600},
                       {200, 200}, {900, 600}, {200, 200}, {900, 600}, {200, 200}, {900, 600}, {200, 200}};
    ASSERT_TRUE(scene.runUntil([&] { return agent.activity != Activity::exploring; }, 60));
    EXPECT_EQ(agent.activity, Activity::resting);
    // Exploring ends between 50 and 51 s even though its length was 60, with waypoints still left.
    EXPECT_GT(scene.time, 50);
    EXPECT_LT(scene.time, 51);
    EXPECT_FALSE(agent.waypoints.empty());
}

TEST(FlyingInsectResting, RestsOnAPerch) {
    const LineSegment windowTop{{300, 620}, {1100, 620}};
    int perched = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        FlightScenario scene;
        scene.world.perches = {windowTop};
        InsectAgent& agent = scene.add(InsectSpecies::ladybug, seed, {700, 300});
        agent.hunger = 0;
        // A fed, airborne ladybug whose loop has length 0 picks an exploring destination in its
        // first step.
        agent.setActivity(Activity::circling, 0);
        agent.isAirborne = true;
        scene.step();
        ASSERT_EQ(agent.activity, Activity::exploring);
        // A perch spot lies a quarter body length above the edge, off its last tenths.
        const double perchHeight = 620 + 0.25 * agent.bodyLength;
        // Seeds whose destination is not exactly at perch height did not pick the perch and are
        // skipped.
        if (agent.anchor.y != perchHeight) continue;
        ++perched;
        // For the 800-point segment starting at x 300, the spot lies between x 380 and 1020.
        EXPECT_GE(agent.anchor.x, 300 + 0.1 * 800);
        EXPECT_LE(agent.anchor.x, 300 + 0.9 * 800);
        ASSERT_TRUE(scene.runUntil([&] { return agent.activity != Activity::exploring; }, 50));
        EXPECT_EQ(agent.activity, Activity::resting);
        // The rest ends within 8 points of the perch height.
        EXPECT_NEAR(agent.position.y, perchHeight, 8);
    }
    // Seven in ten of a ladybug's candidates lie on the perch; nearer ones weigh more.
    EXPECT_GT(perched, 10);
}

TEST(FlyingInsectResting, MothFliesAndSwallowtailsSitStillWhileLadybugsClimb) {
    for (const auto species : {InsectSpecies::mothFly, InsectSpecies::swallowtail}) {
        FlightScenario scene;
        InsectAgent& agent = scene.addResting(species, 3);
        const Point spot = agent.position;
        // Moth flies and swallowtails keep the same spot for 30 s of rest.
        scene.run(30);
        EXPECT_EQ(agent.activity, Activity::resting);
        EXPECT_EQ(agent.position, spot) << rawValue(species);
    }
    int upward = 0;
    int downward = 0;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        FlightScenario scene;
        InsectAgent& agent = scene.addResting(InsectSpecies::ladybug, seed);
        Point anchor = agent.anchor;
        for (int i = 0; i < 600; ++i) {
            scene.step();
            // Only steps where the ladybug picks a new anchor count; a higher y counts as
            // climbing.
            if (agent.anchor == anchor) continue;
            if (agent.anchor.y > anchor.y) ++upward;
            if (agent.anchor.y < anchor.y) ++downward;
            anchor = agent.anchor;
        }
    }
    // About 55 % of the decisions climb; the short walks go either way.
    EXPECT_GT(upward, 4 * downward);
}

TEST(FlyingInsectResting, ShuffleTargetsStayOnTheScreens) {
    FlightScenario scene;
    InsectAgent& agent = scene.addResting(InsectSpecies::ladybug, 5);
    // Two points below the top of the 900-point display, where a careless upward shuffle would
    // leave the screen.
    agent.position = {700, 898};
    agent.anchor = agent.position;
    for (int i = 0; i < 1200; ++i) {
        scene.step();
        // Every anchor keeps at least 4 points below the top edge over 1200 steps.
        EXPECT_LE(agent.anchor.y, 900 - 4);
    }
}

TEST(FlyingInsectResting, GroomingHoldsTheShuffles) {
    FlightScenario scene;
    InsectAgent& agent = scene.addResting(InsectSpecies::fruitFly, 6);
    agent.grooming = GroomingAction::hindLegs;
    // No decision is due for 3 s; until then the insect keeps grooming, pauses and stays put, and
    // just after 3 s it decides again.
    agent.nextDecisionAt = scene.time + 3;
    const double pause = agent.pauseUntil;
    const Point spot = agent.position;
    scene.run(2.9);
    EXPECT_EQ(agent.grooming, GroomingAction::hindLegs);
    EXPECT_EQ(agent.pauseUntil, pause);
    EXPECT_EQ(agent.position, spot);
    scene.run(0.2);
    EXPECT_NE(agent.pauseUntil, pause);
}

TEST(FlyingInsectResting, TheEndOfARest) {
    struct Case {
        const char* name;
        InsectSpecies species;
        double hunger;
        bool scattered;
        Activity next;
    };
    // What the first step after a zero-length rest leads to: a hungry mosquito arrives, a
    // scattered site turns it to exploring, and a fed ladybug explores.
    const Case cases[] = {
        {"hungry", InsectSpecies::mosquito, 0.8, false, Activity::arriving},
        {"hungry but scattered", InsectSpecies::mosquito, 0.8, true, Activity::exploring},
        {"fed ladybug", InsectSpecies::ladybug, 0, false, Activity::exploring},
    };
    for (const auto& c : cases) {
        FlightScenario scene;
        scene.isSiteScattered = c.scattered;
        // A rest length of 0 ends the rest on the first step.
        InsectAgent& agent = scene.addResting(c.species, 7, {700, 450}, 0);
        agent.hunger = c.hunger;
        scene.step();
        EXPECT_EQ(agent.activity, c.next) << c.name;
    }
    // A fruit fly circles after three in ten rests, never while the site is scattered.
    for (const bool scattered : {false, true}) {
        int circling = 0;
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            FlightScenario scene;
            scene.isSiteScattered = scattered;
            scene.addResting(InsectSpecies::fruitFly, seed, {700, 450}, 0);
            scene.step();
            // The only agent in the scene is the one just added.
            if (scene.agents[0]->activity == Activity::circling) ++circling;
        }
        if (scattered) {
            EXPECT_EQ(circling, 0);
        } else {
            // Three in ten of 60 is about 18; the bounds allow 9 to 29.
            EXPECT_GT(circling, 8);
            EXPECT_LT(circling, 30);
        }
    }
}

TEST(FlyingInsectResting, CirclesInFrontOfTheSite) {
    FlightScenario scene;
    // A site in the middle of the bottom edge, opening upwards.
    scene.world.site = GatheringSite(Rect(700, 0, 40, 40), {0, 1});
    InsectAgent& fly = scene.add(InsectSpecies::fruitFly, 8, {720, 120});
    InsectAgent& butterfly = scene.add(InsectSpecies::swallowtail, 9, {720, 120});
    // Opposite lanes loop in opposite directions: the fly's orbit angle rises on every step and
    // the swallowtail's falls.
    fly.trailLane = 0.5;
    butterfly.trailLane = -0.5;
    fly.hunger = 0;
    butterfly.hunger = 0;
    for (InsectAgent* agent : {&fly, &butterfly}) {
        agent->setActivity(Activity::circling, 1000);
        agent->isAirborne = true;
    }
    double flyWidest = 0;
    double butterflyWidest = 0;
    double previousFly = fly.orbitAngle;
    double previousButterfly = butterfly.orbitAngle;
    for (int i = 0; i < 300; ++i) {
        scene.step();
        EXPECT_GT(fly.orbitAngle, previousFly);
        EXPECT_LT(butterfly.orbitAngle, previousButterfly);
        previousFly = fly.orbitAngle;
        previousButterfly = butterfly.orbitAngle;
        // The first 100 steps are left out so that only settled loops are measured.
        if (i > 100) {
            flyWidest = std::max(flyWidest, std::abs(fly.position.x - 720));
            butterflyWidest = std::max(butterflyWidest, std::abs(butterfly.position.x - 720));
        }
    }
    // The loops reach 1.35 r to either side of the site, r from 60 to 112 points for the fly and
    // 2.2 times that for the swallowtail; neither keeps up with its target exactly.
    EXPECT_GT(flyWidest, 60);
    // The fly's upper bound gets an extra factor of 1.5 of slack.
    EXPECT_LT(flyWidest, 1.35 * 112 * 1.5);
    EXPECT_GT(butterflyWidest, 1.35 * 60 * 2.2);
    EXPECT_LT(butterflyWidest, 1.35 * 112 * 2.2);

    // Scattering the site ends circling at once, sending both into exploring.
    scene.isSiteScattered = true;
    scene.step();
    EXPECT_EQ(fly.activity, Activity::exploring);
    EXPECT_EQ(butterfly.activity, Activity::exploring);
}

TEST(FlyingInsectResting, TheEndOfALoop) {
    for (const double hunger : {0.3, 0.6}) {
        FlightScenario scene;
        InsectAgent& agent = scene.add(InsectSpecies::fruitFly, 10, {1200, 200});
        // Recall first sets up the visit; the loop is then given length 0, so it ends on the next
        // step.
        scene.behavior.recall(agent, scene.context());
        agent.setActivity(Activity::circling, 0);
        agent.hunger = hunger;
        scene.step();
        // Hunger 0.6 sends the fly back to arrive at the site, while 0.3 sends it exploring.
        EXPECT_EQ(agent.activity, hunger > 0.45 ? Activity::arriving : Activity::exploring);
    }
}

} // namespace
} // namespace grubin
