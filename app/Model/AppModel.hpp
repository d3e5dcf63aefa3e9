#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/AlertPresenter.hpp"
#include "Model/CallDetecting.hpp"
#include "Model/FocusFilterReading.hpp"
#include "Model/GatheringSiteProviding.hpp"
#include "Model/HotKeyRegistering.hpp"
#include "Model/AutostartSwitching.hpp"
#include "Model/MainSection.hpp"
#include "Model/OverlayControlling.hpp"
#include "Model/PauseOption.hpp"
#include "Model/PermissionReporting.hpp"
#include "Model/StatusLine.hpp"
#include "Model/ToolSoundPlaying.hpp"
#include "Model/TrashActing.hpp"
#include "Model/UpdateChecking.hpp"
#include "Foundation/Calendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"
#include "Geometry/Point.hpp"
#include "Infestation/HouseLedger.hpp"
#include "Infestation/InfestationController.hpp"
#include "Models/AppSettings.hpp"
#include "Models/AutomationCommand.hpp"
#include "Models/RuleKind.hpp"
#include "Settings/ReportingKeyValueStore.hpp"
#include "Settings/SettingsStore.hpp"
#include "Trash/TrashMonitoring.hpp"

namespace grubin {

/// The one model that the status item, the menu-bar panel and every page of the main window
/// observe. It reaches the services, re-announces their changes as its own, connects them to each
/// other (settings to every service, the Trash snapshot to the rules, the guests to the gathering
/// site and the overlay, the overlay's reports back into its flags), drives the rules with two
/// timers, and offers what the interface and the automation links call: emptying the Trash, the
/// pest-control tools, pauses, previews.
///
/// Made once by `make` and owned by the program's shell, which also owns the services it uses;
/// every closure it hands to a service, a timer or a notice reaches it through a `WeakRef`. It has
/// no teardown: nothing is unsubscribed before it goes. Main thread only.
///
/// `willChange` fires before any change of the model's or its services' published state; a view
/// reads the new state after it, on a later turn of the main loop.
class AppModel {
public:
    /// Everything the model is built from. A notice may be missing; the services, the notices and
    /// the main loop must outlive the model.
    struct Dependencies {
        SettingsStore& settingsStore;
        TrashMonitoring& trashMonitor;
        InfestationController& infestation;
        PermissionReporting& permissions;
        AutostartSwitching& autostart;
        GatheringSiteProviding& siteProvider;
        OverlayControlling& overlay;
        UpdateChecking& updates;
        HouseLedger& ledger;
        CallDetecting& calls;
        TrashActing& trashActions;
        /// The program's one global hot key and Focus filter.
        HotKeyRegistering& hotKey;
        FocusFilterReading& focusFilter;
        ToolSoundPlaying& sounds;
        AlertPresenter& alerts;

        /// The program became the active one.
        const Signal<>* becameActive = nullptr;
        /// A volume was mounted or unmounted; one notice per change, unsettled.
        const Signal<>* volumesChanged = nullptr;
        /// Why the settings and records are not being saved, while they are not; may be missing.
        const Observable<std::optional<SaveFailure>>* saveFailure = nullptr;

        /// After how many days the desktop removes Trash items on its own; none while it keeps them.
        std::function<std::optional<std::int64_t>()> readDesktopTrashRetention;
        /// Ends the program.
        std::function<void()> terminate;
        /// The home Trash folder, as the file manager shows it.
        std::function<std::filesystem::path()> homeTrashPath;
        /// The application's clock, which the readouts read (`AppClock.now`); the system clock
        /// when unset.
        Clock appClock;
        /// The current time of the emptying, the pauses and the timers; the system clock when unset.
        Clock systemClock;
        /// The user's calendar, for pauses until tomorrow morning; the current one when unset.
        std::optional<Calendar> calendar;
    };

    /// A back reference for closures that may outlive the model (a service's callbacks, an
    /// emptying under way, a menu's items): `lock` gives the model while it exists, else null.
    class WeakRef {
    public:
        WeakRef() = default;
        AppModel* lock() const {
            const auto self = self_.lock();
            return self ? *self : nullptr;
        }
        bool expired() const { return self_.expired(); }

    private:
        friend class AppModel;
        explicit WeakRef(std::weak_ptr<AppModel*> self) : self_(std::move(self)) {}
        std::weak_ptr<AppModel*> self_;
    };

