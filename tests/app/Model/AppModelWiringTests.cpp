/*
 * Checks how the application model is wired to its services. Construction hands the current
 * settings, snapshot, permissions and states to each service once, and later changes in any
 * service become the model's own change notice. The callbacks the fakes hold drive the rules,
 * volume changes are gathered into one rebuild, a tick re-evaluates every 15 s, and closures keep
 * the model only weakly. It also covers the preview toggles, setting bindings and quitting;
 * CountingMainLoop wraps the bench's loop to count the one-shot timers the model asks for.
 */
#include <gtest/gtest.h>

#include "Model/AppModel.hpp"
#include "Support/Localization/L10n.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

using testing::AppModelBench;

// A snapshot whose items are all files: 12 items give 12 files.
TrashSnapshot fullTrash(std::int64_t items, std::int64_t bytes) {
    TrashSnapshot snapshot;
    snapshot.itemCount = items;
    snapshot.fileCount = items;
    snapshot.totalBytes = bytes;
    return snapshot;
}

TEST(AppModelWiring, ConstructionActsOnTheCurrentState) {
    AppModelBench bench;
    // Set before the build so construction, not a later report, must pick up each of these states.
    bench.focusFilter->keepsAway = true;
    bench.trashMonitor->published.set(fullTrash(12, 4'000'000));
    bench.desktopTrashRetention = 30;
    const auto model = bench.build();

    EXPECT_EQ(L10n::language(), AppLanguage::english);
    EXPECT_EQ(bench.infestation->settings(), bench.settingsStore->settings());
    EXPECT_EQ(bench.trashMonitor->options.size(), 1u);
    EXPECT_EQ(bench.siteProvider->places, std::vector<GatheringPlace>{GatheringPlace::dockTrash});
    EXPECT_EQ(bench.calls->enabled, std::vector<bool>{true});
    // No hot key is set by default, so construction registers the empty key.
    EXPECT_EQ(bench.hotKey->registrations, std::vector<std::optional<HotKey>>{std::nullopt});
    ASSERT_EQ(bench.overlay->configurations.size(), 1u);
    EXPECT_EQ(bench.overlay->configurations[0], OverlayConfiguration{});
    EXPECT_EQ(bench.overlay->gourdArtPreparations, 1);
    // The snapshot, the ticket list and the Focus state were handed on.
    EXPECT_FALSE(model->evaluation().results.empty());
    EXPECT_EQ(bench.overlay->guests.size(), 1u);
    // Quiet for the focus filter, so the one tracking call turns tracking off.
    EXPECT_EQ(bench.siteProvider->tracking, std::vector<bool>{false});
    EXPECT_EQ(model->phase(), InfestationPhase::quiet(QuietReason::focus()));
    EXPECT_EQ(model->desktopTrashRetentionDays().value(), 30);
    // Construction reads the retention exactly once.
    EXPECT_EQ(bench.retentionReads, 1);
}

TEST(AppModelWiring, ConstructionSchedulesTheDeadlineOfTheCurrentPhase) {
    AppModelBench bench;
    bench.infestation->pause(20);
    const auto model = bench.build();
    ASSERT_TRUE(model->isPaused());
    // The tick at 15 s sees the pause still running; the deadline wakes the rules 0.05 s after it.
    bench.loop.advance(20.04);
    EXPECT_TRUE(model->isPaused());
    // At 20.06 the deadline timer has fired and ended the pause.
    bench.loop.advance(0.02);
    EXPECT_FALSE(model->isPaused());
}

TEST(AppModelWiring, SettingsReachEveryServiceAndTheOverlay) {
    AppModelBench bench;
    const auto model = bench.build();
    model->update([](AppSettings& settings) {
        settings.habits.gatheringPlace = GatheringPlace::desktopBin;
        settings.habits.roamingArea = RoamingArea::gatheringDisplay;
        settings.habits.hideFromScreenCapture = true;
        settings.habits.scatterDuration = 20;
        settings.quiet.duringCalls = false;
        settings.general.trashLocations.includeExternalVolumes = false;
    });
    // The last recorded call carries the new value: one update reaches each service and the
    // overlay.
    EXPECT_EQ(bench.siteProvider->places.back(), GatheringPlace::desktopBin);
    EXPECT_EQ(bench.calls->enabled.back(), false);
    EXPECT_FALSE(bench.trashMonitor->options.back().includeExternalVolumes);
    EXPECT_EQ(bench.infestation->settings(), model->settings());
    const OverlayConfiguration& configuration = bench.overlay->configurations.back();
    EXPECT_EQ(configuration.roaming, RoamingArea::gatheringDisplay);
    EXPECT_TRUE(configuration.hiddenFromCapture);
    EXPECT_EQ(configuration.tuning.scatterDuration, 20);
}

