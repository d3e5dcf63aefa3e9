/*
 * Tests of hiding off screen and emerging again for flying insects. The hider helper parks an
 * insect at a hideout beyond the left edge, with a threat origin and only 0.1 s of hiding left.
 * The tests follow the emergence stages: peeking in to a hover point, hovering frozen, then either
 * coming out to explore or withdrawing to hide again. They also cover startles during emergence,
 * entering without a hideout, and hiders being immune to startles yet removed by dismissal.
 */
#include <gtest/gtest.h>

#include "Simulation/Behaviors/FlyingInsectBehavior.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Support/FlightScenario.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using Emergence = InsectAgent::Emergence;
using testsupport::FlightScenario;

// Beyond the left edge of the display; the entry heading of 0 and the hover bounds in the first
// test are measured from this doorway.
constexpr Point leftHideout{-120, 450};

/// An insect hiding beyond the left edge whose hiding time is about to run out.
InsectAgent& hider(FlightScenario& scene, InsectSpecies species, std::uint64_t seed, double wariness) {
    InsectAgent& agent = scene.add(species, seed, leftHideout);
    agent.hideout = leftHideout;
    agent.wariness = wariness;
    agent.threatOrigin = {200, 450};
    // Only 0.1 s of hiding left, so emergence begins within the first few steps.
    agent.setActivity(Activity::hiding, 0.1);
    return agent;
}

TEST(FlyingInsectHiding, ComesBackThroughTheNearestEdgeAndOutAgain) {
    FlightScenario scene;
    scene.time = 30;
    InsectAgent& agent = hider(scene, InsectSpecies::fruitFly, 1, 0);
    // Through the first 0.1 s it is still hidden, concealed and unmoved at the hideout.
    scene.run(0.1);
    EXPECT_EQ(agent.activity, Activity::hiding);
    EXPECT_TRUE(agent.isConcealed());
    EXPECT_EQ(agent.position, leftHideout);

    // Emerging starts within a further 0.2 s, in the peeking stage, airborne and entering from the
    // hideout itself.
    ASSERT_TRUE(scene.runUntil([&] { return agent.activity == Activity::emerging; }, 0.2));
    EXPECT_EQ(agent.emergence, Emergence::peeking);
    EXPECT_TRUE(agent.isEntering);
    EXPECT_TRUE(agent.isAirborne);
    EXPECT_EQ(agent.position, leftHideout);
    EXPECT_EQ(agent.heading, 0);   // flying inward, to the right
    // The hover point lies 70 to 150 points inside the doorway, up to 90 points to either side.
    EXPECT_GE(agent.anchor.x, 70);
    EXPECT_LE(agent.anchor.x, 150);
    EXPECT_GE(agent.anchor.y, 450 - 90);
    EXPECT_LE(agent.anchor.y, 450 + 90);
    EXPECT_FALSE(agent.isConcealed());

    // Peeking ends within 10 s in the frozen hover, still inside the emerging activity.
    ASSERT_TRUE(scene.runUntil([&] { return agent.emergence != Emergence::peeking; }, 10));
    EXPECT_EQ(agent.emergence, Emergence::frozen);
    EXPECT_EQ(agent.activity, Activity::emerging);
    // The hover lasts between 1 and 2.25 s.
    EXPECT_GE(agent.activityLength, 2 * 0.5);
    EXPECT_LE(agent.activityLength, 4.5 * 0.5);
    const Point hover = agent.anchor;
    // While it hovers it stays within 40 points of the hover point it reached.
    ASSERT_TRUE(scene.runUntil(
        [&] {
            if (agent.activity == Activity::emerging) {
                EXPECT_LT(agent.position.distance(hover), 40);
            }
            return agent.activity != Activity::emerging;
        },
        3));
    // No wariness left: it always comes out, away from the old threat.
    EXPECT_EQ(agent.activity, Activity::exploring);
    EXPECT_FALSE(agent.isEntering);
}