    /// A two-way connection of a view to one setting.
    template <typename Value>
    struct SettingBinding {
        std::function<Value()> get;
        std::function<void(const Value&)> set;
    };

    static constexpr TimeInterval tickInterval = 15;
    static constexpr TimeInterval tickTolerance = 3;
    /// Mounts and unmounts closer than this cause one rebuild of the Trash locations.
    static constexpr TimeInterval volumeSettleInterval = 1;
    /// Main loops count timer delays in 32-bit milliseconds; a farther deadline is reached in
    /// steps of at most this.
    static constexpr TimeInterval longestTimerStep = 86400;
    /// A whole-list open house and a one-species preview started from the interface.
    static constexpr TimeInterval openHouseDuration = 60;
    static constexpr TimeInterval speciesPreviewDuration = 30;
    static constexpr TimeInterval oneHourPause = 3600;
    /// The failure alert shows at most this many characters of the failure text.
    static constexpr std::size_t failureTextLimit = 600;

    /// Builds the model and wires it: the current settings, snapshot, tickets and Focus state are
    /// acted on before it returns.
    static std::unique_ptr<AppModel> make(Dependencies dependencies, MainLoop& mainLoop);
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    WeakRef weakRef() const { return WeakRef(self_); }

    // The services.
    SettingsStore& settingsStore() const { return settingsStore_; }
    TrashMonitoring& trashMonitor() const { return trashMonitor_; }
    InfestationController& infestation() const { return infestation_; }
    PermissionReporting& permissions() const { return permissions_; }
    AutostartSwitching& autostart() const { return autostart_; }
    GatheringSiteProviding& siteProvider() const { return siteProvider_; }
    OverlayControlling& overlay() const { return overlay_; }
    UpdateChecking& updates() const { return updates_; }
    HouseLedger& ledger() const { return ledger_; }
    AlertPresenter& alerts() const { return alerts_; }

    /// Fires before any published value of the model or of a service it follows changes.
    const Signal<>& willChange() const { return willChange_; }

    // Published state.
    /// Guests on screen, as the overlay reports them.
    const Observable<std::int64_t>& visibleGuests() const { return visibleGuests_; }
    /// An emptying run is under way.
    const Observable<bool>& isEmptying() const { return isEmptying_; }
    /// A spray or fire effect runs.
    const Observable<bool>& isExterminating() const { return isExterminating_; }
    /// The tool fired last.
    const Observable<std::optional<Extermination>>& activeExtermination() const { return activeExtermination_; }
    /// A gourd capture runs.
    const Observable<bool>& isGatheringInGourd() const { return isGatheringInGourd_; }
    /// A shoo runs.
    const Observable<bool>& isShooing() const { return isShooing_; }
    /// After how many days the desktop removes Trash items on its own; none while it keeps them.
    const Observable<std::optional<std::int64_t>>& desktopTrashRetentionDays() const {
        return desktopTrashRetentionDays_;
    }
    /// The system refused the do-not-disturb hot key.
    const Observable<bool>& isHotKeyTaken() const { return isHotKeyTaken_; }
    /// Why the settings are not being saved, while they are not.
    const std::optional<SaveFailure>& saveFailure() const;

    /// Shows the main window at a page; does nothing until the program replaces it.
    std::function<void(MainSection)> openMainWindow = [](MainSection) {};
    /// Where the tools appear, near the status item; none until the status item replaces it.
    std::function<std::optional<Point>()> menuBarAnchor = [] { return std::optional<Point>(); };

    // Derived values, read anew each time.
    const AppSettings& settings() const { return settingsStore_.settings(); }
    const std::optional<TrashSnapshot>& snapshot() const { return trashMonitor_.snapshot().value(); }
    /// The volumes whose Trash was not looked for because they did not answer.
    const std::vector<NamedVolume>& unansweredVolumes() const { return trashMonitor_.unansweredVolumes().value(); }
    const std::vector<UnreadableVolume>& unreadableVolumes() const { return trashMonitor_.unreadableVolumes().value(); }
    const InfestationPhase& phase() const { return infestation_.phase(); }
    const RuleEvaluation& evaluation() const { return infestation_.evaluation(); }
    bool isPaused() const { return phase().kind() == InfestationPhase::Case::paused; }
    bool isPreviewing() const { return phase().kind() == InfestationPhase::Case::preview; }
    /// The application's clock, against which the readouts measure ages.
    Date appNow() const { return appClock_(); }