TEST(AppModelWiring, PermissionChangesAfterConstructionActInEitherDirection) {
    AppModelBench bench;
    const auto model = bench.build();
    // Assigning the values they already hold causes neither a rebuild nor a forced refresh.
    bench.permissions->trashAccess.assign(true);
    bench.permissions->accessibility.assign(true);
    EXPECT_EQ(bench.trashMonitor->rebuilds, 0);
    EXPECT_EQ(bench.siteProvider->forcedRefreshes, 0);

    bench.permissions->trashAccess.set(false);
    bench.permissions->trashAccess.set(true);
    bench.permissions->accessibility.set(false);
    // Three real changes give two rebuilds and one forced refresh of the site provider.
    EXPECT_EQ(bench.trashMonitor->rebuilds, 2);
    EXPECT_EQ(bench.siteProvider->forcedRefreshes, 1);
}

TEST(AppModelWiring, VisibleCountPreparesTheToolSoundsOnlyWithGuestsAndSounds) {
    using Cue = ToolSoundPlaying::Cue;
    struct Case {
        std::int64_t count;
        bool playSounds;
        std::vector<Cue> prepared;
    };
    // Cues are prepared, in this order, only when guests are visible and sounds are on.
    const Case cases[] = {
        {0, true, {}},
        {3, false, {}},
        {3, true, {Cue::shoo, Cue::spray, Cue::fire, Cue::gourd}},
    };
    for (const Case& testCase : cases) {
        AppModelBench bench;
        // Set through the store before the build, so the model starts with this sounds setting.
        bench.changeSettings([&](AppSettings& settings) { settings.general.playSounds = testCase.playSounds; });
        const auto model = bench.build();
        bench.overlay->onVisibleCountChange(testCase.count);
        EXPECT_EQ(model->visibleGuests().value(), testCase.count);
        EXPECT_EQ(bench.sounds->prepared, testCase.prepared) << testCase.count << " " << testCase.playSounds;
    }
}

TEST(AppModelWiring, ToolFlagsFollowTheOverlaysReports) {
    AppModelBench bench;
    const auto model = bench.build();
    // Each flag follows the overlay's latest report, and a later report turns it back off.
    bench.overlay->onExterminatingChange(true);
    bench.overlay->onGourdChange(true);
    bench.overlay->onShooChange(true);
    EXPECT_TRUE(model->isExterminating().value());
    EXPECT_TRUE(model->isGatheringInGourd().value());
    EXPECT_TRUE(model->isShooing().value());
    bench.overlay->onGourdChange(false);
    EXPECT_FALSE(model->isGatheringInGourd().value());
}

TEST(AppModelWiring, ServicesChangesBecomeTheModelsChangeNotice) {
    AppModelBench bench;
    const auto model = bench.build();
    int notices = 0;
    auto observer = model->willChange().connect([&] { notices += 1; });

    // Each row changes one source; the last changes a value the model holds itself from an overlay
    // report.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"settings", [&] { model->update([](AppSettings& s) { s.general.playSounds = false; }); }},
        {"trash monitor", [&] { bench.trashMonitor->published.set(fullTrash(1, 10)); }},
        {"infestation", [&] { model->pause(PauseOption::oneHour); }},
        {"permissions", [&] { bench.permissions->trashAccess.set(false); }},
        {"login item", [&] { model->setLaunchAtLogin(true); }},
        {"site provider", [&] { bench.siteProvider->changes.emit(); }},
        {"updates", [&] { bench.updates->changes.emit(); }},
        {"ledger", [&] { bench.ledger->book(LedgerEntry::shooed()); }},
        {"own value", [&] { bench.overlay->onShooChange(true); }},
    };
    for (const auto& [name, change] : changes) {
        // Reset per row, so each source must raise its own notice.
        notices = 0;
        change();
        EXPECT_GE(notices, 1) << name;
    }
}

TEST(AppModelWiring, EqualTicketListsAreNotHandedOnAgain) {
    AppModelBench bench;
    const auto model = bench.build();
    // Four ticks pass, and a manual tick follows, all giving the same ticket list as construction.
    bench.loop.advance(60);
    bench.infestation->tick();
    EXPECT_EQ(bench.overlay->guests.size(), 1u);
    EXPECT_EQ(bench.siteProvider->tracking.size(), 1u);
}

TEST(AppModelWiring, GuestsComingStartTrackingAndReachTheOverlay) {
    AppModelBench bench;
    const auto model = bench.build();
    model->togglePreview();
    ASSERT_TRUE(model->isPreviewing());
    ASSERT_FALSE(model->infestation().tickets().empty());
    // The preview's tickets reach the overlay, and having guests turns tracking on.
    EXPECT_EQ(bench.overlay->guests.back(), model->infestation().tickets());
    EXPECT_EQ(bench.siteProvider->tracking.back(), true);
}

