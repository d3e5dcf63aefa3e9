/*
 * Exercises InfestationOverlay through fakes for suspensions, power, truck shows, windows, pointer
 * and clicks, with the manual main loop as its only clock. The fixture builds a fresh overlay in
 * make() and records its visible-count, shoo and gourd reports through callbacks set right after
 * creation. Suspension state and truck fakes are shared pointers kept in the fixture, so tests can
 * raise events, flip flags and read tallies after the overlay owns the objects. Time moves only
 * through loop.advance or direct frame calls, so frame counts, the cache lifetimes it tests and
 * grace periods follow from the numbers passed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Foundation/ManualMainLoop.hpp"
#include "Overlay/InfestationOverlay.hpp"
#include "Support/PlatformFakes.hpp"
#include "app/Overlay/OverlayTestSupport.hpp"

namespace grubin {
namespace {

// Everything lives in the shared State because the overlay takes the unique_ptr; the fixture
// reaches the handler and the flags through its own copy of the pointer.
class FakeSuspensions final : public SuspensionSource {
public:
    struct State {
        Handler handler;
        bool mainDisplayAsleep = false;
        bool watches = false;
    };
    explicit FakeSuspensions(std::shared_ptr<State> state) : state_(std::move(state)) {}
    // raise() calls whatever handler the most recently made overlay stored here.
    void start(Handler handler) override { state_->handler = std::move(handler); }
    bool isMainDisplayAsleep() override { return state_->mainDisplayAsleep; }
    void setWatchesDisplaySleep(bool watches) override { state_->watches = watches; }

private:
    std::shared_ptr<State> state_;
};

class FakePower final : public PowerSource {
public:
    PowerReading reading;
    // Answers synchronously with whatever reading the test set last.
    void query(std::function<void(PowerReading)> done) override { done(reading); }
};

/// Truck shows that run until told to finish.
class FakeTrucks final : public TruckShows {
public:
    // A run puts its own truck layer into the traffic layer when built, and finish takes it out
    // again.
    struct Run final : TruckShowRun {
        FakeTrucks& owner;
        EmptyRequest empty;
        std::function<void()> completion;
        std::shared_ptr<Layer> truck = std::make_shared<Layer>();
        bool emptyRequested = false;
        bool finished = false;
        Run(FakeTrucks& owner, const std::shared_ptr<Layer>& traffic, EmptyRequest empty,
            std::function<void()> completion)
            : owner(owner), empty(std::move(empty)), completion(std::move(completion)) {
            traffic->addSublayer(truck);
        }
        // Counts every step on the owner, finishes as soon as the owner's finishNow is set, and
        // returns false from then on.
        bool step(TimeInterval, TimeInterval) override {
            ++owner.steps;
            if (owner.finishNow) finish();
            return !finished;
        }
        // An aborted run still asks for the bin to be emptied, once, ignoring the answer, and then
        // finishes; the one-truck test counts on that.
        void abort() override {
            if (!emptyRequested) {
                emptyRequested = true;
                empty([](bool) {});
            }
            finish();
        }
        // The finished flag lets step and abort both reach here while the completion runs once.
        void finish() {
            if (finished) return;
            finished = true;
            truck->removeFromSuperlayer();
            completion();
        }
    };

    // With a plan allowed and a display present, the first display and a height of 60 are
    // returned; prepareGarbageTruck later passes that 60 on.
    std::optional<Plan> plan(const PanelTrashLocation&, const std::vector<Rect>& displays) override {
        if (!canPlan || displays.empty()) return std::nullopt;
        return Plan{displays.front(), 60};
    }
    // Each height and pixel-scale pair is recorded in order.
    void prepare(double height, double pixelScale) override { prepared.emplace_back(height, pixelScale); }
    std::unique_ptr<TruckShowRun> start(const PanelTrashLocation&, const std::vector<Rect>&,
                                           const std::shared_ptr<Layer>& traffic, double, bool, EmptyRequest empty,
                                           std::function<void()> completion) override {
        ++starts;
        return std::make_unique<Run>(*this, traffic, std::move(empty), std::move(completion));
    }

    bool canPlan = true;
    bool finishNow = false;
    int starts = 0;
    int steps = 0;
    std::vector<std::pair<double, double>> prepared;
};

class InfestationOverlayTest : public ::testing::Test {
protected:
    InfestationOverlayTest() { make(); }

    void make() {
        // The old overlay is released first, so at most one overlay holds the fake window and
        // suspension state at a time.
        overlay.reset();
        auto pointer = std::make_unique<testing::FakePointer>();
        auto clicks = std::make_unique<testing::FakeClickMonitor>();
        // A new FakePower per overlay; tests set its reading through the fixture pointer.
        power = std::make_shared<FakePower>();
        InfestationOverlay::Services services{
            .mainLoop = loop,
            .screens = screens,
            .screensChanged = &screensChangedSignal,
            .clock = [this] { return loop.now(); },
            .wallClock =
                [this] {
                    // Every read is counted and a default Date is returned, so only the number of
                    // reads matters.
                    ++wallClockReads;
                    return Date{};
                },
            .calendar = [] { return Calendar::utc(); },
            .tickers = [](std::function<void()>) { return std::unique_ptr<DisplayTicker>(); },
            .cursor = std::make_unique<CursorTracker>(std::move(pointer), std::move(clicks),
                                                      [this] { return loop.now(); }),
            .surfaces = nullptr,
            .power = std::make_shared<PowerState>(power, [this] { return loop.now(); }),
            .site = {},
            .precisePanelTrash = [this] { return dockTrash; },
            .panelHidesAutomatically = [this] { return dockHides; },
            .makeWindow = windows.factory(),
            .suspensions = std::make_unique<FakeSuspensions>(suspensionState),
            .trucks = trucks,
            .sheetBuilder = [](const SpriteSheetStore::Key& key, double) { return testing::blankSheet(key); },
            .background = [this](std::function<void()>) { ++warmUps; },
            .seed = 7,
        };
        // The overlay is built with seed 7 and a sheet builder that returns blank sheets, and the
        // background job is counted but never run.
        overlay = InfestationOverlay::make(std::move(services));
        // Callbacks are set after creation, so reports only start with this overlay's first
        // report.
        overlay->setOnVisibleCountChange([this](std::int64_t count) { visibleReports.push_back(count); });
        overlay->setOnShooChange([this](bool value) { shooReports.push_back(value); });
        overlay->setOnGourdChange([this](bool value) { gourdReports.push_back(value); });
    }

    // count medium ladybugs with ids 0 to count-1.
    static std::vector<GuestTicket> guests(int count) {
        std::vector<GuestTicket> tickets;
        for (int i = 0; i < count; ++i) tickets.emplace_back(InsectSpecies::ladybug, i, InsectSize::medium);
        return tickets;
    }

    /// Frames run until the simulation has a guest the gourd could take.
    void runUntilGuestsArrive() {
        // At most 4000 steps of 0.05 s, which is 200 s of manual time, before the assertion fails.
        for (int i = 0; i < 4000 && overlay->simulation().gourdCaptureCount() == 0; ++i) loop.advance(0.05);
        ASSERT_GT(overlay->simulation().gourdCaptureCount(), 0);
    }

    // Passes one suspension begin (held true) or end (held false) to the overlay's handler.
    void raise(Suspension reason, bool held) { suspensionState->handler(reason, held); }

    ManualMainLoop loop{1000};
    // Screen "A" is 1440x900 at the origin; windows.last("A") finds the window of its stage.
    FixedScreenSource screens{ScreenLayout({testing::screen({0, 0, 1440, 900}, "A")})};
    Signal<> screensChangedSignal;
    testing::FakeWindows windows;
    std::shared_ptr<FakeSuspensions::State> suspensionState = std::make_shared<FakeSuspensions::State>();
    std::shared_ptr<FakeTrucks> trucks = std::make_shared<FakeTrucks>();
    std::shared_ptr<FakePower> power;
    std::optional<PanelTrashLocation> dockTrash;
    bool dockHides = false;
    int wallClockReads = 0;
    int warmUps = 0;
    std::vector<std::int64_t> visibleReports;
    std::vector<bool> shooReports;
    std::vector<bool> gourdReports;
    std::shared_ptr<InfestationOverlay> overlay;
};

TEST_F(InfestationOverlayTest, IdleRunsNoTimerAndShowsNoWindow) {
    // A stage exists per screen even with no guests, but no loop timer, window or effect warm-up.
    EXPECT_EQ(overlay->stages().size(), 1u);
    overlay->setGuests({});
    loop.advance(30);
    EXPECT_FALSE(overlay->isRunning());
    EXPECT_EQ(loop.pendingCount(), 0u);
    EXPECT_FALSE(windows.anyVisible());
    EXPECT_EQ(warmUps, 0);
}

TEST_F(InfestationOverlayTest, GuestsWakeTheLoopWhichSleepsAgainOnceTheyAreGone) {
    // The first roster starts the loop and asks for one warm-up of the effect art.
    overlay->setGuests(guests(2));
    EXPECT_TRUE(overlay->isRunning());
    EXPECT_EQ(warmUps, 1);
    runUntilGuestsArrive();
    overlay->setGuests(guests(3));
    EXPECT_EQ(warmUps, 1) << "the effect art is warmed once";

    overlay->setGuests({});
    // Up to 20000 steps of 0.1 s while the guests leave, stopping as soon as the loop sleeps.
    for (int i = 0; i < 20000 && overlay->isRunning(); ++i) loop.advance(0.1);
    EXPECT_FALSE(overlay->isRunning());
    EXPECT_EQ(loop.pendingCount(), 0u) << "no timer fires while asleep";
    EXPECT_FALSE(windows.anyVisible());
    ASSERT_FALSE(visibleReports.empty());
    // The last report is zero, since dropping to zero is never held back.
    EXPECT_EQ(visibleReports.back(), 0);
}

TEST_F(InfestationOverlayTest, TheFirstFrameReportsZeroAndComputesTheNightFactorOnceAMinute) {
    // The first frame reports zero guests, reads the wall clock once and builds the topology.
    overlay->frame(0.02);
    EXPECT_EQ(visibleReports, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(wallClockReads, 1);
    EXPECT_FALSE(overlay->topology().isEmpty());
    // After 59 s the cached night factor is still used; after 61 s in all it is read again.
    loop.advance(59);
    overlay->frame(0.02);
    EXPECT_EQ(wallClockReads, 1);
    loop.advance(2);
    overlay->frame(0.02);
    EXPECT_EQ(wallClockReads, 2);
}

TEST_F(InfestationOverlayTest, VisibleCountsAreHeldBackForASecondUnlessTheyCrossZero) {
    struct Step {
        TimeInterval after;
        std::int64_t count;
        bool reported;
    };
    // Trace: 3 at t=0 is the first report; 4 at 0.2 and 5 at 0.7 are held back; 5 at 1.1 goes out,
    // a second after the last report; 0 at 1.2 crosses zero; 2 at 1.3 crosses back; 2 at 1.4 is
    // held back.
    const Step steps[] = {
        {0, 3, true}, {0.2, 4, false}, {0.5, 5, false}, {0.4, 5, true}, {0.1, 0, true}, {0.1, 2, true}, {0.1, 2, false},
    };
    for (const auto& step : steps) {
        loop.advance(step.after);
        const auto before = visibleReports.size();
        overlay->reportVisible(step.count);
        EXPECT_EQ(visibleReports.size() > before, step.reported) << step.count;
    }
}

TEST_F(InfestationOverlayTest, TheMotionRateFollowsTheMostActivePose) {
    // With tiers 30, 20 and 10, no pose gives 4; rest gives the lowest tier; a stride or grooming
    // gives the middle; a wing beat or altitude gives the top; the most active pose in the list
    // wins.
    const InfestationOverlay::FrameRateTiers tiers{30, 20, 10};
    InsectPose resting;
    InsectPose walking;
    walking.stride = 0.06;
    InsectPose grooming;
    grooming.grooming = GroomingAction::antenna;
    InsectPose flying;
    flying.wingBeat = 0.31;
    InsectPose aloft;
    aloft.altitude = 0.06;
    struct Case {
        std::vector<InsectPose> poses;
        double rate;
    };
    const Case cases[] = {
        {{}, 4}, {{resting}, 10}, {{resting, walking}, 20}, {{grooming}, 20}, {{walking, flying}, 30}, {{aloft}, 30},
    };
    for (const auto& c : cases) EXPECT_EQ(InfestationOverlay::targetFrameRate(c.poses, tiers), c.rate);
}

TEST_F(InfestationOverlayTest, TheTiersFollowEnergySavingThenSmoothAnimation) {
    struct Case {
        bool energySaver;
        bool onBattery;
        bool smooth;
        InfestationOverlay::FrameRateTiers tiers;
    };
    // Energy saving on battery gives 20, 15 and 8; otherwise smooth animation gives 60, 30 and 15
    // and plain animation 30, 20 and 10.
    const Case cases[] = {
        {true, true, true, {20, 15, 8}},
        {true, false, true, {60, 30, 15}},
        {false, true, true, {60, 30, 15}},
        {false, true, false, {30, 20, 10}},
    };
    for (const auto& c : cases) {
        power->reading.isOnBattery = c.onBattery;
        // Ten seconds let the cached power reading lapse, so the reading set above is taken.
        loop.advance(10);
        OverlayConfiguration configuration;
        configuration.energySaver = c.energySaver;
        configuration.smoothAnimation = c.smooth;
        overlay->setConfiguration(configuration);
        overlay->frameRateTiers();  // the first question after the cache lapsed is answered later
        EXPECT_EQ(overlay->frameRateTiers(), c.tiers) << c.energySaver << c.onBattery << c.smooth;
    }
}

TEST_F(InfestationOverlayTest, ConfigurationReachesTheWindowsAndTheRoamingRebuildsTheWorld) {
    // A first frame builds the topology and configures the window of screen "A".
    overlay->frame(0.02);
    ASSERT_FALSE(overlay->topology().isEmpty());
    const auto window = windows.last("A");
    const int configures = window->configures;

    OverlayConfiguration tuned = overlay->configuration();
    tuned.tuning.scatterDuration = 10;
    overlay->setConfiguration(tuned);
    EXPECT_FALSE(overlay->topology().isEmpty()) << "the tuning keeps the world";
    // Setting the same configuration twice configures the window only once.
    overlay->setConfiguration(tuned);
    const int afterTuning = window->configures;
    EXPECT_EQ(afterTuning, configures + 1);

    OverlayConfiguration hidden = tuned;
    hidden.hiddenFromCapture = true;
    hidden.showsOverFullScreenApps = true;
    overlay->setConfiguration(hidden);
    // The capture and full-screen flags reach the window, though the overlay reports no capture
    // exclusion.
    EXPECT_TRUE(window->hiddenFromCapture) << "kept though it cannot work here";
    EXPECT_TRUE(window->showsOverFullScreenApps);
    EXPECT_FALSE(overlay->supportsCaptureExclusion());

    OverlayConfiguration roaming = hidden;
    roaming.roaming = RoamingArea::gatheringDisplay;
    // A change of roaming area drops the topology; the next frame rebuilds it.
    overlay->setConfiguration(roaming);
    EXPECT_TRUE(overlay->topology().isEmpty());
    overlay->frame(0.02);
    EXPECT_FALSE(overlay->topology().isEmpty());
}

TEST_F(InfestationOverlayTest, SuspensionsHoldTogetherAndOnlyTheLastEndRestarts) {
    struct Case {
        std::vector<std::pair<Suspension, bool>> events;
        bool mainDisplayAsleep;
        bool running;
    };
    // Each case starts a fresh overlay with one guest and checks that suspension and running are
    // always opposite.
    const Case cases[] = {
        // Locked while asleep: both must end.
        {{{Suspension::systemAsleep, true}, {Suspension::screenLocked, true}, {Suspension::systemAsleep, false}},
         false,
         false},
        {{{Suspension::systemAsleep, true},
          {Suspension::screenLocked, true},
          {Suspension::systemAsleep, false},
          {Suspension::screenLocked, false}},
         false,
         true},
        // The displays' wake never came: the system's wake ends their sleep too.
        {{{Suspension::displaysAsleep, true}, {Suspension::systemAsleep, true}, {Suspension::systemAsleep, false}},
         false,
         true},
        // ... unless the main display still sleeps.
        {{{Suspension::displaysAsleep, true}, {Suspension::systemAsleep, true}, {Suspension::systemAsleep, false}},
         true,
         false},
        // An end without a beginning changes nothing.
        {{{Suspension::sessionInactive, false}}, false, true},
    };
    for (const auto& c : cases) {
        // The shared suspension state survives make(), so the main-display flag is set again for
        // each case.
        make();
        suspensionState->mainDisplayAsleep = c.mainDisplayAsleep;
        overlay->setGuests(guests(1));
        ASSERT_TRUE(overlay->isRunning());
        for (const auto& [reason, held] : c.events) raise(reason, held);
        EXPECT_EQ(overlay->isRunning(), c.running);
        EXPECT_EQ(overlay->isSuspended(), !c.running);
    }
}

TEST_F(InfestationOverlayTest, DisplaySleepIsWatchedOnlyWhileRunningOrHeld) {
    // Idle, nothing is watched; running turns the watch on; a screen lock alone turns it off.
    EXPECT_FALSE(suspensionState->watches);
    overlay->setGuests(guests(1));
    EXPECT_TRUE(suspensionState->watches);
    raise(Suspension::screenLocked, true);
    EXPECT_FALSE(suspensionState->watches);
    raise(Suspension::displaysAsleep, true);
    // Holding display sleep turns it back on, and it stays on after the lock ends because the main
    // display still sleeps.
    EXPECT_TRUE(suspensionState->watches);
    suspensionState->mainDisplayAsleep = true;
    raise(Suspension::screenLocked, false);
    EXPECT_TRUE(suspensionState->watches);
}

TEST_F(InfestationOverlayTest, ARosterWhileSuspendedRunsNoFrame) {
    // A roster given while the session is inactive starts nothing; five seconds later the
    // simulation clock is still at zero.
    raise(Suspension::sessionInactive, true);
    overlay->setGuests(guests(2));
    EXPECT_FALSE(overlay->isRunning());
    loop.advance(5);
    EXPECT_EQ(overlay->simulation().time(), 0);
    raise(Suspension::sessionInactive, false);
    EXPECT_TRUE(overlay->isRunning());
}

TEST_F(InfestationOverlayTest, ScreensComeAndGoWithTheirStages) {
    overlay->setGuests(guests(1));
    runUntilGuestsArrive();
    // Scattering reports shoo true once.
    overlay->scatter(std::nullopt);
    ASSERT_EQ(shooReports, (std::vector<bool>{true}));

    screens.setLayout(ScreenLayout({testing::screen({0, 0, 1440, 900}, "A"), testing::screen({1440, 0, 800, 600}, "B")}));
    // A second screen gives a second stage and ends the scatter, reported as shoo false.
    screensChangedSignal.emit();
    EXPECT_EQ(overlay->stages().size(), 2u);
    EXPECT_EQ(shooReports, (std::vector<bool>{true, false}));
    const auto second = windows.last("B");
    ASSERT_TRUE(second);
    EXPECT_GE(second->configures, 1) << "a new stage gets the current options";
    overlay->frame(0.02);
    // After a frame the topology has one region per screen.
    EXPECT_EQ(overlay->topology().regions().size(), 2u);

    screens.setLayout(ScreenLayout({testing::screen({0, 0, 1440, 900}, "A")}));
    // Removing screen "B" drops its stage and closes its window.
    screensChangedSignal.emit();
    EXPECT_EQ(overlay->stages().size(), 1u);
    EXPECT_TRUE(second->closed);
}

TEST_F(InfestationOverlayTest, ToolsDoNothingWhileSuspendedOrWithoutADisplay) {
    overlay->setGuests(guests(1));
    runUntilGuestsArrive();
    raise(Suspension::screenLocked, true);
    // While locked, neither tool starts: no shoo true is reported and no extermination begins.
    overlay->scatter(std::nullopt);
    overlay->exterminate(Extermination::spray, std::nullopt);
    EXPECT_TRUE(shooReports.empty() || !shooReports.back());
    EXPECT_FALSE(overlay->simulation().isExterminating());
    raise(Suspension::screenLocked, false);

    // A single 100x100 screen is too small for the fire tool, so it is refused.
    screens.setLayout(ScreenLayout({testing::screen({0, 0, 100, 100}, "A")}));
    screensChangedSignal.emit();
    overlay->exterminate(Extermination::fire, std::nullopt);
    EXPECT_FALSE(overlay->simulation().isExterminating()) << "no display large enough for the tool";
}

TEST_F(InfestationOverlayTest, SprayStartsTheWaveAndShowsTheTool) {
    overlay->setGuests(guests(1));
    runUntilGuestsArrive();
    // The spray starts the extermination wave, shows the nozzle and tool on the stage and makes
    // the window visible.
    overlay->exterminate(Extermination::spray, std::nullopt);
    EXPECT_TRUE(overlay->simulation().isExterminating());
    const auto& stage = *overlay->stages().begin()->second;
    EXPECT_TRUE(stage.effects().nozzle().has_value());
    EXPECT_TRUE(stage.tool().isActive());
    EXPECT_TRUE(windows.last("A")->visible);
    EXPECT_FALSE(overlay->canCaptureInGourd()) << "not while exterminating";
}

TEST_F(InfestationOverlayTest, TheGourdReservesExactlyWhatItTakes) {
    // With no guests, capture returns zero without calling the reserve callback.
    EXPECT_FALSE(overlay->canCaptureInGourd()) << "no guest";
    int reserveCalls = 0;
    EXPECT_EQ(overlay->captureInGourd(std::nullopt, [&](std::int64_t) { return ++reserveCalls, true; }), 0);
    EXPECT_EQ(reserveCalls, 0);

    overlay->setGuests(guests(3));
    runUntilGuestsArrive();
    // Refused: nothing starts.
    EXPECT_EQ(overlay->captureInGourd(std::nullopt, [](std::int64_t) { return false; }), 0);
    EXPECT_FALSE(overlay->simulation().isCapturing());

    // The stage frame is the display list the simulation uses to say how many the gourd would
    // take.
    std::vector<Rect> displays{overlay->stages().begin()->second->frame()};
    const std::int64_t wouldTake = overlay->simulation().captureInGourdWouldTake(displays);
    std::int64_t reserved = -1;
    const std::int64_t taken = overlay->captureInGourd(std::nullopt, [&](std::int64_t count) {
        reserved = count;
        return true;
    });
    // The reserve callback gets exactly that count, and the same number is returned as taken.
    EXPECT_EQ(reserved, wouldTake);
    EXPECT_EQ(taken, reserved);
    EXPECT_EQ(gourdReports, (std::vector<bool>{true}));
    EXPECT_TRUE(overlay->stages().begin()->second->gourd().isActive());
    EXPECT_FALSE(overlay->canCaptureInGourd()) << "not while a capture shows";

    // The first suspension ends the capture, reported as gourd false.
    raise(Suspension::systemAsleep, true);
    EXPECT_EQ(gourdReports, (std::vector<bool>{true, false})) << "the first suspension finishes the capture";
}

TEST_F(InfestationOverlayTest, TheTruckGoesOnlyToAMeasuredBinOnAVisibleDockAndOneAtATime) {
    int completions = 0;
    int empties = 0;
    // Each send asks for sound; its emptying request answers at once and counts empties.
    auto send = [&] {
        return overlay->sendGarbageTruck(
            true, [&](std::function<void(bool)> done) { ++empties, done(true); }, [&] { ++completions; });
    };
    // Each refusal in turn: no measured bin, a self-hiding panel, then no route from the fake.
    EXPECT_FALSE(send()) << "no measured bin";
    dockTrash = PanelTrashLocation{Rect(1300, 0, 48, 48), PanelEdge::bottom, true};
    dockHides = true;
    EXPECT_FALSE(send()) << "the panel hides itself";
    dockHides = false;
    trucks->canPlan = false;
    EXPECT_FALSE(send()) << "no route";
    trucks->canPlan = true;
    // With a bin, a visible panel and a route, the truck starts and wakes the loop.
    ASSERT_TRUE(send());
    EXPECT_TRUE(overlay->isRunning());
    // A second send while the first truck runs is refused and starts nothing.
    EXPECT_FALSE(send()) << "one truck at a time";
    EXPECT_EQ(trucks->starts, 1);

    loop.advance(0.2);
    EXPECT_GT(trucks->steps, 0);
    // The first suspension calls it off: the emptying still happens, the completion runs once.
    raise(Suspension::screenLocked, true);
    EXPECT_EQ(empties, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(overlay->hasTruck());
    EXPECT_FALSE(send()) << "not while suspended";
}

TEST_F(InfestationOverlayTest, AFinishedTruckLetsTheOverlaySleep) {
    dockTrash = PanelTrashLocation{Rect(1300, 0, 48, 48), PanelEdge::bottom, true};
    int completions = 0;
    // No guests are set, so only the truck keeps the loop running.
    ASSERT_TRUE(overlay->sendGarbageTruck(false, [](std::function<void(bool)> done) { done(true); },
                                          [&] { ++completions; }));
    loop.advance(0.5);
    // From here the next step finishes the run.
    trucks->finishNow = true;
    loop.advance(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(overlay->hasTruck());
    // With the truck done and no guests, the loop sleeps.
    EXPECT_FALSE(overlay->isRunning());

    // The prepared pair is the plan height 60 and a pixel scale of 1.
    overlay->prepareGarbageTruck();
    ASSERT_EQ(trucks->prepared.size(), 1u);
    EXPECT_EQ(trucks->prepared.front(), (std::pair<double, double>{60, 1}));
}

TEST_F(InfestationOverlayTest, ACoveredDisplayIsNotDrawnAndItsTruckIsCalledOff) {
    dockTrash = PanelTrashLocation{Rect(1300, 0, 48, 48), PanelEdge::bottom, true};
    int completions = 0;
    ASSERT_TRUE(overlay->sendGarbageTruck(false, [](std::function<void(bool)> done) { done(true); },
                                          [&] { ++completions; }));
    const auto window = windows.last("A");
    // The window now reports itself as covered.
    window->unobscured = false;
    loop.advance(0.3);
    // At 0.3 s the truck is still within its grace period; by 0.8 s it is called off and the
    // window cleared once.
    EXPECT_EQ(completions, 0) << "within the grace after it was shown";
    loop.advance(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(window->clears, 1);
}

TEST_F(InfestationOverlayTest, NothingReachesAnOverlayThatIsGone) {
    overlay->setGuests(guests(1));
    auto handler = suspensionState->handler;
    // The weak pointer shows the fixture held the only strong reference.
    std::weak_ptr<InfestationOverlay> weak = overlay;
    overlay.reset();
    EXPECT_TRUE(weak.expired());
    // A screen change, a suspension through the old handler and a second of loop time after the
    // overlay is gone must not reach it; its window is closed.
    screensChangedSignal.emit();
    if (handler) handler(Suspension::screenLocked, true);
    loop.advance(1);
    EXPECT_TRUE(windows.last("A")->closed);
}

TEST_F(InfestationOverlayTest, TheFallbackSiteSitsNearTheFirstDisplaysCorner) {
    // An empty layout gives the same site frame as the 1440x900 screen, and the site opens
    // downward with dy 1.
    EXPECT_EQ(InfestationOverlay::fallbackSite(ScreenLayout()).frame(), Rect(1300, 8, 56, 56));
    const auto site = InfestationOverlay::fallbackSite(screens.layout());
    EXPECT_EQ(site.frame(), Rect(1300, 8, 56, 56));
    EXPECT_EQ(site.openDirection().dy, 1);
}

} // namespace
} // namespace grubin
