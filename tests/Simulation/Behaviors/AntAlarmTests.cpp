/*
 * Checks how ants on an AntBench react to threats. A startle makes an ant flee for a time scaled
 * by strength and then resume its work. A panic raises the colony's alarm and makes nearby ants
 * wary, startles them and sometimes chains into their own panics. The tests then follow ants
 * rejoining the trail, and dismissed or recalled ants going home. Each ant draws from its own
 * RandomSource seeded by the test, so hasDrawn can pin how many draws a reaction took, and
 * bench.step advances time for the runs that follow ants over many steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "Simulation/Behaviors/AntBench.hpp"
#include "Support/DrawCounting.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using testsupport::AntBench;
using testsupport::endless;
using testsupport::hasDrawn;

// The flight lasts between 0.45 and 1.0 times (0.5 × strength + 0.7): [0.315, 0.7) s at strength 0
// and [0.54, 1.2) s at strength 1. The ant then resumes marching.
TEST(AntAlarm, AStartleScattersTheAntAwayFromTheThreat) {
    for (const double strength : {0.0, 1.0}) {
        AntBench bench;
        InsectAgent& ant = bench.addAntOnTrail(300, Activity::marching, 11);
        const Point at = ant.position;
        bench.ants.startle(ant, {at.x - 50, at.y}, strength, bench.context());
        EXPECT_EQ(ant.activity, Activity::fleeing);
        EXPECT_EQ(ant.resumeActivity, Activity::marching);
        const double flight = ant.activityLength;
        EXPECT_GE(flight, 0.45 * (0.5 * strength + 0.7));
        EXPECT_LT(flight, 1.0 * (0.5 * strength + 0.7));
        // Running, the ant reaches its target within the flight; walking, it would not.
        const double aimedAt = ant.anchor.distance(at);
        EXPECT_LE(aimedAt, ant.profile.runSpeed * ant.bodyLength * flight + 1e-9);
        EXPECT_GT(aimedAt, ant.walkPace() * flight);
        EXPECT_GT(ant.anchor.x, at.x - 10); // mostly away from the threat
    }

    // A threat on top of the ant sends it somewhere: one more draw for the direction.
    AntBench bench;
    InsectAgent& ant = bench.addAntOnTrail(300, Activity::foraging, 12);
    bench.ants.startle(ant, ant.position, 1, bench.context());
    EXPECT_EQ(ant.activity, Activity::fleeing);
    EXPECT_TRUE(hasDrawn(ant.random, 12, 5 + 1 + 1 + 2));

    // A target beyond the displays is pulled inside.
    InsectAgent& edge = bench.addAnt({3, 300}, 13);
    edge.setActivity(Activity::foraging, 10);
    bench.ants.startle(edge, {200, 300}, 1, bench.context());
    EXPECT_GE(edge.anchor.x, 6);
}

// Working activities resume themselves. Greeting and rejoining keep the resume activity they
// already had. Arriving while carrying resumes homing. Playing dead resumes marching, whatever was
// stored before.
TEST(AntAlarm, WhatAStartledAntResumes) {
    struct Case {
        Activity activity;
        std::optional<Activity> resumeBefore;
        bool carrying;
        std::optional<Activity> resumeAfter;
    };
    const std::vector<Case> cases{
        {Activity::scouting, std::nullopt, false, Activity::scouting},
        {Activity::foraging, std::nullopt, false, Activity::foraging},
        {Activity::homing, std::nullopt, true, Activity::homing},
        {Activity::greeting, Activity::homing, false, Activity::homing},
        {Activity::rejoining, Activity::foraging, false, Activity::foraging},
        {Activity::arriving, std::nullopt, true, Activity::homing},
        {Activity::playingDead, Activity::scouting, false, Activity::marching},
    };
    for (const auto& c : cases) {
        AntBench bench;
        InsectAgent& ant = bench.addAntOnTrail(300, c.activity, 14);
        ant.resumeActivity = c.resumeBefore;
        ant.isCarrying = c.carrying;
        bench.ants.startle(ant, {250, 400}, 0.5, bench.context());
        EXPECT_EQ(ant.activity, Activity::fleeing) << static_cast<int>(c.activity);
        EXPECT_EQ(ant.resumeActivity, c.resumeAfter) << static_cast<int>(c.activity);
    }
}

// For each case a startle leaves the activity as it was. Unless the ant already heeds a panic or
// is panicking, a panic changes nothing either: the ant is not marked panicking, the colony stays
// calm, and the ant's draw count stays at five.
TEST(AntAlarm, AntsInTheNestOrOnTheWayInIgnoreThreats) {
    struct Case {
        Activity activity;
        bool routeLeft;
        double trailDistance;
        bool panicking;
        bool heedsPanic;
    };
    const std::vector<Case> cases{
        {Activity::inNest, false, 0, false, false},   {Activity::fleeing, false, 300, false, true},
        {Activity::marching, true, 0, false, false},  {Activity::homing, false, 0.3, false, false},
        {Activity::homing, false, 300, true, false},
    };
    for (const auto& c : cases) {
        AntBench bench;
        InsectAgent& ant = bench.addAnt({50, 400}, 15);
        ant.setActivity(c.activity, 10);
        if (c.routeLeft) ant.waypoints = {AntBench::entrance};
        ant.trailDistance = c.trailDistance;
        ant.isPanicking = c.panicking;
        bench.ants.startle(ant, {60, 400}, 1, bench.context());
        EXPECT_EQ(ant.activity, c.activity);
        if (c.heedsPanic || c.panicking) continue;
        bench.ants.panic(ant, {60, 400}, bench.context());
        EXPECT_EQ(ant.activity, c.activity);
        EXPECT_FALSE(ant.isPanicking);
        EXPECT_EQ(bench.colony.alarm, 0);
        EXPECT_TRUE(hasDrawn(ant.random, 15, 5));
    }
}

// reach = 7 × 19 = 133. The touching ant is at distance 0, middle at about 53.2 and rim at exactly
// 133. Rim gets no wariness and keeps marching, so an ant exactly at the reach is left alone. The
// cockroach, the ant in the nest, the dying ant and the captured ant are all untouched.
TEST(AntAlarm, APanicAlarmsTheColonyAndTheNeighbours) {
    AntBench bench;
    InsectAgent& ant = bench.addAntOnTrail(300, Activity::foraging, 16);
    ant.mouthExtension = 0.8;
    const Point at = ant.position;
    const double reach = 7 * 19;
    InsectAgent& touching = bench.addAnt(at, 17);
    InsectAgent& middle = bench.addAnt({at.x + 0.4 * reach, at.y}, 18);
    InsectAgent& rim = bench.addAnt({at.x + reach, at.y}, 19);
    InsectAgent& roach = bench.addAnt(at, 20, InsectSpecies::cockroach);
    InsectAgent& nested = bench.addAnt(at, 21);
    InsectAgent& dying = bench.addAnt(at, 22);
    InsectAgent& captured = bench.addAnt(at, 23);
    for (InsectAgent* other : {&touching, &middle, &rim, &roach, &dying, &captured}) {
        other->setActivity(Activity::marching, endless);
    }
    captured.capture = GourdCapture{};
    nested.setActivity(Activity::inNest, 10);
    dying.setActivity(Activity::dying, endless);

    // The panicking ant flees for 1.2 to 2.2 s and resumes foraging. Its mouth is retracted, its
    // next decision is due at once, and the threat's position is kept; the colony alarm goes to 1.
    bench.ants.panic(ant, {at.x - 30, at.y}, bench.context());
    EXPECT_TRUE(ant.isPanicking);
    EXPECT_EQ(ant.wariness, 1);
    EXPECT_EQ(ant.activity, Activity::fleeing);
    EXPECT_GE(ant.activityLength, 1.2);
    EXPECT_LT(ant.activityLength, 2.2);
    EXPECT_EQ(ant.resumeActivity, Activity::foraging);
    EXPECT_EQ(ant.mouthExtension, 0);
    EXPECT_EQ(ant.nextDecisionAt, 0);
    EXPECT_EQ(ant.threatOrigin, (Point{at.x - 30, at.y}));
    EXPECT_EQ(bench.colony.alarm, 1);

    EXPECT_GE(touching.wariness, 0.75);
    EXPECT_EQ(touching.activity, Activity::fleeing);
    if (!touching.isPanicking) {
        // Startled with strength 1: the longest flight of a startle.
        EXPECT_GE(touching.activityLength, 0.45 * 1.2);
    }
    // The nearer a neighbour, the warier it gets, and the farther, the milder its startle: its
    // flight is shorter than the same ant's at full strength.
    EXPECT_GT(middle.wariness, rim.wariness);
    EXPECT_LT(middle.wariness, touching.wariness);
    EXPECT_EQ(middle.activity, Activity::fleeing);
    EXPECT_FALSE(middle.isPanicking);
    // The same seed at the same position, startled at full strength, flees longer than middle did,
    // which shows middle's startle was weaker than 1.
    AntBench reference;
    InsectAgent& sameAnt = reference.addAnt(middle.position, 18);
    sameAnt.setActivity(Activity::marching, endless);
    reference.ants.startle(sameAnt, {at.x - 30, at.y}, 1, reference.context());
    EXPECT_LT(middle.activityLength, sameAnt.activityLength);
    EXPECT_EQ(rim.wariness, 0);
    EXPECT_EQ(rim.activity, Activity::marching);
    EXPECT_EQ(roach.wariness, 0);
    EXPECT_EQ(nested.wariness, 0);
    EXPECT_EQ(dying.activity, Activity::dying);
    EXPECT_EQ(dying.wariness, 0);
    EXPECT_EQ(captured.activity, Activity::marching);
    EXPECT_EQ(captured.wariness, 0);
}

// Only the neighbour's seed changes between trials, so whether the panic chains depends on the
// neighbour's draw alone. The bounds sit around the expected count.
TEST(AntAlarm, CloseNeighboursPanicAboutOneTimeInThree) {
    int chained = 0;
    constexpr int trials = 2000;
    AntBench bench;
    for (int seed = 1; seed <= trials; ++seed) {
        bench.agents.clear();
        InsectAgent& ant = bench.addAntOnTrail(300, Activity::marching, 1);
        InsectAgent& neighbour = bench.addAnt(ant.position, static_cast<std::uint64_t>(seed) + 1000);
        neighbour.setActivity(Activity::marching, endless);
        bench.ants.panic(ant, {0, 0}, bench.context());
        if (neighbour.isPanicking) chained += 1;
    }
    EXPECT_GT(chained, 620); // 0.35 × 2000 = 700
    EXPECT_LT(chained, 780);
}

// The 2000 ants are 0.01 apart and span only 20 points, so each ant is within reach of every
// other. The test finishing shows that the chain of panics ends, and the alarm stays at 1 however
// many ants panic.
TEST(AntAlarm, APanicCascadeThroughAHugeColumnEnds) {
    // Every ant within the closest reach of every other: nearly all panic, one after another.
    AntBench bench;
    constexpr int column = 2000;
    for (int i = 0; i < column; ++i) {
        InsectAgent& ant = bench.addAnt({300 + 0.01 * i, 400}, static_cast<std::uint64_t>(i) + 1);
        ant.setActivity(Activity::marching, endless);
    }
    bench.ants.panic(*bench.agents.front(), {280, 400}, bench.context());
    int panicking = 0;
    for (const auto& ant : bench.agents) {
        EXPECT_EQ(ant->activity, Activity::fleeing);
        if (ant->isPanicking) panicking += 1;
    }
    EXPECT_GT(panicking, column - 10);
    EXPECT_EQ(bench.colony.alarm, 1);
}

TEST(AntAlarm, AChainPanicAlarmsItsOwnNeighboursFirst) {
    // a panics b, its first neighbour; b's loop reaches c before a's does, so c flees as b's
    // (farther) alarm alone makes it flee, and a's later one finds it already fleeing; c is as
    // wary as a's nearer alarm makes it.
    constexpr Point origin{250, 300};
    const Point atA{300, 400}, atB{310, 400}, atC{240, 400};
    // c as the alarm of one ant panicking at `from` leaves it.
    const auto alarmedBy = [&](Point from, std::uint64_t seed) {
        AntBench bench;
        InsectAgent& panicker = bench.addAnt(from, seed);
        InsectAgent& c = bench.addAnt(atC, 7);
        for (InsectAgent* ant : {&panicker, &c}) ant->setActivity(Activity::marching, endless);
        bench.ants.panic(panicker, origin, bench.context());
        return std::pair{c.activityLength, c.wariness};
    };
    // a is 60 from c and b is 70 from c. The loop tries seeds for b until a's panic makes b panic,
    // then compares c with a fresh run for each panicker on its own.
    for (std::uint64_t seedB = 100; seedB < 200; ++seedB) {
        AntBench bench;
        InsectAgent& a = bench.addAnt(atA, 1);
        InsectAgent& b = bench.addAnt(atB, seedB);
        InsectAgent& c = bench.addAnt(atC, 7);
        for (InsectAgent* ant : {&a, &b, &c}) ant->setActivity(Activity::marching, endless);
        bench.ants.panic(a, origin, bench.context());
        if (!b.isPanicking) continue;

        const auto [flightFromB, warinessFromB] = alarmedBy(atB, seedB);
        const auto [flightFromA, warinessFromA] = alarmedBy(atA, 1);
        ASSERT_NE(flightFromA, flightFromB); // so the order shows
        EXPECT_EQ(c.activity, Activity::fleeing);
        EXPECT_EQ(c.activityLength, flightFromB);
        EXPECT_GT(warinessFromA, warinessFromB);
        EXPECT_EQ(c.wariness, warinessFromA);
        return;
    }
    FAIL() << "no seed made b panic";
}

// Each new decision time starts another leg of the zigzag, and every leg is due at most 0.40 s
// ahead. After at least three legs the ant rejoins the trail with homing queued, and it has ended
// up to the right of where it started, away from a threat on its left.
TEST(AntAlarm, AnAlarmRunZigzagsAwayThenHeadsHome) {
    AntBench bench;
    InsectAgent& ant = bench.addAntOnTrail(300, Activity::marching, 23);
    const Point start = ant.position;
    bench.ants.panic(ant, {start.x - 20, start.y}, bench.context());
    int legs = 0;
    double lastDecision = ant.nextDecisionAt;
    for (int i = 0; i < 200 && ant.activity == Activity::fleeing; ++i) {
        bench.step();
        if (ant.nextDecisionAt != lastDecision) {
            legs += 1;
            EXPECT_LE(ant.nextDecisionAt - bench.time, 0.40);
            lastDecision = ant.nextDecisionAt;
        }
    }
    EXPECT_GE(legs, 3);
    EXPECT_EQ(ant.activity, Activity::rejoining);
    EXPECT_EQ(ant.resumeActivity, Activity::homing);
    EXPECT_GT(ant.position.x, start.x);

    // Back on the trail a panicking ant runs home, whatever it did before.
    for (int i = 0; i < 400 && ant.activity == Activity::rejoining; ++i) bench.step();
    EXPECT_EQ(ant.activity, Activity::homing);
    EXPECT_FALSE(ant.resumeActivity.has_value());
    EXPECT_TRUE(ant.isPanicking);
}

// The threat is 20 above, so the ant scatters downwards, past y = 405. Once it is back on the
// trail, it lies within 0.4 × 19 + 0.1 of its lane at 400 + 2.6 × trailLane. A greeting ant takes
// up homing, and any other takes up its own activity again, foraging with a new meal of 3 to 8 s.
TEST(AntAlarm, AScatteredAntRejoinsAndTakesUpItsWork) {
    struct Case {
        Activity before;
        std::optional<Activity> resumed;
        Activity after;
    };
    const std::vector<Case> cases{
        {Activity::foraging, Activity::foraging, Activity::foraging},
        {Activity::greeting, Activity::homing, Activity::homing},
        {Activity::marching, Activity::marching, Activity::marching},
    };
    for (const auto& c : cases) {
        AntBench bench;
        InsectAgent& ant = bench.addAntOnTrail(300, c.before, 24);
        ant.resumeActivity = c.before == Activity::greeting ? c.resumed : std::nullopt;
        bench.ants.startle(ant, {ant.position.x, ant.position.y - 20}, 1, bench.context());
        EXPECT_EQ(ant.resumeActivity, c.resumed);
        for (int i = 0; i < 200 && ant.activity == Activity::fleeing; ++i) bench.step();
        EXPECT_EQ(ant.activity, Activity::rejoining);
        EXPECT_GT(ant.position.y, 405);
        for (int i = 0; i < 400 && ant.activity == Activity::rejoining; ++i) bench.step();
        EXPECT_EQ(ant.activity, c.after) << static_cast<int>(c.before);
        EXPECT_FALSE(ant.resumeActivity.has_value());
        EXPECT_LT(std::abs(ant.position.y - (400 + 2.6 * ant.trailLane)), 0.4 * 19 + 0.1);
        if (c.after == Activity::foraging) {
            EXPECT_GE(ant.activityLength, 3); // a new meal
            EXPECT_LT(ant.activityLength, 8);
        }
    }
}

// Dismissing an ant clears its panic. An ant in the nest, or one whose route ends at the entrance,
// is gone at once; a homing ant keeps homing, and any other ant first rejoins the trail.
TEST(AntAlarm, DismissedAntsLeaveByTheNest) {
    struct Case {
        Activity activity;
        bool routeLeft;
        bool goneAtOnce;
        Activity after;
    };
    const std::vector<Case> cases{
        {Activity::inNest, false, true, Activity::inNest},
        {Activity::marching, true, true, Activity::marching},
        {Activity::scouting, true, true, Activity::scouting},
        {Activity::homing, false, false, Activity::homing},
        {Activity::foraging, false, false, Activity::rejoining},
        {Activity::marching, false, false, Activity::rejoining},
    };
    for (const auto& c : cases) {
        AntBench bench;
        InsectAgent& ant = bench.addAntOnTrail(300, c.activity, 25);
        if (c.routeLeft) ant.waypoints = {AntBench::entrance};
        ant.isPanicking = true;
        bench.ants.dismiss(ant, bench.context());
        EXPECT_TRUE(ant.isDismissed);
        EXPECT_FALSE(ant.isPanicking);
        EXPECT_EQ(ant.isGone, c.goneAtOnce) << static_cast<int>(c.activity);
        EXPECT_EQ(ant.activity, c.after) << static_cast<int>(c.activity);
    }

    // A dismissed forager walks back onto the trail, home, and vanishes in the nest; a recalled
    // one lives on in the colony.
    for (const bool recalled : {false, true}) {
        AntBench bench;
        InsectAgent& ant = bench.addAntOnTrail(590, Activity::foraging, 26);
        ant.position = {705, 410};
        bench.ants.dismiss(ant, bench.context());
        for (int i = 0; i < 100; ++i) bench.step();
        EXPECT_EQ(ant.activity, Activity::homing);
        if (recalled) bench.ants.recall(ant, bench.context());
        for (int i = 0; i < 2000 && !ant.isGone && ant.activity == Activity::homing; ++i) bench.step();
        EXPECT_EQ(ant.isGone, !recalled);
        EXPECT_EQ(ant.activity, recalled ? Activity::inNest : Activity::homing);
    }
}

} // namespace
} // namespace grubin
