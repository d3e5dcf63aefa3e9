/*
 * Tests of a flying insect's visit as a whole: admission beyond an edge, arriving and landing at
 * the feeding site, hopping travel, exploring away from the site, re-aiming, dismissal and recall.
 * Tests either admit an insect through the scene or add one and set its activity and fields by
 * hand, then drive the behaviour with step, recall, dismiss or direct queries. Hunger bookkeeping,
 * which activities allow being off screen, and ladybugs settling beside a resting companion are
 * checked as well. One test rebuilds the agent's random source to predict its destination draw for
 * draw.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "Simulation/Behaviors/FlyingInsectBehavior.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Support/FlightScenario.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using testsupport::FlightScenario;

// The five flying species that the per-species tests loop over.
constexpr std::array flyingSpecies{InsectSpecies::fruitFly, InsectSpecies::mothFly, InsectSpecies::mosquito,
                                   InsectSpecies::ladybug, InsectSpecies::swallowtail};

/// The agent's source as it stands after the five draws of its creation.
RandomSource sourceAfterCreation(std::uint64_t seed) {
    RandomSource source(seed);
    // If creation ever takes a different number of draws, the destination predicted from this
    // source no longer matches the agent's.
    for (int i = 0; i < 5; ++i) source.next();
    return source;
}

TEST(FlyingInsectVisit, EntersBeyondAnEdgeAndHeadsForAFeedingSpot) {
    for (const auto species : flyingSpecies) {
        FlightScenario scene;
        // A newly admitted insect starts outside the display, entering and airborne at 0.6 of
        // cruise speed, with 120 s to arrive.
        const InsectAgent& agent = scene.admit(species, 7);
        const auto& topology = *scene.world.topology;
        EXPECT_FALSE(topology.contains(agent.position)) << rawValue(species);
        EXPECT_TRUE(agent.isEntering);
        EXPECT_TRUE(agent.isAirborne);
        EXPECT_EQ(agent.altitude, 1);
        EXPECT_EQ(agent.speed, 0.6 * agent.profile.cruiseSpeed);
        EXPECT_EQ(agent.activity, Activity::arriving);
        EXPECT_EQ(agent.activityLength, 120);
        // Its anchor lies on the site and is also the last waypoint.
        EXPECT_TRUE(scene.world.site.contains(agent.anchor, 0));
        ASSERT_FALSE(agent.waypoints.empty());
        EXPECT_EQ(agent.waypoints.back(), agent.anchor);
        // Only the moth fly hops: its hop budget is finite and above 40, while the other species
        // have an infinite budget.
        if (species == InsectSpecies::mothFly) {
            // A hopping species lands no earlier than one hop inside the screens.
            EXPECT_GT(agent.hopBudget, 40);
            EXPECT_TRUE(std::isfinite(agent.hopBudget));
        } else {
            EXPECT_TRUE(std::isinf(agent.hopBudget));
        }
    }
}

TEST(FlyingInsectVisit, MothFliesEnterByTheEdgesNearTheSite) {
    // The site sits in the bottom right corner: the bottom and right edges are the near ones.
    const auto nearTheSite = [](Point p) { return p.y < 0 || p.x > 1440; };
    int mothFlies = 0;
    int fruitFlies = 0;
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        FlightScenario scene;
        if (nearTheSite(scene.admit(InsectSpecies::mothFly, seed).position)) ++mothFlies;
        if (nearTheSite(scene.admit(InsectSpecies::fruitFly, seed).position)) ++fruitFlies;
    }
    // Over 100 seeds more than 65 moth flies but fewer than 62 fruit flies enter near the site, so
    // moth flies favour those edges.
    EXPECT_GT(mothFlies, 65);
    EXPECT_LT(fruitFlies, 62);
}

TEST(FlyingInsectVisit, ArrivesLandsAndFeedsAtTheSite) {
    for (const auto species : flyingSpecies) {
        FlightScenario scene;
        InsectAgent& agent = scene.admit(species, 21);
        // Every species reaches the site within 120 s, lands within 12 points of it and starts
        // feeding for a time from its profile.
        ASSERT_TRUE(scene.runUntil([&] { return agent.activity != Activity::arriving; }, 120)) << rawValue(species);
        EXPECT_EQ(agent.activity, Activity::feeding) << rawValue(species);
        EXPECT_FALSE(agent.isAirborne);
        EXPECT_FALSE(agent.isEntering);
        EXPECT_TRUE(scene.world.site.contains(agent.position, 12)) << rawValue(species);
        EXPECT_TRUE(agent.profile.feedingTime.contains(agent.activityLength));
        EXPECT_GE(agent.pauseUntil, scene.time + 0.4);
        EXPECT_LE(agent.pauseUntil, scene.time + 1.2);
    }
}

TEST(FlyingInsectVisit, MothFliesTravelInHopsWithPausesOnTheGround) {
    struct Case {
        Activity activity;
        double shortestPause;
        double longestPause;
    };
    // Expected pause bounds for each activity: 0.6 to 2.2 s while arriving, 1.0 to 4.5 s while
    // exploring.
    for (const auto& c : {Case{Activity::arriving, 0.6, 2.2}, Case{Activity::exploring, 1.0, 4.5}}) {
        FlightScenario scene;
        InsectAgent& agent = scene.add(InsectSpecies::mothFly, 5, {100, 800});
        agent.hunger = 0;
        scene.behavior.recall(agent, scene.context());
        if (c.activity == Activity::exploring) {
            agent.setActivity(Activity::exploring, 60);
            agent.anchor = scene.world.site.center();
            agent.waypoints = {agent.anchor};
        }
        std::vector<double> pauses;
        std::optional<double> touchdown;
        bool wasAirborne = agent.isAirborne;
        // Stops once the activity ends or 60 s have passed.
        while (agent.activity == c.activity && scene.time < 60) {
            scene.step();
            if (agent.activity != c.activity) break;
            // A pause runs from touchdown to the next takeoff; a takeoff before the first
            // touchdown is not counted.
            if (wasAirborne && !agent.isAirborne) touchdown = scene.time;
            if (!wasAirborne && agent.isAirborne && touchdown) pauses.push_back(scene.time - *touchdown);
            wasAirborne = agent.isAirborne;
        }
        EXPECT_NE(agent.activity, c.activity);
        ASSERT_GE(pauses.size(), 3U);
        for (const double pause : pauses) {
            EXPECT_GE(pause, c.shortestPause - 1e-9);
            // One step of slack on the upper bound, because takeoff is only seen at a step
            // boundary.
            EXPECT_LE(pause, c.longestPause + scene.dt);
        }
    }
}

TEST(FlyingInsectVisit, WaryOrScatteredInsectsExploreAwayFromTheSite) {
    for (const bool scattered : {false, true}) {
        FlightScenario scene;
        scene.isSiteScattered = scattered;
        InsectAgent& agent = scene.add(InsectSpecies::fruitFly, 3);
        // Either a scattered site or wariness 0.5 alone is enough to send the insect exploring
        // away.
        agent.wariness = scattered ? 0 : 0.5;
        // Set directly rather than through setActivity, so that only the activity changes before
        // recall.
        agent.activity = Activity::fleeing;
        // No perches: the destination is the farthest of six random points from the site.
        RandomSource reference = sourceAfterCreation(3);
        Point expected;
        double farthest = -1;
        for (int i = 0; i < 6; ++i) {
            const Point candidate = scene.world.topology->randomPoint(reference, 40);
            const double distance = candidate.distance(scene.world.site.center());
            // The strict comparison keeps the first of two equally distant candidates, which must
            // match the behaviour's choice exactly.
            if (distance > farthest) {
                farthest = distance;
                expected = candidate;
            }
        }
        scene.behavior.recall(agent, scene.context());
        EXPECT_EQ(agent.activity, Activity::exploring);
        EXPECT_EQ(agent.activityLength, 60);
        EXPECT_EQ(agent.anchor, expected);
        EXPECT_EQ(agent.waypoints.back(), expected);
    }
}

TEST(FlyingInsectVisit, ArrivalGivesWayToExploring) {
    struct Case {
        const char* name;
        bool scattered;
        double clock;
    };
    // Two ways an arrival ends in exploring: a scattered site, or a clock that has reached the 120
    // s arrival length.
    for (const auto& c : {Case{"scattered", true, 0}, Case{"timed out", false, 120}}) {
        FlightScenario scene;
        InsectAgent& agent = scene.add(InsectSpecies::ladybug, 9, {400, 400});
        agent.isAirborne = true;
        scene.behavior.recall(agent, scene.context());
        ASSERT_EQ(agent.activity, Activity::arriving);
        agent.activityClock = c.clock;
        scene.isSiteScattered = c.scattered;
        const Point start = agent.position;
        scene.step();
        EXPECT_EQ(agent.activity, Activity::exploring) << c.name;
        if (!c.scattered) {
            // Near itself: 60 to 260 points away.
            EXPECT_LE(agent.anchor.distance(start), 260 + 1e-9) << c.name;
        }
    }
}

TEST(FlyingInsectVisit, ReAimsWhenTheSiteMoves) {
    FlightScenario scene;
    InsectAgent& agent = scene.add(InsectSpecies::mosquito, 4, {400, 400});
    agent.isAirborne = true;
    scene.behavior.recall(agent, scene.context());
    // The site moves to the left side of the display; a single step re-aims the anchor and the
    // last waypoint onto the new site without leaving arriving.
    scene.world.site = GatheringSite(Rect(100, 600, 60, 60), {1, 0});
    scene.step();
    EXPECT_EQ(agent.activity, Activity::arriving);
    EXPECT_TRUE(scene.world.site.contains(agent.anchor, 0));
    EXPECT_EQ(agent.waypoints.back(), agent.anchor);
}

TEST(FlyingInsectVisit, DismissedInsectsLeaveOrVanish) {
    {
        FlightScenario scene;
        InsectAgent& agent = scene.add(InsectSpecies::fruitFly, 2);
        agent.setActivity(Activity::hiding, 10);
        agent.isPanicking = true;
        // A hiding, panicking insect that is dismissed is removed at once and stops panicking.
        scene.behavior.dismiss(agent, scene.context());
        EXPECT_TRUE(agent.isDismissed);
        EXPECT_FALSE(agent.isPanicking);
        EXPECT_TRUE(agent.isGone);
    }
    for (const auto species : flyingSpecies) {
        FlightScenario scene;
        // Starts near the left edge, so its way out is through the left side.
        InsectAgent& agent = scene.add(species, 2, {300, 500});
        agent.setActivity(Activity::feeding, 20);
        agent.mouthExtension = 1;
        agent.feigning = 0.5;
        scene.behavior.dismiss(agent, scene.context());
        EXPECT_EQ(agent.activity, Activity::departing);
        EXPECT_EQ(agent.mouthExtension, 0);
        EXPECT_EQ(agent.feigning, 0);
        EXPECT_TRUE(agent.isAirborne);
        ASSERT_EQ(agent.waypoints.size(), 1U);
        // Straight out through the nearest edge, the left one.
        EXPECT_LT(agent.waypoints[0].x, -3 * agent.bodyLength - 39);
        // Each species is gone within 46 s, either well outside the display or after 45 s of
        // departing.
        const bool gone = scene.runUntil([&] { return agent.isGone; }, 46);
        EXPECT_TRUE(gone) << rawValue(species);
        EXPECT_TRUE(scene.world.topology->isOutside(agent.position, 1.5 * agent.bodyLength) ||
                    agent.activityClock >= 45);
    }
}

TEST(FlyingInsectVisit, RecallHeadsBackToTheSiteFromAnyActivity) {
    for (const auto activity : {Activity::fleeing, Activity::resting, Activity::departing}) {
        FlightScenario scene;
        InsectAgent& agent = scene.add(InsectSpecies::swallowtail, 6);
        agent.setActivity(activity, 5);
        agent.isDismissed = true;
        // Recall clears a dismissal and restarts the visit as arriving, whatever the earlier
        // activity.
        scene.behavior.recall(agent, scene.context());
        EXPECT_FALSE(agent.isDismissed);
        EXPECT_EQ(agent.activity, Activity::arriving);
    }
}

TEST(FlyingInsectVisit, ForeignActivitiesStartTheVisitOver) {
    FlightScenario scene;
    InsectAgent& agent = scene.add(InsectSpecies::fruitFly, 8);
    // Marching is not among the flying activities; one step puts the visit back to arriving.
    agent.setActivity(Activity::marching, 5);
    scene.step();
    EXPECT_EQ(agent.activity, Activity::arriving);
}

TEST(FlyingInsectVisit, HungerRisesUpToOneExceptWhileFeedingOrBiting) {
    FlightScenario scene;
    InsectAgent& resting = scene.add(InsectSpecies::fruitFly, 1);
    resting.setActivity(Activity::resting, 1000);
    // Hunger rises to exactly 1 within 2 s and stays there.
    resting.hunger = 0.999;
    InsectAgent& feeding = scene.add(InsectSpecies::fruitFly, 2, {1320, 20});
    feeding.setActivity(Activity::feeding, 1000);
    feeding.pauseUntil = 1000;
    feeding.anchor = feeding.position;
    feeding.hunger = 0.5;
    InsectAgent& biting = scene.add(InsectSpecies::mosquito, 3);
    biting.setActivity(Activity::biting, 1000);
    biting.hunger = 0.5;
    // A still cursor at the centre of the screen, with the mosquito's threat origin on it, keeps
    // the mosquito biting for the whole run.
    scene.world.cursor = CursorSample{{700, 450}, {0, 0}, 10, {}};
    biting.threatOrigin = scene.world.cursor.position;
    biting.anchor = biting.position;
    scene.run(2);
    EXPECT_EQ(resting.hunger, 1);
    EXPECT_LT(feeding.hunger, 0.5);
    EXPECT_EQ(biting.hunger, 0.5);
}

TEST(FlyingInsectVisit, MayBeOffscreenOnlyOnTheWayOutOrInOrInAPanic) {
    FlightScenario scene;
    InsectAgent& agent = scene.add(InsectSpecies::mosquito, 1);
    // Walks every activity up to dying; this relies on dying being the last enumerator.
    for (int index = 0; index <= static_cast<int>(Activity::dying); ++index) {
        const auto activity = static_cast<Activity>(index);
        agent.activity = activity;
        const bool expected =
            activity == Activity::departing || activity == Activity::hiding || activity == Activity::emerging;
        agent.isPanicking = false;
        EXPECT_EQ(scene.behavior.mayBeOffscreen(agent), expected) << index;
        agent.isPanicking = true;
        // Panic adds only fleeing to departing, hiding and emerging, the activities that may be
        // off screen.
        EXPECT_EQ(scene.behavior.mayBeOffscreen(agent), expected || activity == Activity::fleeing) << index;
    }
}

TEST(FlyingInsectVisit, LadybugsOftenSettleBesideARestingLadybug) {
    int beside = 0;
    constexpr int trials = 60;
    for (std::uint64_t seed = 1; seed <= trials; ++seed) {
        FlightScenario scene;
        // A resting companion with a fixed seed, so only the newcomer's choices vary between
        // trials.
        InsectAgent& companion = scene.add(InsectSpecies::ladybug, 100, {500, 300});
        companion.setActivity(Activity::resting, 100);
        InsectAgent& agent = scene.add(InsectSpecies::ladybug, seed, {900, 600});
        agent.setActivity(Activity::circling, 0);
        agent.hunger = 0;
        agent.isAirborne = true;
        scene.step();
        ASSERT_EQ(agent.activity, Activity::exploring);
        const double distance = agent.anchor.distance(companion.position);
        // A destination 0.9 to 1.6 body lengths from the companion counts as beside it.
        if (distance >= 0.9 * agent.bodyLength - 1e-9 && distance <= 1.6 * agent.bodyLength + 1e-9) ++beside;
    }
    // Between 16 and 44 of the 60 trials end beside the companion, so this is one choice among
    // others.
    EXPECT_GT(beside, trials / 4);
    EXPECT_LT(beside, 3 * trials / 4);
}

} // namespace
} // namespace grubin
