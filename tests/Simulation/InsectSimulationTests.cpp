/*
 * Tests InsectSimulation's core loop: cutting frame time into sub-steps, roster reconciliation and
 * timed arrivals, dismissal, recall and removal, the ant colony's lifetime, confinement to the
 * displays, and scatter, shoo, clicks and cursor threats. ProbeBehavior stands in for every
 * species. It keeps each agent where the test placed it and logs each enter, startle, panic,
 * dismiss and recall with the simulation time, so tests can read what the simulation asked for, in
 * order and when. Fixture wraps a seeded simulation and a test world with helpers to step, wait
 * for a condition or admit tickets. A final test hashes every visible pose of a scripted run to
 * check that one seed gives one run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Simulation/InsectSimulation.hpp"
#include "Support/TestWorld.hpp"
#include "Support/WanderBehavior.hpp"
#include "Support/GuestTickets.hpp"

namespace grubin {
namespace {

using testsupport::frame;

using testsupport::ticket;

using Activity = InsectAgent::Activity;
using testsupport::testWorld;


/// Holds every agent where it was put and records what the simulation asks of it.
class ProbeBehavior : public InsectBehavior {
public:
    // One logged request; from and strength stay default for kinds that have none.
    struct Call {
        std::string what;
        std::string id;
        Point from;
        double strength = 0;
        double time = 0;
    };

    // Entry places by agent id; an unlisted id enters at {700, 450}.
    std::map<std::string, Point> places;
    std::vector<Call> calls;
    // The dt of each update; with a single agent there is one entry per sub-step, which is how the
    // frame tests count sub-steps.
    std::vector<double> updateSteps;
    // How many clicks each update saw, to tell which sub-step received them.
    std::vector<std::size_t> clicksSeen;
    // When set, a dismissed agent marks itself gone on its next update, so a dropped ticket
    // removes its agent within one step.
    bool leaveAtOnce = false;
    // Returned by mayBeOffscreen; false makes the simulation hold agents on the displays.
    bool offscreenAllowed = true;

    void enter(InsectAgent& agent, const BehaviorContext& context) override {
        const auto place = places.find(agent.id);
        agent.position = place == places.end() ? Point{700, 450} : place->second;
        agent.setActivity(Activity::resting, std::numeric_limits<double>::infinity());
        calls.push_back({"enter", agent.id, {}, 0, context.time});
    }
    void update(InsectAgent& agent, const BehaviorContext& context) override {
        updateSteps.push_back(context.dt);
        clicksSeen.push_back(context.world.cursor.clicks.size());
        if (agent.isDismissed && leaveAtOnce) agent.isGone = true;
    }
    void startle(InsectAgent& agent, Point from, double strength, const BehaviorContext& context) override {
        calls.push_back({"startle", agent.id, from, strength, context.time});
    }
    void panic(InsectAgent& agent, Point from, const BehaviorContext& context) override {
        calls.push_back({"panic", agent.id, from, 0, context.time});
    }
    void dismiss(InsectAgent& agent, const BehaviorContext& context) override {
        agent.isDismissed = true;
        calls.push_back({"dismiss", agent.id, {}, 0, context.time});
    }
    void recall(InsectAgent& agent, const BehaviorContext& context) override {
        agent.isDismissed = false;
        calls.push_back({"recall", agent.id, {}, 0, context.time});
    }
    bool mayBeOffscreen(const InsectAgent&) const override { return offscreenAllowed; }

    // Calls of one kind, in the order they were made.
    std::vector<Call> named(const std::string& what) const {
        std::vector<Call> found;
        for (const auto& call : calls) {
            if (call.what == what) found.push_back(call);
        }
        return found;
    }
};

// The same behavior for all four slots, so every species is driven by one probe.
InsectSimulation::Behaviors allKinds(const std::shared_ptr<InsectBehavior>& behavior) {
    return {behavior, behavior, behavior, behavior};
}


struct Fixture {
    std::shared_ptr<ProbeBehavior> probe = std::make_shared<ProbeBehavior>();
    // Seed 1234; the arrival-timing test replays this seed to predict the gaps.
    InsectSimulation simulation{1234, allKinds(probe)};
    WorldSnapshot world = testWorld();

    // Rounds to a whole number of frames, for example 1 s at a 0.05 s frame gives 20 steps.
    void run(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) simulation.step(frame, world);
    }
    /// Steps until `done` holds; false after `seconds` without it.
    template <class Done>
    bool runUntil(Done done, double seconds = 30) {
        // Checks before each step and once more after the loop, so a condition met on the final
        // step still counts.
        for (double t = 0; t < seconds; t += frame) {
            if (done()) return true;
            simulation.step(frame, world);
        }
        return done();
    }
    std::shared_ptr<InsectAgent> agent(const std::string& id) const {
        for (const auto& agent : simulation.agents()) {
            if (agent->id == id) return agent;
        }
        return nullptr;
    }
    /// Admits the tickets, all placed at `at`.
    void admit(const std::vector<GuestTicket>& tickets, Point at) {
        // Every ticket gets the same place, then the plain admit does the waiting.
        for (const auto& t : tickets) probe->places[t.id()] = at;
        admit(tickets);
    }
    /// Admits the tickets where `places` puts them.
    void admit(const std::vector<GuestTicket>& tickets) {
        simulation.setGuests(tickets);
        // Fails the test when the agents are not all present within 60 s.
        ASSERT_TRUE(runUntil([&] { return simulation.agents().size() == tickets.size(); }, 60));
    }
};

// Frames

TEST(InsectSimulation, FrameTimeIsCutIntoSubSteps) {
    struct Case {
        double dt;
        std::vector<double> subSteps;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Zero, negative, NaN and infinite frames each run one sub-step of length 0. A finite positive
    // frame is split into sub-steps of at most 0.05 s, such as 0.12 into 0.05, 0.05 and 0.02.
    // Anything over 0.5 s, up to 1e300, is cut to ten sub-steps, 0.5 s in all.
    const std::vector<Case> cases{
        {0, {0}},          {-1, {0}},  {nan, {0}}, {inf, {0}}, {-inf, {0}},
        {0.12, {0.05, 0.05, 0.02}}, {2, std::vector<double>(10, 0.05)}, {1e300, std::vector<double>(10, 0.05)},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.admit({ticket(InsectSpecies::ladybug)});
        const double before = f.simulation.time();
        // Clears the arrival steps so only this one call is measured.
        f.probe->updateSteps.clear();
        f.simulation.step(c.dt, f.world);
        ASSERT_EQ(f.probe->updateSteps.size(), c.subSteps.size()) << c.dt;
        for (std::size_t i = 0; i < c.subSteps.size(); ++i) {
            EXPECT_NEAR(f.probe->updateSteps[i], c.subSteps[i], 1e-12) << c.dt;
        }
        double total = 0;
        for (const double sub : c.subSteps) total += sub;
        // Time advances by exactly the sum of the sub-steps and stays finite for every input.
        EXPECT_NEAR(f.simulation.time() - before, total, 1e-12) << c.dt;
        EXPECT_TRUE(std::isfinite(f.simulation.time()));
    }
}

TEST(InsectSimulation, ClicksReachTheFirstSubStepOnly) {
    Fixture f;
    f.admit({ticket(InsectSpecies::ladybug)});
    f.probe->clicksSeen.clear();
    f.world.cursor.clicks = {{10, 10}, {20, 20}};
    // 0.12 s runs three sub-steps; only the first sees both clicks.
    f.simulation.step(0.12, f.world);
    EXPECT_EQ(f.probe->clicksSeen, (std::vector<std::size_t>{2, 0, 0}));
}

TEST(InsectSimulation, NoDisplaysNoChange) {
    Fixture f;
    f.simulation.setGuests({ticket(InsectSpecies::ladybug)});
    auto empty = testWorld({});
    // Without displays, the step neither advances time nor admits the queued guest, and the
    // pending roster keeps the simulation from being idle.
    f.simulation.step(0.1, empty);
    EXPECT_EQ(f.simulation.time(), 0);
    EXPECT_FALSE(f.simulation.isIdle());
    EXPECT_TRUE(f.simulation.agents().empty());
}

// Roster

TEST(InsectSimulation, EqualRosterChangesNothing) {
    Fixture f;
    EXPECT_TRUE(f.simulation.isIdle());
    f.simulation.setGuests({});
    // An empty roster on an empty simulation schedules nothing.
    EXPECT_TRUE(f.simulation.isIdle());

    f.admit({ticket(InsectSpecies::ladybug), ticket(InsectSpecies::cockroach)});
    f.run(0.1);
    f.simulation.setGuests({ticket(InsectSpecies::ladybug), ticket(InsectSpecies::cockroach)});
    // A zero step reconciles the repeated roster before the calls are cleared.
    f.simulation.step(0, f.world);
    f.probe->calls.clear();
    // The same tickets in another order schedule a reconciliation that changes nothing.
    f.simulation.setGuests({ticket(InsectSpecies::cockroach), ticket(InsectSpecies::ladybug)});
    f.run(1);
    EXPECT_TRUE(f.probe->calls.empty());
    EXPECT_EQ(f.simulation.agents().size(), 2u);
}

TEST(InsectSimulation, GuestsArriveOneByOne) {
    for (const bool allAtOnce : {false, true}) {
        Fixture f;
        f.world.tuning.arrivalsAllAtOnce = allAtOnce;
        f.simulation.setGuests({ticket(InsectSpecies::ladybug, 0), ticket(InsectSpecies::ladybug, 1),
                                ticket(InsectSpecies::ladybug, 2)});
        f.simulation.step(frame, f.world);   // reconciles at 0.05
        const double reconciledAt = f.simulation.time();
        ASSERT_TRUE(f.runUntil([&] { return f.simulation.agents().size() == 3; }));
        const auto entered = f.probe->named("enter");
        ASSERT_EQ(entered.size(), 3u);

        // Replays seed 1234, which assumes the two arrival gaps are the simulation's first random
        // draws. The first guest is due 0.2 s after reconciling. Each later one follows after a
        // gap drawn from 0.3–1.6 s in all-at-once mode and from 1.2–5.0 s otherwise.
        RandomSource replay(1234);
        const double lo = allAtOnce ? 0.3 : 1.2;
        const double hi = allAtOnce ? 1.6 : 5.0;
        const double first = reconciledAt + 0.2;
        const double second = first + replay.range(lo, hi);
        const double third = second + replay.range(lo, hi);
        for (const auto& [call, due] : {std::pair{entered[0], first}, {entered[1], second}, {entered[2], third}}) {
            // Each enter falls in the frame that reaches its due time: no earlier, and less than
            // one frame later.
            EXPECT_GE(call.time, due - 1e-9);
            EXPECT_LT(call.time, due + frame);
        }
        // Arrivals keep the roster's order.
        EXPECT_EQ(entered[0].id, "ladybug-0");
        EXPECT_EQ(entered[2].id, "ladybug-2");
    }
}

TEST(InsectSimulation, ReturningTicketRecallsTheSameAgent) {
    Fixture f;
    f.admit({ticket(InsectSpecies::ladybug), ticket(InsectSpecies::cockroach)});
    const auto ladybug = f.agent("ladybug-0");

    f.simulation.setGuests({ticket(InsectSpecies::cockroach)});
    f.simulation.step(frame, f.world);
    EXPECT_TRUE(ladybug->isDismissed);
    // The dismissed ladybug stops counting as a resident yet still has a visible pose while it
    // walks away.
    EXPECT_EQ(f.simulation.residentCount(), 1);
    EXPECT_EQ(f.simulation.visiblePoses().size(), 2u);

    // The returning ticket asks for a larger size.
    f.simulation.setGuests({ticket(InsectSpecies::ladybug, 0, InsectSize::large), ticket(InsectSpecies::cockroach)});
    f.run(10);
    EXPECT_EQ(f.probe->named("recall").size(), 1u);
    // The same agent object is recalled and resized, with no second enter.
    EXPECT_EQ(f.agent("ladybug-0"), ladybug);
    EXPECT_EQ(ladybug->size, InsectSize::large);
    EXPECT_EQ(f.simulation.agents().size(), 2u);
    EXPECT_EQ(f.probe->named("enter").size(), 2u);
}

TEST(InsectSimulation, TicketBackAfterItsInsectLeftQueuesANewOne) {
    Fixture f;
    // Dismissal removes the agent on its next update, so dropping the ticket frees the agent
    // within one step.
    f.probe->leaveAtOnce = true;
    f.admit({ticket(InsectSpecies::ladybug)});
    const std::weak_ptr<InsectAgent> first = f.agent("ladybug-0");

    f.simulation.setGuests({});
    f.simulation.step(frame, f.world);
    EXPECT_TRUE(f.simulation.agents().empty());
    // The simulation held the last reference, so the agent is destroyed.
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(f.simulation.isIdle());

    f.simulation.setGuests({ticket(InsectSpecies::ladybug)});
    ASSERT_TRUE(f.runUntil([&] { return f.simulation.agents().size() == 1; }));
    // The ticket's return queues a new agent, which enters a second time.
    EXPECT_EQ(f.probe->named("enter").size(), 2u);
}

TEST(InsectSimulation, SizeChangeReachesAgentsAndQueuedArrivals) {
    Fixture f;
    f.admit({ticket(InsectSpecies::ladybug, 0)});
    f.simulation.setGuests({ticket(InsectSpecies::ladybug, 0), ticket(InsectSpecies::ladybug, 1)});
    f.simulation.step(frame, f.world);
    // Both sizes change while ladybug-1 is still queued; the new size must reach the queued
    // arrival too.
    f.simulation.setGuests(
        {ticket(InsectSpecies::ladybug, 0, InsectSize::small), ticket(InsectSpecies::ladybug, 1, InsectSize::large)});
    ASSERT_TRUE(f.runUntil([&] { return f.simulation.agents().size() == 2; }));
    EXPECT_EQ(f.agent("ladybug-0")->size, InsectSize::small);
    EXPECT_EQ(f.agent("ladybug-1")->size, InsectSize::large);
    // A large ladybug enters at 17 × 1.42 points long.
    EXPECT_EQ(f.agent("ladybug-1")->bodyLength, 17 * 1.42);
}

TEST(InsectSimulation, ExterminatedGuestStillInTheRosterReturns) {
    Fixture f;
    f.admit({ticket(InsectSpecies::cockroach)});
    const std::weak_ptr<InsectAgent> marked = f.agent("cockroach-0");
    Demise demise;
    // Exposure 0.1 s ahead marks the guest without any tool.
    demise.exposedAt = f.simulation.time() + 0.1;
    marked.lock()->demise = demise;
    // A marked guest no longer counts as a resident.
    EXPECT_EQ(f.simulation.residentCount(), 0);
    ASSERT_TRUE(f.runUntil([&] { return marked.expired(); }));   // dies out, then is dropped
    ASSERT_TRUE(f.runUntil([&] { return f.simulation.agents().size() == 1; }));
    // The re-admitted agent starts without the old mark.
    EXPECT_FALSE(f.simulation.agents().front()->demise.has_value());
    EXPECT_EQ(f.probe->named("enter").size(), 2u);
}

TEST(InsectSimulation, MarkedGuestHiddenAtExposureIsRemovedAtOnce) {
    Fixture f;
    f.admit({ticket(InsectSpecies::cockroach)});
    const auto agent = f.agent("cockroach-0");
    agent->setActivity(Activity::hiding, 100);
    Demise demise;
    // Exposure at the current time, while the agent is hiding.
    demise.exposedAt = f.simulation.time();
    agent->demise = demise;
    f.probe->updateSteps.clear();
    f.simulation.step(frame, f.world);
    EXPECT_TRUE(f.simulation.agents().empty());
    // It is removed within the step before any update runs, so no dying phase is played.
    EXPECT_TRUE(f.probe->updateSteps.empty());
}

TEST(InsectSimulation, CapturedGuestMovesOnlyWithItsCapture) {
    Fixture f;
    f.admit({ticket(InsectSpecies::ladybug)});
    const std::weak_ptr<InsectAgent> captured = f.agent("ladybug-0");
    GourdCapture capture;
    // A hand-made capture that begins 0.2 s from now and lasts 2.5 s, ending 2.7 s from now.
    capture.start = {700, 450};
    capture.portal.center = {1300, 850};
    capture.beginsAt = f.simulation.time() + 0.2;
    capture.duration = 2.5;
    captured.lock()->capture = capture;
    f.probe->updateSteps.clear();
    f.run(1);
    // While captured, the behavior is never updated, even before the pull begins.
    EXPECT_TRUE(f.probe->updateSteps.empty());
    ASSERT_FALSE(captured.expired());
    EXPECT_EQ(f.simulation.visiblePoses().size(), 1u);
    // The captured agent keeps a pose, and the pose carries the capture.
    EXPECT_TRUE(f.simulation.visiblePoses().front().capture.has_value());
    f.run(2);
    // Three seconds have passed in all, beyond the 2.7 s end, so the agent is gone.
    EXPECT_TRUE(captured.expired());
    // Still in the roster: it comes back as a new arrival.
    ASSERT_TRUE(f.runUntil([&] { return f.simulation.agents().size() == 1; }));
}

TEST(InsectSimulation, ConcealedAgentsHaveNoPose) {
    Fixture f;
    f.admit({ticket(InsectSpecies::cockroach), ticket(InsectSpecies::ladybug), ticket(InsectSpecies::fruitFly)});
    f.agent("cockroach-0")->setActivity(Activity::hiding, 100);
    GourdCapture hidden;
    hidden.hidden = true;
    // A hidden capture conceals its agent even though the pull has not begun.
    hidden.beginsAt = 1000;
    f.agent("ladybug-0")->capture = hidden;
    const auto& poses = f.simulation.visiblePoses();
    ASSERT_EQ(poses.size(), 1u);
    EXPECT_EQ(poses.front().id, "fruitFly-0");
}

TEST(InsectSimulation, RemovedRivalReadsAsNone) {
    Fixture f;
    f.probe->leaveAtOnce = true;
    f.admit({ticket(InsectSpecies::stagBeetle, 0), ticket(InsectSpecies::stagBeetle, 1)});
    const auto first = f.agent("stagBeetle-0");
    // Each beetle holds the other as a weak rival.
    first->rival = f.agent("stagBeetle-1");
    f.agent("stagBeetle-1")->rival = first;
    f.simulation.setGuests({ticket(InsectSpecies::stagBeetle, 0)});
    f.simulation.step(frame, f.world);
    EXPECT_EQ(f.simulation.agents().size(), 1u);
    // Once stagBeetle-1 is removed, the survivor's rival no longer resolves.
    EXPECT_EQ(first->rival.lock(), nullptr);
}

TEST(InsectSimulation, AntWaitsOneSubStepForItsColony) {
    Fixture f;
    f.probe->places["ant-0"] = {600, 400};
    f.simulation.setGuests({ticket(InsectSpecies::ladybug)});
    f.simulation.step(frame, f.world);
    // The first arrival is due 0.2 s after reconciling; 0.15 s in, nobody has entered.
    f.run(0.15);   // the ladybug is due now but not yet admitted
    ASSERT_TRUE(f.simulation.agents().empty());
    f.run(0.05);
    ASSERT_EQ(f.simulation.agents().size(), 1u);

    f.simulation.setGuests({ticket(InsectSpecies::ladybug), ticket(InsectSpecies::ant)});
    // A fresh fixture, so the ant is queued at a time that has already come due.
    Fixture g;
    g.simulation.setGuests({ticket(InsectSpecies::ladybug)});
    g.simulation.step(frame, g.world);
    g.run(0.15);
    // The ant is queued at the ladybug's time, which has come: due in the sub-step that queues it.
    g.simulation.setGuests({ticket(InsectSpecies::ladybug), ticket(InsectSpecies::ant)});
    g.simulation.step(0.06, g.world);   // one sub-step of 0.05 and one of 0.01
    ASSERT_EQ(g.simulation.agents().size(), 2u);
    ASSERT_NE(g.simulation.colony(), nullptr);
    const auto entered = g.probe->named("enter");
    ASSERT_EQ(entered.size(), 2u);
    // The ant enters one sub-step after the ladybug: 0.05 then 0.01, a gap of 0.01 s.
    EXPECT_NEAR(entered[1].time - entered[0].time, 0.01, 1e-9);
}

TEST(InsectSimulation, ColonyLivesWhileAntsArePresentOrQueued) {
    Fixture f;
    f.probe->leaveAtOnce = true;
    f.admit({ticket(InsectSpecies::ant, 0)});
    const AntColony* colony = f.simulation.colony();
    ASSERT_NE(colony, nullptr);
    EXPECT_TRUE(colony->isValid(*f.world.topology));
    // The nest lies outside the display topology.
    EXPECT_FALSE(f.world.topology->contains(colony->nest));
    EXPECT_GE(colony->trail.points.size(), 2u);

    // A moved site re-lays the trail and sends marching ants back to it.
    f.agent("ant-0")->setActivity(Activity::marching, 100);
    f.agent("ant-0")->isCarrying = true;
    // A moved 48×48 site at x 200; its anchor is the centre, {224, 24}.
    f.world.site = GatheringSite(Rect(200, 0, 48, 48), {0, 1});
    f.simulation.step(frame, f.world);
    EXPECT_EQ(f.simulation.colony()->siteAnchor, (Point{224, 24}));
    EXPECT_EQ(f.agent("ant-0")->activity, Activity::rejoining);
    // A carrying ant that was marching rejoins the new trail and will go home afterwards.
    EXPECT_EQ(f.agent("ant-0")->resumeActivity, Activity::homing);

    // The last ant leaves while another is queued: the colony stays.
    f.simulation.setGuests({ticket(InsectSpecies::ant, 1)});
    f.simulation.step(frame, f.world);
    // leaveAtOnce removed ant-0 on its next update.
    EXPECT_TRUE(f.simulation.agents().empty());
    EXPECT_NE(f.simulation.colony(), nullptr);
    f.simulation.setGuests({});
    f.simulation.step(frame, f.world);
    // With no ants present or queued, the colony is discarded.
    EXPECT_EQ(f.simulation.colony(), nullptr);
}

TEST(InsectSimulation, ConfinementPullsStraysBack) {
    Fixture f;
    f.probe->offscreenAllowed = false;
    // Starts 100 points left of the laptop's left edge.
    f.probe->places["cockroach-0"] = {-100, 450};
    f.admit({ticket(InsectSpecies::cockroach)});
    const auto agent = f.agent("cockroach-0");
    f.run(1);
    EXPECT_TRUE(agent->isEntering);   // an entering agent is never moved back
    EXPECT_EQ(agent->position, (Point{-100, 450}));

    agent->position = {60, 450};   // more than a body length inside
    f.simulation.step(frame, f.world);
    EXPECT_FALSE(agent->isEntering);
    agent->position = {-100, 450};
    f.simulation.step(frame, f.world);
    // A stray that is no longer entering is moved to x = 1, just inside the display edge.
    EXPECT_EQ(agent->position, (Point{1, 450}));

    // After 25 s an entering agent is held like the others.
    f.probe->places["cockroach-1"] = {-100, 300};
    // cockroach-0 stays in the roster so it is not dismissed while cockroach-1 is admitted.
    f.admit({ticket(InsectSpecies::cockroach), ticket(InsectSpecies::cockroach, 1)});
    f.run(25.2);
    // After 25.2 s the entering cockroach is held at x = 1 like the others.
    EXPECT_EQ(f.agent("cockroach-1")->position, (Point{1, 300}));
}

// Scatter, shoo and threats

TEST(InsectSimulation, HoverScattersOnceAfterAPause) {
    Fixture f;
    // Two ladybugs close to the site; the one added next is far away.
    f.admit({ticket(InsectSpecies::ladybug, 0), ticket(InsectSpecies::ladybug, 1)}, {1200, 100});
    f.probe->places["ladybug-2"] = {200, 800};
    f.admit({ticket(InsectSpecies::ladybug, 0), ticket(InsectSpecies::ladybug, 1), ticket(InsectSpecies::ladybug, 2)});
    f.probe->calls.clear();
    f.world.cursor.position = f.world.site.center();
    // A quarter second of hovering is not yet enough to scatter.
    f.run(0.25);
    EXPECT_TRUE(f.probe->named("startle").empty());
    EXPECT_FALSE(f.simulation.isSiteScattered());
    f.run(2);
    const auto startled = f.probe->named("startle");
    ASSERT_EQ(startled.size(), 2u);   // the far one is out of reach
    // A hover startle has strength 0.9 and comes from the site centre, and its time becomes
    // lastScaredAt.
    EXPECT_EQ(startled[0].strength, 0.9);
    EXPECT_EQ(startled[0].from, f.world.site.center());
    EXPECT_EQ(f.agent("ladybug-0")->lastScaredAt, startled[0].time);
    EXPECT_GT(f.agent("ladybug-0")->wariness, 0.27);

    f.world.cursor = CursorSample::away();
    // Moving the cursor away does not end the scatter early; it runs out between these two checks.
    f.run(44.9);
    EXPECT_TRUE(f.simulation.isSiteScattered());
    f.run(0.2);
    EXPECT_FALSE(f.simulation.isSiteScattered());
}

TEST(InsectSimulation, ExplicitScatterWithoutHover) {
    Fixture f;
    f.world.tuning.hoverScatters = false;
    f.admit({ticket(InsectSpecies::ladybug)}, {1250, 150});
    f.world.cursor.position = f.world.site.center();
    f.run(1);
    EXPECT_TRUE(f.probe->named("startle").empty());
    // With hover scattering off, only an explicit scatter startles.
    f.simulation.scatter(5);
    f.simulation.step(frame, f.world);
    EXPECT_EQ(f.probe->named("startle").size(), 1u);
    // While scattered a new scatter only extends the time.
    f.simulation.scatter(20);
    f.run(10);
    // The second scatter adds no startle, and the site is still scattered after 10 s, beyond the
    // first scatter's 5 s.
    EXPECT_EQ(f.probe->named("startle").size(), 1u);
    EXPECT_TRUE(f.simulation.isSiteScattered());
}

TEST(InsectSimulation, ShooWaveReachesEachGuestInTurn) {
    Fixture f;
    // ladybug-0 is 1750 points above {1330, 848} and ladybug-1 is 4200 points to its left. They
    // are reached at 0.5 s and 1.2 s, 3500 points per second for both.
    f.probe->places["ladybug-0"] = {1330, 848 - 1750};
    f.probe->places["ladybug-1"] = {1330 - 4200, 848};   // far beyond the display, still reached last
    f.probe->places["ladybug-2"] = {1330, 400};
    f.admit({ticket(InsectSpecies::ladybug, 0), ticket(InsectSpecies::ladybug, 1), ticket(InsectSpecies::ladybug, 2)});
    f.simulation.scatter(30);
    f.simulation.step(frame, f.world);
    f.probe->calls.clear();
    // The hiding guest is never startled by the wave.
    f.agent("ladybug-2")->setActivity(Activity::hiding, 100);

    // No source point given, so make chooses one over a single 1440×900 display.
    const auto source = PestControlSource::make(std::nullopt, std::vector<Rect>{Rect(0, 0, 1440, 900)});
    ASSERT_TRUE(source.has_value());
    const double shooAt = f.simulation.time();
    f.simulation.shoo(*source, 45);
    f.run(0.55);
    // Just after the wave reaches ladybug-0, its shoo flash is above 0.7.
    EXPECT_GT(f.agent("ladybug-0")->shooFlash, 0.7);
    f.run(1.95);
    const auto startled = f.probe->named("startle");
    ASSERT_EQ(startled.size(), 2u);
    EXPECT_EQ(startled[0].id, "ladybug-0");
    EXPECT_GE(startled[0].time - shooAt, 0.5);
    EXPECT_LT(startled[0].time - shooAt, 0.5 + frame);
    EXPECT_EQ(startled[1].id, "ladybug-1");
    EXPECT_GE(startled[1].time - shooAt, 1.2);
    EXPECT_LT(startled[1].time - shooAt, 1.2 + frame);
    EXPECT_EQ(startled[1].from, source->center);
    // The shoo leaves the site scattered.
    EXPECT_TRUE(f.simulation.isSiteScattered());
}

TEST(InsectSimulation, ClicksPanicOrStartleByDistance) {
    struct Case {
        double distance;
        double wariness;
        bool panicking;
        const char* expected;
    };
    // A cockroach is 40 points long: panic within 48, startle within 94.
    const std::vector<Case> cases{
        {47, 0, false, "panic"},   {40 * 1.2 + 30, 0, false, "startle"}, {40 * 1.2 + 30, 0.8, false, "startle"},
        {78, 0.85, false, "panic"}, {78, 0.85, true, "startle"},          {95, 0, false, ""},
    };
    for (const auto& c : cases) {
        Fixture f;
        // The cursor's own scare is off, so only the clicks act.
        f.world.tuning.cursorScare = false;
        f.admit({ticket(InsectSpecies::cockroach)}, {500, 500});
        const auto agent = f.agent("cockroach-0");
        agent->wariness = c.wariness;
        agent->isPanicking = c.panicking;
        f.probe->calls.clear();
        // Three clicks: one 50 points farther, then two at the same distance, to the right and
        // above.
        f.world.cursor.clicks = {{500 + c.distance + 50, 500}, {500 + c.distance, 500}, {500, 500 - c.distance}};
        f.simulation.step(frame, f.world);
        f.world.cursor.clicks.clear();
        if (std::string(c.expected).empty()) {
            EXPECT_TRUE(f.probe->calls.empty()) << c.distance;
            continue;
        }
        ASSERT_EQ(f.probe->calls.size(), 1u) << c.distance;
        EXPECT_EQ(f.probe->calls[0].what, c.expected) << c.distance;
        // Of two equally near clicks the earlier one.
        EXPECT_EQ(f.probe->calls[0].from, (Point{500 + c.distance, 500})) << c.distance;
        if (std::string(c.expected) == "startle") {
            EXPECT_EQ(f.probe->calls[0].strength, 1.0);
        }
    }
}

// A cockroach stands at {500, 500}. A fast approach from 200 points startles, a slow one from
// there does not, and moving away does not. A small retreat from 50 points is a weak threat of
// 0.4. A mosquito seeking a host ignores a 200-point-per-second cursor, but when resting it
// startles at 200/900 + 0.45.
TEST(InsectSimulation, CursorThreats) {
    // A cockroach's alert radius at medium size and sensitivity 0.5: 140 × 1.0 = 140 points.
    struct Case {
        InsectSpecies species;
        Activity activity;
        Point cursor;
        Vector velocity;
        const char* expected;
        double strength;
    };
    const std::vector<Case> cases{
        {InsectSpecies::cockroach, Activity::resting, {300, 500}, {900, 0}, "startle", 1.0},
        {InsectSpecies::cockroach, Activity::resting, {370, 500}, {90, 0}, "startle", 0.55},
        {InsectSpecies::cockroach, Activity::resting, {300, 500}, {90, 0}, "", 0},
        {InsectSpecies::cockroach, Activity::resting, {300, 500}, {-90, 0}, "", 0},
        // Jittering close by while moving away: a weak threat.
        {InsectSpecies::cockroach, Activity::resting, {450, 500}, {-45, 0}, "startle", 0.4},
        {InsectSpecies::cockroach, Activity::resting, {100, 500}, {2000, 0}, "", 0},
        // A mosquito seeking a host minds only a fast lunge.
        {InsectSpecies::mosquito, Activity::hostSeeking, {450, 500}, {200, 0}, "", 0},
        {InsectSpecies::mosquito, Activity::biting, {450, 500}, {500, 0}, "startle", 1.0},
        {InsectSpecies::mosquito, Activity::resting, {450, 500}, {200, 0}, "startle", 200.0 / 900 + 0.45},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.admit({ticket(c.species)}, {500, 500});
        const auto agent = f.agent(GuestTicket(c.species, 0, InsectSize::medium).id());
        agent->setActivity(c.activity, 100);
        f.probe->calls.clear();
        f.world.cursor.position = c.cursor;
        f.world.cursor.velocity = c.velocity;
        f.simulation.step(frame, f.world);
        // Labels a failure with the species and the cursor's x speed.
        const std::string label = std::string(rawValue(c.species)) + " " + std::to_string(c.velocity.dx);
        if (std::string(c.expected).empty()) {
            EXPECT_TRUE(f.probe->calls.empty()) << label;
            continue;
        }
        ASSERT_EQ(f.probe->calls.size(), 1u) << label;
        EXPECT_EQ(f.probe->calls[0].what, c.expected) << label;
        EXPECT_NEAR(f.probe->calls[0].strength, c.strength, 1e-12) << label;
    }
}

TEST(InsectSimulation, ScaresWithinHalfASecondRaiseWarinessOnce) {
    Fixture f;
    f.admit({ticket(InsectSpecies::cockroach)}, {500, 500});
    const auto agent = f.agent("cockroach-0");
    f.world.cursor.position = {300, 500};
    f.world.cursor.velocity = {900, 0};
    f.run(0.3);
    // Each of the six steps in 0.3 s startles the cockroach.
    EXPECT_EQ(f.probe->named("startle").size(), 6u);
    // One registered scare, fading over the cockroach's 120 s calm time.
    EXPECT_DOUBLE_EQ(agent->wariness, 0.3 - 0.3 / 120);
}

TEST(InsectSimulation, DismissedGuestIgnoresTheCursorButNotScatterOrShoo) {
    Fixture f;
    f.admit({ticket(InsectSpecies::cockroach)}, {1250, 150});
    f.simulation.setGuests({});
    f.simulation.step(frame, f.world);
    ASSERT_TRUE(f.agent("cockroach-0")->isDismissed);
    EXPECT_EQ(f.simulation.residentCount(), 0);
    f.probe->calls.clear();
    f.world.cursor.position = {1200, 150};
    f.world.cursor.velocity = {900, 0};
    f.world.cursor.clicks = {{1250, 150}};
    f.simulation.step(frame, f.world);
    // The cursor's approach and a click right on the dismissed guest produce no call.
    EXPECT_TRUE(f.probe->calls.empty());

    f.world.cursor = CursorSample::away();
    f.simulation.scatter(10);
    f.simulation.step(frame, f.world);
    EXPECT_EQ(f.probe->named("startle").size(), 1u);
    const auto source = PestControlSource::make(std::nullopt, std::vector<Rect>{Rect(0, 0, 1440, 900)});
    f.simulation.shoo(*source, 10);
    f.run(0.5);
    // The shoo startles the dismissed guest too, within 0.5 s.
    EXPECT_EQ(f.probe->named("startle").size(), 2u);
}

// A whole run

std::uint64_t mixBits(std::uint64_t hash, std::uint64_t value) {
    // Xor, then a wrapping 64-bit multiply; the result depends on the order of the values mixed.
    hash ^= value;
    return hash * 0x100000001b3ULL;
}

std::uint64_t mixDouble(std::uint64_t hash, double value) {
    std::uint64_t bits = 0;
    // Mixes the exact bit pattern, so any change in a double, even in its last bit, changes the
    // hash.
    std::memcpy(&bits, &value, sizeof bits);
    return mixBits(hash, bits);
}

std::uint64_t hashPose(std::uint64_t hash, const InsectPose& p) {
    // Mixes each character of the id, then the species, 22 pose doubles, the grooming value and
    // the carrying flag.
    for (const char c : p.id) hash = mixBits(hash, static_cast<unsigned char>(c));
    hash = mixBits(hash, static_cast<std::uint64_t>(p.species));
    for (const double v : {p.bodyLength, p.position.x, p.position.y, p.heading, p.altitude, p.wingSpread, p.wingBeat,
                           p.wingPhase, p.gaitPhase, p.stride, p.antennaSway, p.antennaFlick, p.headYaw, p.bodyBend,
                           p.groomingPhase, p.mouthExtension, p.engorgement, p.breathPhase, p.opacity, p.visualRadius,
                           p.feigning, p.shooFlash}) {
        hash = mixDouble(hash, v);
    }
    hash = mixBits(hash, static_cast<std::uint64_t>(p.grooming));
    hash = mixBits(hash, p.isCarrying ? 1 : 0);
    return hash;
}

/// Every guest kind, the cursor sweeping and clicking, frame times from 0 to 0.3 s.
std::uint64_t scriptedRun(std::uint64_t seed) {
    // WanderBehavior drives every species, so agents move and draw on the seeded random source.
    InsectSimulation simulation(seed, allKinds(std::make_shared<testsupport::WanderBehavior>()));
    WorldSnapshot world = testWorld({testsupport::laptopDisplay(), {2, Rect(1440, 0, 1920, 1080), Rect(1440, 0, 1920, 1080)}});
    world.tuning.arrivalsAllAtOnce = true;
    std::vector<GuestTicket> roster;
    // Two tickets per species: index 0 at medium size and index 1 at large.
    for (const auto species : allCases<InsectSpecies>()) {
        roster.push_back(GuestTicket(species, 0, InsectSize::medium));
        roster.push_back(GuestTicket(species, 1, InsectSize::large));
    }
    simulation.setGuests(roster);

    // Fixed starting value for the hash.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (int i = 0; i < 600; ++i) {
        // A 0.3 s frame whenever i is a multiple of 97, including i = 0. A zero frame on other
        // multiples of 53, such as 53 and 106. Every other frame is 1/60 s.
        const double dt = i % 97 == 0 ? 0.3 : (i % 53 == 0 ? 0 : 1.0 / 60);
        world.cursor.position = {700 + 600 * std::sin(i * 0.02), 450 + 300 * std::cos(i * 0.031)};
        // Velocity is the path's change per iteration times 60, the path's rate in points per
        // second at 60 frames a second.
        world.cursor.velocity = {600 * 0.02 * 60 * std::cos(i * 0.02), -300 * 0.031 * 60 * std::sin(i * 0.031)};
        world.cursor.clicks.clear();
        // One click at the cursor at i = 60, 180, 300, 420 and 540.
        if (i % 120 == 60) world.cursor.clicks.push_back(world.cursor.position);
        if (i == 200) simulation.scatter(8);
        // The roster is cut to its first ten tickets, then restored, to exercise dismissal and
        // recall.
        if (i == 300) simulation.setGuests(std::vector<GuestTicket>(roster.begin(), roster.begin() + 10));
        if (i == 420) simulation.setGuests(roster);
        simulation.step(dt, world);
        // Hashes every visible pose and the time after each step.
        for (const auto& pose : simulation.visiblePoses()) hash = hashPose(hash, pose);
        hash = mixDouble(hash, simulation.time());
    }
    return hash;
}

TEST(InsectSimulation, SameSeedSameRunBitForBit) {
    const std::uint64_t first = scriptedRun(77);
    EXPECT_EQ(first, scriptedRun(77));
    // A different seed must change the run.
    EXPECT_NE(first, scriptedRun(78));
    // Recorded once; a change means the order or number of draws, or a formula, changed.
    EXPECT_EQ(first, 13735676762075987853u);
}

} // namespace
} // namespace grubin
