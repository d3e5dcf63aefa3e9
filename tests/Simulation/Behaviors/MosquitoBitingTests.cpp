/*
 * Tests a mosquito's host-seeking and biting inside a FlightScenario. In the main path, a calm,
 * hungry mosquito resting on the ground takes off toward a cursor that has stayed still, lands
 * close beside it, drinks, and then leaves exploring with its hunger cleared. The other tests
 * change one condition at a time: what stops seeking from starting, how the seeking flight
 * behaves, when seeking gives up, which cursor movement disturbs a bite, and how a bite that runs
 * out in the air ends. Each test builds its own scenario, sets agent fields directly, and advances
 * time with run, runUntil or step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Simulation/Behaviors/FlyingInsectBehavior.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Support/FlightScenario.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using testsupport::FlightScenario;

// The host position shared by most tests; bites are expected to record it as threatOrigin.
constexpr Point cursorSpot{900, 500};

/// A hungry, calm mosquito resting on the ground, and a cursor that has rested for a while.
InsectAgent& restingMosquito(FlightScenario& scene, std::uint64_t seed, Point at = {600, 400},
                             InsectSpecies species = InsectSpecies::mosquito) {
    // Zero velocity and a stillDuration of 10 seconds, so the cursor counts as resting long enough
    // to be bitten.
    scene.world.cursor = CursorSample{cursorSpot, {0, 0}, 10, {}};
    InsectAgent& agent = scene.addResting(species, seed, at);
    agent.hunger = 0.8;
    agent.pauseUntil = 1000;
    return agent;
}

TEST(MosquitoBiting, SeeksTheRestingCursorBitesAndFliesOffFull) {
    FlightScenario scene;
    InsectAgent& agent = restingMosquito(scene, 1);
    // runUntil reports whether the predicate became true within the given number of seconds.
    ASSERT_TRUE(scene.runUntil([&] { return agent.activity != Activity::resting; }, 60));
    ASSERT_EQ(agent.activity, Activity::hostSeeking);
    EXPECT_TRUE(agent.isAirborne);
    // Seeking lasts between 8 and 16 seconds, which is why the next wait is capped at 16.
    EXPECT_GE(agent.activityLength, 8);
    EXPECT_LE(agent.activityLength, 16);

    // Seeking ends either in a bite or, at its time, in exploring; with a still cursor this seed bites.
    ASSERT_TRUE(scene.runUntil([&] { return agent.activity != Activity::hostSeeking; }, 16));
    ASSERT_EQ(agent.activity, Activity::biting);
    EXPECT_EQ(agent.threatOrigin, cursorSpot);
    // The landing spot lies 10 to 18 points from the cursor rather than on it.
    const double offset = agent.anchor.distance(cursorSpot);
    EXPECT_GE(offset, 10);
    EXPECT_LE(offset, 18);
    const double biteLength = agent.activityLength;

    double drinking = 0;
    ASSERT_TRUE(scene.runUntil(
        [&] {
            // Only grounded biting time is counted as drinking, because the approach flight inside
            // the biting activity adds nothing.
            if (agent.activity == Activity::biting && !agent.isAirborne) drinking += scene.dt;
            return agent.activity != Activity::biting;
        },
        8));
    EXPECT_EQ(agent.activity, Activity::exploring);
    EXPECT_EQ(agent.hunger, 0);
    EXPECT_EQ(agent.mouthExtension, 0);
    EXPECT_LT(agent.position.distance(agent.threatOrigin), 30);
    // Engorgement grows by 1/7 per second of drinking and digests by 1/400 per second.
    EXPECT_GT(drinking, 0);
    EXPECT_LE(drinking, biteLength);
    // For example, 3.5 s of drinking gives 0.5, less about 0.009 of digestion, which fits inside
    // the drinking / 400 + 0.01 tolerance.
    EXPECT_NEAR(agent.engorgement, std::min(1.0, drinking / 7), drinking / 400 + 0.01);
}

// Each case changes exactly one condition from the biting setup, and the mosquito must then stay
// resting for 20 seconds.
TEST(MosquitoBiting, OnlyCalmHungryMosquitoesNearAStillCursorSeekIt) {
    struct Case {
        const char* name;
        std::function<void(FlightScenario&, InsectAgent&)> change;
    };
    const Case cases[] = {
        {"habit off", [](FlightScenario& s, InsectAgent&) { s.world.tuning.mosquitoesSeekCursor = false; }},
        {"moving cursor", [](FlightScenario& s, InsectAgent&) { s.world.cursor.stillDuration = 0.5; }},
        {"cursor off the screens", [](FlightScenario& s, InsectAgent&) { s.world.cursor = CursorSample::away(); }},
        {"far from the cursor",
         [](FlightScenario& s, InsectAgent& a) {
             // Cursor and mosquito are moved to opposite corners, about 1700 points apart.
             s.world.cursor.position = {1430, 890};
             a.position = {100, 100};
             // The anchor is moved along with the position, so the mosquito has no reason to walk
             // back toward the cursor.
             a.anchor = a.position;
         }},
        {"full", [](FlightScenario&, InsectAgent& a) { a.engorgement = 0.9; }},
        {"wary", [](FlightScenario&, InsectAgent& a) { a.wariness = 0.6; }},
        {"fed", [](FlightScenario&, InsectAgent& a) { a.hunger = 0; }},
    };
    for (const auto& c : cases) {
        FlightScenario scene;
        InsectAgent& agent = restingMosquito(scene, 2, {1300, 800});
        c.change(scene, agent);
        scene.run(20);
        EXPECT_EQ(agent.activity, Activity::resting) << c.name;
    }
    // Other species never take the cursor for a host.
    FlightScenario scene;
    // A fruit fly gets exactly the same hungry, calm setup.
    InsectAgent& fly = restingMosquito(scene, 2, {600, 400}, InsectSpecies::fruitFly);
    scene.run(20);
    EXPECT_EQ(fly.activity, Activity::resting);
}

TEST(MosquitoBiting, HurriesToADistantCursorThenDancesAroundIt) {
    FlightScenario scene;
    // The third field is stillDuration; at 0.5 s the mosquito may seek but not bite, so the test
    // can watch the flight.
    scene.world.cursor = CursorSample{cursorSpot, {0, 0}, 0.5, {}};   // not still long enough to bite
    InsectAgent& agent = scene.add(InsectSpecies::mosquito, 3, {100, 500});
    // A 30 s seeking length keeps the activity from timing out while the flight is checked.
    agent.setActivity(Activity::hostSeeking, 30);
    agent.isAirborne = true;
    agent.altitude = 1;
    // It starts at 1.25 times cruise speed and must still be above 1.1 times after 2 s, so it
    // keeps hurrying while far away.
    agent.speed = 1.25 * agent.profile.cruiseSpeed;
    scene.run(2);
    EXPECT_GT(agent.speed, 1.1 * agent.profile.cruiseSpeed);
    ASSERT_TRUE(scene.runUntil([&] { return agent.position.distance(cursorSpot) < 140; }, 10));
    // Three more seconds let it slow down and settle into circling before each step is checked.
    scene.run(3);
    // Now it circles the cursor at 12 to 36 points.
    for (int i = 0; i < 60; ++i) {
        scene.step();
        EXPECT_LT(agent.position.distance(cursorSpot), 60);
        EXPECT_LT(agent.speed, 0.6 * agent.profile.cruiseSpeed);
    }
    EXPECT_EQ(agent.activity, Activity::hostSeeking);
}

TEST(MosquitoBiting, GivesUpWhenTheCursorLeavesTheScreensOrTimeRunsOut) {
    // With away true, the cursor leaves while time remains; with away false, a zero length makes
    // time run out at the first step.
    for (const bool away : {true, false}) {
        FlightScenario scene;
        scene.world.cursor = CursorSample{cursorSpot, {0, 0}, 0.5, {}};
        InsectAgent& agent = scene.add(InsectSpecies::mosquito, 4, {800, 500});
        agent.setActivity(Activity::hostSeeking, away ? 30 : 0);
        agent.isAirborne = true;
        if (away) scene.world.cursor = CursorSample::away();
        scene.step();
        EXPECT_EQ(agent.activity, Activity::exploring);
    }
}

// The cases place the threshold for moving the host between 14 and 15 points from threatOrigin,
// and the speed threshold between 50 and 81. The disturbed cases also reset stillDuration to 0.
TEST(MosquitoBiting, MovingTheHostStartlesTheBiter) {
    struct Case {
        const char* name;
        Point cursor;
        Vector velocity;
        bool disturbed;
    };
    const Case cases[] = {
        {"still", cursorSpot, {0, 0}, false},
        {"nudged slowly", {cursorSpot.x + 14, cursorSpot.y}, {50, 0}, false},
        {"moved away", {cursorSpot.x + 15, cursorSpot.y}, {0, 0}, true},
        {"moved fast", cursorSpot, {81, 0}, true},
    };
    for (const auto& c : cases) {
        FlightScenario scene;
        scene.time = 10;
        InsectAgent& agent = scene.add(InsectSpecies::mosquito, 5, {cursorSpot.x + 12, cursorSpot.y});
        agent.setActivity(Activity::biting, 6);
        agent.threatOrigin = cursorSpot;
        // The anchor is set to the current spot, so the mosquito is already where it means to
        // bite.
        agent.anchor = agent.position;
        scene.world.cursor = CursorSample{c.cursor, c.velocity, c.disturbed ? 0.0 : 5.0, {}};
        scene.step();
        EXPECT_EQ(agent.activity, c.disturbed ? Activity::fleeing : Activity::biting) << c.name;
        if (c.disturbed) {
            EXPECT_EQ(agent.threatOrigin, c.cursor) << c.name;
        } else {
            // A single undisturbed step is enough to raise both engorgement and mouthExtension
            // above zero.
            EXPECT_GT(agent.engorgement, 0) << c.name;
            EXPECT_GT(agent.mouthExtension, 0) << c.name;
        }
    }
}

TEST(MosquitoBiting, ABiteThatRunsOutEndsTheHungerEvenInTheAir) {
    FlightScenario scene;
    scene.world.cursor = CursorSample{cursorSpot, {0, 0}, 10, {}};
    // Starting 40 points from the cursor with only 0.1 s of biting, the bite ends before the
    // mosquito reaches its anchor.
    InsectAgent& agent = scene.add(InsectSpecies::mosquito, 6, {cursorSpot.x + 40, cursorSpot.y});
    agent.setActivity(Activity::biting, 0.1);
    agent.isAirborne = true;
    agent.threatOrigin = cursorSpot;
    agent.anchor = {cursorSpot.x + 12, cursorSpot.y};
    agent.hunger = 0.7;
    ASSERT_TRUE(scene.runUntil([&] { return agent.activity != Activity::biting; }, 0.2));
    EXPECT_EQ(agent.activity, Activity::exploring);
    EXPECT_EQ(agent.hunger, 0);
    // No drinking happened, yet hunger is still cleared when the bite runs out.
    EXPECT_EQ(agent.engorgement, 0);
}

} // namespace
} // namespace grubin