    // The texts every surface shows, built anew at each read in the interface language.
    /// The state of the house in one sentence, with its lamp.
    StatusLine statusLine() const;
    /// The current measure of one rule; "stats.none" without a readable snapshot or measure.
    std::string currentValue(RuleKind kind) const;
    /// The number of files in the Trash; "stats.none" without a readable snapshot.
    std::string fileCountValue() const;
    /// The rule's title and its threshold with the unit, whether or not the rule is on.
    std::string ruleSummary(RuleKind kind) const;

    // Small operations.
    void resume();
    /// Ends a running open house, else starts a one-minute open house of the whole guest list.
    void togglePreview();
    /// Ends the preview of `species` alone, else starts a 30 s preview of it.
    void toggleSpeciesPreview(InsectSpecies species);
    void setLaunchAtLogin(bool enabled);
    void update(const std::function<void(AppSettings&)>& change);
    /// Reads and writes the setting that `member` reaches, such as
    /// `[](AppSettings& s) -> bool& { return s.general.playSounds; }`.
    template <typename Value, typename Member>
    SettingBinding<Value> binding(Member member) {
        const WeakRef weakSelf = weakRef();
        return {
            [weakSelf, member] {
                auto self = weakSelf.lock();
                if (!self) return Value{};
                AppSettings copy = self->settings();
                return Value(member(copy));
            },
            [weakSelf, member](const Value& value) {
                if (auto self = weakSelf.lock()) self->update([&](AppSettings& settings) { member(settings) = value; });
            },
        };
    }
    // The guest list, as the guests page edits it. A change the list refuses writes nothing.
    /// Reads whether `species` is admitted; writing asks `setEnabled`.
    SettingBinding<bool> enabledBinding(InsectSpecies species);
    void setEnabled(bool isEnabled, InsectSpecies species);
    /// Clamped by the list: at least 1, at most the places the other admitted species leave.
    void setCount(std::int64_t count, InsectSpecies species);
    void setSize(InsectSize size, InsectSpecies species);
    /// Writes the settings at once, then ends the program.
    void quit();
    /// Shows an item of the Trash in the file manager.
    void reveal(const TrashItem& item);

    // Settings and timers.
    /// Resumes a pause, else ends an open house and pauses without end.
    void toggleDoNotDisturb();
    /// Reads the desktop's own Trash cleaning settings again.
    void refreshDesktopTrashRetention();

    // Automation commands and pauses.
    void perform(const AutomationCommand& command);
    void pause(PauseOption option);
    void checkForUpdates();

    // Emptying the Trash.
    /// Whether reading the home Trash is refused: from the snapshot once there is one.
    bool needsTrashAccess() const;
    /// Whether the snapshot shows items older than `olderItemsDays`.
    bool hasOlderItems() const;
    /// The threshold of the oldest-item-age rule, whether or not the rule is on.
    std::int64_t olderItemsDays() const { return settings().rules.oldestItemAge.threshold; }
    void requestEmptyTrash();
    void requestEmptyOlderItems();
    void openTrash();
    /// Before the program ends: a truck show is called off as for a screen lock (the emptying it
    /// carries still runs), and `done` is called once every emptying the user asked for has
    /// finished and its result is booked; at once when none is under way.
    void finishEmptying(std::function<void()> done);
    /// The program ends before the emptying it waited for has finished: each removal under way
    /// is stopped and, once its remover has stopped (waited for a short while at most), what it
    /// freed is booked, once.
    void cutEmptying();

    // Pest control.
    bool isPestControlBusy() const;
    void shoo();
    std::optional<Date> cooldownEnd(Extermination tool) const { return infestation_.cooldownEnd(tool); }
    bool canExterminate(Extermination tool) const;
    void exterminate(Extermination tool);
    bool canUseGourd() const;
    void useGourd();
    /// The gourd's one-line status at `now`.
    std::string gourdDetail(Date now) const;

private:
    /// What one emptying run removes.
    struct EmptyingScope {
        /// Only the top-level items added before that many days ago; the whole Trash without it.
        std::optional<std::int64_t> olderThanDays;
        /// What the question before the run told of; none when no question was asked.
        std::optional<TrashActing::Told> told;

        static EmptyingScope everything() { return {std::nullopt, std::nullopt}; }
        static EmptyingScope olderThan(std::int64_t days) { return {days, std::nullopt}; }
    };
    struct EmptyingRun;

