/*
 * Runs the full InsectSimulation with only cockroach and stag beetle behaviours and checks whole
 * scenarios. Guests arrive, feed and stay on the displays. A click sends a cockroach into hiding
 * and a beetle into playing dead. Each extermination tool removes every walker on its own
 * schedule, and equal seeds replay identical poses. Each test builds its own simulation from a
 * seed and walkers(), hands it guest tickets with setGuests, then calls step repeatedly with a
 * fixed frame length and a WorldSnapshot that it edits between steps, for example by adding clicks
 * and clearing them after one step.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <span>
#include <set>
#include <string>
#include <vector>

#include "Geometry/Angle.hpp"
#include "Infestation/Extermination.hpp"
#include "Infestation/GuestTicket.hpp"
#include "Simulation/Behaviors/Demise.hpp"
#include "Simulation/Behaviors/BehaviorFactory.hpp"
#include "Simulation/InsectSimulation.hpp"
#include "Support/TestWorld.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using testsupport::testWorld;

// Every step advances by one sixtieth of a second, so a loop of 60 * N steps covers N simulated
// seconds.
constexpr double displayFrame = 1.0 / 60;

/// Cockroaches and stag beetles in the real simulation, with only their own behaviours.
InsectSimulation::Behaviors walkers() {
    // Only the roach and stag beetle slots are set; every other member of Behaviors keeps its
    // default.
    InsectSimulation::Behaviors behaviors;
    behaviors.roaches = makeBehavior(BehaviorKind::roaches);
    behaviors.stagBeetles = makeBehavior(BehaviorKind::stagBeetles);
    return behaviors;
}

// Two tickets per species with indices 0 and 1; the tests find agents by ids such as "cockroach-0"
// and "stagBeetle-0", which pair the species with that index.
std::vector<GuestTicket> roster() {
    return {GuestTicket(InsectSpecies::cockroach, 0, InsectSize::medium),
            GuestTicket(InsectSpecies::cockroach, 1, InsectSize::large),
            GuestTicket(InsectSpecies::stagBeetle, 0, InsectSize::medium),
            GuestTicket(InsectSpecies::stagBeetle, 1, InsectSize::small)};
}

TEST(WalkerScenario, GuestsArriveFeedAndKeepToTheDisplays) {
    InsectSimulation simulation(2024, walkers());
    WorldSnapshot world = testWorld();
    world.perches = {LineSegment({200, 600}, {900, 600})};
    simulation.setGuests(roster());

    std::map<std::string, std::set<Activity>> seen;
    // 24 000 frames, or 400 simulated seconds, collecting each agent's activities by id and
    // checking its position every frame.
    for (int i = 0; i < 60 * 400; ++i) {
        simulation.step(displayFrame, world);
        for (const auto& agent : simulation.agents()) {
            seen[agent->id].insert(agent->activity);
            // Entering or departing agents, and cockroaches that are fleeing, hiding, emerging or
            // due to resume hiding, may stand outside the topology; every other agent must be
            // inside it.
            const bool mayBeAway = agent->isEntering || agent->activity == Activity::departing ||
                                   (agent->species == InsectSpecies::cockroach &&
                                    (agent->activity == Activity::fleeing || agent->activity == Activity::hiding ||
                                     agent->activity == Activity::emerging ||
                                     agent->resumeActivity == Activity::hiding));
            if (!mayBeAway) {
                ASSERT_TRUE(world.topology->contains(agent->position))
                    << agent->id << " at " << agent->position.x << ", " << agent->position.y;
            }
        }
    }
    // All four roster guests must have appeared, and each must have both fed and explored at some
    // point; resting is asked only of the medium stag beetle.
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [id, activities] : seen) {
        EXPECT_TRUE(activities.count(Activity::feeding)) << id;
        EXPECT_TRUE(activities.count(Activity::exploring)) << id;
    }
    EXPECT_TRUE(seen["stagBeetle-0"].count(Activity::resting));
}

TEST(WalkerScenario, AClickMakesACockroachBoltAndHideAndABeetlePlayDead) {
    InsectSimulation simulation(7, walkers());
    WorldSnapshot world = testWorld();
    // Only the medium cockroach and the medium stag beetle from the roster take part.
    simulation.setGuests({roster()[0], roster()[2]});
    // Returns the agent with this id only while it is feeding, otherwise an empty pointer, so the
    // loop below latches the first agent seen feeding.
    auto feeding = [&](const std::string& id) {
        for (const auto& agent : simulation.agents()) {
            if (agent->id == id && agent->activity == Activity::feeding) return agent;
        }
        return std::shared_ptr<InsectAgent>();
    };
    std::shared_ptr<InsectAgent> roach;
    std::shared_ptr<InsectAgent> beetle;
    // Up to 300 seconds, ending as soon as both are held; the shared pointers let the same agents
    // be inspected after later steps.
    for (int i = 0; i < 60 * 300 && !(roach && beetle); ++i) {
        simulation.step(displayFrame, world);
        if (!roach) roach = feeding("cockroach-0");
        if (!beetle) beetle = feeding("stagBeetle-0");
    }
    ASSERT_TRUE(roach && beetle);

    // Both clicks land on the agents' positions in one step and are cleared right after, so the
    // reactions checked below come from that single frame.
    world.cursor.clicks = {roach->position, beetle->position};
    simulation.step(displayFrame, world);
    world.cursor.clicks.clear();
    EXPECT_EQ(roach->activity, Activity::fleeing);
    EXPECT_TRUE(roach->isPanicking);
    EXPECT_EQ(beetle->activity, Activity::playingDead);

    bool hid = false;
    // The cockroach must reach hiding within 10 seconds, and while hiding it has no visible pose.
    for (int i = 0; i < 60 * 10 && !hid; ++i) {
        simulation.step(displayFrame, world);
        hid = roach->activity == Activity::hiding;
    }
    ASSERT_TRUE(hid);
    for (const auto& pose : simulation.visiblePoses()) EXPECT_NE(pose.id, "cockroach-0");
}

TEST(WalkerScenario, SprayAndFireEndEveryWalkerInItsOwnTime) {
    for (const auto tool : EnumCases<Extermination>::all) {
        SCOPED_TRACE(std::string(rawValue(tool)));
        InsectSimulation simulation(31, walkers());
        WorldSnapshot world = testWorld();
        simulation.setGuests(roster());
        // 90 seconds of settling, after which all four guests must be present.
        for (int i = 0; i < 60 * 90; ++i) simulation.step(displayFrame, world);
        ASSERT_EQ(simulation.agents().size(), 4u);
        // One cockroach has just run off to hide: it vanishes without dying on screen.
        const auto hidden = simulation.agents()[0];
        hidden->setActivity(Activity::hiding, 1000);
        hidden->position = {-80, 450};

        const double start = simulation.time();
        // One nozzle at (720, 0) with angle pi / 2 serves both tools; with the guest list emptied,
        // the run can end with no agents at all.
        const Nozzle nozzle{{720, 0}, Angle::pi / 2};
        simulation.exterminate(tool, std::span(&nozzle, 1), 0.32);
        simulation.setGuests({});
        ASSERT_TRUE(simulation.isExterminating());
        std::map<std::string, double> lasted;   // seconds from exposure to removal
        std::set<std::string> vanished;         // removed without dying on screen
        std::map<std::string, double> expected;
        for (const auto& agent : simulation.agents()) {
            const Demise& d = *agent->demise;
            // Expected seconds from exposure to removal: spray gives 1.8 * tempo + struggle + 3.5,
            // any other tool 2.4 * tempo + 0.9; with tempo 1 and struggle 0.5 that is 5.8 s for
            // spray and 3.3 s otherwise.
            expected[agent->id] = tool == Extermination::spray ? 1.8 * d.tempo + d.struggle + 3.5 : 2.4 * d.tempo + 0.9;
        }
        // These shared pointers keep each agent readable after it leaves agents(), and each is
        // reset once its removal is recorded so it is counted only once.
        std::map<std::string, std::shared_ptr<InsectAgent>> held;
        for (const auto& agent : simulation.agents()) held[agent->id] = agent;
        // Stops when extermination ends or 30 simulated seconds pass, whichever comes first.
        while (simulation.isExterminating() && simulation.time() < start + 30) {
            simulation.step(displayFrame, world);
            for (auto& [id, agent] : held) {
                if (agent && agent->isGone) {
                    lasted[id] = simulation.time() - agent->demise->exposedAt;
                    // A gone agent that never entered dying is recorded as vanished.
                    if (!agent->isDying()) vanished.insert(id);
                    agent.reset();
                }
            }
        }
        EXPECT_FALSE(simulation.isExterminating());
        EXPECT_TRUE(simulation.agents().empty());
        ASSERT_EQ(lasted.size(), 4u);
        EXPECT_TRUE(vanished.count(hidden->id));
        // At least one walker must die on screen; vanished agents must go within a frame of
        // exposure, the rest within a frame of their expected time.
        EXPECT_LT(vanished.size(), 4u);
        for (const auto& [id, seconds] : lasted) {
            EXPECT_NEAR(seconds, vanished.count(id) ? 0 : expected[id], displayFrame) << id;
        }
    }
}

TEST(WalkerScenario, EqualSeedsReplayExactly) {
    // Records every visible pose over 120 seconds, with a click at (1320, 20) at the 60-second
    // mark that is cleared after that one step.
    auto film = [](std::uint64_t seed) {
        InsectSimulation simulation(seed, walkers());
        WorldSnapshot world = testWorld();
        simulation.setGuests(roster());
        std::vector<InsectPose> poses;
        for (int i = 0; i < 60 * 120; ++i) {
            if (i == 60 * 60) world.cursor.clicks = {{1320, 20}};
            simulation.step(displayFrame, world);
            world.cursor.clicks.clear();
            const auto& visible = simulation.visiblePoses();
            poses.insert(poses.end(), visible.begin(), visible.end());
        }
        return poses;
    };
    // Identical seeds must give identical films, and a different seed a different film.
    EXPECT_EQ(film(99), film(99));
    EXPECT_NE(film(99), film(100));
}

}  // namespace
}  // namespace grubin
