/*
 * These unit tests cover CockroachBehavior with single agents moved by AgentDriver through a test
 * world: entry from beyond an edge, the freeze-and-run gait, night-dependent boldness, hunger,
 * feeding, patrols, dismissal and recall, off-display permission, the number of random draws per
 * call, and reproducibility. The Roaches fixture places cockroaches directly on the display, or
 * admits them through the driver's enter. Most tests set an activity and its length, adjust clocks
 * or pauses, step once or until a condition holds, and inspect the agent's fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Geometry/Angle.hpp"
#include "Simulation/Behaviors/CockroachBehavior.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Support/AgentDriver.hpp"
#include "Support/DrawCounting.hpp"
#include "Support/TestWorld.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using Emergence = InsectAgent::Emergence;
using testsupport::AgentDriver;
using testsupport::hasDrawn;
using testsupport::testWorld;

// 2.4 body lengths of 40 points gives 96 points per second.
constexpr double walkPace = 2.4 * 40;   // a medium cockroach, points per second

struct Roaches : ::testing::Test {
    CockroachBehavior behavior;
    AgentDriver driver{behavior, testWorld()};

    // Clearing isEntering makes the cockroach count as already on the display, with no entry to
    // finish.
    InsectAgent& roach(Point at = {700, 450}, std::uint64_t seed = 3) {
        InsectAgent& agent = driver.add(InsectSpecies::cockroach, at, seed);
        agent.isEntering = false;
        return agent;
    }
    /// A cockroach that has just been admitted.
    InsectAgent& entered(std::uint64_t seed = 3) {
        // It is added at the origin, and enter then chooses its real starting place.
        InsectAgent& agent = driver.add(InsectSpecies::cockroach, {0, 0}, seed);
        driver.enter(agent);
        return agent;
    }
    // With the rhythm off, boldness and speed stop depending on the world's nightFactor.
    void calmNights() { driver.world.tuning.nocturnalRhythm = false; }
};

// For 20 seeds: the cockroach starts off the displays, yet 1.2·40·1.7 = 81.6 points along its
// heading lies on them. It arrives for 120 s toward a spot inside the site, and its first freeze
// ends 0.3 to 1.2 s after entry.
TEST_F(Roaches, EntersBeyondAnEdgeFacingInAndWaitsBeforeRunning) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const InsectAgent& agent = entered(seed);
        const auto& screens = *driver.world.topology;
        EXPECT_FALSE(screens.contains(agent.position));
        EXPECT_TRUE(screens.contains(agent.position.moved(agent.heading, 1.2 * 40 * 1.7)));
        EXPECT_TRUE(agent.isEntering);
        EXPECT_EQ(agent.activity, Activity::arriving);
        EXPECT_EQ(agent.activityLength, 120);
        EXPECT_TRUE(driver.world.site.frame().contains(agent.anchor));
        ASSERT_FALSE(agent.waypoints.empty());
        EXPECT_EQ(agent.waypoints.back(), agent.anchor);
        EXPECT_GE(agent.pauseUntil, driver.time + 0.3);
        EXPECT_LT(agent.pauseUntil, driver.time + 1.2);
    }
}

TEST_F(Roaches, ArrivesAlongTheEdgesAndFeeds) {
    InsectAgent& agent = entered(4);
    const double firstRun = agent.pauseUntil;
    const Point start = agent.position;
    // An always-false condition runs the full span. Stopping one step short of pauseUntil leaves
    // the cockroach still inside its first freeze.
    driver.runUntil(firstRun - driver.time - driver.dt, [] { return false; });
    EXPECT_EQ(agent.position, start);   // the first freeze
    // Arrival is allowed to end up to 3 points outside the site frame. A meal lasts 14 to 38 s,
    // and any running pause is cut to the current time.
    ASSERT_TRUE(driver.runUntil(120, [&] { return agent.activity == Activity::feeding; }));
    EXPECT_TRUE(driver.world.site.frame().insetBy(-3, -3).contains(agent.position));
    EXPECT_GE(agent.activityLength, 14);
    EXPECT_LE(agent.activityLength, 38);
    EXPECT_EQ(agent.pauseUntil, driver.time);
}

// The departing speed is 2.4·96 = 230.4 with the rhythm off, 230.4·0.75 = 172.8 at night factor 0,
// and 230.4·1.1 = 253.44 at night factor 1.
TEST_F(Roaches, BoldnessFollowsTheNightWhenTheRhythmIsOn) {
    // A departing cockroach never freezes, so its speed settles at 2.4 walk paces × boldness.
    auto settledSpeed = [&](bool rhythm, double night) {
        AgentDriver run(behavior, testWorld());
        run.world.tuning.nocturnalRhythm = rhythm;
        run.world.nightFactor = night;
        InsectAgent& agent = run.add(InsectSpecies::cockroach, {700, 450});
        agent.isEntering = false;
        // A heading of π/2 together with a waypoint far down at y 4000 keeps the cockroach running
        // straight for the whole two seconds.
        agent.heading = Angle::pi / 2;
        behavior.dismiss(agent, run.context());
        agent.waypoints = {{700, 4000}};
        run.runUntil(2, [] { return false; });
        return agent.speed;
    };
    // The walk wobbles a little, so the speed settles just below its aim.
    EXPECT_NEAR(settledSpeed(false, 1), 2.4 * walkPace, 0.2);
    EXPECT_NEAR(settledSpeed(true, 0), 2.4 * walkPace * 0.75, 0.2);
    EXPECT_NEAR(settledSpeed(true, 1), 2.4 * walkPace * 1.1, 0.2);
}

// An exploring cockroach with an endless route freezes at random moments for bounded lengths. A
// departing one never slows below two walk paces.
TEST_F(Roaches, FreezesNowAndThenWhileRunningButNotWhileDeparting) {
    calmNights();
    InsectAgent& agent = roach({100, 100}, 8);
    agent.setActivity(Activity::exploring, 1e9);
    agent.waypoints = {{100, 1e6}};
    agent.heading = Angle::pi / 2;
    int freezes = 0;
    for (int i = 0; i < 2000; ++i) {
        // The agent counts as free when any pause will have expired by the end of this step, so a
        // freeze that begins during the step is counted.
        const bool wasFree = agent.pauseUntil <= driver.time + driver.dt;
        const Point before = agent.position;
        driver.step();
        if (wasFree && agent.pauseUntil > driver.time) {
            ++freezes;
            EXPECT_GT(agent.position.y, before.y);   // the step that starts a freeze still runs
            const double length = agent.pauseUntil - driver.time;
            // Each freeze lasts between 0.85·0.25 = 0.2125 s and 0.85·1.5 = 1.275 s.
            EXPECT_GE(length, 0.85 * 0.25);
            EXPECT_LE(length, 0.85 * 1.5);
        }
    }
    // About 0.5 per second of running, over some 80 s of running.
    EXPECT_GT(freezes, 20);
    EXPECT_LT(freezes, 70);

    InsectAgent& leaving = roach({700, 450}, 9);
    behavior.dismiss(leaving, driver.context());
    leaving.waypoints = {{700, 100000}};
    // The long activity length keeps the 40-second give-up of departing out of this run.
    leaving.activityLength = 1000;
    double slowest = 1e9;
    for (int i = 0; i < 400; ++i) {
        driver.step();
        // The first 41 steps are skipped so the speed can ramp up before the minimum is taken.
        if (i > 40) slowest = std::min(slowest, leaving.speed);
    }
    // 2·96 = 192 points per second.
    EXPECT_GT(slowest, 2 * walkPace);
}

TEST_F(Roaches, AnArrivingCockroachReplansWhenTheSiteMoves) {
    InsectAgent& agent = entered(6);
    driver.step();
    driver.world.site = GatheringSite(Rect(100, 0, 48, 48), {0, 1});
    driver.step();
    EXPECT_EQ(agent.activity, Activity::arriving);
    // Moving the site restarts the arriving activity. One dt then elapses in the same step, so the
    // clock equals dt.
    EXPECT_EQ(agent.activityClock, driver.dt);   // restarted this step, then advanced once
    EXPECT_TRUE(driver.world.site.frame().contains(agent.anchor));
}

TEST_F(Roaches, AScatteredSiteSendsArriversAwayAndMakesFeedersBolt) {
    InsectAgent& arriving = entered(2);
    InsectAgent& feeding = roach({1320, 20}, 7);
    feeding.setActivity(Activity::feeding, 30);
    // The scatter acts on the next step. An arriver turns to exploring with hiding queued and an
    // anchor off every display, and a feeder bolts on a two-point route without panicking.
    driver.isSiteScattered = true;
    driver.step();
    EXPECT_EQ(arriving.activity, Activity::exploring);
    EXPECT_EQ(arriving.resumeActivity, Activity::hiding);
    EXPECT_TRUE(behavior.mayBeOffscreen(arriving));
    EXPECT_FALSE(driver.world.topology->contains(arriving.anchor));
    EXPECT_EQ(feeding.activity, Activity::fleeing);
    EXPECT_EQ(feeding.waypoints.size(), 2u);
    EXPECT_FALSE(feeding.isPanicking);
}

TEST_F(Roaches, HungerStaysWithinItsBounds) {
    InsectAgent& eater = roach({1320, 20});
    eater.setActivity(Activity::feeding, 1000);
    eater.hunger = 0.01;
    InsectAgent& walker = roach({700, 450});
    walker.setActivity(Activity::exploring, 1000);
    walker.waypoints = {{700, 460}};
    walker.hunger = 0.999;
    driver.runUntil(5, [] { return false; });
    // After 5 s of feeding, hunger 0.01 is clamped at 0, and after walking, 0.999 is clamped at 1.
    EXPECT_EQ(eater.hunger, 0);
    EXPECT_EQ(walker.hunger, 1);
}

TEST_F(Roaches, FeedingShiftsGroomsAndChews) {
    // The feeding spot is held for 1200 steps with no pause. Over that time the cockroach must
    // groom an antenna, move its anchor, open its mouth past 0.8 and never leave the site frame by
    // more than 1 point.
    InsectAgent& agent = roach({1324, 24}, 12);
    agent.setActivity(Activity::feeding, 1000);
    agent.pauseUntil = driver.time;
    bool groomed = false;
    bool shifted = false;
    double mostOpen = 0;
    for (int i = 0; i < 1200; ++i) {
        const Point anchor = agent.anchor;
        driver.step();
        if (agent.grooming == GroomingAction::antenna) groomed = true;
        // A shift is an anchor change to a place other than where the cockroach currently stands.
        if (agent.anchor != anchor && agent.anchor != agent.position) shifted = true;
        mostOpen = std::max(mostOpen, agent.mouthExtension);
        EXPECT_TRUE(driver.world.site.frame().insetBy(-1, -1).contains(agent.position));
    }
    EXPECT_TRUE(groomed);
    EXPECT_TRUE(shifted);
    EXPECT_GT(mostOpen, 0.8);
}

// Over 40 seeds, a meal with zero length ends on the next step despite a pause of 100 s. The
// cockroach closes its mouth and patrols, and the share with hiding queued must lie between 13 and
// 31.
TEST_F(Roaches, AFinishedMealEndsInAPatrol) {
    int hides = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        InsectAgent& agent = roach({1324, 24}, seed);
        agent.setActivity(Activity::feeding, 0);
        agent.pauseUntil = driver.time + 100;
        agent.mouthExtension = 0.5;
        driver.step();
        EXPECT_EQ(agent.activity, Activity::exploring);
        EXPECT_EQ(agent.mouthExtension, 0);
        if (agent.resumeActivity == Activity::hiding) ++hides;
        // The cockroach is marked gone before the next seed's cockroach is added.
        agent.isGone = true;
    }
    EXPECT_GT(hides, 12);   // 0.55 of 40
    EXPECT_LT(hides, 32);
}

TEST_F(Roaches, ToursEndOnADisplayBorderOrAPerch) {
    // The perch runs from x 200 to x 800 at y 600. The border rect is the 1440×875 display inset
    // by 20, so it spans x 20 to 1420 and y 20 to 855.
    driver.world.perches = {LineSegment({200, 600}, {800, 600})};
    int onPerch = 0;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        InsectAgent& agent = roach({700, 450}, seed);
        agent.setActivity(Activity::exploring, 90);
        agent.waypoints.clear();
        // A decision due now, with no waypoints and no hunger, makes the next step pick a new tour
        // target.
        agent.nextDecisionAt = driver.time;   // the wait is over
        agent.hunger = 0;
        driver.step();
        ASSERT_EQ(agent.activity, Activity::exploring);
        agent.isGone = true;
        // Tours that have a follow-up activity queued are not checked for their end point.
        if (agent.resumeActivity) continue;
        const Rect border = Rect(0, 0, 1440, 875).insetBy(20, 20);
        const Point t = agent.anchor;
        const bool onBorder = std::abs(t.x - border.minX()) < 1e-9 || std::abs(t.x - border.maxX()) < 1e-9 ||
                              std::abs(t.y - border.minY()) < 1e-9 || std::abs(t.y - border.maxY()) < 1e-9;
        if (t.y == 600) {
            ++onPerch;
            // A perch target keeps at least 60 points from each end of the segment, so it lies
            // between 260 and 740.
            EXPECT_GE(t.x, 260);
            EXPECT_LE(t.x, 740);
        } else {
            EXPECT_TRUE(onBorder) << t.x << ", " << t.y;
        }
        EXPECT_FALSE(behavior.mayBeOffscreen(agent));
    }
    EXPECT_GT(onPerch, 3);
}

// At the end of a leg, the cockroach waits 1.5 to 5 s before deciding, even though its 90-second
// patrol clock runs out during the wait. Because it is hungry, the decision sends it to the site.
TEST_F(Roaches, WaitsAtTheEndOfALegWithoutTimingOut) {
    InsectAgent& agent = roach({700, 450}, 5);
    agent.setActivity(Activity::exploring, 90);
    agent.activityClock = 89.9;
    agent.waypoints.clear();
    agent.hunger = 0.9;
    driver.step();
    const double wait = agent.nextDecisionAt - (driver.time);
    // Adding dt measures the wait from the time before the step, since driver.time has already
    // advanced.
    EXPECT_GE(wait + driver.dt, 1.5);
    EXPECT_LE(wait + driver.dt, 5.0);
    const double decideAt = agent.nextDecisionAt;
    while (driver.time + driver.dt < decideAt) {
        driver.step();
        ASSERT_EQ(agent.activity, Activity::exploring);
        ASSERT_EQ(agent.nextDecisionAt, decideAt);
    }
    driver.step();
    EXPECT_EQ(agent.activity, Activity::arriving);   // hungry: back to the site
}

TEST_F(Roaches, ALongPatrolTurnsIntoARetreat) {
    InsectAgent& agent = roach({700, 450}, 5);
    agent.setActivity(Activity::exploring, 90);
    agent.activityClock = 90.01;
    agent.waypoints = {{100, 100}};
    // While frozen, the route stays unfinished when the 90-second patrol runs out, so the patrol
    // becomes a retreat rather than ending.
    agent.pauseUntil = driver.time + 10;   // frozen: the route is not done
    driver.step();
    EXPECT_EQ(agent.resumeActivity, Activity::hiding);
    // Queuing the retreat restarts the clock, which then advances once in the same step.
    EXPECT_EQ(agent.activityClock, driver.dt);
}

// A hidden cockroach vanishes at once on dismissal. A feeding one departs for 40 s toward the exit
// point with margin 60 and leaves the displays. Recall turns a departure back into arriving, but
// leaves a meal in progress alone.
TEST_F(Roaches, DismissalAndRecall) {
    InsectAgent& hidden = roach({-100, 450});
    hidden.setActivity(Activity::hiding, 10);
    behavior.dismiss(hidden, driver.context());
    EXPECT_TRUE(hidden.isGone);

    InsectAgent& feeding = roach({1324, 24});
    feeding.setActivity(Activity::feeding, 10);
    feeding.isPanicking = true;
    behavior.dismiss(feeding, driver.context());
    EXPECT_TRUE(feeding.isDismissed);
    EXPECT_FALSE(feeding.isPanicking);
    EXPECT_EQ(feeding.activity, Activity::departing);
    EXPECT_EQ(feeding.activityLength, 40);
    ASSERT_EQ(feeding.waypoints.size(), 1u);
    EXPECT_EQ(feeding.waypoints[0], driver.world.topology->exitPoint({1324, 24}, 60));
    ASSERT_TRUE(driver.runUntil(40, [&] { return feeding.isGone; }));
    EXPECT_FALSE(driver.world.topology->contains(feeding.position));

    InsectAgent& leaving = roach({700, 450});
    behavior.dismiss(leaving, driver.context());
    behavior.recall(leaving, driver.context());
    EXPECT_FALSE(leaving.isDismissed);
    EXPECT_EQ(leaving.activity, Activity::arriving);
    ASSERT_FALSE(leaving.waypoints.empty());

    InsectAgent& eating = roach({1324, 24});
    eating.setActivity(Activity::feeding, 10);
    eating.isDismissed = true;
    behavior.recall(eating, driver.context());
    EXPECT_FALSE(eating.isDismissed);
    EXPECT_EQ(eating.activity, Activity::feeding);
}

TEST_F(Roaches, ADepartingCockroachGivesUpAfterFortySeconds) {
    InsectAgent& agent = roach({700, 450});
    behavior.dismiss(agent, driver.context());
    agent.waypoints = {{700, 460}, {700, 450}, {700, 460}};
    agent.pauseUntil = 0;
    agent.activityClock = 40;
    driver.step();
    EXPECT_TRUE(agent.isGone);
}

// Only these cases may be off the displays: exploring with hiding queued, fleeing, departing,
// hiding and emerging.
TEST_F(Roaches, OffscreenPermission) {
    InsectAgent& agent = roach();
    const struct {
        Activity activity;
        bool hidingAfter;
        bool expected;
    } cases[] = {
        {Activity::arriving, false, false}, {Activity::feeding, false, false}, {Activity::exploring, false, false},
        {Activity::exploring, true, true},  {Activity::fleeing, false, true},  {Activity::departing, false, true},
        {Activity::hiding, false, true},    {Activity::emerging, false, true},
    };
    for (const auto& c : cases) {
        agent.activity = c.activity;
        // The optional resumeActivity is either set to hiding or cleared, so each row is
        // independent of the previous one.
        agent.resumeActivity = c.hidingAfter ? std::optional(Activity::hiding) : std::nullopt;
        EXPECT_EQ(behavior.mayBeOffscreen(agent), c.expected) << static_cast<int>(c.activity);
    }
}

// Two cockroaches with the same seed and position are startled with strengths 0 and 1, and every
// checked field must come out equal.
TEST_F(Roaches, TheStartleStrengthMakesNoDifference) {
    InsectAgent& weak = roach({700, 450}, 31);
    InsectAgent& strong = roach({700, 450}, 31);
    behavior.startle(weak, {650, 450}, 0, driver.context());
    behavior.startle(strong, {650, 450}, 1, driver.context());
    EXPECT_EQ(weak.waypoints, strong.waypoints);
    EXPECT_EQ(weak.speed, strong.speed);
    EXPECT_EQ(weak.hideout, strong.hideout);
    EXPECT_EQ(weak.activity, strong.activity);
}

TEST_F(Roaches, EachCallDrawsItsOwnCount) {
    // A new agent has taken five draws; then the entry (2), the feeding spot (3) and the first
    // freeze (1); a bolt's first leg (a gaussian, 2) and three per jink; nothing to depart.
    constexpr int created = 5;
    struct Case {
        const char* name;
        std::function<void(CockroachBehavior&, InsectAgent&, const BehaviorContext&)> call;
        int draws;
    };
    const Case cases[] = {
        {"enter", [](auto& b, auto& a, const auto& c) { b.enter(a, c); }, 6},
        {"startle", [](auto& b, auto& a, const auto& c) { b.startle(a, {650, 450}, 1, c); }, 2},
        {"panic", [](auto& b, auto& a, const auto& c) { b.panic(a, {650, 450}, c); }, 2 + 2 * 3},
        {"dismiss", [](auto& b, auto& a, const auto& c) { b.dismiss(a, c); }, 0},
        {"recall", [](auto& b, auto& a, const auto& c) { b.recall(a, c); }, 0},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh cockroach with seed 17 and expects created + its own draws in
        // total. For panic this is 5 + 2 + 2·3 = 13.
        InsectAgent& agent = roach({700, 450}, 17);
        c.call(behavior, agent, driver.context());
        EXPECT_TRUE(hasDrawn(agent.random, 17, created + c.draws)) << c.name;
        // The agent is removed, so the next case's cockroach is the only one stepped.
        driver.remove(agent);
    }
}

// Each film admits one cockroach, steps it 3000 times with a panic at its own position on step
// 1500, and records every pose. Equal seeds must match pose for pose, and seeds 41 and 42 must
// differ.
TEST_F(Roaches, EqualSeedsRepeatTheSameScene) {
    auto film = [&](std::uint64_t seed) {
        AgentDriver run(behavior, testWorld());
        run.world.perches = {LineSegment({200, 600}, {800, 600})};
        InsectAgent& agent = run.add(InsectSpecies::cockroach, {0, 0}, seed);
        run.enter(agent);
        std::vector<InsectPose> poses;
        for (int i = 0; i < 3000; ++i) {
            run.step();
            if (i == 1500) behavior.panic(agent, agent.position, run.context());
            poses.push_back(agent.pose());
        }
        return poses;
    };
    EXPECT_EQ(film(41), film(41));
    EXPECT_NE(film(41), film(42));
}

}  // namespace
}  // namespace grubin
