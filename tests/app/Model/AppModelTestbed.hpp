/*
 * Provides gtest printing for InfestationPhase, a fake for every service the application model
 * talks to, and a bench that builds the model over them. Each fake records every call the model
 * makes and keeps every callback the model hands it, so a test can check what was asked and then
 * play the service's side by calling back. AppModelBench owns the fakes together with a real
 * SettingsStore, InfestationController and HouseLedger over one in-memory store, a manual main
 * loop and a clock tied to that loop. Tests adjust fakes and settings first, then call build(),
 * and the bench must outlive the model it builds.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Model/AppModel.hpp"
#include "Foundation/Calendar.hpp"
#include "Foundation/ManualMainLoop.hpp"
#include "Foundation/SignalStream.hpp"
#include "Settings/InMemoryKeyValueStore.hpp"
#include "Support/UtcDate.hpp"

namespace grubin {

// Found by gtest through argument-dependent lookup, so failed phase comparisons print the kind as
// a number and any until or since time in seconds.
inline void PrintTo(const InfestationPhase& phase, std::ostream* out) {
    *out << "phase " << static_cast<int>(phase.kind());
    // std::fixed keeps large second counts out of exponent notation, and it stays set on the
    // stream for the since value that follows.
    if (phase.until()) *out << " until " << std::fixed << phase.until()->secondsSinceReferenceDate;
    if (phase.since()) *out << " since " << std::fixed << phase.since()->secondsSinceReferenceDate;
}

} // namespace grubin

// Fakes of every service the application model talks to, and a bench that builds the model over
// them with the real settings store, rules engine and ledger, a manual main loop and a fake clock.
namespace grubin::testing {

// Options, rebuilds and scans are recorded; tests publish snapshots through `published` and finish
// queued scans with finishScan.
class FakeTrashMonitor final : public TrashMonitoring {
public:
    struct ScanRequest {
        bool restart = false;
        Completion completion;
    };

    // Starts with no snapshot, as before any scan has finished.
    Observable<std::optional<TrashSnapshot>> published{std::nullopt};
    Observable<std::vector<TrashLocation>> publishedLocations;
    Observable<std::vector<NamedVolume>> unanswered;
    Observable<std::vector<UnreadableVolume>> unreadable;
    std::vector<TrashLocationOptions> options;
    int rebuilds = 0;
    std::vector<ScanRequest> scans;

    const Observable<std::optional<TrashSnapshot>>& snapshot() const override { return published; }
    const Observable<std::vector<TrashLocation>>& locations() const override { return publishedLocations; }
    const Observable<std::vector<NamedVolume>>& unansweredVolumes() const override { return unanswered; }
    const Observable<std::vector<UnreadableVolume>>& unreadableVolumes() const override { return unreadable; }
    void setOptions(const TrashLocationOptions& newOptions) override { options.push_back(newOptions); }
    void rebuildLocations() override { rebuilds += 1; }
    // Scans queue in request order; finishScan answers them oldest first.
    void requestScan(bool restart, Completion completion) override { scans.push_back({restart, std::move(completion)}); }

    /// Finishes the oldest waiting scan with `result`, published first like the real monitor.
    void finishScan(const std::optional<TrashSnapshot>& result) {
        // An ASSERT in a void helper returns only from the helper, so the calling test continues
        // after the failure.
        ASSERT_FALSE(scans.empty()) << "no scan was requested";
        auto request = std::move(scans.front());
        // Removed before the completion runs, so a scan requested from inside the completion
        // queues behind the others and is left alone.
        scans.erase(scans.begin());
        // An empty result leaves the previous snapshot published and only reaches the completion.
        if (result) published.set(result);
        if (request.completion) request.completion(result);
    }
};

class FakePermissions final : public PermissionReporting {
public:
    // Both permissions start granted.
    Observable<bool> trashAccess{true};
    Observable<bool> accessibility{true};

    const Observable<bool>& hasTrashAccess() const override { return trashAccess; }
    const Observable<bool>& hasAccessibility() const override { return accessibility; }
    Stream<Notice> willChange() const override {
        // The fake's notice fires when either permission is about to change.
        return merge<Notice>({stream(trashAccess.willChange), stream(accessibility.willChange)});
    }
};

class FakeAutostart final : public AutostartSwitching {
public:
    Observable<bool> enabled{false};
    int refreshes = 0;

    // Goes through the Observable, so a change raises the fake's willChange like the real switch.
    void setEnabled(bool value) override { enabled.set(value); }
    void refresh() override { refreshes += 1; }
    Stream<Notice> willChange() const override { return stream(enabled.willChange); }
};

class FakeSiteProvider final : public GatheringSiteProviding {
public:
    std::vector<GatheringPlace> places;
    std::vector<bool> tracking;
    int forcedRefreshes = 0;
    // Tests emit this to stand for any change in the provider.
    Signal<> changes;
    Observable<GatheringSiteSource> publishedSource{GatheringSiteSource::unavailable};

    void setPlace(GatheringPlace place) override { places.push_back(place); }
    void setTracking(bool value) override { tracking.push_back(value); }
    // Only forced refreshes are counted; unforced ones leave no trace.
    void refresh(bool force) override { forcedRefreshes += force ? 1 : 0; }
    const Observable<GatheringSiteSource>& source() const override { return publishedSource; }
    Stream<Notice> willChange() const override {
        return merge<Notice>({stream(changes), stream(publishedSource.willChange)});
    }
};

class FakeUpdates final : public UpdateChecking {
public:
    int checks = 0;
    Signal<> changes;

    void checkForUpdates() override { checks += 1; }
    Stream<Notice> willChange() const override { return stream(changes); }
};

class FakeCalls final : public CallDetecting {
public:
    std::vector<bool> enabled;
    // Kept so a test can report a call starting or ending.
    std::function<void(bool)> onChange;

    void setEnabled(bool value) override { enabled.push_back(value); }
    void setOnChange(std::function<void(bool)> callback) override { onChange = std::move(callback); }
};

class FakeHotKey final : public HotKeyRegistering {
public:
    std::vector<std::optional<HotKey>> registrations;
    /// Keys the system refuses.
    std::vector<HotKey> taken;
    std::function<void()> onPress;

    bool registerHotKey(const std::optional<HotKey>& hotKey) override {
        registrations.push_back(hotKey);
        // No key always succeeds; a key fails only if it is in `taken`. With taken {controlG},
        // controlG gives false and controlH gives true.
        return !hotKey || std::find(taken.begin(), taken.end(), *hotKey) == taken.end();
    }
    void setOnPress(std::function<void()> callback) override { onPress = std::move(callback); }
};

class FakeFocusFilter final : public FocusFilterReading {
public:
    bool keepsAway = false;
    std::function<void(bool)> onChange;

    bool keepsGuestsAway() const override { return keepsAway; }
    void setOnChange(std::function<void(bool)> callback) override { onChange = std::move(callback); }
};

class FakeSounds final : public ToolSoundPlaying {
public:
    std::vector<Cue> prepared;
    std::vector<Cue> played;

    void prepare(Cue cue) override { prepared.push_back(cue); }
    void play(Cue cue) override { played.push_back(cue); }
};

class FakeOverlay final : public OverlayControlling {
public:
    // One recorded extermination: the tool and where it was aimed.
    struct Tool {
        std::optional<Extermination> extermination;
        std::optional<Point> anchor;
        friend bool operator==(const Tool&, const Tool&) = default;
    };

    std::vector<OverlayConfiguration> configurations;
    std::vector<std::vector<GuestTicket>> guests;
    int gourdArtPreparations = 0;
    std::function<void(std::int64_t)> onVisibleCountChange;
    std::function<void(bool)> onExterminatingChange;
    std::function<void(bool)> onGourdChange;
    std::function<void(bool)> onShooChange;
    // The anchor of each scatter, in call order.
    std::vector<std::optional<Point>> scatters;
    std::vector<Tool> exterminations;

    /// As on X11: no window can be kept out of screen captures.
    bool capturesExcludable = false;
    bool capturePossible = true;
    std::int64_t inReach = 0;
    /// How many guests a capture asks the reservation for; those in reach by default.
    std::optional<std::int64_t> reserving;
    std::vector<std::optional<Point>> captures;

    int truckPreparations = 0;
    /// Whether a show starts when asked.
    bool truckStarts = true;
    int trucksSent = 0;
    std::optional<bool> truckSound;
    EmptyRequest truckEmpty;
    std::function<void()> truckCompletion;
    /// The answer the show was given when it asked for the emptying.
    std::optional<bool> truckTold;
    int truckCallOffs = 0;

    void setConfiguration(const OverlayConfiguration& configuration) override { configurations.push_back(configuration); }
    bool supportsCaptureExclusion() const override { return capturesExcludable; }
    void setGuests(const std::vector<GuestTicket>& tickets) override { guests.push_back(tickets); }
    void prepareGourdArt() override { gourdArtPreparations += 1; }
    void setOnVisibleCountChange(std::function<void(std::int64_t)> report) override {
        onVisibleCountChange = std::move(report);
    }
    void setOnExterminatingChange(std::function<void(bool)> report) override { onExterminatingChange = std::move(report); }
    void setOnGourdChange(std::function<void(bool)> report) override { onGourdChange = std::move(report); }
    void setOnShooChange(std::function<void(bool)> report) override { onShooChange = std::move(report); }
    void scatter(std::optional<Point> anchor) override { scatters.push_back(anchor); }
    void exterminate(Extermination tool, std::optional<Point> anchor) override { exterminations.push_back({tool, anchor}); }
    bool canCaptureInGourd() const override { return capturePossible; }
    std::int64_t gourdCaptureCount() const override { return inReach; }
    std::int64_t captureInGourd(std::optional<Point> anchor, const std::function<bool(std::int64_t)>& reserve) override {
        captures.push_back(anchor);
        // With 3 in reach and no override, the model's reserve is asked for 3 and the capture
        // returns 3 if it agrees, else 0.
        const std::int64_t count = reserving.value_or(inReach);
        return reserve(count) ? count : 0;
    }
    void prepareGarbageTruck() override { truckPreparations += 1; }
    // Every attempt is counted, even a refused one; a refused show stores nothing and returns
    // false.
    bool sendGarbageTruck(bool sound, EmptyRequest empty, std::function<void()> completion) override {
        trucksSent += 1;
        if (!truckStarts) return false;
        truckSound = sound;
        truckEmpty = std::move(empty);
        truckCompletion = std::move(completion);
        return true;
    }

    /// Ends the show as the overlay's abort does: the emptying asked for with an answer it
    /// ignores when the show had not asked yet, then the completion.
    void callOffTruck() override {
        truckCallOffs += 1;
        // Without a running show only the count changes.
        if (!truckCompletion) return;
        // An emptying not yet asked for is asked now with an answer that is thrown away, and
        // cleared so gripBin cannot run it again.
        if (auto empty = std::exchange(truckEmpty, nullptr)) empty([](bool) {});
        finishShow();
    }

    /// The show reaches the bin and asks for the emptying.
    void gripBin() {
        // EmptyRequest compares with and is assigned nullptr like std::function, so null means no
        // truck is waiting at the bin.
        ASSERT_TRUE(truckEmpty != nullptr) << "no truck is at the bin";
        auto empty = std::move(truckEmpty);
        // Cleared before the call, so the emptying runs at most once; the model's answer lands in
        // truckTold.
        truckEmpty = nullptr;
        empty([this](bool emptied) { truckTold = emptied; });
    }
    /// The show is over.
    void finishShow() {
        ASSERT_TRUE(truckCompletion != nullptr) << "no show is running";
        auto completion = std::move(truckCompletion);
        // Cleared before the call, so the completion may send the next truck without having its
        // callback overwritten.
        truckCompletion = nullptr;
        completion();
    }
};

class FakeTrashActions final : public TrashActing {
public:
    // One queued emptying, for the whole Trash or for older items, kept with its completion and
    // progress until finish answers it.
    struct Request {
        /// Only the items before `cutoff`; the whole Trash without one.
        std::optional<Date> cutoff;
        std::vector<TrashLocation> locations;
        bool playSound = false;
        Completion completion;
        std::shared_ptr<RemovalProgress> progress;
        /// For the whole Trash: what the question told of. For older items: the volumes it left.
        std::optional<Told> told;
        std::vector<LeftVolume> leftVolumes;
        /// For the whole Trash without a question: the volumes a Trash was found on.
        std::vector<std::string> volumesWithTrash{};
    };

    // One queued count of the items before `cutoff`, waiting for answerCount.
    struct Count {
        std::vector<TrashLocation> locations;
        Date cutoff;
        CountCompletion completion;
    };

    std::vector<Request> requests;
    std::vector<Count> counts;
    std::vector<std::filesystem::path> opened;
    std::vector<std::filesystem::path> revealed;

    void emptyTrash(bool playSound, std::optional<Told> told, std::vector<std::string> volumesWithTrash,
                    Completion completion, std::shared_ptr<RemovalProgress> progress) override {
        // A whole-Trash request: no cutoff, no locations and no left volumes.
        requests.push_back({std::nullopt, {}, playSound, std::move(completion), std::move(progress), std::move(told), {},
                            std::move(volumesWithTrash)});
    }
    void emptyItems(std::vector<TrashLocation> locations, std::vector<LeftVolume> leftVolumes, Date cutoff,
                    bool playSound, Completion completion, std::shared_ptr<RemovalProgress> progress) override {
        // An older-items request: volumesWithTrash stays empty.
        requests.push_back({cutoff, std::move(locations), playSound, std::move(completion), std::move(progress),
                            std::nullopt, std::move(leftVolumes)});
    }
    void countItems(std::vector<TrashLocation> locations, Date cutoff, CountCompletion completion) override {
        counts.push_back({std::move(locations), cutoff, std::move(completion)});
    }
    void openTrash(const std::filesystem::path& folder) override { opened.push_back(folder); }
    void reveal(const std::filesystem::path& item) override { revealed.push_back(item); }

    /// The oldest waiting request takes its time: it has removed `freed` more so far, unless it
    /// was stopped.
    void remove(RemovalProgress::Freed freed) {
        ASSERT_FALSE(requests.empty()) << "no emptying was requested";
        RemovalProgress& progress = *requests.front().progress;
        // A stopped progress takes nothing more. Otherwise items are added one at a time and the
        // bytes at once: freed with 3 items adds three items, then the bytes.
        if (progress.isStopped()) return;
        for (std::int64_t item = 0; item < freed.items; ++item) progress.addItem();
        progress.addBytes(freed.bytes);
    }

    /// Answers the oldest waiting count with `found`, as the service does through the main loop.
    void answerCount(const ItemCount& found) {
        ASSERT_FALSE(counts.empty()) << "no count was asked for";
        auto count = std::move(counts.front());
        // Removed before the completion runs, so a new count asked from it queues behind the rest.
        counts.erase(counts.begin());
        count.completion(found);
    }
    /// Items on this computer's own folders alone.
    void answerCount(std::int64_t items) { answerCount(ItemCount{items, {}, {}}); }

    /// Answers the oldest waiting request, as the service does through the main loop, after it
    /// has removed `freed` more.
    void finish(const Outcome& outcome, RemovalProgress::Freed freed = {}) {
        ASSERT_FALSE(requests.empty()) << "no emptying was requested";
        // The progress is updated before the outcome arrives, so the model sees the freed amount
        // by the time it reads the result.
        remove(freed);
        auto request = std::move(requests.front());
        requests.erase(requests.begin());
        request.completion(outcome);
    }
};

class FakeAlerts final : public AlertPresenter {
public:
    struct Question {
        ConfirmationAlert alert;
        std::function<void(const ConfirmationAnswer&)> answer;
    };

    // Open questions in the order asked; answer closes them oldest first.
    std::vector<Question> questions;
    std::vector<NoticeAlert> notices;

    void confirm(const ConfirmationAlert& alert, std::function<void(const ConfirmationAnswer&)> answer) override {
        questions.push_back({alert, std::move(answer)});
    }
    // Notices need no answer and are only recorded.
    void notify(const NoticeAlert& alert) override { notices.push_back(alert); }

    /// Closes the oldest open question.
    void answer(ConfirmationAnswer response) {
        ASSERT_FALSE(questions.empty()) << "no question was asked";
        auto question = std::move(questions.front());
        questions.erase(questions.begin());
        question.answer(response);
    }
};

/// The model over fakes; services may be adjusted before `build()`. The bench outlives the model.
class AppModelBench {
public:
    // Nothing runs until a test advances this loop, so every timer and posted task fires at a
    // chosen time.
    ManualMainLoop loop;
    /// The fake clock reads this plus the main loop's time, so both move together.
    Date start = utc(2024, 3, 14, 12); // a Thursday
    // One store under the settings, the rules and the ledger, so writes from all three land in the
    // same place.
    std::shared_ptr<InMemoryKeyValueStore> storage = std::make_shared<InMemoryKeyValueStore>();
    std::shared_ptr<SettingsStore> settingsStore;
    std::shared_ptr<FakeTrashMonitor> trashMonitor = std::make_shared<FakeTrashMonitor>();
    std::shared_ptr<InfestationController> infestation;
    std::shared_ptr<FakePermissions> permissions = std::make_shared<FakePermissions>();
    std::shared_ptr<FakeAutostart> autostart = std::make_shared<FakeAutostart>();
    std::shared_ptr<FakeSiteProvider> siteProvider = std::make_shared<FakeSiteProvider>();
    std::shared_ptr<FakeOverlay> overlay = std::make_shared<FakeOverlay>();
    std::shared_ptr<FakeUpdates> updates = std::make_shared<FakeUpdates>();
    std::shared_ptr<HouseLedger> ledger;
    std::shared_ptr<FakeCalls> calls = std::make_shared<FakeCalls>();
    std::shared_ptr<FakeTrashActions> trashActions = std::make_shared<FakeTrashActions>();
    std::shared_ptr<FakeHotKey> hotKey = std::make_shared<FakeHotKey>();
    std::shared_ptr<FakeFocusFilter> focusFilter = std::make_shared<FakeFocusFilter>();
    std::shared_ptr<FakeSounds> sounds = std::make_shared<FakeSounds>();
    std::shared_ptr<FakeAlerts> alerts = std::make_shared<FakeAlerts>();
    Signal<> becameActive;
    Signal<> volumesChanged;
    std::shared_ptr<Observable<std::optional<SaveFailure>>> saveFailure =
        std::make_shared<Observable<std::optional<SaveFailure>>>();
    /// The desktop's Trash retention in days; none while it keeps items.
    std::optional<std::int64_t> desktopTrashRetention;
    int retentionReads = 0;
    int terminations = 0;
    std::filesystem::path homeTrash = "/home/someone/.local/share/Trash/files";

    AppModelBench() {
        settingsStore = std::make_shared<SettingsStore>(storage, loop, 0.4);
        // Set before anything reads the settings, so the model starts in English whatever the
        // defaults are.
        settingsStore->update([](AppSettings& settings) { settings.general.language = AppLanguage::english; });
        // The rules engine starts from the store's settings of this moment; later changes reach it
        // only through the model.
        infestation = std::make_shared<InfestationController>(settingsStore->settings(), storage, clock(),
                                                               Calendar::utc());
        ledger = std::make_shared<HouseLedger>(storage, clock(), Calendar::utc());
    }

    // Advancing the loop moves this clock too, so the due times of timers and the dates the model
    // reads stay in step.
    Date now() const { return start + loop.now(); }
    Clock clock() {
        // Captures the bench, so anything holding this clock must not outlive the bench.
        return [this] { return now(); };
    }

    // Services are passed by reference and the signals and save failure by pointer, all owned by
    // the bench; each call builds a fresh set over the same objects.
    AppModel::Dependencies dependencies() {
        return {
            .settingsStore = *settingsStore,
            .trashMonitor = *trashMonitor,
            .infestation = *infestation,
            .permissions = *permissions,
            .autostart = *autostart,
            .siteProvider = *siteProvider,
            .overlay = *overlay,
            .updates = *updates,
            .ledger = *ledger,
            .calls = *calls,
            .trashActions = *trashActions,
            .hotKey = *hotKey,
            .focusFilter = *focusFilter,
            .sounds = *sounds,
            .alerts = *alerts,
            .becameActive = &becameActive,
            .volumesChanged = &volumesChanged,
            .saveFailure = saveFailure.get(),
            .readDesktopTrashRetention =
                [this] {
                    // Counted so tests can tell when the model reads the retention again.
                    retentionReads += 1;
                    return desktopTrashRetention;
                },
            .terminate = [this] { terminations += 1; },
            .homeTrashPath = [this] { return homeTrash; },
            .appClock = clock(),
            .systemClock = clock(),
            .calendar = Calendar::utc(),
        };
    }

    // Each call builds a new model over the same fakes, so a test that builds twice sees both
    // models' calls.
    std::unique_ptr<AppModel> build() { return AppModel::make(dependencies(), loop); }

    // Writes straight to the store, bypassing the model's update; before build() it sets what the
    // model starts from.
    void changeSettings(const std::function<void(AppSettings&)>& change) { settingsStore->update(change); }

    const LedgerTally& booked() const { return ledger->allTime(); }
};

} // namespace grubin::testing
