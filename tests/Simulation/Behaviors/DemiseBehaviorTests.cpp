/*
 * Checks how an insect agent dies after spray or fire. A Demise record is built from the cause,
 * the exposure time, the species and a random source. It draws a tempo, and for spray only a
 * struggle length. DemiseBehavior::expose turns a marked, visible agent into a dying one, and
 * DemiseBehavior::update followed by advanceAnimation plays each sub-step until the agent is gone.
 * The helpers build a feeding agent, attach the record from a separate source, and replay fixed
 * steps with an observer called after every step. The checks cover draw counts, species ranges,
 * refusals, state reset, total durations, display bounds and seed determinism.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "Foundation/RandomSource.hpp"
#include "Geometry/Angle.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/Demise.hpp"
#include "Simulation/Behaviors/DemiseBehavior.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Support/DrawCounting.hpp"
#include "Support/TestWorld.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using testsupport::hasDrawn;
using testsupport::testContext;
using testsupport::testWorld;

// Sub-step length in seconds for dieOut and the one-step contexts. dieOut can only stop on a step
// boundary, so the duration checks allow one step of slack.
constexpr double step = 0.05;

// The agent is placed inside the world (isEntering false) and feeding, with its own seeded
// generator. expose therefore sees an ordinary visible agent unless a case changes one of these
// fields.
std::unique_ptr<InsectAgent> makeAgent(InsectSpecies species, Point at = {700, 450}, std::uint64_t seed = 5) {
    auto agent = std::make_unique<InsectAgent>(GuestTicket(species, 0, InsectSize::medium), RandomSource(seed));
    agent->position = at;
    agent->isEntering = false;
    agent->activity = Activity::feeding;
    return agent;
}

/// Marks the agent exposed at time 1 with a record drawn from a separate source, so that the
/// agent's own generator serves only the dying steps.
void mark(InsectAgent& agent, Extermination cause, std::uint64_t seed = 77) {
    RandomSource pace(seed);
    agent.demise = Demise(cause, 1, agent.species, pace);
}

/// Plays the dying as the simulation's sub-step does, from exposure until the agent is gone or
/// `limit` seconds have passed; returns the seconds it took.
double dieOut(InsectAgent& agent, const WorldSnapshot& world, double limit = 30,
              const std::function<void(const InsectAgent&, double)>& observe = {}) {
    // Elapsed time is measured from exposedAt, which is 1 when mark is used. Time advances before
    // each update, so the first update runs at exposedAt + step.
    double time = agent.demise->exposedAt;
    while (time - agent.demise->exposedAt < limit) {
        time += step;
        const BehaviorContext context = testContext(world, step, time);
        // expose is tried only while the agent is not yet dying. If it refuses, the agent is
        // marked gone at once and the elapsed time is returned, so a refusal looks like an instant
        // death to the caller.
        if (!agent.isDying() && !DemiseBehavior::expose(agent, context)) {
            agent.isGone = true;
            return time - agent.demise->exposedAt;
        }
        // Each step runs update, then the animation advance, then the observer, then the gone
        // check. An agent that vanishes in this step is still observed once.
        DemiseBehavior::update(agent, context);
        agent.advanceAnimation(step, time);
        if (observe) observe(agent, time - agent.demise->exposedAt);
        if (agent.isGone) return time - agent.demise->exposedAt;
    }
    // If the limit passes first, limit is returned and isGone stays false. The duration test
    // catches that through its isGone expectation.
    return limit;
}

// Both sources use seed 3. The spray record uses two draws (tempo, then struggle) and the fire
// record one (tempo only). Both tempos therefore come from the same first unit draw, which lets
// the fire tempo be compared against the spray tempo.
TEST(Demise, DrawsTempoThenStruggleForSprayAndTempoAloneForFire) {
    for (const auto species : EnumCases<InsectSpecies>::all) {
        RandomSource spray(3);
        const Demise sprayed(Extermination::spray, 4, species, spray);
        EXPECT_TRUE(hasDrawn(spray, 3, 2));
        EXPECT_EQ(sprayed.exposedAt, 4);
        EXPECT_EQ(sprayed.look, DemisePose::alive());
        EXPECT_FALSE(sprayed.hasCollapsed);

        RandomSource fire(3);
        const Demise burnt(Extermination::fire, 4, species, fire);
        EXPECT_TRUE(hasDrawn(fire, 3, 1));
        EXPECT_EQ(burnt.struggle, 0);
        EXPECT_LT(burnt.tempo, sprayed.tempo);
    }
}

TEST(Demise, PaceFollowsTheSpecies) {
    struct Case {
        InsectSpecies species;
        double sprayTempo[2];
        double struggle[2];
        double fireTempo[2];
    };
    // Each pair is a low and high bound, and a unit draw u maps to low + u × (high − low). For
    // example, a cockroach with u1 = 0.5 gets spray tempo 1.5 + 0.5 × 0.3 = 1.65 and fire tempo
    // 1.3 + 0.5 × 0.25 = 1.425.
    const Case cases[] = {
        {InsectSpecies::fruitFly, {0.85, 1.05}, {3.0, 4.2}, {0.65, 0.8}},
        {InsectSpecies::cockroach, {1.5, 1.8}, {4.8, 6.8}, {1.3, 1.55}},
        {InsectSpecies::ant, {0.9, 1.1}, {2.8, 4.0}, {0.7, 0.85}},
        {InsectSpecies::mothFly, {0.7, 0.9}, {2.2, 3.2}, {0.55, 0.7}},
        {InsectSpecies::mosquito, {0.75, 0.95}, {2.4, 3.4}, {0.6, 0.75}},
        {InsectSpecies::ladybug, {1.0, 1.2}, {3.0, 4.2}, {0.8, 0.95}},
        {InsectSpecies::stagBeetle, {1.7, 2.0}, {5.2, 7.2}, {1.4, 1.65}},
        {InsectSpecies::swallowtail, {0.75, 0.9}, {2.4, 3.4}, {0.5, 0.65}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.species)));
        RandomSource a(9);
        const Demise sprayed(Extermination::spray, 0, c.species, a);
        // A second source with the same seed replays the constructor's draws. The comparisons use
        // exact equality, so the record must compute the same expression from these same draws.
        RandomSource expected(9);
        const double u1 = expected.unit();
        const double u2 = expected.unit();
        EXPECT_EQ(sprayed.tempo, c.sprayTempo[0] + u1 * (c.sprayTempo[1] - c.sprayTempo[0]));
        EXPECT_EQ(sprayed.struggle, c.struggle[0] + u2 * (c.struggle[1] - c.struggle[0]));
        RandomSource b(9);
        const Demise burnt(Extermination::fire, 0, c.species, b);
        // Fire draws only the tempo, so it reuses u1 and never touches u2.
        EXPECT_EQ(burnt.tempo, c.fireTempo[0] + u1 * (c.fireTempo[1] - c.fireTempo[0]));
    }
}

TEST(DemiseBehavior, ExposureIsRefusedOutOfSight) {
    const auto world = testWorld();
    const auto context = testContext(world, step, 2);
    struct Case {
        const char* name;
        std::function<void(InsectAgent&)> arrange;
    };
    // Each case breaks exactly one condition for exposure: no record, already gone, hiding or in
    // the nest, or a position off the displays. A point exactly at x = 1440 is refused as well.
    const Case cases[] = {
        {"unmarked", [](InsectAgent& a) { a.demise.reset(); }},
        {"gone", [](InsectAgent& a) { a.isGone = true; }},
        {"hiding", [](InsectAgent& a) { a.activity = Activity::hiding; }},
        {"in the nest", [](InsectAgent& a) { a.activity = Activity::inNest; }},
        {"off the displays", [](InsectAgent& a) { a.position = {-30, 400}; }},
        {"on the right edge", [](InsectAgent& a) { a.position = {1440, 400}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto agent = makeAgent(InsectSpecies::cockroach);
        mark(*agent, Extermination::spray);
        c.arrange(*agent);
        // A refused exposure must leave the pose as it was and the activity not dying.
        const auto before = agent->pose();
        EXPECT_FALSE(DemiseBehavior::expose(*agent, context));
        EXPECT_EQ(agent->pose(), before);
        EXPECT_NE(agent->activity, Activity::dying);
    }
}

// The agent is loaded with state from other activities, and expose must clear all of it: route,
// resume activity, flags, mouth, feigning, grooming, pause and rival.
TEST(DemiseBehavior, ExposureEndsTheLife) {
    const auto world = testWorld();
    const auto context = testContext(world, step, 2);
    const auto agent = makeAgent(InsectSpecies::ant);
    auto other = makeAgent(InsectSpecies::stagBeetle);
    mark(*agent, Extermination::spray);
    agent->waypoints = {{1, 2}, {3, 4}};
    agent->resumeActivity = Activity::homing;
    agent->isCarrying = agent->isPanicking = agent->isDismissed = agent->isEntering = true;
    agent->mouthExtension = agent->feigning = 0.7;
    agent->grooming = GroomingAction::antenna;
    agent->pauseUntil = 9;
    agent->activityClock = 3;
    // The shared_ptr held here keeps the rival alive. expired() being true afterwards therefore
    // shows that the agent's own weak link was reset, not that the rival was destroyed.
    std::shared_ptr<InsectAgent> rival(std::move(other));
    agent->rival = rival;

    ASSERT_TRUE(DemiseBehavior::expose(*agent, context));
    EXPECT_EQ(agent->activity, Activity::dying);
    EXPECT_EQ(agent->activityClock, 0);
    EXPECT_EQ(agent->activityLength, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(agent->waypoints.empty());
    EXPECT_FALSE(agent->resumeActivity);
    EXPECT_FALSE(agent->isCarrying || agent->isPanicking || agent->isDismissed || agent->isEntering);
    EXPECT_EQ(agent->mouthExtension, 0);
    EXPECT_EQ(agent->feigning, 0);
    EXPECT_EQ(agent->grooming, GroomingAction::none);
    EXPECT_EQ(agent->pauseUntil, 0);
    EXPECT_EQ(agent->wariness, 1);
    EXPECT_TRUE(agent->rival.expired());
    EXPECT_EQ(agent->demise->look.cause, Extermination::spray);
    // The first spasm is due at the exposing call's time (2), not at exposedAt (1).
    EXPECT_EQ(agent->demise->nextSpasmAt, 2);
    EXPECT_FALSE(agent->isAirborne);   // a walker stays on the ground
}

TEST(DemiseBehavior, SprayLiftsAGroundedFlierAndFireDownsAnAirborneOne) {
    const auto world = testWorld();
    const auto context = testContext(world, step, 2);

    const auto sprayed = makeAgent(InsectSpecies::ladybug);
    mark(*sprayed, Extermination::spray);
    sprayed->speed = 10;
    ASSERT_TRUE(DemiseBehavior::expose(*sprayed, context));
    EXPECT_TRUE(sprayed->isAirborne);
    // A grounded ladybug under spray is lifted to altitude 0.12 with speed 0.6 × 115 = 69. This
    // happens whatever its speed was before (10 here).
    EXPECT_EQ(sprayed->altitude, 0.12);
    EXPECT_EQ(sprayed->speed, 0.6 * 115);
    EXPECT_FALSE(sprayed->demise->hasCollapsed);

    const auto burnt = makeAgent(InsectSpecies::mosquito, {700, 450}, 8);
    mark(*burnt, Extermination::fire);
    burnt->isAirborne = true;
    burnt->altitude = 0.9;
    burnt->speed = 100;
    burnt->heading = Angle::pi / 2;
    ASSERT_TRUE(DemiseBehavior::expose(*burnt, context));
    // An airborne flier under fire costs one draw for the spin. The grounded walker below draws
    // nothing beyond its creation draws.
    EXPECT_TRUE(hasDrawn(burnt->random, 8, 5 + 1));   // the agent's five creation draws, then the spin
    EXPECT_FALSE(burnt->isAirborne);
    // Exposure keeps the altitude at 0.9; any descent happens in later updates.
    EXPECT_EQ(burnt->altitude, 0.9);
    EXPECT_TRUE(burnt->demise->hasCollapsed);
    // Heading pi/2 at speed 100 gives 0.6 × 100 = 60 downward. dx is only near zero because
    // cos(pi/2) is not exactly zero in floating point.
    EXPECT_NEAR(burnt->demise->velocity.dx, 0, 1e-12);
    EXPECT_DOUBLE_EQ(burnt->demise->velocity.dy, 60);
    EXPECT_LE(std::abs(burnt->demise->spin), 8);

    const auto walker = makeAgent(InsectSpecies::cockroach, {700, 450}, 8);
    mark(*walker, Extermination::fire);
    ASSERT_TRUE(DemiseBehavior::expose(*walker, context));
    EXPECT_TRUE(hasDrawn(walker->random, 8, 5));
    EXPECT_FALSE(walker->demise->hasCollapsed);
}

TEST(DemiseBehavior, EverySpeciesDiesOnTimeUnderSprayAndFire) {
    const auto world = testWorld();
    for (const auto species : EnumCases<InsectSpecies>::all) {
        for (const auto cause : EnumCases<Extermination>::all) {
            SCOPED_TRACE(std::string(rawValue(species)) + " " + std::string(rawValue(cause)));
            const auto agent = makeAgent(species);
            mark(*agent, cause);
            const Demise start = *agent->demise;
            // For example, a fire tempo of 1.0 should take 2.4 + 0.9 = 3.3 seconds. dieOut stops
            // on a step boundary, so the measured time must fall between expected and expected +
            // step.
            const double expected = cause == Extermination::spray ? 1.8 * start.tempo + start.struggle + 3.5
                                                                    : 2.4 * start.tempo + 0.9;
            double maxFlames = 0;
            double maxCurl = 0;
            // On every sub-step the body must stay inside the topology, the heading within [−pi,
            // pi], and the opacity within [0, 1].
            const double took = dieOut(*agent, world, 30, [&](const InsectAgent& a, double) {
                const DemisePose& look = a.demise->look;
                maxFlames = std::max(maxFlames, look.flames);
                maxCurl = std::max(maxCurl, look.legCurl);
                EXPECT_TRUE(world.topology->contains(a.position));
                EXPECT_LE(std::abs(a.heading), Angle::pi);
                EXPECT_GE(a.opacity, 0);
                EXPECT_LE(a.opacity, 1);
            });
            EXPECT_TRUE(agent->isGone);
            EXPECT_GE(took, expected - 1e-9);
            EXPECT_LT(took, expected + step + 1e-9);
            EXPECT_EQ(agent->opacity, 0);
            EXPECT_EQ(maxCurl, 1);
            const DemisePose& look = agent->demise->look;
            // Spray never shows flames, charring or crumble. Fire brings the flames to 1 at some
            // point and ends fully charred and crumbled with the flames out.
            if (cause == Extermination::spray) {
                EXPECT_EQ(maxFlames, 0);
                EXPECT_EQ(look.charring, 0);
                EXPECT_EQ(look.crumble, 0);
            } else {
                EXPECT_EQ(maxFlames, 1);
                EXPECT_EQ(look.charring, 1);
                EXPECT_EQ(look.crumble, 1);
                EXPECT_EQ(look.flames, 0);
            }
        }
    }
}

TEST(DemiseBehavior, AWalkerUnderFireRunsUntilItCollapses) {
    const auto world = testWorld();
    const auto agent = makeAgent(InsectSpecies::cockroach);
    mark(*agent, Extermination::fire);
    // A burning walker collapses at 0.8 × tempo. Before that it shows no convulsion and must move
    // on every step.
    const double collapseAt = 0.8 * agent->demise->tempo;
    Point last = agent->position;
    dieOut(*agent, world, 30, [&](const InsectAgent& a, double elapsed) {
        if (elapsed < collapseAt) {
            EXPECT_FALSE(a.demise->hasCollapsed);
            EXPECT_EQ(a.demise->look.convulsion, 0);
            EXPECT_GT(a.position.distance(last), 0);   // it keeps running
        } else {
            EXPECT_TRUE(a.demise->hasCollapsed);
        }
        last = a.position;
    });
}

TEST(DemiseBehavior, AFlierBurntInMidAirFallsAndBounces) {
    const auto world = testWorld();
    const auto agent = makeAgent(InsectSpecies::fruitFly);
    mark(*agent, Extermination::fire);
    agent->isAirborne = true;
    agent->altitude = 1;
    agent->speed = 180;
    bool bounced = false;
    double landedAt = -1;
    dieOut(*agent, world, 30, [&](const InsectAgent& a, double elapsed) {
        EXPECT_FALSE(a.isAirborne);
        // A negative fall speed is read as an upward bounce. Landing is the first step with both
        // altitude and fall speed at zero. The body is never airborne meanwhile, so the fall is
        // driven by the demise, not by flight.
        if (a.demise->fallSpeed < 0) bounced = true;
        if (landedAt < 0 && a.altitude == 0 && a.demise->fallSpeed == 0) landedAt = elapsed;
    });
    EXPECT_TRUE(bounced);
    EXPECT_GT(landedAt, 0);
}

TEST(DemiseBehavior, SprayedFlierFrenziesAloftThenFalls) {
    const auto world = testWorld();
    const auto agent = makeAgent(InsectSpecies::mothFly);
    mark(*agent, Extermination::spray);
    // A sprayed flier stays airborne until 1.1 × tempo and is grounded afterwards. It must end at
    // altitude 0.
    const double frenzyEnd = 1.1 * agent->demise->tempo;
    double highest = 0;
    dieOut(*agent, world, 30, [&](const InsectAgent& a, double elapsed) {
        if (elapsed < frenzyEnd) {
            EXPECT_TRUE(a.isAirborne);
            highest = std::max(highest, a.altitude);
        } else {
            EXPECT_FALSE(a.isAirborne);
        }
    });
    EXPECT_GT(highest, 0.3);   // climbing from 0.12 towards 0.55
    EXPECT_EQ(agent->altitude, 0);
}

TEST(DemiseBehavior, BodiesAreKeptOnTheDisplays) {
    // A frenzied cockroach against the left edge turns back inside; a sliding body stops at it.
    const auto world = testWorld();
    // The cockroach starts 3 points from the left edge, heading left at speed 400. Every step must
    // still keep it at x ≥ 0.5.
    const auto runner = makeAgent(InsectSpecies::cockroach, {3, 450});
    mark(*runner, Extermination::spray);
    runner->heading = Angle::pi;
    runner->speed = 400;
    dieOut(*runner, world, 30, [&](const InsectAgent& a, double) {
        EXPECT_GE(a.position.x, 0.5);
    });

    const auto slider = makeAgent(InsectSpecies::ladybug, {4, 450});
    mark(*slider, Extermination::fire);
    slider->isAirborne = true;
    slider->altitude = 0.05;
    slider->speed = 400;
    slider->heading = Angle::pi;
    // The context is one step past exposure time 1, so update runs exactly one sub-step after
    // expose.
    const BehaviorContext context = testContext(world, step, 1 + step);
    ASSERT_TRUE(DemiseBehavior::expose(*slider, context));
    DemiseBehavior::update(*slider, context);
    // The slide would carry the body past the edge, so its centre is held at half its length from
    // the left edge.
    EXPECT_EQ(slider->position.x, 0.5 * slider->bodyLength);
    // The slide of 240 points per second is gone; only the first spasm's push is left.
    EXPECT_LE(slider->demise->velocity.length(), 0.6 * slider->bodyLength + 1e-9);
}

// The same seed feeds both the agent and the record. Seed 21 twice must give identical pose
// sequences, while seed 22 must differ somewhere.
TEST(DemiseBehavior, EqualSeedsDieAlikeAndOtherSeedsOutOfStep) {
    const auto world = testWorld();
    auto run = [&](std::uint64_t seed) {
        const auto agent = makeAgent(InsectSpecies::stagBeetle, {700, 450}, seed);
        mark(*agent, Extermination::spray, seed);
        std::vector<InsectPose> poses;
        dieOut(*agent, world, 30, [&](const InsectAgent& a, double) { poses.push_back(a.pose()); });
        return poses;
    };
    EXPECT_EQ(run(21), run(21));
    EXPECT_NE(run(21), run(22));
}

}  // namespace
}  // namespace grubin
