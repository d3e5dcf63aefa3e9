/*
 * Exercises the movement primitives on InsectAgent (fly, crawl, route following, hops, take-off,
 * landing, turning on the spot, settling, braking), the playing-dead behaviour, and two
 * BehaviorContext helpers that place a shelter and a doorway. Each test builds a world and a
 * context from the test support and places an agent at a chosen point with a fixed seed. It sets
 * only the fields its case depends on, calls one static method, and checks the fields that call is
 * expected to change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "Foundation/RandomSource.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/Motor.hpp"
#include "Simulation/Behaviors/Thanatosis.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Simulation/SpeciesProfile.hpp"
#include "Support/DrawCounting.hpp"
#include "Support/TestWorld.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using testsupport::hasDrawn;
using testsupport::testContext;
using testsupport::testWorld;

using std::numbers::pi;

// Builds a medium-sized agent with a seeded random source and moves it to the given point. The
// default seed 11 is the one the hasDrawn checks below compare against.
std::unique_ptr<InsectAgent> agentAt(InsectSpecies species, Point at = {100, 100}, std::uint64_t seed = 11) {
    auto agent = std::make_unique<InsectAgent>(GuestTicket(species, 0, InsectSize::medium), RandomSource(seed));
    agent->position = at;
    return agent;
}

TEST(Motor, FlyWithinArrivalOnlyLiftsOff) {
    const auto world = testWorld();
    const auto context = testContext(world);
    const auto agent = agentAt(InsectSpecies::ladybug);
    agent->heading = 0.3;
    // The target lies (3, 4) away, exactly 5 points, which equals the arrival distance passed in.
    // fly therefore reports arrival, and its only effect is the lift-off from the ground.
    EXPECT_TRUE(Motor::fly(*agent, {103, 104}, 100, context, 5, 0));
    EXPECT_EQ(agent->position, (Point{100, 100}));
    EXPECT_EQ(agent->heading, 0.3);
    EXPECT_EQ(agent->speed, 50);   // the take-off's half speed, unchanged by the step
    EXPECT_TRUE(agent->isAirborne);
    EXPECT_GT(agent->altitude, 0.08);
}

TEST(Motor, ZigzagWeaveVanishesNearTheTarget) {
    const auto world = testWorld();
    // The extra arguments give a 0.05 s step at clock time 2; other tests read the step back as
    // context.dt.
    const auto context = testContext(world, 0.05, 2);
    const auto agent = agentAt(InsectSpecies::mosquito, {0, 400});
    agent->isAirborne = true;
    agent->altitude = 1;
    // The target is ten points straight ahead, beyond the 0.5 arrival distance, so fly returns
    // false. This close to the target the zigzag has faded, and only the vertical bob moves the
    // agent.
    EXPECT_FALSE(Motor::fly(*agent, {10, 400}, 100, context, 0.5, 0.4));
    // No sweep: the heading stays on the target; the bob is a steady 4 points per second.
    EXPECT_EQ(agent->heading, 0);
    EXPECT_DOUBLE_EQ(agent->position.y, 400 + 4 * 0.05);
}

TEST(Motor, FlightStepNeverOvershoots) {
    const auto world = testWorld();
    const auto context = testContext(world, 0.05, 3);
    for (const auto species : {InsectSpecies::fruitFly, InsectSpecies::mothFly, InsectSpecies::mosquito,
                               InsectSpecies::ladybug, InsectSpecies::swallowtail}) {
        const auto agent = agentAt(species);
        agent->isAirborne = true;
        // Without a clamp, 5000 points per second over 0.05 s would be a 250-point step, so the
        // 6-point bound shows the step is cut short at the target.
        agent->speed = 5000;
        agent->hopBudget = 1000;
        const Point before = agent->position;
        Motor::fly(*agent, {100, 106}, 5000, context, 0, 0.5);
        const double moved = before.distance(agent->position);
        EXPECT_LE(moved, 6 + 1e-9) << rawValue(species);
        // The hop budget falls by exactly the distance flown.
        EXPECT_NEAR(agent->hopBudget, 1000 - moved, 1e-9) << rawValue(species);

        // Less than a point away, a step may still be a point long.
        agent->position = {100, 100};
        // A target 0.2 points away with arrival distance 0: the step may exceed 0.2 but stays
        // within one point.
        Motor::fly(*agent, {100.2, 100}, 5000, context, 0, 0);
        EXPECT_LE(agent->position.distance({100, 100}), 1 + 1e-9) << rawValue(species);
    }
}

TEST(Motor, CrawlStepNeverOvershoots) {
    const auto world = testWorld();
    const auto context = testContext(world, 0.05, 3);
    // The fastest walk there is: the quickest runner's pace at the largest size.
    double fastest = 0;
    // Takes the maximum of run speed times body length times the large-size scale over every
    // species, so each agent below walks at the fastest pace any species could reach.
    for (const auto species : EnumCases<InsectSpecies>::all) {
        const auto& profile = SpeciesProfile::of(species);
        fastest = std::max(fastest, profile.runSpeed * profile.bodyLength * scale(InsectSize::large));
    }
    for (const auto species : EnumCases<InsectSpecies>::all) {
        for (const double distance : {0.5, 3.0, 12.0}) {
            for (const double heading : {0.0, 0.3}) {
                InsectAgent agent(GuestTicket(species, 0, InsectSize::large), RandomSource(11));
                agent.position = {100, 100};
                agent.heading = heading;
                agent.speed = fastest;
                const Point target{100 + distance, 100};
                // With arrival distance 0, no step reports arrival, even from 0.5 points away.
                EXPECT_FALSE(Motor::crawl(agent, target, fastest, context, 0));
                // The step never passes the target, even when the heading starts 0.3 rad off the
                // line to it.
                EXPECT_LE(agent.position.distance({100, 100}), distance + 1e-9)
                    << rawValue(species) << " " << distance << " " << heading;
            }
        }
    }
}

TEST(Motor, SaccadicLegRenewsWhenTheTargetSwings) {
    const auto world = testWorld();
    const auto agent = agentAt(InsectSpecies::fruitFly);
    agent->isAirborne = true;
    agent->nextSaccadeAt = 100;
    agent->saccadeHeading = 0;
    // The target lies straight along the current leg's heading and the clock (1) is well before
    // nextSaccadeAt (100), so the leg is kept.
    Motor::fly(*agent, {400, 100}, 180, testContext(world, 0.05, 1), 1, 0);
    EXPECT_EQ(agent->saccadeHeading, 0);
    EXPECT_EQ(agent->nextSaccadeAt, 100);
    EXPECT_TRUE(hasDrawn(agent->random, 11, 5));

    // The target now lies behind the fly. The leg is replaced at once with a heading turned more
    // than 2 rad, and the next saccade is set 0.12 to 0.5 s ahead.
    Motor::fly(*agent, {-400, 100}, 180, testContext(world, 0.05, 1.05), 1, 0);
    EXPECT_GT(std::abs(agent->saccadeHeading), 2);
    EXPECT_GE(agent->nextSaccadeAt, 1.05 + 0.12);
    EXPECT_LT(agent->nextSaccadeAt, 1.05 + 0.5);
}

TEST(Motor, CrawlTurnsBeforeItWalks) {
    const auto world = testWorld();
    const auto context = testContext(world);
    const auto agent = agentAt(InsectSpecies::cockroach, {0, 100});
    // Heading pi faces directly away from the target, which lies at angle 0.
    agent->heading = pi;
    EXPECT_FALSE(Motor::crawl(*agent, {80, 100}, 96, context, 2));
    // Facing away it turns at its species' rate and creeps at no more than a tenth of the pace.
    EXPECT_NEAR(std::abs(agent->heading), pi - agent->profile.turnRate * context.dt, 1e-12);
    EXPECT_NEAR(std::abs(agent->turnRate), agent->profile.turnRate, 1e-9);
    EXPECT_GT(agent->speed, 0);
    EXPECT_LE(agent->speed, 0.1 * 96);

    // Lined up, it speeds up well past the creep.
    double fastest = agent->speed;
    // Repeats up to 200 steps until crawl reports arrival within the 2-point distance, recording
    // the highest speed reached along the way.
    for (int i = 0; i < 200 && !Motor::crawl(*agent, {80, 100}, 96, context, 2); ++i) {
        fastest = std::max(fastest, agent->speed);
    }
    EXPECT_GT(fastest, 0.5 * 96);
    EXPECT_LE(agent->position.distance({80, 100}), 2);
}

TEST(Motor, FollowRouteReachesInnerPointsEarly) {
    const auto world = testWorld();
    const auto context = testContext(world);
    const auto agent = agentAt(InsectSpecies::cockroach, {100, 100});
    agent->waypoints = {{130, 100}, {300, 100}, {300, 300}};
    // Within 1.2 body lengths (48 points) of the first point: it counts as reached at once.
    EXPECT_FALSE(Motor::followRoute(*agent, false, 96, context, 0, 0));
    EXPECT_EQ(agent->waypoints.size(), 2u);

    agent->position = {300, 290};
    agent->waypoints = {{300, 300}};
    // The agent is 10 points from the last point, yet that point stays: only inner points of a
    // route are reached early.
    EXPECT_FALSE(Motor::followRoute(*agent, false, 96, context, 0, 0));
    EXPECT_EQ(agent->waypoints.size(), 1u);

    agent->waypoints.clear();
    agent->speed = 30;
    // An empty route reports that it is done, and the agent slows down rather than keeping its
    // speed.
    EXPECT_TRUE(Motor::followRoute(*agent, false, 96, context, 0, 0));
    EXPECT_LT(agent->speed, 30);
}

TEST(Motor, HopsTakeOffAndLanding) {
    const auto mothFly = agentAt(InsectSpecies::mothFly);
    for (int i = 0; i < 50; ++i) {
        // The moth fly's hop length is random but always falls between 40 and 150 points.
        const double hop = Motor::hopLength(*mothFly);
        EXPECT_GE(hop, 40);
        EXPECT_LE(hop, 150);
    }
    const auto fruitFly = agentAt(InsectSpecies::fruitFly);
    // For the fruit fly, hopLength is infinite, meaning hops are not cut short by distance.
    EXPECT_EQ(Motor::hopLength(*fruitFly), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(hasDrawn(fruitFly->random, 11, 5));

    mothFly->grooming = GroomingAction::frontLegs;
    mothFly->mouthExtension = 0.5;
    // Taking off clears grooming and mouth extension, starts the agent at altitude 0.08, and sets
    // speed to the value passed in.
    Motor::takeOff(*mothFly, 60);
    EXPECT_TRUE(mothFly->isAirborne);
    EXPECT_EQ(mothFly->altitude, 0.08);
    EXPECT_EQ(mothFly->speed, 60);
    EXPECT_EQ(mothFly->grooming, GroomingAction::none);
    EXPECT_EQ(mothFly->mouthExtension, 0);
    const double budget = mothFly->hopBudget;
    // A second take-off while already airborne changes neither the speed nor the hop budget.
    Motor::takeOff(*mothFly, 200);
    EXPECT_EQ(mothFly->speed, 60);
    EXPECT_EQ(mothFly->hopBudget, budget);

    // From altitude 1 a glide down takes 1/3.2 s.
    mothFly->altitude = 1;
    mothFly->heading = 0;
    int steps = 0;
    double x = mothFly->position.x;
    // Each glide step moves the agent forward along heading 0. The final call lands it and returns
    // true.
    while (!Motor::land(*mothFly, 0.025)) {
        ++steps;
        EXPECT_GT(mothFly->position.x, x);
        x = mothFly->position.x;
    }
    EXPECT_EQ(steps + 1, 13);   // 0.3125 s in steps of 0.025
    EXPECT_FALSE(mothFly->isAirborne);
    EXPECT_EQ(mothFly->speed, 0);
    // Calling land on an agent already on the ground returns true at once.
    EXPECT_TRUE(Motor::land(*mothFly, 0.025));
}

TEST(Motor, FaceTurnsOnTheSpotWithSteppingLegs) {
    const auto agent = agentAt(InsectSpecies::cockroach);
    // The target direction is pi/2 from heading 0. One 0.05 s step turns only 0.4 rad, so the turn
    // rate is capped at 0.4 / 0.05 = 8 rad/s.
    Motor::face(*agent, pi / 2, 0.05);
    EXPECT_DOUBLE_EQ(agent->heading, 0.4);
    EXPECT_DOUBLE_EQ(agent->turnRate, 8);
    // 0.1 body lengths stepped, at 0.55 body lengths per leg cycle.
    EXPECT_NEAR(agent->gaitPhase, 0.1 / 0.55 * 2 * pi, 1e-12);
}

TEST(Motor, SettleAndBrake) {
    const auto agent = agentAt(InsectSpecies::ladybug);
    agent->isAirborne = true;
    agent->altitude = 0.1;
    // From altitude 0.1, a single 0.05 s settle puts the agent on the ground.
    Motor::settle(*agent, 0.05);
    EXPECT_FALSE(agent->isAirborne);
    EXPECT_EQ(agent->altitude, 0);
    agent->speed = 0.6;
    // A speed of 0.6 is low enough that one brake step stops the agent completely.
    Motor::brake(*agent, 0.05);
    EXPECT_EQ(agent->speed, 0);
}

TEST(Thanatosis, BeginsOnceAndOnlyProlongs) {
    const auto world = testWorld();
    const auto context = testContext(world, 0.05, 10);
    const auto agent = agentAt(InsectSpecies::stagBeetle, {700, 500});
    agent->isAirborne = true;
    agent->speed = 30;
    agent->waypoints = {{1, 1}};
    // The threat is 20 points away at clock time 10. Playing dead drops the route and the speed,
    // raises wariness to 1, and records the startle time.
    Thanatosis::begin(*agent, {720, 500}, context);
    EXPECT_EQ(agent->activity, Activity::playingDead);
    EXPECT_EQ(agent->wariness, 1);
    EXPECT_GE(agent->activityLength, 8);   // shelter time 8...16 s at full wariness
    EXPECT_TRUE(agent->waypoints.empty());
    EXPECT_EQ(agent->speed, 0);
    EXPECT_EQ(agent->lastStartledAt, 10);
    EXPECT_EQ(agent->siteAversionUntil, 0);   // far from the site

    // With 5 s of the feint left, a second threat may only lengthen it, never shorten it.
    agent->activityClock = agent->activityLength - 5;
    const double length = agent->activityLength;
    Thanatosis::begin(*agent, {1250, 100}, context);
    EXPECT_GE(agent->activityLength, length);
    EXPECT_EQ(agent->siteAversionUntil, 0);

    // A threat near the site keeps a fresh feigner away from it for half a minute.
    const auto other = agentAt(InsectSpecies::ladybug, {1250, 150});
    Thanatosis::begin(*other, {1250, 100}, context);
    // 10 s now plus 30 s of aversion gives 40.
    EXPECT_EQ(other->siteAversionUntil, 40);
    EXPECT_GE(other->activityLength, 3);
}

TEST(Thanatosis, GetsUpOnceRelaxed) {
    const auto world = testWorld();
    const auto context = testContext(world);
    const auto agent = agentAt(InsectSpecies::ladybug);
    Thanatosis::begin(*agent, {100, 90}, context);
    double time = 1;
    int steps = 0;
    // Each step advances the animation by 0.05 s. The ASSERT stops the loop after 1000 steps, so
    // an update that never finishes fails the test instead of hanging.
    while (!Thanatosis::update(*agent, context)) {
        time += 0.05;
        agent->advanceAnimation(0.05, time);
        ++steps;
        ASSERT_LT(steps, 1000);
    }
    EXPECT_TRUE(agent->hasTimedOut());
    EXPECT_LT(agent->feigning, 0.08);
    // The posture needs about a second to relax after the time runs out.
    EXPECT_GT(agent->activityClock, agent->activityLength + 0.5);
}

TEST(BehaviorContext, ShelterLiesBeyondTheFarEdge) {
    const auto world = testWorld();
    const auto context = testContext(world);
    const auto agent = agentAt(InsectSpecies::cockroach, {200, 450});
    // The threat on the right: the shelter lies past the left edge.
    const Point away = context.shelter(*agent, {260, 450}, 5000, 30);
    EXPECT_EQ(away, (Point{-30, 450}));
    EXPECT_TRUE(hasDrawn(agent->random, 11, 5));

    // A threat on top of the insect picks a direction with one draw.
    const Point any = context.shelter(*agent, {200, 450}, 100, 30);
    EXPECT_TRUE(hasDrawn(agent->random, 11, 7));
    EXPECT_FALSE(world.topology->contains(any));
}

TEST(BehaviorContext, DoorwayOfPoints) {
    const auto world = testWorld();
    const auto context = testContext(world);
    // A point already on the screen is its own doorway, with an inward vector of (0, 1).
    const auto inside = context.doorway({300, 300});
    EXPECT_EQ(inside.edge, (Point{300, 300}));
    EXPECT_EQ(inside.inward, (Vector{0, 1}));

    // A point left of the screen moves to x = 0.5, just inside the left edge, with an inward
    // vector pointing right.
    const auto left = context.doorway({-50, 300});
    EXPECT_EQ(left.edge, (Point{0.5, 300}));
    EXPECT_EQ(left.inward, (Vector{1, 0}));
}

} // namespace
} // namespace grubin
