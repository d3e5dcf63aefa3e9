/*
 * Tests how InsectSimulation handles the two extermination tools and gourd capture on a
 * two-display world. Each test builds a PestControlWorld whose StillBehavior pins every guest
 * where the test put it and counts startles and panics, so only the simulation's own marking,
 * capture, queue and shoo logic changes anything. A test first admits guests through setGuests,
 * stepping until all have arrived. It then calls exterminate, captureInGourd, shoo or
 * finishGourdCapture and steps frames, checking demise marks and exposure times, capture counts,
 * isExterminating and isCapturing, and when agents are removed.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Infestation/PestControlSource.hpp"
#include "Simulation/InsectSimulation.hpp"
#include "Support/TestWorld.hpp"
#include "Support/NonFiniteValues.hpp"
#include "Support/GuestTickets.hpp"

namespace grubin {
namespace {

using testsupport::frame;
using testsupport::laptop;

using testsupport::ticket;

using Activity = InsectAgent::Activity;

using testing::infinity;

// Second display, sharing the top edge with the laptop; the two make up the display list handed to
// the pest-control source and to every capture call.
const Rect external(1440, 0, 1920, 1080);
const std::vector<Rect> displays{laptop, external};

/// Keeps every guest where it was placed, so that only the tools move the world; counts startles.
class StillBehavior : public InsectBehavior {
public:
    // Placement by agent id, read in enter; an id with no entry is put at {700, 450}.
    std::map<std::string, Point> places;
    // Counted per agent id; reading an id that was never startled through operator[] yields 0,
    // which the shoo checks rely on.
    std::map<std::string, int> startles;
    std::map<std::string, int> panics;

    void enter(InsectAgent& agent, const BehaviorContext&) override {
        const auto place = places.find(agent.id);
        agent.position = place == places.end() ? Point{700, 450} : place->second;
        // Resting with an infinite duration, so no guest changes activity on its own and any
        // change a test sees comes from the simulation.
        agent.setActivity(Activity::resting, infinity);
    }
    // Does nothing, so positions stay exactly where enter put them and exposure times depend only
    // on those places.
    void update(InsectAgent&, const BehaviorContext&) override {}
    void startle(InsectAgent& agent, Point, double, const BehaviorContext&) override { ++startles[agent.id]; }
    void panic(InsectAgent& agent, Point, const BehaviorContext&) override { ++panics[agent.id]; }
    void dismiss(InsectAgent& agent, const BehaviorContext&) override { agent.isDismissed = true; }
    void recall(InsectAgent& agent, const BehaviorContext&) override { agent.isDismissed = false; }
    // Lets guests stand anywhere, including the far corners of the external display, without being
    // pulled back.
    bool mayBeOffscreen(const InsectAgent&) const override { return true; }
};

// A ticket paired with the place its agent should enter at.
struct Guest {
    GuestTicket ticket;
    Point place;
};

/// A two-display world whose guests stand still where they were put.
struct PestControlWorld {
    std::shared_ptr<StillBehavior> still = std::make_shared<StillBehavior>();
    // Seed 77, with the same StillBehavior in all four behavior slots so every species stands
    // still.
    InsectSimulation simulation{77, {still, still, still, still}};
    // The external region is 1080 tall but its second rectangle is only 1055 tall.
    WorldSnapshot world = testsupport::testWorld(
        {testsupport::laptopDisplay(), ScreenRegion{2, external, Rect(1440, 0, 1920, 1055)}});
    // Dereferences the optional from make, so these fixed displays must yield a source at {1300,
    // 890}.
    PestControlSource source = *PestControlSource::make(Point{1300, 890}, displays);

    // Arrivals all at once shortens the queue gaps, so admit reaches the full count well within
    // its frame limit.
    PestControlWorld() { world.tuning.arrivalsAllAtOnce = true; }

    // Places are recorded before setGuests so that enter finds them when each agent arrives; steps
    // at most 400 frames waiting for every ticket to become an agent.
    void admit(const std::vector<Guest>& guests) {
        std::vector<GuestTicket> tickets;
        for (const Guest& guest : guests) {
            still->places[guest.ticket.id()] = guest.place;
            tickets.push_back(guest.ticket);
        }
        simulation.setGuests(tickets);
        for (int i = 0; i < 400 && simulation.agents().size() < tickets.size(); ++i) simulation.step(frame, world);
        ASSERT_EQ(simulation.agents().size(), tickets.size());
    }
    // Linear search by id; nullptr when no live agent carries it, for example after removal.
    std::shared_ptr<InsectAgent> agent(const std::string& id) const {
        for (const auto& agent : simulation.agents()) {
            if (agent->id == id) return agent;
        }
        return nullptr;
    }
    // A portal built at the same source the tools use.
    GourdPortal portal() const { return GourdPortal::at(source); }
};


/// Guests spread over both displays, near and far from the tool on the laptop's top right.
std::vector<Guest> spreadGuests() {
    // Eight guests: two pairs close to the source, others near the laptop's corners and centre,
    // and three on the external display. The capture test counts on exactly eight.
    return {
        {ticket(InsectSpecies::ladybug, 0), {1250, 800}},   {ticket(InsectSpecies::cockroach, 0), {60, 60}},
        {ticket(InsectSpecies::fruitFly, 0), {700, 450}},   {ticket(InsectSpecies::stagBeetle, 0), {3300, 1000}},
        {ticket(InsectSpecies::mosquito, 0), {2000, 100}},  {ticket(InsectSpecies::ladybug, 1), {1300, 100}},
        {ticket(InsectSpecies::fruitFly, 1), {1260, 790}},  {ticket(InsectSpecies::mothFly, 0), {3350, 40}},
    };
}

// Extermination

TEST(InsectSimulationPestControl, ToolsReachEveryGuestWhenTheirFrontArrives) {
    // Both tools run through the same checks, each on a fresh world so marks from one cannot leak
    // into the other.
    for (const Extermination tool : {Extermination::spray, Extermination::fire}) {
        PestControlWorld w;
        w.admit(spreadGuests());
        const double usedAt = w.simulation.time();
        // One nozzle from the source; every arrival delay below is measured against this same
        // array.
        const std::array nozzles{w.source.nozzle()};
        w.simulation.exterminate(tool, nozzles, PestControlSource::releaseDelay);
        ASSERT_TRUE(w.simulation.isExterminating());

        // The house is cleared, as the controller does on a use: nobody comes back.
        w.simulation.setGuests({});

        // Each guest's front comes after the release plus the tool's travel, within the jitter.
        std::vector<std::pair<std::weak_ptr<InsectAgent>, double>> exposure;
        for (const auto& agent : w.simulation.agents()) {
            ASSERT_TRUE(agent->demise.has_value()) << agent->id;
            EXPECT_EQ(agent->demise->cause, tool);
            // The expected front time is the use time plus the release delay plus the tool's
            // travel to the guest. The jitter may only delay it, by less than 0.08 s, and no guest
            // is exposed sooner than 0.32 s after use.
            const double lawful = usedAt + PestControlSource::releaseDelay +
                                  arrivalDelay(tool, agent->position, std::span<const Nozzle>(nozzles));
            EXPECT_GE(agent->demise->exposedAt, lawful - 1e-9) << agent->id;
            EXPECT_LT(agent->demise->exposedAt, lawful + 0.08) << agent->id;
            EXPECT_GE(agent->demise->exposedAt, usedAt + 0.32 - 1e-9);
            // Kept as weak_ptr so the test does not keep removed agents alive; a failed lock shows
            // that the simulation dropped the agent.
            exposure.emplace_back(agent, agent->demise->exposedAt);
        }

        // Until its front arrives a guest lives on; from then on it dies or is gone.
        while (!w.simulation.agents().empty() && w.simulation.time() < usedAt + 30) {
            w.simulation.step(frame, w.world);
            for (const auto& [marked, at] : exposure) {
                const auto agent = marked.lock();
                if (w.simulation.time() < at) {
                    ASSERT_TRUE(agent) << "gone before its front at " << w.simulation.time();
                    EXPECT_NE(agent->activity, Activity::dying) << agent->id;
                } else if (agent) {
                    EXPECT_EQ(agent->activity, Activity::dying) << agent->id;
                }
            }
            // The simulation counts as exterminating exactly while any marked agent remains.
            EXPECT_EQ(w.simulation.isExterminating(), !w.simulation.agents().empty());
        }
        // rawValue labels a failure with the tool that caused it.
        EXPECT_TRUE(w.simulation.agents().empty()) << rawValue(tool);
        EXPECT_FALSE(w.simulation.isExterminating());
    }
}

TEST(InsectSimulationPestControl, FartherGuestsAreNeverReachedEarlier) {
    PestControlWorld w;
    const Nozzle nozzle = w.source.nozzle();
    std::vector<Guest> guests;
    // A line of guests straight along the jet, and two at one spot.
    for (std::int64_t i = 0; i < 6; ++i) {
        // Six ladybugs along the jet's aim at 150, 300, … 900 points from the nozzle.
        guests.push_back({ticket(InsectSpecies::ladybug, i), nozzle.position.moved(nozzle.aim, 150.0 * (i + 1))});
    }
    guests.push_back({ticket(InsectSpecies::ant, 0), {400, 300}});
    guests.push_back({ticket(InsectSpecies::ant, 1), {400, 300}});
    w.admit(guests);
    const std::array nozzles{nozzle};
    w.simulation.exterminate(Extermination::spray, nozzles, 0.32);
    for (std::int64_t i = 1; i < 6; ++i) {
        const double nearer = w.agent(ticket(InsectSpecies::ladybug, i - 1).id())->demise->exposedAt;
        const double farther = w.agent(ticket(InsectSpecies::ladybug, i).id())->demise->exposedAt;
        // A farther guest may be exposed earlier than its nearer neighbour only by less than the
        // 0.08 s jitter bound.
        EXPECT_GT(farther, nearer - 0.08);
    }
    const double first = w.agent("ant-0")->demise->exposedAt;
    const double second = w.agent("ant-1")->demise->exposedAt;
    // Two ants at one spot share a travel time, so their exposures differ only by jitter.
    EXPECT_LT(std::abs(first - second), 0.08);
}

TEST(InsectSimulationPestControl, ExterminatingEmptiesTheQueueAndEndsTheShoo) {
    PestControlWorld w;
    // Guests queue one by one, so right after the first step both are still waiting.
    w.world.tuning.arrivalsAllAtOnce = false;
    w.simulation.setGuests({ticket(InsectSpecies::ladybug), ticket(InsectSpecies::cockroach)});
    w.simulation.step(frame, w.world);   // both queued, nobody in yet
    w.simulation.shoo(w.source, 45);
    const std::array nozzles{w.source.nozzle()};
    w.simulation.exterminate(Extermination::fire, nozzles, 0.32);
    // Nobody is present to mark, so no extermination is under way even though the tool was used.
    EXPECT_FALSE(w.simulation.isExterminating());
    for (int i = 0; i < 400; ++i) w.simulation.step(frame, w.world);
    // The roster still lists both tickets, so an empty world after 400 frames shows that the tool
    // emptied the queue rather than merely delaying it.
    EXPECT_TRUE(w.simulation.agents().empty());
    EXPECT_TRUE(w.simulation.isIdle());

    // A shoo that was under way startles nobody after the tool.
    PestControlWorld shooed;
    shooed.admit({{ticket(InsectSpecies::ladybug), {100, 100}}});
    shooed.simulation.shoo(shooed.source, 45);
    shooed.simulation.exterminate(Extermination::spray, nozzles, 0.32);
    // Forty frames is long enough for the shoo wave to have reached a guest at {100, 100}, had it
    // still been running.
    for (int i = 0; i < 40; ++i) shooed.simulation.step(frame, shooed.world);
    EXPECT_EQ(shooed.still->startles["ladybug-0"], 0);
}

TEST(InsectSimulationPestControl, ToolMarksOnlyLiveGuests) {
    PestControlWorld w;
    w.admit({{ticket(InsectSpecies::ladybug), {300, 300}}, {ticket(InsectSpecies::cockroach), {600, 300}},
             {ticket(InsectSpecies::fruitFly), {900, 300}}});
    const std::array nozzles{w.source.nozzle()};

    // One is being drawn into the gourd, one is dismissed and walking away.
    GourdCapture capture = GourdCapture::of(*w.agent("ladybug-0"), w.portal(), displays, w.simulation.time(), 0);
    w.agent("ladybug-0")->capture = capture;
    // Leaving the cockroach off the roster makes the next step dismiss it.
    w.simulation.setGuests({ticket(InsectSpecies::ladybug), ticket(InsectSpecies::fruitFly)});
    w.simulation.step(frame, w.world);
    ASSERT_TRUE(w.agent("cockroach-0")->isDismissed);

    w.simulation.exterminate(Extermination::spray, nozzles, 0.32);
    EXPECT_FALSE(w.agent("ladybug-0")->demise.has_value());
    EXPECT_TRUE(w.agent("ladybug-0")->capture.has_value());
    // A dismissed guest that is walking away is still marked, while one being captured is skipped.
    EXPECT_TRUE(w.agent("cockroach-0")->demise.has_value());
    const Demise fly = *w.agent("fruitFly-0")->demise;

    // A second use marks nobody already marked.
    w.simulation.exterminate(Extermination::fire, nozzles, 0.32);
    EXPECT_EQ(*w.agent("fruitFly-0")->demise, fly);
}

TEST(InsectSimulationPestControl, MarkedGuestStillReactsUntilItsFrontArrives) {
    PestControlWorld w;
    w.admit({{ticket(InsectSpecies::ladybug), {300, 300}}});
    const std::array nozzles{w.source.nozzle()};
    w.simulation.exterminate(Extermination::spray, nozzles, 0.32);
    // The front must be more than one frame away, so that the click in the next step lands before
    // exposure.
    ASSERT_GT(w.agent("ladybug-0")->demise->exposedAt, w.simulation.time() + frame);
    // A click a few points from the ladybug is well within panic range.
    w.world.cursor.clicks = {{302, 301}};
    w.simulation.step(frame, w.world);
    EXPECT_EQ(w.still->panics["ladybug-0"], 1);
}

TEST(InsectSimulationPestControl, GuestHidingWhenReachedVanishesWithoutDying) {
    PestControlWorld w;
    w.admit({{ticket(InsectSpecies::cockroach), {700, 450}}});
    const auto roach = w.agent("cockroach-0");
    roach->setActivity(Activity::hiding, infinity);
    const std::array nozzles{w.source.nozzle()};
    w.simulation.exterminate(Extermination::spray, nozzles, 0.32);
    const double exposedAt = roach->demise->exposedAt;
    while (w.simulation.time() < exposedAt - frame) w.simulation.step(frame, w.world);
    ASSERT_EQ(w.simulation.agents().size(), 1u);
    w.simulation.step(frame, w.world);
    // Two more steps carry time past exposure; the hiding guest is removed, and the shared_ptr
    // kept here allows its activity to be read afterwards.
    w.simulation.step(frame, w.world);
    EXPECT_TRUE(w.simulation.agents().empty());
    EXPECT_NE(roach->activity, Activity::dying);
    EXPECT_FALSE(w.simulation.isExterminating());
}

// Gourd capture

TEST(InsectSimulationPestControl, CaptureTakesExactlyTheCountReportedBefore) {
    PestControlWorld w;
    w.admit(spreadGuests());
    // A dismissed guest walking away and one hiding are taken too.
    w.simulation.setGuests({});
    w.simulation.step(frame, w.world);
    w.agent("cockroach-0")->setActivity(Activity::hiding, infinity);

    // All eight are counted: the dismissed ones and the hiding cockroach as well.
    const std::int64_t count = w.simulation.gourdCaptureCount();
    EXPECT_EQ(count, 8);
    EXPECT_EQ(w.simulation.captureInGourdWouldTake(displays), count);
    EXPECT_EQ(w.simulation.captureInGourd(w.portal(), displays), count);
    EXPECT_TRUE(w.simulation.isCapturing());
    // Once everyone is captured, no one is left to count.
    EXPECT_EQ(w.simulation.gourdCaptureCount(), 0);
    // A guest hiding when captured gets a hidden capture; one in view does not.
    EXPECT_TRUE(w.agent("cockroach-0")->capture->hidden);
    EXPECT_FALSE(w.agent("ladybug-0")->capture->hidden);
    // Each pull begins 0.85 s after the capture, compared exactly.
    EXPECT_EQ(w.agent("ladybug-0")->capture->beginsAt, w.simulation.time() + 0.85);

    // Every guest is gone 4.275 s after the capture at the latest.
    const double capturedAt = w.simulation.time();
    while (w.simulation.isCapturing() && w.simulation.time() < capturedAt + 10) w.simulation.step(frame, w.world);
    // One extra frame allows for the step on which the last guest leaves.
    EXPECT_LE(w.simulation.time() - capturedAt, 4.275 + frame);
    EXPECT_TRUE(w.simulation.agents().empty());
}

TEST(InsectSimulationPestControl, CaptureThatCannotStartTakesNobodyAndSaysSoBeforehand) {
    // No displays.
    {
        PestControlWorld w;
        w.admit({{ticket(InsectSpecies::ladybug), {300, 300}}});
        // With an empty display list, both the forecast and the capture take nobody and no capture
        // starts.
        EXPECT_EQ(w.simulation.captureInGourdWouldTake({}), 0);
        EXPECT_EQ(w.simulation.captureInGourd(w.portal(), {}), 0);
        EXPECT_FALSE(w.simulation.isCapturing());
    }
    // Nobody there.
    {
        PestControlWorld w;
        EXPECT_EQ(w.simulation.captureInGourdWouldTake(displays), 0);
        EXPECT_EQ(w.simulation.captureInGourd(w.portal(), displays), 0);
    }
    // A second capture while the first pulls.
    {
        PestControlWorld w;
        w.admit({{ticket(InsectSpecies::ladybug), {300, 300}}});
        ASSERT_EQ(w.simulation.captureInGourd(w.portal(), displays), 1);
        EXPECT_EQ(w.simulation.captureInGourdWouldTake(displays), 0);
        // While the first capture is pulling, the already captured ladybug is not offered again.
        EXPECT_EQ(w.simulation.captureInGourd(w.portal(), displays), 0);
    }
}

TEST(InsectSimulationPestControl, CaptureDuringAToolLeavesTheWorldAlone) {
    PestControlWorld w;
    w.world.tuning.arrivalsAllAtOnce = false;
    // Places are set by hand because guests arrive one by one here instead of through admit.
    w.still->places["ladybug-0"] = {300, 300};
    w.still->places["ladybug-1"] = {500, 300};
    w.simulation.setGuests({ticket(InsectSpecies::ladybug, 0), ticket(InsectSpecies::ladybug, 1)});
    while (w.simulation.agents().empty()) w.simulation.step(frame, w.world);
    ASSERT_EQ(w.simulation.agents().size(), 1u);   // the second is still queued

    // A mark whose front is still far off counts as an extermination under way.
    Demise demise;
    demise.exposedAt = w.simulation.time() + 1000;
    w.agent("ladybug-0")->demise = demise;
    // The shoo issued here must survive the refused capture below.
    w.simulation.shoo(w.source, 45);
    EXPECT_EQ(w.simulation.captureInGourdWouldTake(displays), 0);
    EXPECT_EQ(w.simulation.captureInGourd(w.portal(), displays), 0);
    EXPECT_FALSE(w.simulation.isCapturing());

    // Neither the queue nor the shoo was touched: the second guest arrives and is shooed.
    while (w.simulation.agents().size() < 2 && w.simulation.time() < 20) w.simulation.step(frame, w.world);
    ASSERT_EQ(w.simulation.agents().size(), 2u);
    w.simulation.shoo(w.source, 45);
    for (int i = 0; i < 30; ++i) w.simulation.step(frame, w.world);
    // The second ladybug was still queued when the capture was refused; it arrives and is startled
    // by a later shoo, so the queue was kept.
    EXPECT_EQ(w.still->startles["ladybug-1"], 1);
}

TEST(InsectSimulationPestControl, CaptureStopsArrivalsAndTheShoo) {
    PestControlWorld w;
    w.world.tuning.arrivalsAllAtOnce = false;
    w.still->places["ladybug-0"] = {300, 300};
    // ladybug-1 has no place and would enter at the default spot, but it must never arrive.
    w.simulation.setGuests({ticket(InsectSpecies::ladybug, 0), ticket(InsectSpecies::ladybug, 1)});
    while (w.simulation.agents().empty()) w.simulation.step(frame, w.world);
    w.simulation.shoo(w.source, 45);
    ASSERT_EQ(w.simulation.captureInGourd(w.portal(), displays), 1);
    for (int i = 0; i < 20; ++i) w.simulation.step(frame, w.world);
    // After 20 frames the queued second guest has not arrived, so the capture dropped the queue.
    EXPECT_EQ(w.simulation.agents().size(), 1u);
    // The shoo issued just before the capture startles nobody afterwards.
    EXPECT_EQ(w.still->startles["ladybug-0"], 0);
}

TEST(InsectSimulationPestControl, ToolDuringACaptureMarksNobodyBeingPulled) {
    PestControlWorld w;
    w.admit({{ticket(InsectSpecies::ladybug), {300, 300}}, {ticket(InsectSpecies::cockroach), {600, 300}}});
    ASSERT_EQ(w.simulation.captureInGourd(w.portal(), displays), 2);
    // An empty roster keeps captured guests from being queued again once they leave.
    w.simulation.setGuests({});
    const std::array nozzles{w.source.nozzle()};
    w.simulation.exterminate(Extermination::fire, nozzles, 0.32);
    EXPECT_FALSE(w.simulation.isExterminating());
    // No guest under capture is converted into a tool victim.
    for (const auto& agent : w.simulation.agents()) EXPECT_TRUE(agent->capture.has_value());
    for (int i = 0; i < 100; ++i) w.simulation.step(frame, w.world);
    EXPECT_TRUE(w.simulation.agents().empty());
}

TEST(InsectSimulationPestControl, FinishingACaptureTakesEveryoneAtOnce) {
    PestControlWorld w;
    // The mouth is where a pull ends, so a guest placed there finishes far sooner than one on the
    // external display.
    const Point mouth = w.portal().mouth();
    // One guest right at the mouth finishes its pull well before one far away.
    w.admit({{ticket(InsectSpecies::ladybug), mouth}, {ticket(InsectSpecies::cockroach), {3300, 60}},
             {ticket(InsectSpecies::fruitFly), {100, 100}}});
    ASSERT_EQ(w.simulation.captureInGourd(w.portal(), displays), 3);
    const double capturedAt = w.simulation.time();
    while (w.simulation.agents().size() == 3 && w.simulation.time() < capturedAt + 5) w.simulation.step(frame, w.world);
    ASSERT_GE(w.simulation.agents().size(), 1u);

    // Removes every remaining guest at once and ends the capture.
    w.simulation.finishGourdCapture();
    EXPECT_TRUE(w.simulation.agents().empty());
    EXPECT_FALSE(w.simulation.isCapturing());
    EXPECT_FALSE(w.simulation.isIdle());   // a reconciliation is due

    // Without a capture under way it does nothing.
    PestControlWorld calm;
    calm.admit({{ticket(InsectSpecies::ladybug), {300, 300}}});
    // One extra step, with no capture started, before the call that must do nothing.
    calm.simulation.step(frame, calm.world);
    calm.simulation.finishGourdCapture();
    EXPECT_EQ(calm.simulation.agents().size(), 1u);
}

} // namespace
} // namespace grubin
