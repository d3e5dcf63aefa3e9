/*
 * These scenario tests drive a seeded InsectSimulation whose only guests are ants, for whole
 * seconds at a time, and check what the colony does as a whole. AntScene owns the simulation and
 * the WorldSnapshot it is stepped against, so a test can change the site, displays or cursor
 * between steps. runUntil steps one frame at a time, runs an optional per-frame probe, then tests
 * a condition. ActivityLog collects an ant's activity changes so a test can check that they came
 * in a given order. Seeds are fixed, so every expectation depends on the exact sequence of random
 * draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Simulation/Behaviors/AntColony.hpp"
#include "Simulation/InsectSimulation.hpp"
#include "Support/TestWorld.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;

using testsupport::frame;

/// A seeded simulation with real ants and the site in the middle of one display.
struct AntScene {
    InsectSimulation simulation;
    // A test may replace the site, the cursor clicks or the whole snapshot between steps; the next
    // step uses whatever is here.
    WorldSnapshot world = testsupport::testWorld();

    AntScene(std::uint64_t seed, int ants) : simulation(seed) {
        // The site is set before the guests so the simulation never sees the default site. This
        // rect spans x 876 to 924 and y 376 to 424, so its centre is (900, 400).
        world.site = GatheringSite(Rect(876, 376, 48, 48), {0, 1});
        std::vector<GuestTicket> tickets;
        // Ticket numbers run 0 to ants-1, and the tests look the agents up as "ant-0", "ant-1" and
        // so on.
        for (int i = 0; i < ants; ++i) tickets.emplace_back(InsectSpecies::ant, i, InsectSize::medium);
        simulation.setGuests(tickets);
    }

    void run(double seconds) {
        // Time is counted by adding one frame after each step, and stepping stops once the sum
        // reaches seconds.
        for (double t = 0; t < seconds; t += frame) simulation.step(frame, world);
    }
    /// Steps until the condition holds; false when it never did within the limit.
    bool runUntil(const std::function<bool()>& condition, double limit, const std::function<void()>& eachFrame = {}) {
        for (double t = 0; t < limit; t += frame) {
            // The order is step, then probe, then condition, so the probe has seen every state the
            // condition judges, including the last one.
            simulation.step(frame, world);
            if (eachFrame) eachFrame();
            if (condition()) return true;
        }
        return false;
    }
    // This is a linear search by id. It gives nullptr for an ant that is not present yet or has
    // been removed, and the tests dereference the result without checking.
    InsectAgent* agent(const std::string& id) const {
        for (const auto& agent : simulation.agents()) {
            if (agent->id == id) return agent.get();
        }
        return nullptr;
    }
    // This must only be called once the simulation has a colony, because the pointer is
    // dereferenced unchecked.
    const AntColony& colony() const { return *simulation.colony(); }
    // This returns false while there is no colony at all, so it can be polled from the very first
    // frame.
    bool isEstablished() const { return simulation.colony() && simulation.colony()->isEstablished; }

    /// The greatest distance of a trail point from the straight line between its ends.
    double trailSpread() const {
        const auto& points = colony().trail.points;
        // For a unit vector, the cross product with an offset gives the perpendicular distance
        // from the line. For example, with ends (0,0) and (100,0) and a point at (50,10), the
        // result is 1·10 − 0·50 = 10.
        const Vector along = (points.back() - points.front()).normalized();
        double widest = 0;
        for (const Point& p : points) widest = std::fmax(widest, std::abs(along.cross(p - points.front())));
        return widest;
    }
};

/// The activities an ant went through, without repeats.
struct ActivityLog {
    std::vector<Activity> seen;
    void note(const InsectAgent* agent) {
        // A null agent is ignored. Only a change of activity is appended, so {a,a,b,a} is stored
        // as {a,b,a}.
        if (agent && (seen.empty() || seen.back() != agent->activity)) seen.push_back(agent->activity);
    }
    bool passedThrough(const std::vector<Activity>& wanted) const {
        auto from = seen.begin();
        for (const Activity activity : wanted) {
            // Each search starts where the previous match was found, so the wanted list must
            // appear in order. With seen {A,B,C}, the list {A,C} passes and {C,A} fails.
            from = std::find(from, seen.end(), activity);
            if (from == seen.end()) return false;
        }
        return true;
    }
};

// With four ants, the scout "ant-0" goes out alone. Its meal establishes the colony and
// straightens the trail, and after that the workers follow.
TEST(AntScenario, TheScoutGoesFirstAndItsMealEstablishesTheColony) {
    AntScene scene(2024, 4);
    // The test waits until all four agents exist, because they are not all there on the first
    // step.
    ASSERT_TRUE(scene.runUntil([&] { return scene.simulation.agents().size() == 4; }, 30));
    ASSERT_NE(scene.simulation.colony(), nullptr);
    EXPECT_EQ(scene.colony().scoutID, "ant-0");
    EXPECT_FALSE(scene.colony().isEstablished);
    // The trail spread before establishment is kept, to show later that the trail narrowed.
    const double wideSpread = scene.trailSpread();

    bool othersStayedIn = true;
    ActivityLog scout;
    // The probe checks on every frame that the three workers stay in the nest until the step that
    // establishes the colony.
    ASSERT_TRUE(scene.runUntil([&] { return scene.isEstablished(); }, 120, [&] {
        scout.note(scene.agent("ant-0"));
        for (const char* id : {"ant-1", "ant-2", "ant-3"}) {
            // In the sub-step that establishes the colony the others may already leave.
            if (!scene.isEstablished() && scene.agent(id)->activity != Activity::inNest) othersStayedIn = false;
        }
    }));
    EXPECT_TRUE(othersStayedIn);
    EXPECT_TRUE(scout.passedThrough({Activity::scouting, Activity::foraging}));
    // At establishment the scout is already heading home with food.
    EXPECT_EQ(scene.agent("ant-0")->activity, Activity::homing);
    EXPECT_TRUE(scene.agent("ant-0")->isCarrying);
    // The established trail deviates at most 14.5 points from the straight line between its ends,
    // and less than the scout's first trail did.
    EXPECT_LE(scene.trailSpread(), 14.5);
    EXPECT_GT(wideSpread, scene.trailSpread());

    // Established: the workers march out one after another.
    EXPECT_TRUE(scene.runUntil([&] { return scene.agent("ant-3")->activity == Activity::marching; }, 30));
}

// One worker makes a full round trip: it marches out, feeds, carries food home and ends inside the
// nest near the colony's nest point, no longer carrying.
TEST(AntScenario, AWorkersRoundTrip) {
    AntScene scene(7, 3);
    ASSERT_TRUE(scene.runUntil([&] { return scene.isEstablished(); }, 150));
    ActivityLog worker;
    const auto home = [&] {
        const InsectAgent* ant = scene.agent("ant-1");
        return worker.passedThrough({Activity::marching, Activity::foraging, Activity::homing}) &&
               ant->activity == Activity::inNest;
    };
    ASSERT_TRUE(scene.runUntil(home, 150, [&] { worker.note(scene.agent("ant-1")); }));
    const InsectAgent& ant = *scene.agent("ant-1");
    EXPECT_FALSE(ant.isCarrying);
    EXPECT_LE(ant.position.distance(scene.colony().nest), 3);
    // Fewer than three visible poses for three ants means at least one of them is out of sight in
    // the nest.
    EXPECT_TRUE(scene.simulation.visiblePoses().size() < 3);
}

// With ten ants, a click on a marching ant makes it panic and raises the colony alarm. Every
// panicked ant then goes home, the alarm falls back to exactly 0, and foraging starts again.
TEST(AntScenario, AClickPanicsTheColumnAndTheAlarmCalmsDown) {
    AntScene scene(99, 10);
    ASSERT_TRUE(scene.runUntil([&] { return scene.isEstablished(); }, 150));
    InsectAgent* target = nullptr;
    ASSERT_TRUE(scene.runUntil(
        [&] {
            int onTrail = 0;
            for (const auto& ant : scene.simulation.agents()) {
                // An ant counts only when it is marching, has no pending waypoints and is more
                // than 100 along the trail. The target is the last such ant found once at least
                // three qualify.
                if (ant->activity == Activity::marching && ant->waypoints.empty() && ant->trailDistance > 100) {
                    onTrail += 1;
                    target = ant.get();
                }
            }
            return onTrail >= 3;
        },
        60));

    // The click is present for exactly one step and then cleared, so it cannot be registered
    // twice.
    scene.world.cursor.clicks = {target->position};
    scene.simulation.step(frame, scene.world);
    scene.world.cursor.clicks.clear();
    EXPECT_TRUE(target->isPanicking);
    EXPECT_EQ(target->activity, Activity::fleeing);
    EXPECT_GT(scene.colony().alarm, 0.99);
    int alarmed = 0;
    for (const auto& ant : scene.simulation.agents()) {
        // A wariness of 0.35 or more on some other ant shows that the alarm spread beyond the
        // clicked one.
        if (ant.get() != target && ant->wariness >= 0.35) alarmed += 1;
    }
    EXPECT_GE(alarmed, 1);

    // Everyone who panicked runs home; the alarm fades and the colony goes back to work.
    ActivityLog panicked;
    const auto calm = [&] {
        for (const auto& ant : scene.simulation.agents()) {
            if (ant->isPanicking) return false;
        }
        // Calm requires that no ant is panicking and that the alarm has decayed to exactly 0, not
        // merely become small.
        return scene.colony().alarm == 0;
    };
    // The clicked ant is looked up again by id on each frame. Its recorded activities must run
    // from fleeing through rejoining and homing back into the nest.
    ASSERT_TRUE(scene.runUntil(calm, 120, [&] { panicked.note(scene.agent(target->id)); }));
    EXPECT_TRUE(panicked.passedThrough({Activity::fleeing, Activity::rejoining, Activity::homing, Activity::inNest}));
    EXPECT_TRUE(scene.runUntil(
        [&] {
            for (const auto& ant : scene.simulation.agents()) {
                if (ant->activity == Activity::foraging) return true;
            }
            return false;
        },
        60));
}

// A 20-point shift of the site leaves the trail untouched. A large move keeps the nest entrance
// but re-ends the trail at the new site.
TEST(AntScenario, TheTrailFollowsAMovedSite) {
    AntScene scene(31, 3);
    ASSERT_TRUE(scene.runUntil([&] { return scene.isEstablished(); }, 150));
    const Point entrance = scene.colony().entrance;

    scene.world.site = GatheringSite(Rect(876 + 20, 376, 48, 48), {0, 1});
    const auto before = scene.colony().trail.points;
    scene.simulation.step(frame, scene.world);
    // After the small shift the trail points are compared exactly, which shows the step did not
    // rebuild the trail.
    EXPECT_EQ(scene.colony().trail.points, before);

    scene.world.site = GatheringSite(Rect(876 - 200, 376 + 150, 48, 48), {0, 1});
    scene.simulation.step(frame, scene.world);
    // The new rect starts at (676, 526) and is 48 wide, so its centre, and the expected anchor, is
    // (676+24, 526+24) = (700, 550).
    EXPECT_EQ(scene.colony().siteAnchor, (Point{700, 550}));
    EXPECT_EQ(scene.colony().entrance, entrance);
    EXPECT_EQ(scene.colony().trail.points.back(), (Point{700, 550}));
    EXPECT_LE(scene.trailSpread(), 14.5);

    // Everyone finds the new trail and feeds at the new place.
    EXPECT_TRUE(scene.runUntil(
        [&] {
            for (const auto& ant : scene.simulation.agents()) {
                if (ant->activity == Activity::foraging && scene.world.site.contains(ant->position, 4)) return true;
            }
            return false;
        },
        90));
}

// Once the only display moves to (3000, 3000), the old colony is replaced by one that is valid on
// the new topology but not yet established, and a new scout establishes it again.
TEST(AntScenario, ANewDisplayLayoutFoundsANewColony) {
    AntScene scene(5, 3);
    ASSERT_TRUE(scene.runUntil([&] { return scene.isEstablished(); }, 150));
    // Shift the display far away: the old entrance lies off every display.
    scene.world = testsupport::testWorld({{1, Rect(3000, 3000, 1440, 900), Rect(3000, 3000, 1440, 875)}});
    // This is the original site offset by (3000, 3000), again in the middle of the display.
    scene.world.site = GatheringSite(Rect(3876, 3376, 48, 48), {0, 1});
    scene.simulation.step(frame, scene.world);
    EXPECT_FALSE(scene.colony().isEstablished);
    EXPECT_TRUE(scene.colony().isValid(*scene.world.topology));
    EXPECT_TRUE(scene.runUntil([&] { return scene.isEstablished(); }, 200));
}

// Removing all guests sends the ants home and removes them. The colony is then dropped, leaving
// the simulation idle.
TEST(AntScenario, DismissedAntsGoHomeAndTheColonyGoesWithThem) {
    AntScene scene(11, 3);
    ASSERT_TRUE(scene.runUntil([&] { return scene.isEstablished(); }, 150));
    // Ten more seconds of activity puts workers out on the trail before they are dismissed.
    scene.run(10);
    scene.simulation.setGuests({});
    ASSERT_TRUE(scene.runUntil([&] { return scene.simulation.agents().empty(); }, 120));
    EXPECT_EQ(scene.simulation.colony(), nullptr);
    EXPECT_TRUE(scene.simulation.isIdle());
}

// Two scenes built with the same seed and ant count must produce identical poses on every one of
// 1200 frames, and identical trails at the end.
TEST(AntScenario, SeededRunsRepeatExactly) {
    AntScene first(123, 5);
    AntScene second(123, 5);
    for (int i = 0; i < 1200; ++i) {
        first.simulation.step(frame, first.world);
        second.simulation.step(frame, second.world);
        // The frame index is streamed so that a failure names the first frame that diverged.
        ASSERT_EQ(first.simulation.visiblePoses(), second.simulation.visiblePoses()) << i;
    }
    EXPECT_EQ(first.colony().trail.points, second.colony().trail.points);
}

} // namespace
} // namespace grubin
