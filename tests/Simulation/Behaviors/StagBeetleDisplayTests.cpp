/*
 * Tests rival displays between stag beetles. When two free beetles stand within reach, one update
 * pairs them through mutual weak rival links in displays of equal length. After the display, a
 * greeting cooldown stops the same pair from displaying again right away. Other tests show how
 * startles, a hovering cursor, a rival that stops displaying or is removed, and panics off the
 * displays change or end a display. The Displays fixture owns a behavior and a driver, and linked
 * checks both directions of a pairing. Most per-case tests build a fresh AgentDriver, so agents
 * from earlier cases cannot pair with the new ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "Geometry/Angle.hpp"
#include "Simulation/Behaviors/Demise.hpp"
#include "Simulation/Behaviors/StagBeetleBehavior.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Support/AgentDriver.hpp"
#include "Support/TestWorld.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using testsupport::AgentDriver;
using testsupport::testWorld;

constexpr double beetleBody = 46;

struct Displays : ::testing::Test {
    StagBeetleBehavior behavior;
    AgentDriver driver{behavior, testWorld()};

    // A length of 100 keeps the beetle's own activity clock from ending it during a test.
    InsectAgent& beetle(Point at, Activity activity = Activity::resting, std::uint64_t seed = 3) {
        InsectAgent& agent = driver.add(InsectSpecies::stagBeetle, at, seed);
        agent.isEntering = false;
        agent.setActivity(activity, 100);
        return agent;
    }
    bool linked(const InsectAgent& a, const InsectAgent& b) const {
        // A pairing counts only when both weak links point at the partner.
        return a.rival.lock().get() == &b && b.rival.lock().get() == &a;
    }
};

TEST_F(Displays, NeighboursPairUpForOneDisplayAndThenKeepApartFromIt) {
    InsectAgent& a = beetle({700, 450}, Activity::feeding, 3);
    // 1.05 * 46 is about 48.3 points apart, inside reach; the "too far" case at 1.11 * 46, about
    // 51.1, is outside it.
    InsectAgent& b = beetle({700 + 1.05 * beetleBody, 450}, Activity::feeding, 4);
    a.pauseUntil = b.pauseUntil = driver.time + 100;   // no feeding decisions
    driver.step();
    ASSERT_TRUE(linked(a, b));
    EXPECT_EQ(a.activity, Activity::displaying);
    EXPECT_EQ(b.activity, Activity::displaying);
    EXPECT_EQ(a.activityLength, b.activityLength);
    EXPECT_GE(a.activityLength, 2.5);
    EXPECT_LE(a.activityLength, 5.0);
    // The cooldown runs 25 seconds past the end of the shared display, and both rivals get the
    // same value.
    EXPECT_EQ(a.greetingCooldownUntil, driver.time + a.activityLength + 25);
    EXPECT_EQ(b.greetingCooldownUntil, a.greetingCooldownUntil);
    // threatOrigin holds b's position at the moment of pairing.
    EXPECT_LT(a.threatOrigin.distance(b.position), 1);   // b has since taken its first step
    EXPECT_TRUE(a.waypoints.empty());

    ASSERT_TRUE(driver.runUntil(6, [&] { return a.activity != Activity::displaying; }));
    EXPECT_NE(b.activity, Activity::displaying);
    EXPECT_TRUE(a.rival.expired());
    EXPECT_TRUE(b.rival.expired());
    EXPECT_EQ(a.mouthExtension, 0);
    EXPECT_EQ(b.mouthExtension, 0);
    // Side by side again, they do not display before the cooldown has passed.
    a.position = {700, 450};
    b.position = {710, 450};
    a.setActivity(Activity::resting, 100);
    b.setActivity(Activity::resting, 100);
    driver.step();
    EXPECT_EQ(a.activity, Activity::resting);
}

TEST_F(Displays, OnlyFreeBeetlesWithinReachArePaired) {
    struct Case {
        const char* name;
        std::function<void(InsectAgent&)> arrange;
    };
    // Each case makes the other beetle ineligible in one way while it still stands on the looker's
    // spot.
    const Case cases[] = {
        {"entering", [](InsectAgent& o) { o.isEntering = true; }},
        {"dismissed", [](InsectAgent& o) { o.isDismissed = true; }},
        {"marked", [](InsectAgent& o) { o.demise = Demise{}; }},
        {"captured", [](InsectAgent& o) { o.capture.emplace(); }},
        {"arriving", [](InsectAgent& o) { o.setActivity(Activity::arriving, 100); }},
        {"playing dead", [](InsectAgent& o) { o.setActivity(Activity::playingDead, 100); }},
        {"cooling down", [](InsectAgent& o) { o.greetingCooldownUntil = 100; }},
        {"too far", [](InsectAgent& o) { o.position.x += 1.11 * 46; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AgentDriver run(behavior, testWorld());
        InsectAgent& looker = run.add(InsectSpecies::stagBeetle, {700, 450}, 3);
        looker.isEntering = false;
        looker.setActivity(Activity::resting, 100);
        InsectAgent& other = run.add(InsectSpecies::stagBeetle, {700, 450}, 4);
        other.isEntering = false;
        other.setActivity(Activity::resting, 100);
        c.arrange(other);
        // Updating only the looker means the other beetle's own update cannot start a pairing.
        behavior.update(looker, run.context());   // only the looker looks
        EXPECT_NE(looker.activity, Activity::displaying);
        EXPECT_TRUE(looker.rival.expired());
    }
}

TEST_F(Displays, ABeetleThatIsNotFreeNeverLooksForARival) {
    for (const Activity activity : {Activity::arriving, Activity::departing, Activity::playingDead}) {
        AgentDriver run(behavior, testWorld());
        InsectAgent& busy = run.add(InsectSpecies::stagBeetle, {700, 450}, 3);
        busy.isEntering = false;
        busy.setActivity(activity, 100);
        busy.anchor = run.world.site.center();
        // The busy beetle gets a route ending at the site centre to go with its activity.
        busy.waypoints = {{1000, 450}, busy.anchor};
        InsectAgent& other = run.add(InsectSpecies::stagBeetle, {700, 450}, 4);
        other.isEntering = false;
        other.setActivity(Activity::resting, 100);
        behavior.update(busy, run.context());
        EXPECT_EQ(busy.activity, activity);
    }
}

TEST_F(Displays, StartlesWithinAnInstantCountOnceExceptInAThreatDisplay) {
    InsectAgent& agent = beetle({700, 450});
    // A startle while resting starts a threat display of 1.92 to 3.84 s and records the time.
    behavior.startle(agent, {650, 450}, 1, driver.context());
    ASSERT_EQ(agent.activity, Activity::displaying);
    EXPECT_EQ(agent.lastStartledAt, driver.time);
    const double length = agent.activityLength;
    EXPECT_GE(length, 1.2 * 1.6);
    EXPECT_LE(length, 1.2 * 3.2);

    // Already displaying at a threat: every startle turns it and keeps it going.
    agent.activityClock = 3.5;
    behavior.startle(agent, {720, 500}, 1, driver.context());
    EXPECT_EQ(agent.threatOrigin, (Point{720, 500}));
    EXPECT_EQ(agent.activityLength, std::max(length, 3.5 + 1.2));

    // Not displaying: a second startle within 0.4 s is ignored.
    InsectAgent& other = beetle({300, 450}, Activity::resting, 8);
    // The last startle was 0.3 s ago, inside the 0.4 s window, so this one is ignored.
    other.lastStartledAt = driver.time - 0.3;
    behavior.startle(other, {250, 450}, 1, driver.context());
    EXPECT_EQ(other.activity, Activity::resting);
}

TEST_F(Displays, AStartleNearTheSiteKeepsTheBeetleAwayForAWhile) {
    // A startle at {1200, 100} is near the site and sets a 6 s aversion; one at {700, 450} leaves
    // it at 0.
    InsectAgent& near = beetle({1200, 100});
    behavior.startle(near, {1250, 100}, 1, driver.context());
    EXPECT_EQ(near.siteAversionUntil, driver.time + 6);
    InsectAgent& far = beetle({700, 450});
    behavior.startle(far, {650, 450}, 1, driver.context());
    EXPECT_EQ(far.siteAversionUntil, 0);
}

TEST_F(Displays, AThreatDisplayFollowsAHoveringCursorThenWalksAway) {
    InsectAgent& agent = beetle({700, 450});
    driver.world.cursor.position = {800, 450};
    // The display faces 780 at first and then follows the cursor at 800 over several steps; a
    // heading of 0 faces along +x.
    behavior.startle(agent, {780, 450}, 1, driver.context());
    driver.step();
    EXPECT_GT(agent.threatOrigin.x, 780);
    EXPECT_LT(agent.threatOrigin.x, 800);
    // A predicate that is never true simply runs the driver for one second.
    driver.runUntil(1, [] { return false; });
    EXPECT_NEAR(agent.threatOrigin.x, 800, 1);
    EXPECT_NEAR(agent.heading, 0, 1e-9);

    driver.world.cursor.position = {800, 700};   // 250 points from the point faced: no longer followed
    const Point faced = agent.threatOrigin;
    driver.step();
    EXPECT_EQ(agent.threatOrigin, faced);

    ASSERT_TRUE(driver.runUntil(5, [&] { return agent.activity != Activity::displaying; }));
    EXPECT_EQ(agent.activity, Activity::exploring);
    EXPECT_EQ(agent.mouthExtension, 0);
}

TEST_F(Displays, RivalsSurgeInStepAndTheLoserWalksAwayFromTheWinner) {
    int firstLost = 0;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        AgentDriver run(behavior, testWorld());
        InsectAgent& a = run.add(InsectSpecies::stagBeetle, {700, 450}, seed);
        // Forty points apart is within reach, so the first step pairs them.
        InsectAgent& b = run.add(InsectSpecies::stagBeetle, {740, 450}, seed + 1000);
        for (InsectAgent* one : {&a, &b}) {
            one->isEntering = false;
            one->setActivity(Activity::resting, 100);
            // With hunger at 0, both rivals wander off afterwards instead of returning to the
            // site.
            one->hunger = 0;
        }
        run.step();
        ASSERT_TRUE(linked(a, b));
        double closest = 1e9;
        while (a.activity == Activity::displaying) {
            run.step();
            closest = std::min(closest, a.position.distance(b.position));
            if (a.activity == Activity::displaying) {
                EXPECT_GT(a.mouthExtension, 0);
                // Throughout the display, a faces b within 0.5 radians and keeps its mouth open.
                EXPECT_LT(std::abs(Angle::delta(a.heading, a.position.bearing(b.position))), 0.5);
            }
        }
        // The closest approach must fall below 0.42 * 2 * 46 + 8, about 46.6 points.
        EXPECT_LT(closest, 0.42 * 2 * beetleBody + 8);
        EXPECT_EQ(a.activity, Activity::exploring);
        EXPECT_EQ(b.activity, Activity::exploring);
        // The loser's target is the farthest of its candidates from the winner; the winner, not
        // hungry, took its first candidate. Each wanders off one way.
        const bool aLost = a.anchor.distance(b.position) > b.anchor.distance(a.position);
        if (aLost) ++firstLost;
    }
    // Over 60 seeds, a should lose roughly half the time.
    EXPECT_GT(firstLost, 15);
    EXPECT_LT(firstLost, 45);
}

TEST_F(Displays, AHungryWinnerGoesBackToTheSite) {
    InsectAgent& a = beetle({700, 450}, Activity::resting, 11);
    InsectAgent& b = beetle({740, 450}, Activity::resting, 12);
    // At hunger 0.4, the winner goes back to the site and the loser wanders.
    a.hunger = b.hunger = 0.4;
    driver.step();
    ASSERT_TRUE(linked(a, b));
    ASSERT_TRUE(driver.runUntil(6, [&] { return a.activity != Activity::displaying; }));
    const bool aWon = a.activity == Activity::arriving;
    EXPECT_EQ((aWon ? b : a).activity, Activity::exploring);
    EXPECT_EQ((aWon ? a : b).activity, Activity::arriving);
}

TEST_F(Displays, AStartledRivalLeavesThePairAndItsPartnerDisplaysAlone) {
    InsectAgent& a = beetle({700, 450}, Activity::resting, 11);
    InsectAgent& b = beetle({740, 450}, Activity::resting, 12);
    driver.step();
    ASSERT_TRUE(linked(a, b));
    // Startling b breaks both links; b faces the new threat while a keeps displaying alone.
    behavior.startle(b, {800, 450}, 1, driver.context());
    EXPECT_TRUE(a.rival.expired());
    EXPECT_TRUE(b.rival.expired());
    EXPECT_EQ(b.threatOrigin, (Point{800, 450}));
    EXPECT_EQ(b.activity, Activity::displaying);
    EXPECT_EQ(a.activity, Activity::displaying);   // now a lone display, ended by its own clock
}

TEST_F(Displays, ARivalThatLeftTheDisplayCutsItShort) {
    InsectAgent& a = beetle({700, 450}, Activity::resting, 11);
    InsectAgent& b = beetle({740, 450}, Activity::resting, 12);
    driver.step();
    ASSERT_TRUE(linked(a, b));
    // b stops displaying but keeps its link; on a's next update, a drops its own side and ends its
    // display within 0.8 s.
    b.setActivity(Activity::dying, 1e9);   // still linked, but no longer displaying
    b.demise = Demise{};
    const double clock = a.activityClock;
    driver.step();
    EXPECT_TRUE(a.rival.expired());
    EXPECT_FALSE(b.rival.expired());   // only this side lets go
    EXPECT_LE(a.activityLength, clock + 0.8);
}

TEST_F(Displays, ARivalThatIsRemovedIsNeverTouchedAgain) {
    InsectAgent& a = beetle({700, 450}, Activity::resting, 11);
    InsectAgent& b = beetle({740, 450}, Activity::resting, 12);
    driver.step();
    ASSERT_TRUE(linked(a, b));
    // Removing b destroys it, so a's weak link expires, and a's facing no longer changes.
    driver.remove(b);   // the simulation drops a gone agent; nothing else holds it
    EXPECT_TRUE(a.rival.expired());
    const Point faced = a.threatOrigin;
    driver.step();
    EXPECT_EQ(a.threatOrigin, faced);
    ASSERT_TRUE(driver.runUntil(6, [&] { return a.activity != Activity::displaying; }));
    EXPECT_EQ(a.activity, Activity::exploring);
}

TEST_F(Displays, AStartleOffTheDisplaysIsARearingUp) {
    // At x = -30 the beetle is off the displays, so a panic becomes a rearing display that faces
    // the panic point.
    InsectAgent& agent = beetle({-30, 450}, Activity::arriving);
    behavior.panic(agent, {-50, 450}, driver.context());
    EXPECT_EQ(agent.activity, Activity::displaying);
    EXPECT_EQ(agent.threatOrigin, (Point{-50, 450}));
}

}  // namespace
}  // namespace grubin
