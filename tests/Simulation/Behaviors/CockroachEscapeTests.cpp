/*
 * These tests cover how cockroaches escape and come back. They check startle and panic bolts to
 * hideouts beyond a display edge, which activities ignore threats, hiding length versus night, and
 * the emergence stages of peeking, freezing, withdrawing and creeping toward the site. The Bolting
 * fixture turns off the nocturnal rhythm, so durations and speeds are the day values. Its helpers
 * create a cockroach that is exploring on the display, or one hiding at (-60, 450) whose hiding
 * time is already up. Tests set activity, emergence, wariness, clocks and hideouts by hand, then
 * step the driver and read the resulting route and state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Geometry/Angle.hpp"
#include "Simulation/Behaviors/CockroachBehavior.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Support/AgentDriver.hpp"
#include "Support/TestWorld.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using Emergence = InsectAgent::Emergence;
using testsupport::AgentDriver;
using testsupport::testWorld;

constexpr double body = 40;
// 2.4 body lengths of 40 points gives 96 points per second.
constexpr double cockroachWalkPace = 2.4 * body;

struct Bolting : ::testing::Test {
    CockroachBehavior behavior;
    AgentDriver driver{behavior, testWorld()};

    Bolting() { driver.world.tuning.nocturnalRhythm = false; }

    InsectAgent& roach(Point at = {700, 450}, std::uint64_t seed = 3) {
        InsectAgent& agent = driver.add(InsectSpecies::cockroach, at, seed);
        agent.isEntering = false;
        agent.setActivity(Activity::exploring, 90);
        return agent;
    }
    /// A cockroach hiding at the hideout beyond the left edge, its time up.
    InsectAgent& hidden(double wariness, std::uint64_t seed = 3) {
        InsectAgent& agent = roach({-60, 450}, seed);
        // A hiding length of 0 means the next step ends the hiding, unless something holds it.
        agent.setActivity(Activity::hiding, 0);
        agent.hideout = Point{-60, 450};
        agent.wariness = wariness;
        return agent;
    }
    bool onDisplays(Point p) const { return driver.world.topology->contains(p); }
};

// The threat is on the right, so the first waypoint is on the display to the left of the
// cockroach. The second waypoint is the off-display hideout, reached at 2·96 = 192 points per
// second.
TEST_F(Bolting, AStartleBoltsToAHideoutBeyondTheNearestEdge) {
    InsectAgent& agent = roach({300, 450}, 5);
    behavior.startle(agent, {400, 450}, 0.5, driver.context());
    EXPECT_EQ(agent.activity, Activity::fleeing);
    EXPECT_EQ(agent.activityLength, 30);
    ASSERT_EQ(agent.waypoints.size(), 2u);
    EXPECT_TRUE(onDisplays(agent.waypoints[0]));
    EXPECT_LT(agent.waypoints[0].x, 300);   // away from the threat
    ASSERT_TRUE(agent.hideout);
    EXPECT_EQ(agent.waypoints[1], *agent.hideout);
    EXPECT_FALSE(onDisplays(*agent.hideout));
    EXPECT_EQ(agent.speed, 2 * cockroachWalkPace);
    EXPECT_TRUE(behavior.mayBeOffscreen(agent));
}

TEST_F(Bolting, AThreatOnTopStillGivesABoltInSomeDirection) {
    std::vector<double> directions;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        InsectAgent& agent = roach({700, 450}, seed);
        // The threat sits almost on the cockroach. The bolt directions for the first two seeds
        // must still differ, so the direction does not come only from the tiny offset.
        behavior.startle(agent, {700.2, 450.1}, 1, driver.context());
        ASSERT_EQ(agent.waypoints.size(), 2u);
        directions.push_back(agent.position.bearing(agent.waypoints[0]));
    }
    EXPECT_NE(directions[0], directions[1]);
}

// A panic sets wariness to 1 and plans three points followed by an off-display hideout. It starts
// at 3·96 = 288, and top speed must fall between 0.9·403.2 and 9·40·1.12 = 403.2.
TEST_F(Bolting, APanicJinksTwiceAndRunsFaster) {
    InsectAgent& agent = roach({700, 450}, 6);
    behavior.panic(agent, {800, 450}, driver.context());
    EXPECT_TRUE(agent.isPanicking);
    EXPECT_EQ(agent.wariness, 1);
    ASSERT_EQ(agent.waypoints.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        // Each of the first three waypoints must give a region at margin -0.5·body.
        EXPECT_TRUE(driver.world.topology->region(agent.waypoints[i], -0.5 * body + 1e-9).has_value());
    }
    EXPECT_FALSE(onDisplays(agent.waypoints[3]));
    EXPECT_EQ(agent.speed, 3 * cockroachWalkPace);
    // The run pace of 9 body lengths per second, 12 % faster in a panic.
    double fastest = 0;
    for (int i = 0; i < 40 && agent.activity == Activity::fleeing; ++i) {
        driver.step();
        fastest = std::max(fastest, agent.speed);
    }
    EXPECT_GT(fastest, 0.9 * 9 * body * 1.12);
    EXPECT_LE(fastest, 9 * body * 1.12 + 1e-9);
}

// Fleeing, hiding and departing cockroaches keep their activity and one-point route when startled.
// Hiding and departing ones also ignore a panic, and fleeing is skipped there because a panic
// upgrades a bolt.
TEST_F(Bolting, BoltingHidingAndDepartingCockroachesIgnoreStartles) {
    for (const Activity activity : {Activity::fleeing, Activity::hiding, Activity::departing}) {
        InsectAgent& agent = roach();
        agent.setActivity(activity, 10);
        agent.waypoints = {{1, 1}};
        behavior.startle(agent, {710, 450}, 1, driver.context());
        EXPECT_EQ(agent.activity, activity);
        EXPECT_EQ(agent.waypoints.size(), 1u);
        if (activity == Activity::fleeing) continue;
        behavior.panic(agent, {710, 450}, driver.context());
        EXPECT_EQ(agent.activity, activity);
        EXPECT_FALSE(agent.isPanicking);
    }
}

// A panic on a startled bolt extends its route from two to four points. A second panic leaves that
// route unchanged.
TEST_F(Bolting, APanicTurnsAStartledBoltIntoAPanickingOne) {
    InsectAgent& agent = roach();
    behavior.startle(agent, {710, 450}, 1, driver.context());
    ASSERT_EQ(agent.waypoints.size(), 2u);
    behavior.panic(agent, {710, 450}, driver.context());
    EXPECT_EQ(agent.waypoints.size(), 4u);
    const auto route = agent.waypoints;
    behavior.panic(agent, {710, 450}, driver.context());
    EXPECT_EQ(agent.waypoints, route);   // already panicking
}

// Whether startled or panicked, an emerging cockroach bolts to the hideout it came from, which
// stays its hideout.
TEST_F(Bolting, AnEmergingCockroachRunsStraightBackToItsHideout) {
    for (const bool panicking : {false, true}) {
        InsectAgent& agent = hidden(0.9);
        driver.step();
        ASSERT_EQ(agent.activity, Activity::emerging);
        if (panicking) {
            behavior.panic(agent, {100, 450}, driver.context());
        } else {
            behavior.startle(agent, {100, 450}, 1, driver.context());
        }
        ASSERT_EQ(agent.waypoints.size(), 2u);
        EXPECT_EQ(agent.waypoints[1], (Point{-60, 450}));
        EXPECT_EQ(agent.hideout, (Point{-60, 450}));
    }
}

TEST_F(Bolting, TheNightShortensHiding) {
    // The same seed 4 is used for each run, so only the rhythm and the night factor change the
    // hiding length.
    auto hidingLength = [&](bool rhythm, double night) {
        AgentDriver run(behavior, testWorld());
        run.world.tuning.nocturnalRhythm = rhythm;
        run.world.nightFactor = night;
        InsectAgent& agent = run.add(InsectSpecies::cockroach, {-60, 450}, 4);
        agent.setActivity(Activity::fleeing, 30);
        agent.wariness = 0.9;
        agent.hideout = Point{-60, 450};
        run.step();
        EXPECT_EQ(agent.activity, Activity::hiding);
        return agent.activityLength;
    };
    const double plain = hidingLength(false, 0);
    // With the rhythm on, night factor 0 gives 1.6 times the plain length and night factor 1 gives
    // 0.5 times.
    EXPECT_DOUBLE_EQ(hidingLength(true, 0), 1.6 * plain);
    EXPECT_DOUBLE_EQ(hidingLength(true, 1), 0.5 * plain);
}

// With wariness 0.1, the cockroach rests 18 to 75 s without a hideout and without moving. When
// that time is up it enters again from off the displays as an arriver.
TEST_F(Bolting, ACalmCockroachRestsWithoutAHideoutAndComesInAfresh) {
    InsectAgent& agent = roach({-60, 450}, 7);
    agent.setActivity(Activity::fleeing, 30);
    agent.hideout = Point{-60, 450};
    agent.wariness = 0.1;
    driver.step();
    ASSERT_EQ(agent.activity, Activity::hiding);
    EXPECT_FALSE(agent.hideout);
    EXPECT_GE(agent.activityLength, 18);
    EXPECT_LE(agent.activityLength, 75);
    EXPECT_EQ(agent.speed, 0);
    agent.activityClock = agent.activityLength;
    driver.step();
    EXPECT_EQ(agent.activity, Activity::arriving);
    EXPECT_TRUE(agent.isEntering);
    EXPECT_FALSE(onDisplays(agent.position));
}

// A scattered site keeps the cockroach hidden for 5 s even though its hiding time was already up.
// Dismissal then removes it on the next step.
TEST_F(Bolting, HidingOutlastsAScatterAndEndsAtDismissal) {
    InsectAgent& agent = hidden(0.9);
    driver.isSiteScattered = true;
    driver.runUntil(5, [] { return false; });
    EXPECT_EQ(agent.activity, Activity::hiding);
    EXPECT_TRUE(agent.isConcealed());
    agent.isDismissed = true;
    driver.step();
    EXPECT_TRUE(agent.isGone);
}

// With full wariness it peeks in facing +x, toward an anchor 0.5+2 = 2.5 to 0.5+12 = 12.5 points
// from the left edge. It then freezes for 1.5·2 = 3 to 1.5·5 = 7.5 s.
TEST_F(Bolting, AWaryCockroachPeeksInAndFreezes) {
    InsectAgent& agent = hidden(1, 9);
    driver.step();
    ASSERT_EQ(agent.activity, Activity::emerging);
    EXPECT_EQ(agent.emergence, Emergence::peeking);
    EXPECT_EQ(agent.activityLength, 90);
    EXPECT_TRUE(agent.isEntering);
    EXPECT_EQ(agent.heading, 0);   // facing into the display from the left
    ASSERT_EQ(agent.waypoints.size(), 1u);
    EXPECT_GE(agent.anchor.x, 0.5 + 0.05 * body - 1e-9);
    EXPECT_LE(agent.anchor.x, 0.5 + 0.30 * body + 1e-9);
    ASSERT_TRUE(driver.runUntil(10, [&] { return agent.emergence == Emergence::frozen; }));
    agent.wariness = 1;
    const double freeze = agent.pauseUntil - driver.time;
    EXPECT_GE(freeze, 1.5 * 2);
    EXPECT_LE(freeze, 1.5 * 5);
}

// Over 100 seeds, a fully wary cockroach whose freeze is over near the left edge either withdraws
// straight to its hideout or creeps. Withdrawals must number between 46 and 74.
TEST_F(Bolting, AfterAFreezeNearTheDoorwayAWaryCockroachOftenWithdraws) {
    int withdrew = 0;
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        InsectAgent& agent = roach({20, 450}, seed);
        agent.setActivity(Activity::emerging, 90);
        agent.emergence = Emergence::frozen;
        agent.pauseUntil = 0;
        agent.hideout = Point{-60, 450};
        agent.wariness = 1;
        driver.step();
        if (agent.emergence == Emergence::withdrawing) {
            ++withdrew;
            EXPECT_EQ(agent.waypoints, (std::vector<Point>{{-60, 450}}));
        } else {
            EXPECT_EQ(agent.emergence, Emergence::creeping);
        }
        agent.isGone = true;
    }
    EXPECT_GT(withdrew, 45);
    EXPECT_LT(withdrew, 75);
}

// The cockroach walks the 70 points back to its hideout within 5 s and hides again there. The
// hiding length must lie between (0.5 + wariness)·2 and (0.5 + 0.5)·6 = 6 s.
TEST_F(Bolting, AWithdrawnCockroachHidesAgainKeepingItsHideout) {
    InsectAgent& agent = roach({10, 450}, 2);
    agent.setActivity(Activity::emerging, 90);
    agent.emergence = Emergence::withdrawing;
    agent.hideout = Point{-60, 450};
    agent.wariness = 0.5;
    agent.waypoints = {{-60, 450}};
    ASSERT_TRUE(driver.runUntil(5, [&] { return agent.activity == Activity::hiding; }));
    EXPECT_EQ(agent.hideout, (Point{-60, 450}));
    EXPECT_GE(agent.activityLength, (0.5 + agent.wariness) * 2 - 0.01);
    EXPECT_LE(agent.activityLength, (0.5 + 0.5) * 6);
}

TEST_F(Bolting, CreepingFollowsTheBorderItIsOn) {
    struct Case {
        Point at;
        bool horizontal;
    };
    // The creep rectangle: the display below its menu bar, 18 points in.
    const Rect rail = Rect(0, 0, 1440, 875).insetBy(18, 18);
    // The four cases sit near the top, bottom, left and right borders. (30, 25) is near the
    // top-left corner and is expected to creep along the top.
    const Case cases[] = {{{700, 5}, true}, {{700, 870}, true}, {{5, 400}, false}, {{1435, 400}, false},
                          {{30, 25}, true}};
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            InsectAgent& agent = roach(c.at, seed);
            agent.setActivity(Activity::emerging, 90);
            agent.emergence = Emergence::frozen;
            agent.pauseUntil = 0;
            agent.wariness = 0.6;
            driver.step();
            agent.isGone = true;
            ASSERT_EQ(agent.emergence, Emergence::creeping);
            ASSERT_EQ(agent.waypoints.size(), 2u);
            const Point p = agent.waypoints[0];
            const Point q = agent.waypoints[1];
            if (c.horizontal) {
                EXPECT_EQ(p.y, q.y);
            } else {
                EXPECT_EQ(p.x, q.x);
            }
            // A creep stays on one row or column, covers at most 180 points, and ends inside the
            // rail.
            EXPECT_LE(p.distance(q), 180);
            EXPECT_GE(q.x, rail.minX());
            EXPECT_LE(q.x, rail.maxX());
            EXPECT_GE(q.y, rail.minY());
            EXPECT_LE(q.y, rail.maxY());
        }
    }
}

// A cockroach with low wariness goes on to the site after a freeze at clock 10. A very wary one
// goes only once its clock passes 90 s. Either way it ends entering and becomes an arriver.
TEST_F(Bolting, AHesitantCockroachGoesToTheSiteAfterNinetySeconds) {
    for (const double wariness : {0.1, 0.95}) {
        InsectAgent& agent = roach({300, 450}, 4);
        agent.setActivity(Activity::emerging, 90);
        agent.activityClock = wariness < 0.3 ? 10 : 90.5;
        agent.emergence = Emergence::frozen;
        agent.pauseUntil = 0;
        agent.wariness = wariness;
        agent.isEntering = true;
        driver.step();
        EXPECT_EQ(agent.activity, Activity::arriving);
        EXPECT_FALSE(agent.isEntering);
    }
}

// The bolt is planned for 30 s, but a clock of 100 does not end it. It lasts until the route
// reaches the hideout off the displays, where it turns to hiding without panic.
TEST_F(Bolting, ABoltEndsWithItsRouteNotItsClock) {
    InsectAgent& agent = roach({200, 450}, 5);
    behavior.startle(agent, {300, 450}, 1, driver.context());
    agent.activityClock = 100;
    driver.step();
    EXPECT_EQ(agent.activity, Activity::fleeing);
    ASSERT_TRUE(driver.runUntil(10, [&] { return agent.activity == Activity::hiding; }));
    EXPECT_FALSE(onDisplays(agent.position));
    EXPECT_FALSE(agent.isPanicking);
}

}  // namespace
}  // namespace grubin