TEST(AppModelWiring, CallsHotKeyAndFocusReachTheRules) {
    AppModelBench bench;
    const auto model = bench.build();
    // Each report is undone before the next one, so each phase comes from one source alone.
    bench.calls->onChange(true);
    EXPECT_EQ(model->phase(), InfestationPhase::quiet(QuietReason::call()));
    bench.calls->onChange(false);
    bench.focusFilter->onChange(true);
    EXPECT_EQ(model->phase(), InfestationPhase::quiet(QuietReason::focus()));
    bench.focusFilter->onChange(false);
    // A hot key press takes do not disturb, which gives an endless pause.
    bench.hotKey->onPress();
    EXPECT_EQ(model->phase(), InfestationPhase::paused(std::nullopt));
}

TEST(AppModelWiring, ActivationRefreshesTheLoginItemAndTheDesktopTrashRetention) {
    AppModelBench bench;
    const auto model = bench.build();
    int notices = 0;
    auto observer = model->willChange().connect([&] { notices += 1; });
    bench.becameActive.emit();
    EXPECT_EQ(bench.autostart->refreshes, 1);
    // Activation rereads the retention, the second read after construction; an unchanged value
    // raises no notice.
    EXPECT_EQ(bench.retentionReads, 2);
    EXPECT_EQ(notices, 0);
    bench.desktopTrashRetention = 30;
    bench.becameActive.emit();
    EXPECT_EQ(model->desktopTrashRetentionDays().value(), 30);
    // A changed value raises exactly one notice.
    EXPECT_EQ(notices, 1);
}

TEST(AppModelWiring, ABurstOfVolumeChangesRebuildsTheLocationsOnce) {
    AppModelBench bench;
    const auto model = bench.build();
    // Changes at 0 s and 0.5 s give no rebuild by 1.4 s and one by 1.6 s.
    bench.volumesChanged.emit();
    bench.loop.advance(0.5);
    bench.volumesChanged.emit();
    bench.loop.advance(0.9);
    EXPECT_EQ(bench.trashMonitor->rebuilds, 0);
    bench.loop.advance(0.2);
    EXPECT_EQ(bench.trashMonitor->rebuilds, 1);
    bench.volumesChanged.emit();
    bench.loop.advance(1.5);
    EXPECT_EQ(bench.trashMonitor->rebuilds, 2);
}

TEST(AppModelWiring, TheTickTimerReEvaluatesEveryFifteenSeconds) {
    AppModelBench bench;
    const auto model = bench.build();
    // No deadline follows the gourd's cooldown; only the tick publishes its end.
    ASSERT_TRUE(bench.infestation->captureInGourd(3));
    ASSERT_TRUE(bench.infestation->gourdStatus().cooldownEnd);
    bench.loop.advance(14.9);
    EXPECT_TRUE(bench.infestation->gourdStatus().cooldownEnd);
    bench.loop.advance(0.2);
    // At 15.1 s the tick has run and cleared the cooldown end.
    EXPECT_FALSE(bench.infestation->gourdStatus().cooldownEnd);
}

TEST(AppModelWiring, ClosuresHoldTheModelWeakly) {
    AppModelBench bench;
    AppModel::WeakRef weakModel;
    {
        const auto model = bench.build();
        // Only a weak reference survives the scope; the model is destroyed at its end.
        weakModel = model->weakRef();
    }
    EXPECT_TRUE(weakModel.expired());
    // Every callback the model handed out now does nothing.
    bench.overlay->onVisibleCountChange(4);
    bench.overlay->onShooChange(true);
    bench.calls->onChange(true);
    bench.hotKey->onPress();
    bench.focusFilter->onChange(true);
    bench.becameActive.emit();
    bench.volumesChanged.emit();
    // Any timers the model left behind come due during these 100 s.
    bench.loop.advance(100);
    EXPECT_TRUE(bench.sounds->prepared.empty());
    EXPECT_EQ(bench.autostart->refreshes, 0);
    EXPECT_EQ(bench.trashMonitor->rebuilds, 0);
    // A call report or hot key press reaching a live model would have moved the rules out of
    // vacant.
    EXPECT_EQ(bench.infestation->phase(), InfestationPhase::vacant());
}

/// The bench's main loop, counting the one-shot timers asked of it.
class CountingMainLoop final : public MainLoop {
public:
    explicit CountingMainLoop(MainLoop& loop) : loop_(loop) {}