    AppModel(Dependencies dependencies, MainLoop& mainLoop);
    /// Connects the model to its services, each step below in turn.
    void wire();
    void forwardOwnChanges();
    template <typename T>
    void forwardChanges(const Observable<T>& published);
    void wireSettings();
    void wireTrash();
    void wireTickets();
    void wirePermissions();
    void wireOverlayReports();
    void wireChangeNotices();
    void wireDeadline();
    void wireCalls();
    void wireHotKey();
    void wireFocus();
    void wireTick();
    void wireActivation();
    void wireVolumes();
    /// A closure that runs `action` with the model and its own arguments while the model exists.
    template <typename Action>
    auto withModel(Action action) const;

    void apply(const AppSettings& settings);
    void applyHotKey(const std::optional<HotKey>& hotKey);
    void scheduleDeadline(const InfestationPhase& phase, std::optional<Date> next);
    void armDeadlineTimer(Date fireDate);

    void requestEmptying(EmptyingScope scope);
    /// Puts the question for `scope` up; `olderItems` counts the items it would remove when it
    /// removes only those older than its days.
    void confirm(EmptyingScope scope, std::int64_t olderItems);
    ConfirmationAlert confirmationAlert(EmptyingScope scope, std::int64_t olderItems) const;
    void emptyTrash(EmptyingScope scope);
    static void runEmptyStep(const WeakRef& weakSelf, const std::shared_ptr<EmptyingRun>& run,
                             std::function<void(bool)> done);
    static void finishRun(const WeakRef& weakSelf, const std::shared_ptr<EmptyingRun>& run);
    static void bookEmptying(const WeakRef& weakSelf, const std::shared_ptr<EmptyingRun>& run,
                             const TrashActing::Outcome& outcome);
    static void settleRun(const WeakRef& weakSelf, const std::shared_ptr<EmptyingRun>& run);
    Date cutoff(std::int64_t days) const;

    void playSound(ToolSoundPlaying::Cue cue) const;

    // Services, owned by the shell and declared first, so that they outlive the subscriptions below.
    SettingsStore& settingsStore_;
    TrashMonitoring& trashMonitor_;
    InfestationController& infestation_;
    PermissionReporting& permissions_;
    AutostartSwitching& autostart_;
    GatheringSiteProviding& siteProvider_;
    OverlayControlling& overlay_;
    UpdateChecking& updates_;
    HouseLedger& ledger_;
    CallDetecting& calls_;
    TrashActing& trashActions_;
    HotKeyRegistering& hotKey_;
    FocusFilterReading& focusFilter_;
    ToolSoundPlaying& sounds_;
    AlertPresenter& alerts_;
    const Signal<>* becameActive_;
    const Signal<>* volumesChanged_;
    const Observable<std::optional<SaveFailure>>* saveFailure_;
    std::function<std::optional<std::int64_t>()> readDesktopTrashRetention_;
    std::function<void()> terminate_;
    std::function<std::filesystem::path()> homeTrashPath_;
    Clock appClock_;
    Clock systemClock_;
    Calendar calendar_;
    MainLoop& mainLoop_;

    Signal<> willChange_;
    Observable<std::int64_t> visibleGuests_{0};
    Observable<bool> isEmptying_{false};
    Observable<bool> isExterminating_{false};
    Observable<std::optional<Extermination>> activeExtermination_{std::nullopt};
    Observable<bool> isGatheringInGourd_{false};
    Observable<bool> isShooing_{false};
    Observable<std::optional<std::int64_t>> desktopTrashRetentionDays_{std::nullopt};
    Observable<bool> isHotKeyTaken_{false};

    std::optional<HotKey> appliedHotKey_;
    bool hasAppliedHotKey_ = false;
    /// A confirmation alert is up, or its count is being taken; requests meanwhile are dropped.
    bool isConfirming_ = false;
    /// Emptying runs whose result is not booked yet; a run's booking may come after the next
    /// run has started.
    std::vector<std::shared_ptr<EmptyingRun>> unsettledRuns_;
    /// Told once no run is unsettled.
    std::vector<std::function<void()>> settledWaiters_;

    std::vector<Connection> cancellables_;
    TimerToken tickTimer_;
    TimerToken deadlineTimer_;
    /// What every `WeakRef` watches; declared last, so they expire before anything else goes.
    const std::shared_ptr<AppModel*> self_ = std::make_shared<AppModel*>(this);
};

} // namespace grubin
