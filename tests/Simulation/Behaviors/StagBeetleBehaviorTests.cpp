/*
 * Tests StagBeetleBehavior through an AgentDriver running on testWorld. The cases cover entry from
 * beyond a screen edge toward the gathering site, walking with pauses, feeding, the decision made
 * after a rest, and how wander targets are chosen, including on perches. They also cover dismissal
 * and recall, panics, the number of random draws each call makes, and determinism. The StagBeetles
 * fixture owns one behavior and one driver that all tests share. Its helpers add beetles with
 * isEntering cleared, optionally in a resting activity of a given length. Tests set fields such as
 * hunger, wariness and pauseUntil directly, then either call behavior methods or step the driver.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Geometry/Angle.hpp"
#include "Simulation/Behaviors/StagBeetleBehavior.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Support/AgentDriver.hpp"
#include "Support/DrawCounting.hpp"
#include "Support/TestWorld.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using testsupport::AgentDriver;
using testsupport::hasDrawn;
using testsupport::testWorld;

// Body length in points; expected distances are multiples of it, such as the 1.6 * body exit
// margin and the 0.3 * body perch offset.
constexpr double body = 46;

struct StagBeetles : ::testing::Test {
    StagBeetleBehavior behavior;
    AgentDriver driver{behavior, testWorld()};

    InsectAgent& beetle(Point at = {700, 450}, std::uint64_t seed = 3) {
        InsectAgent& agent = driver.add(InsectSpecies::stagBeetle, at, seed);
        agent.isEntering = false;
        return agent;
    }
    // A length of 0 makes the rest end at the next step, which forces the beetle to decide where
    // to go.
    InsectAgent& resting(Point at, std::uint64_t seed = 3, double length = 100) {
        InsectAgent& agent = beetle(at, seed);
        agent.setActivity(Activity::resting, length);
        return agent;
    }
    const ScreenTopology& screens() const { return *driver.world.topology; }
};

TEST_F(StagBeetles, EntersBeyondAnEdgeAndHeadsForAFeedingSpot) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        InsectAgent& agent = driver.add(InsectSpecies::stagBeetle, {0, 0}, seed);
        driver.enter(agent);
        EXPECT_FALSE(screens().contains(agent.position));
        // A point 1.4 * 46 * 1.7, about 109.5 points along the heading, must already lie on the
        // screens, so the entry point sits just beyond an edge.
        EXPECT_TRUE(screens().contains(agent.position.moved(agent.heading, 1.4 * body * 1.7)));
        EXPECT_TRUE(agent.isEntering);
        EXPECT_EQ(agent.activity, Activity::arriving);
        EXPECT_EQ(agent.activityLength, 240);
        EXPECT_TRUE(driver.world.site.frame().contains(agent.anchor));
        ASSERT_FALSE(agent.waypoints.empty());
        EXPECT_EQ(agent.waypoints.back(), agent.anchor);
    }
}

TEST_F(StagBeetles, AWaryOrScaredBeetleWandersAwayFromTheSiteInstead) {
    const Point centre = driver.world.site.center();
    // Reason 0 scatters the site, reason 1 makes the beetle wary, and reason 2 leaves a site
    // aversion running.
    for (int reason = 0; reason < 3; ++reason) {
        InsectAgent& agent = driver.add(InsectSpecies::stagBeetle, {0, 0}, 5);
        driver.isSiteScattered = reason == 0;
        if (reason == 1) agent.wariness = 0.6;
        if (reason == 2) agent.siteAversionUntil = driver.time + 1;
        driver.enter(agent);
        EXPECT_EQ(agent.activity, Activity::exploring) << reason;
        EXPECT_EQ(agent.activityLength, 120);
        // The wander anchor may be at most 520 points closer to the site centre than the beetle
        // is, which matches the wander radius checked below.
        EXPECT_GT(agent.anchor.distance(centre), agent.position.distance(centre) - 520);
    }
}

TEST_F(StagBeetles, PlodsWithPausesAndFeedsOnArrival) {
    InsectAgent& agent = driver.add(InsectSpecies::stagBeetle, {0, 0}, 6);
    driver.enter(agent);
    int pauses = 0;
    double walking = 0;
    while (agent.activity == Activity::arriving && driver.time < 240) {
        // A step counts as walking only if it reaches pauseUntil; a pauseUntil that lies in the
        // future after such a step marks a newly drawn pause.
        const bool wasWalking = driver.time + driver.dt >= agent.pauseUntil;
        driver.step();
        if (!wasWalking) continue;
        walking += driver.dt;
        if (agent.pauseUntil > driver.time) {
            ++pauses;
            const double length = agent.pauseUntil - driver.time;
            EXPECT_GE(length, 0.8);
            EXPECT_LE(length, 2.6);
        }
    }
    ASSERT_EQ(agent.activity, Activity::feeding);
    EXPECT_FALSE(agent.isEntering);
    EXPECT_GE(agent.activityLength, 30);
    EXPECT_LE(agent.activityLength, 70);
    // About 0.18 pauses per second of walking, with a wide tolerance.
    EXPECT_NEAR(pauses / walking, 0.18, 0.12);
}

TEST_F(StagBeetles, AnArrivingBeetleReplansWhenTheSiteMoves) {
    InsectAgent& agent = driver.add(InsectSpecies::stagBeetle, {0, 0}, 6);
    driver.enter(agent);
    driver.step();
    // Moving the site after the first step must replan the anchor and the route onto the new
    // frame.
    driver.world.site = GatheringSite(Rect(100, 0, 48, 48), {0, 1});
    driver.step();
    EXPECT_EQ(agent.activity, Activity::arriving);
    EXPECT_TRUE(driver.world.site.frame().contains(agent.anchor));
    EXPECT_EQ(agent.waypoints.back(), agent.anchor);
}

TEST_F(StagBeetles, FeedingShiftsCleansChewsAndEndsInAWander) {
    InsectAgent& agent = beetle({1324, 24}, 9);
    agent.setActivity(Activity::feeding, 60);
    // Setting pauseUntil to now lets feeding decisions begin at the first step.
    agent.pauseUntil = driver.time;
    agent.hunger = 0.5;
    bool cleaned = false;
    double mostOpen = 0;
    while (agent.activity == Activity::feeding) {
        driver.step();
        if (agent.grooming == GroomingAction::antenna) cleaned = true;
        mostOpen = std::max(mostOpen, agent.mouthExtension);
        // While feeding, the mouth never opens wider than 0.22.
        EXPECT_LE(agent.mouthExtension, 0.22 + 1e-9);
    }
    EXPECT_TRUE(cleaned);
    EXPECT_GT(mostOpen, 0.15);
    EXPECT_EQ(agent.hunger, 0);
    EXPECT_EQ(agent.activity, Activity::exploring);
    EXPECT_EQ(agent.mouthExtension, 0);
}

TEST_F(StagBeetles, AScatteredSiteMakesAFeederRearUp) {
    InsectAgent& agent = beetle({1324, 24}, 9);
    agent.setActivity(Activity::feeding, 60);
    driver.isSiteScattered = true;
    driver.step();
    EXPECT_EQ(agent.activity, Activity::displaying);
    // A rearing display lasts 1.2 * 1.6 to 1.2 * 3.2 seconds, that is 1.92 to 3.84 s.
    EXPECT_GE(agent.activityLength, 1.2 * 1.6);
    EXPECT_LE(agent.activityLength, 1.2 * 3.2);
    EXPECT_EQ(agent.threatOrigin, driver.world.site.center());
    // A scattered site keeps the beetle averse to it for 6 seconds.
    EXPECT_EQ(agent.siteAversionUntil, driver.time + 6);
}

TEST_F(StagBeetles, AfterARestHungerAndCalmDecideWhereToGo) {
    struct Case {
        double hunger;
        double wariness;
        Activity expected;
    };
    // The cases place the hunger threshold for returning to the site between 0.4 and 0.6, and the
    // wariness threshold between 0.45 and 0.5.
    const Case cases[] = {
        {0.6, 0.1, Activity::arriving},
        {0.4, 0.1, Activity::exploring},   // a beetle that has just eaten wanders again
        {0.6, 0.45, Activity::arriving},
        {0.9, 0.5, Activity::exploring},
    };
    for (const Case& c : cases) {
        InsectAgent& agent = resting({700, 450}, 4, 0);
        agent.hunger = c.hunger;
        agent.wariness = c.wariness;
        // Grooming is set in advance so the test can check that leaving the rest clears it.
        agent.grooming = GroomingAction::antenna;
        driver.step();
        EXPECT_EQ(agent.activity, c.expected) << c.hunger << " " << c.wariness;
        EXPECT_EQ(agent.grooming, GroomingAction::none);
        // Removing the beetle keeps each case's beetle alone in the shared driver.
        driver.remove(agent);
    }
}

TEST_F(StagBeetles, AWaryBeetleWandersAwayFromTheThreat) {
    // The same five candidates either way: a calm beetle takes the first, a wary one the farthest.
    const Point threat{650, 450};
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        InsectAgent& wary = resting({700, 450}, seed, 0);
        wary.hunger = 0;
        wary.wariness = 0.9;
        wary.threatOrigin = threat;
        // A second driver holds a beetle with the same seed, so both beetles draw the same five
        // wander candidates.
        AgentDriver calmRun(behavior, testWorld());
        InsectAgent& calm = calmRun.add(InsectSpecies::stagBeetle, {700, 450}, seed);
        calm.isEntering = false;
        calm.setActivity(Activity::resting, 0);
        calm.hunger = 0;
        calm.threatOrigin = threat;
        driver.step();
        calmRun.step();
        ASSERT_EQ(wary.activity, Activity::exploring);
        ASSERT_EQ(calm.activity, Activity::exploring);
        // The wary beetle's target is at least as far from the threat as the calm beetle's.
        EXPECT_GE(wary.anchor.distance(threat), calm.anchor.distance(threat));
        driver.remove(wary);
    }
}

TEST_F(StagBeetles, RestingBeetlesCleanTheirAntennaeNowAndThen) {
    InsectAgent& agent = resting({700, 450}, 4, 1000);
    int cleanings = 0;
    GroomingAction before = agent.grooming;
    for (int i = 0; i < 20000; ++i) {
        driver.step();
        // Only changes from no grooming to antenna cleaning are counted, so one long cleaning
        // counts once.
        if (before == GroomingAction::none && agent.grooming == GroomingAction::antenna) ++cleanings;
        before = agent.grooming;
    }
    EXPECT_GT(cleanings, 20);   // about 0.06 per second between cleanings of 2 to 3.5 s, over 1000 s
    EXPECT_LT(cleanings, 90);
}

TEST_F(StagBeetles, WanderTargetsWithoutPerchesLieAFewHundredPointsAway) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        InsectAgent& agent = resting({700, 450}, seed, 0);
        agent.hunger = 0;
        driver.step();
        ASSERT_EQ(agent.activity, Activity::exploring);
        EXPECT_LE(agent.anchor.distance({700, 450}), 520);
        // The anchor must keep one body length from the 1440 by 900 screen edge; the second inset
        // allows for rounding at the border.
        EXPECT_TRUE(Rect(0, 0, 1440, 900).insetBy(body, body).contains(agent.anchor) ||
                    Rect(0, 0, 1440, 900).insetBy(body - 1e-9, body - 1e-9).contains(agent.anchor));
        EXPECT_EQ(agent.waypoints.back(), agent.anchor);
        // A wander chosen after a rest starts with no pause.
        EXPECT_EQ(agent.pauseUntil, 0);
        driver.remove(agent);
    }
}

TEST_F(StagBeetles, SomeWandersLeadOntoAWindowTop) {
    driver.world.perches = {LineSegment({300, 600}, {900, 600})};
    int onPerch = 0;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        InsectAgent& agent = resting({700, 450}, seed, 0);
        agent.hunger = 0;
        driver.step();
        // A target on the perch lies 0.3 * 46 = 13.8 points below the segment, and at least 60
        // points in from either end.
        if (agent.anchor.y == 600 + 0.3 * body) {
            ++onPerch;
            EXPECT_GE(agent.anchor.x, 360);
            EXPECT_LE(agent.anchor.x, 840);
        }
        driver.remove(agent);
    }
    // With 60 seeds and a chance of 0.3, about 18 targets are expected on the perch.
    EXPECT_GT(onPerch, 9);   // the first of five candidates lies on the perch with chance 0.3
}

TEST_F(StagBeetles, AWanderEndsInARest) {
    InsectAgent& agent = resting({700, 450}, 2, 0);
    agent.hunger = 0;
    // isEntering is set so the test can check that reaching the rest clears it.
    agent.isEntering = true;
    driver.step();
    ASSERT_EQ(agent.activity, Activity::exploring);
    ASSERT_TRUE(driver.runUntil(120, [&] { return agent.activity == Activity::resting; }));
    EXPECT_FALSE(agent.isEntering);
    EXPECT_GE(agent.activityLength, 10);
    EXPECT_LE(agent.activityLength, 30);
    // The rest anchors the beetle where it stopped.
    EXPECT_EQ(agent.anchor, agent.position);
}

TEST_F(StagBeetles, DismissalRecallAndDeparture) {
    InsectAgent& agent = beetle({700, 450});
    InsectAgent& rival = beetle({720, 450});
    // Rivalry is a pair of weak links, one in each direction.
    agent.rival = rival.weak_from_this();
    rival.rival = agent.weak_from_this();
    agent.setActivity(Activity::displaying, 3);
    agent.mouthExtension = 0.8;
    behavior.dismiss(agent, driver.context());
    EXPECT_TRUE(agent.isDismissed);
    EXPECT_TRUE(agent.rival.expired());
    EXPECT_TRUE(rival.rival.expired());
    EXPECT_EQ(agent.mouthExtension, 0);
    EXPECT_EQ(agent.activity, Activity::departing);
    EXPECT_EQ(agent.activityLength, 90);
    // Departure has a single waypoint: the exit point 1.6 body lengths beyond the screens.
    EXPECT_EQ(agent.waypoints, (std::vector<Point>{screens().exitPoint({700, 450}, 1.6 * body)}));
    EXPECT_TRUE(behavior.mayBeOffscreen(agent));

    behavior.recall(agent, driver.context());
    EXPECT_FALSE(agent.isDismissed);
    EXPECT_EQ(agent.activity, Activity::arriving);

    behavior.dismiss(agent, driver.context());
    // After a second dismissal, the beetle walks off and is marked gone within 90 s, at a position
    // no screen region contains.
    ASSERT_TRUE(driver.runUntil(90, [&] { return agent.isGone; }));
    EXPECT_FALSE(screens().region(agent.position, 0));

    // Still entering from far beyond the edge: removed at its next update.
    InsectAgent& entering = beetle({-200, 450});
    behavior.dismiss(entering, driver.context());
    driver.step();
    EXPECT_TRUE(entering.isGone);
}

TEST_F(StagBeetles, APanicOnADisplayPlaysDeadAndWakesIntoAWander) {
    InsectAgent& agent = resting({700, 450}, 7);
    // A panic over a display makes the beetle play dead for at least 3 s, and a startle during the
    // feint changes nothing.
    behavior.panic(agent, {650, 450}, driver.context());
    EXPECT_EQ(agent.activity, Activity::playingDead);
    const double feint = agent.activityLength;
    EXPECT_GE(feint, 3);
    behavior.startle(agent, {650, 450}, 1, driver.context());
    EXPECT_EQ(agent.activity, Activity::playingDead);
    // Setting the clock to 1 stands for one second of feinting before the second panic.
    agent.activityClock = 1;
    behavior.panic(agent, {650, 450}, driver.context());
    EXPECT_GE(agent.activityLength, feint);   // a second panic only extends the feint

    ASSERT_TRUE(driver.runUntil(30, [&] { return agent.activity != Activity::playingDead; }));
    EXPECT_EQ(agent.activity, Activity::exploring);
    // On waking, the beetle wanders more than 70 points from the threat, after a pause of 0.8 to
    // 2.0 s.
    EXPECT_GT(agent.anchor.distance({650, 450}), 120 - 50);
    EXPECT_GE(agent.pauseUntil, driver.time + 0.8 - driver.dt);
    EXPECT_LE(agent.pauseUntil, driver.time + 2.0);
}

TEST_F(StagBeetles, APanicOffTheDisplaysRearsUpAndOneWhileDepartingIsIgnored) {
    // At x = -40 the beetle is off the displays, so a panic makes it rear up instead of playing
    // dead.
    InsectAgent& entering = beetle({-40, 450}, 7);
    entering.setActivity(Activity::arriving, 240);
    behavior.panic(entering, {-60, 450}, driver.context());
    EXPECT_EQ(entering.activity, Activity::displaying);
    EXPECT_GE(entering.activityLength, 1.2 * 1.6);

    InsectAgent& leaving = beetle({700, 450}, 7);
    behavior.dismiss(leaving, driver.context());
    behavior.panic(leaving, {650, 450}, driver.context());
    EXPECT_EQ(leaving.activity, Activity::departing);
}

// hasDrawn checks that the agent's random generator has advanced exactly the expected number of
// draws from its seed.
TEST_F(StagBeetles, EachCallDrawsItsOwnCount) {
    // After the five draws of a new agent: the entry (2) and the feeding spot (3); one for a
    // display's length; a wander without perches takes two per candidate, five candidates.
    constexpr int created = 5;
    struct Case {
        const char* name;
        std::function<void(StagBeetleBehavior&, InsectAgent&, const BehaviorContext&)> call;
        int draws;
    };
    const Case cases[] = {
        {"enter", [](auto& b, auto& a, const auto& c) { b.enter(a, c); }, 5},
        {"startle", [](auto& b, auto& a, const auto& c) { b.startle(a, {650, 450}, 1, c); }, 1},
        {"dismiss", [](auto& b, auto& a, const auto& c) { b.dismiss(a, c); }, 0},
        {"scattered enter", [this](auto& b, auto& a, const auto&) {
             driver.isSiteScattered = true;
             b.enter(a, driver.context());
             driver.isSiteScattered = false;
         }, 2 + 10},
    };
    for (const Case& c : cases) {
        InsectAgent& agent = beetle({700, 450}, 17);
        c.call(behavior, agent, driver.context());
        EXPECT_TRUE(hasDrawn(agent.random, 17, created + c.draws)) << c.name;
        driver.remove(agent);
    }
}

TEST_F(StagBeetles, EqualSeedsRepeatTheSameScene) {
    // Each run films both beetles' poses over 8000 steps, with a startle at step 4000, so equal
    // seeds must match pose for pose.
    auto film = [&](std::uint64_t seed) {
        AgentDriver run(behavior, testWorld());
        run.world.perches = {LineSegment({300, 600}, {900, 600})};
        InsectAgent& a = run.add(InsectSpecies::stagBeetle, {0, 0}, seed);
        InsectAgent& b = run.add(InsectSpecies::stagBeetle, {0, 0}, seed + 100);
        run.enter(a);
        run.enter(b);
        std::vector<InsectPose> poses;
        for (int i = 0; i < 8000; ++i) {
            run.step();
            if (i == 4000) behavior.startle(a, a.position, 1, run.context());
            poses.push_back(a.pose());
            poses.push_back(b.pose());
        }
        return poses;
    };
    EXPECT_EQ(film(51), film(51));
    EXPECT_NE(film(51), film(52));
}

}  // namespace
}  // namespace grubin