    void post(std::function<void()> task) override { loop_.post(std::move(task)); }
    TimerToken postAfter(TimeInterval delay, std::function<void()> task) override {
        oneShots += 1;
        return loop_.postAfter(delay, std::move(task));
    }
    TimerToken repeating(TimeInterval interval, TimeInterval tolerance, std::function<void()> task) override {
        return loop_.repeating(interval, tolerance, std::move(task));
    }
    TimeInterval now() const override { return loop_.now(); }

    int oneShots = 0;

private:
    MainLoop& loop_;
};

TEST(AppModelWiring, AmongTheSettingsOnlyTheQuietHoursRescheduleTheDeadline) {
    AppModelBench bench;
    CountingMainLoop loop(bench.loop);
    bench.infestation->pause(600);
    const auto model = AppModel::make(bench.dependencies(), loop);
    // Construction during a pause asks for one deadline timer.
    EXPECT_EQ(loop.oneShots, 1);

    model->update([](AppSettings& settings) {
        settings.general.playSounds = false;
        settings.habits.scatterDuration = 20;
    });
    // Sound and scatter settings leave the deadline where it is, so no new timer is asked for.
    EXPECT_EQ(loop.oneShots, 1);

    model->update([](AppSettings& settings) {
        settings.quiet.hours.isEnabled = true;
        // 1380 minutes is 23:00, long after the pause's end, yet changing the quiet hours still
        // asks for a new timer.
        settings.quiet.hours.start = 1380;
    });
    EXPECT_EQ(loop.oneShots, 2);
    // The pause still ends first.
    bench.loop.advance(600.1);
    EXPECT_FALSE(model->isPaused());
}

TEST(AppModelWiring, PreviewTogglesEndTheirOwnPreviewElseStartOne) {
    const std::optional<InsectSpecies> wholeList = std::nullopt;
    struct Case {
        const char* name;
        // Empty: no preview runs first; otherwise the species being previewed, or the whole list
        // when that is empty.
        std::optional<std::optional<InsectSpecies>> running;
        std::optional<InsectSpecies> toggled;
        /// The species previewed afterwards (none: the whole list) and for how long; no length:
        /// no preview.
        std::optional<InsectSpecies> species;
        std::optional<TimeInterval> length;
    };
    const Case cases[] = {
        {"open house from nothing", std::nullopt, wholeList, wholeList, AppModel::openHouseDuration},
        {"open house ends", wholeList, wholeList, wholeList, std::nullopt},
        {"species from nothing", std::nullopt, InsectSpecies::ant, InsectSpecies::ant, AppModel::speciesPreviewDuration},
        {"the same species ends", InsectSpecies::ant, InsectSpecies::ant, wholeList, std::nullopt},
        {"another species takes over", InsectSpecies::fruitFly, InsectSpecies::ant, InsectSpecies::ant,
         AppModel::speciesPreviewDuration},
        {"a species during an open house", wholeList, InsectSpecies::ant, InsectSpecies::ant,
         AppModel::speciesPreviewDuration},
    };
    for (const Case& testCase : cases) {
        AppModelBench bench;
        const auto model = bench.build();
        // A 300 s preview already running when the toggle comes.
        if (testCase.running) bench.infestation->startPreview(300, *testCase.running);
        if (testCase.toggled) {
            model->toggleSpeciesPreview(*testCase.toggled);
        } else {
            model->togglePreview();
        }
        ASSERT_EQ(model->isPreviewing(), testCase.length.has_value()) << testCase.name;
        if (!testCase.length) continue;
        EXPECT_EQ(model->infestation().previewedSpecies(), testCase.species) << testCase.name;
        // The end counts from now with the new preview's length, so a takeover starts its length
        // over.
        EXPECT_EQ(model->phase().until(), bench.now() + *testCase.length) << testCase.name;
    }
}

TEST(AppModelWiring, SettingBindingsReadAndWriteOneSetting) {
    AppModelBench bench;
    const auto model = bench.build();
    // The accessor returns a reference into the settings, so the binding can both read and write
    // that one field.
    auto playSounds = model->binding<bool>([](AppSettings& settings) -> bool& { return settings.general.playSounds; });
    EXPECT_TRUE(playSounds.get());
    // Writing through the binding changes the model's settings.
    playSounds.set(false);
    EXPECT_FALSE(model->settings().general.playSounds);
    EXPECT_FALSE(playSounds.get());
}

TEST(AppModelWiring, QuitWritesTheSettingsAtOnceThenEnds) {
    AppModelBench bench;
    const auto model = bench.build();
    // The save still pending from construction runs first, so the next count holds quit's write
    // alone.
    bench.loop.advance(1);
    const auto writes = bench.storage->writeCount();
    model->quit();
    // Quit writes once at once, without waiting on the loop, then terminates exactly once.
    EXPECT_EQ(bench.storage->writeCount(), writes + 1);
    EXPECT_EQ(bench.terminations, 1);
}

} // namespace
} // namespace grubin
