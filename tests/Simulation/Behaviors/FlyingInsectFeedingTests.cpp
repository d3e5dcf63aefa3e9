/*
 * Tests of the feeding activity of flying insects, driven step by step through a FlightScenario.
 * The feeder helper puts a grounded insect straight into feeding on the site, with a set meal
 * length, a pending pause and hunger at 0.8. Each test then steps the scene and checks one part of
 * feeding: landing first, hunger, mouthparts, grooming, nervous early departures, startles, and
 * whether the insect leaves by exploring or by circling. Several tests loop over seeds and assert
 * counts within bounds, so they check proportions of random outcomes rather than single draws.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "Simulation/Behaviors/FlyingInsectBehavior.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Support/FlightScenario.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using testsupport::FlightScenario;

// Start point for every feeder; the long-meal test expects the agent to stay within 1 point of the
// site from here, so it must lie on the default scene's site.
constexpr Point onTheSite{1324, 24};

/// An insect that has just landed at the site with a long meal ahead.
InsectAgent& feeder(FlightScenario& scene, InsectSpecies species, std::uint64_t seed, double length = 1000) {
    InsectAgent& agent = scene.add(species, seed, onTheSite);
    agent.setActivity(Activity::feeding, length);
    // The feeding spot is where the insect stands, so the shuffles are measured from here.
    agent.anchor = agent.position;
    // The first decision waits half a second; tests that need otherwise overwrite this (0 for the
    // airborne case, 1000 to rule out shuffles).
    agent.pauseUntil = scene.time + 0.5;
    // At 1/14 per second, 0.8 runs out after 0.8 × 14 = 11.2 s, well inside a 20 s meal, which is
    // why the long test can expect exactly 0.
    agent.hunger = 0.8;
    return agent;
}

// One step while still airborne only brings the insect down; hunger, pause and mouthparts keep
// their values, so no feeding logic runs until it has landed.
TEST(FlyingInsectFeeding, AnInsectStillInTheAirOnlyLands) {
    FlightScenario scene;
    InsectAgent& agent = feeder(scene, InsectSpecies::fruitFly, 1);
    agent.isAirborne = true;
    agent.altitude = 1;
    agent.speed = 20;
    // With the pause at 0, an unchanged 0 after the step shows that no feeding decision was taken.
    agent.pauseUntil = 0;
    scene.step();
    EXPECT_LT(agent.altitude, 1);
    EXPECT_EQ(agent.hunger, 0.8);
    EXPECT_EQ(agent.pauseUntil, 0);
    EXPECT_EQ(agent.mouthExtension, 0);
}

TEST(FlyingInsectFeeding, FeedsShufflesAndLeavesWhenTheMealIsOver) {
    for (const auto species : {InsectSpecies::fruitFly, InsectSpecies::mothFly, InsectSpecies::mosquito,
                               InsectSpecies::ladybug, InsectSpecies::swallowtail}) {
        FlightScenario scene;
        // A 20 s meal with 40 s allowed: every species must end feeding by itself within that
        // time.
        InsectAgent& agent = feeder(scene, species, 3, 20);
        std::set<GroomingAction> grooming;
        const bool left = scene.runUntil(
            [&] {
                // Collects every grooming action seen over the meal, for the per-species checks
                // below.
                grooming.insert(agent.grooming);
                EXPECT_TRUE(scene.world.site.contains(agent.position, 1)) << rawValue(species);
                return agent.activity != Activity::feeding;
            },
            40);
        ASSERT_TRUE(left) << rawValue(species);
        // Not before the meal is over, and on average 0.67 s after.
        EXPECT_GE(scene.time, 20);
        EXPECT_TRUE(agent.activity == Activity::exploring || agent.activity == Activity::circling);
        EXPECT_EQ(agent.mouthExtension, 0);
        EXPECT_EQ(agent.grooming, GroomingAction::none);
        // Hunger falls by 1/14 per second while feeding.
        EXPECT_EQ(agent.hunger, 0);
        // Moth flies and swallowtails never groom, ladybugs groom their front legs but never their
        // hind legs, and the other species show at least one action besides none.
        switch (species) {
        case InsectSpecies::mothFly:
        case InsectSpecies::swallowtail:
            EXPECT_EQ(grooming, std::set<GroomingAction>{GroomingAction::none});
            break;
        case InsectSpecies::ladybug:
            EXPECT_FALSE(grooming.contains(GroomingAction::hindLegs));
            EXPECT_TRUE(grooming.contains(GroomingAction::frontLegs));
            break;
        default:
            EXPECT_GT(grooming.size(), 1U) << rawValue(species);
            break;
        }
    }
}

// Three species share one scene; the mosquito never extends its mouthparts, while the fly and the
// swallowtail must reach above 0.8.
TEST(FlyingInsectFeeding, MouthpartsFollowTheSpecies) {
    FlightScenario scene;
    InsectAgent& fly = feeder(scene, InsectSpecies::fruitFly, 4);
    InsectAgent& mosquito = feeder(scene, InsectSpecies::mosquito, 5);
    InsectAgent& butterfly = feeder(scene, InsectSpecies::swallowtail, 6);
    double flyHighest = 0;
    double butterflyHighest = 0;
    for (int i = 0; i < 400; ++i) {
        scene.step();
        EXPECT_EQ(mosquito.mouthExtension, 0);
        // The fly is only measured while it neither grooms nor moves, so its peak comes from
        // feeding alone.
        if (fly.grooming == GroomingAction::none && fly.speed == 0) flyHighest = std::max(flyHighest, fly.mouthExtension);
        butterflyHighest = std::max(butterflyHighest, butterfly.mouthExtension);
    }
    EXPECT_GT(flyHighest, 0.8);
    EXPECT_GT(butterflyHighest, 0.8);
}

TEST(FlyingInsectFeeding, ANervousInsectLeavesSoonAfterLandingAndAvoidsTheSite) {
    struct Case {
        double wariness;
        bool leaves;
    };
    for (const auto& c : {Case{0.12, false}, Case{0.9, true}}) {
        int left = 0;
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            FlightScenario scene;
            InsectAgent& agent = feeder(scene, InsectSpecies::mosquito, seed);
            agent.wariness = c.wariness;
            // The long pause rules out ordinary decisions, so within 3 s only a nervous departure
            // can end feeding.
            agent.pauseUntil = 1000;
            // Seeds that are still feeding after 3 s are not counted.
            if (!scene.runUntil([&] { return agent.activity != Activity::feeding; }, 3)) continue;
            ++left;
            // Any departure comes within the first 1.5 s after landing, with one step of slack.
            EXPECT_LT(scene.time, 1.5 + scene.dt);
            // The site is then avoided for 2 to 5 s after the moment of leaving.
            EXPECT_GE(agent.siteAversionUntil, scene.time + 2);
            EXPECT_LE(agent.siteAversionUntil, scene.time + 5);
        }
        if (c.leaves) {
            // 2.2 × 0.9 per second for 1.5 s: most of them go.
            EXPECT_GT(left, 12);
        } else {
            // At wariness 0.12 none of the 20 seeds leaves early.
            EXPECT_EQ(left, 0);
        }
    }
}

TEST(FlyingInsectFeeding, AFullyWaryInsectNeverShuffles) {
    FlightScenario scene;
    InsectAgent& agent = feeder(scene, InsectSpecies::ladybug, 9);
    agent.activityClock = 2;   // past the nervous first moments
    int decisions = 0;
    for (int i = 0; i < 600; ++i) {
        // Wariness is set back to 1 before every step, so it stays fully wary for all 600 steps.
        agent.wariness = 1;
        const double pause = agent.pauseUntil;
        scene.step();
        // A changed pause marks a decision; each one must keep the anchor on the insect's own
        // position, so it never shuffles to a new spot.
        if (agent.pauseUntil != pause) {
            ++decisions;
            EXPECT_EQ(agent.anchor, agent.position);
        }
    }
    EXPECT_GT(decisions, 5);
}

TEST(FlyingInsectFeeding, AScatteredSiteStartlesTheFeeder) {
    FlightScenario scene;
    InsectAgent& agent = feeder(scene, InsectSpecies::fruitFly, 2);
    scene.isSiteScattered = true;
    scene.step();
    EXPECT_EQ(agent.activity, Activity::fleeing);
    // The threat is placed at the centre of the site, and the insect takes to the air to flee from
    // it.
    EXPECT_EQ(agent.threatOrigin, scene.world.site.center());
    EXPECT_TRUE(agent.isAirborne);
    // Startled from within the site's reach, it avoids the site for a while.
    EXPECT_EQ(agent.siteAversionUntil, scene.time + 5);
}

TEST(FlyingInsectFeeding, FruitFliesAndSwallowtailsOftenLeaveByCircling) {
    struct Case {
        InsectSpecies species;
        int fewest;
        int most;
    };
    // Counts among 60 seeds: fruit flies 15 to 45 circling departures, swallowtails 20 to 50, and
    // mosquitoes none at all.
    for (const auto& c : {Case{InsectSpecies::fruitFly, 15, 45}, Case{InsectSpecies::swallowtail, 20, 50},
                          Case{InsectSpecies::mosquito, 0, 0}}) {
        int circling = 0;
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            FlightScenario scene;
            // A meal length of 0 ends feeding almost at once, so each seed measures only the
            // choice of how to leave.
            InsectAgent& agent = feeder(scene, c.species, seed, 0);
            scene.runUntil([&] { return agent.activity != Activity::feeding; }, 20);
            if (agent.activity == Activity::circling) ++circling;
        }
        EXPECT_GE(circling, c.fewest) << rawValue(c.species);
        EXPECT_LE(circling, c.most) << rawValue(c.species);
    }
}

} // namespace
} // namespace grubin