TEST(FlyingInsectHiding, AFullyWaryInsectOftenWithdrawsAndHidesAgain) {
    int withdrew = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        FlightScenario scene;
        InsectAgent& agent = hider(scene, InsectSpecies::mosquito, seed, 1);
        // First reach the frozen hover, whatever the insect's wariness has become by then.
        scene.runUntil([&] { return agent.activity == Activity::emerging && agent.emergence == Emergence::frozen; },
                       15);
        // Hold it fully wary through the hover.
        scene.runUntil(
            [&] {
                // Wariness is forced back to 1 on every step until the hover ends one way or the
                // other.
                agent.wariness = 1;
                return agent.activity != Activity::emerging || agent.emergence != Emergence::frozen;
            },
            10);
        // Seeds that come out instead of withdrawing are skipped.
        if (agent.emergence != Emergence::withdrawing) continue;
        ++withdrew;
        // Withdrawing flies a single waypoint straight back to the hideout.
        ASSERT_EQ(agent.waypoints, std::vector<Point>{leftHideout});
        ASSERT_TRUE(scene.runUntil([&] { return agent.activity != Activity::emerging; }, 10));
        EXPECT_EQ(agent.activity, Activity::hiding);
        // 2 to 6 s times (wariness + 0.5), wariness having faded a little on the way back.
        EXPECT_GE(agent.activityLength, 2 * 1.4);
        EXPECT_LE(agent.activityLength, 6 * 1.5);
    }
    // Between 11 and 29 of the 40 seeds withdraw, so the choice is random rather than fixed by
    // full wariness.
    EXPECT_GT(withdrew, 10);
    EXPECT_LT(withdrew, 30);
}

TEST(FlyingInsectHiding, AStartleTurnsAnEmergingInsectBack) {
    // A startle works the same in both stages of emergence.
    for (const auto stage : {Emergence::peeking, Emergence::frozen}) {
        FlightScenario scene;
        scene.time = 20;
        InsectAgent& agent = hider(scene, InsectSpecies::swallowtail, 3, 0.5);
        agent.position = {100, 450};
        agent.setActivity(Activity::emerging, 20);
        agent.emergence = stage;
        agent.isAirborne = true;
        agent.anchor = {110, 450};
        // The startle turns the insect back in place: it stays emerging but switches to
        // withdrawing towards its hideout and records the time.
        scene.behavior.startle(agent, {150, 450}, 1, scene.context());
        EXPECT_EQ(agent.activity, Activity::emerging);
        EXPECT_EQ(agent.emergence, Emergence::withdrawing);
        EXPECT_EQ(agent.waypoints, std::vector<Point>{leftHideout});
        EXPECT_EQ(agent.lastStartledAt, 20);

        // Startled again within 0.3 s: nothing more happens.
        agent.waypoints.clear();
        // 0.2 s later is still inside the 0.3 s window; waypoints were cleared first, so any new
        // plan would show up here.
        scene.time = 20.2;
        scene.behavior.startle(agent, {150, 450}, 1, scene.context());
        EXPECT_TRUE(agent.waypoints.empty());
        EXPECT_EQ(agent.lastStartledAt, 20);
    }
}

TEST(FlyingInsectHiding, WithoutAHideoutItComesInAtARandomEdge) {
    FlightScenario scene;
    // Far outside the display and with no hideout set.
    InsectAgent& agent = scene.add(InsectSpecies::ladybug, 4, {-500, -500});
    agent.setActivity(Activity::hiding, 0);
    scene.step();
    EXPECT_EQ(agent.activity, Activity::emerging);
    // It starts emerging from outside the display, with the hideout still unset.
    EXPECT_FALSE(scene.world.topology->contains(agent.position));
    EXPECT_FALSE(agent.hideout);
    // Hovering at least 30 points inside the display.
    EXPECT_GE(agent.anchor.x, 30);
    EXPECT_LE(agent.anchor.x, 1440 - 30);
    EXPECT_GE(agent.anchor.y, 30);
    EXPECT_LE(agent.anchor.y, 900 - 30);
    // Hovering over, with no hideout to go back to, it comes out whatever its fear.
    agent.setActivity(Activity::emerging, 0);
    agent.emergence = Emergence::frozen;
    agent.wariness = 1;
    scene.step();
    EXPECT_EQ(agent.activity, Activity::exploring);
}

TEST(FlyingInsectHiding, ADismissedHiderVanishesAndAHiderIsNeverStartled) {
    FlightScenario scene;
    InsectAgent& agent = hider(scene, InsectSpecies::fruitFly, 5, 0.5);
    agent.setActivity(Activity::hiding, 10);
    // Neither a startle nor a panic changes a hiding insect, but dismissal removes it at once.
    scene.behavior.startle(agent, leftHideout, 1, scene.context());
    scene.behavior.panic(agent, leftHideout, scene.context());
    EXPECT_EQ(agent.activity, Activity::hiding);
    scene.behavior.dismiss(agent, scene.context());
    EXPECT_TRUE(agent.isGone);
}

} // namespace
} // namespace grubin
