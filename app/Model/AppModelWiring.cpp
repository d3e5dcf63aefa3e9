/*
 * Connects the model to its services once, from wire: each step subscribes to one source and keeps
 * the connection in cancellables_, or hands a callback to a service. Every callback goes through
 * withModel, so it holds only a weak reference and does nothing once the model is gone. Settings,
 * the Trash snapshot, tickets, permissions, calls, Focus, the hot key, ticks, activation and
 * volume changes reach the controller and services, and every change notice becomes the model's
 * willChange_.
 */
#include <tuple>

#include "Model/AppModel.hpp"
#include "Model/DeadlineSchedule.hpp"
#include "Foundation/SignalStream.hpp"

namespace grubin {

namespace {

Stream<AppSettings> settingsStream(SettingsStore& store) {
    // Wraps the store's subscribe so settings can be mapped and combined like other streams; the
    // store is captured by reference and must outlive the stream.
    return Stream<AppSettings>([&store](Stream<AppSettings>::Slot slot) { return store.subscribe(std::move(slot)); });
}

/// A published value of the infestation controller, through its subscribe member.
template <typename T>
Stream<T> controllerStream(InfestationController& controller,
                           Connection (InfestationController::*subscribe)(std::function<void(const T&)>)) {
    return Stream<T>([&controller, subscribe](typename Stream<T>::Slot slot) {
        // Calls the given member on the captured controller, so one helper serves tickets, phase,
        // next wave and next scout.
        return (controller.*subscribe)(std::move(slot));
    });
}

} // namespace

template <typename T>
void AppModel::forwardChanges(const Observable<T>& published) {
    // The model's own values: the connection lives and dies with the model.
    cancellables_.push_back(published.willChange.connect([this] { willChange_.emit(); }));
}

template <typename Action>
auto AppModel::withModel(Action action) const {
    // Runs `action` with the model while it exists.
    return [weakSelf = weakRef(), action](const auto&... arguments) {
        if (AppModel* self = weakSelf.lock()) action(*self, arguments...);
    };
}

void AppModel::wire() {
    forwardOwnChanges();
    // The gourd's art is drawn while nothing needs it yet.
    overlay_.prepareGourdArt();
    wireSettings();
    wireTrash();
    wireTickets();
    wirePermissions();
    wireOverlayReports();
    wireChangeNotices();
    wireDeadline();
    wireCalls();
    wireHotKey();
    wireFocus();
    wireTick();
    wireActivation();
    wireVolumes();
}

void AppModel::forwardOwnChanges() {
    forwardChanges(visibleGuests_);
    forwardChanges(isEmptying_);
    forwardChanges(isExterminating_);
    forwardChanges(activeExtermination_);
    forwardChanges(isGatheringInGourd_);
    forwardChanges(isShooing_);
    forwardChanges(desktopTrashRetentionDays_);
    forwardChanges(isHotKeyTaken_);
    // saveFailure_ is optional; without it there is nothing to forward.
    if (saveFailure_) forwardChanges(*saveFailure_);
}

/// Settings, the current record at once.
void AppModel::wireSettings() {
    cancellables_.push_back(
        settingsStore_.subscribe(withModel([](AppModel& self, const AppSettings& settings) { self.apply(settings); })));
}

/// The Trash snapshot, none included.
void AppModel::wireTrash() {
    cancellables_.push_back(stream(trashMonitor_.snapshot()).sink(withModel(
        [](AppModel& self, const std::optional<TrashSnapshot>& snapshot) { self.infestation_.update(snapshot); })));
}

void AppModel::wireTickets() {
    // Equal ticket lists are dropped, so the overlay only gets a list that differs from the last.
    cancellables_.push_back(controllerStream(infestation_, &InfestationController::subscribeTickets)
                                .removeDuplicates()
                                .sink(withModel([](AppModel& self, const std::vector<GuestTicket>& tickets) {
                                    // The site provider refreshes more often only while some guest
                                    // holds a ticket.
                                    self.siteProvider_.setTracking(!tickets.empty());
                                    self.overlay_.setGuests(tickets);
                                })));
}

/// Later changes of the permissions, in either direction.
void AppModel::wirePermissions() {
    // dropFirst skips the value present at subscription, so only later changes rebuild the Trash
    // locations or force a site refresh.
    cancellables_.push_back(stream(permissions_.hasTrashAccess()).removeDuplicates().dropFirst().sink(
        withModel([](AppModel& self, bool) { self.trashMonitor_.rebuildLocations(); })));
    cancellables_.push_back(stream(permissions_.hasAccessibility()).removeDuplicates().dropFirst().sink(
        withModel([](AppModel& self, bool) { self.siteProvider_.refresh(true); })));
}

/// Visible guests, whose coming makes the tools' sounds before they are needed, and the tools' flags.
void AppModel::wireOverlayReports() {
    overlay_.setOnVisibleCountChange(withModel([](AppModel& self, std::int64_t count) {
        self.visibleGuests_.assign(count);
        // Sounds are prepared only when guests appear and sounds are on.
        if (count > 0 && self.settings().general.playSounds) {
            for (ToolSoundPlaying::Cue cue : ToolSoundPlaying::allCases) self.sounds_.prepare(cue);
        }
    }));
    overlay_.setOnExterminatingChange(
        withModel([](AppModel& self, bool running) { self.isExterminating_.assign(running); }));
    overlay_.setOnGourdChange(withModel([](AppModel& self, bool running) { self.isGatheringInGourd_.assign(running); }));
    overlay_.setOnShooChange(withModel([](AppModel& self, bool running) { self.isShooing_.assign(running); }));
}

/// The services' change notices become the model's.
void AppModel::wireChangeNotices() {
    // Eight sources merged into one stream; each notice re-emits willChange_ whichever service
    // sent it.
    cancellables_.push_back(merge<Notice>({
                                              stream(settingsStore_.willChange()),
                                              trashMonitor_.willChange(),
                                              infestation_.willChange(),
                                              permissions_.willChange(),
                                              autostart_.willChange(),
                                              siteProvider_.willChange(),
                                              updates_.willChange(),
                                              stream(ledger_.willChange()),
                                          })
                                .sink(withModel([](AppModel& self, Notice) { self.willChange_.emit(); })));
}

/// The deadline follows the phase, the next wave and scout, and the quiet hours.
void AppModel::wireDeadline() {
    using DeadlineInputs = std::tuple<InfestationPhase, std::optional<Date>, std::optional<Date>, QuietHours>;
    cancellables_.push_back(
        combineLatest(controllerStream(infestation_, &InfestationController::subscribePhase),
                      controllerStream(infestation_, &InfestationController::subscribeNextWaveAt),
                      controllerStream(infestation_, &InfestationController::subscribeNextScoutAt),
                      settingsStream(settingsStore_)
                          .map([](const AppSettings& settings) { return settings.quiet.hours; })
                          .removeDuplicates())
            .sink(withModel([](AppModel& self, const DeadlineInputs& inputs) {
                const auto& [phase, nextWave, nextScout, quietHours] = inputs;
                // Wave and scout fold into one `next`: a wave in 300 seconds and a scout in 120
                // give 120, or whichever is present if one is none.
                self.scheduleDeadline(phase, DeadlineSchedule::earlier(nextWave, nextScout));
            })));
}

void AppModel::wireCalls() {
    calls_.setOnChange(withModel([](AppModel& self, bool isInCall) { self.infestation_.setInCall(isInCall); }));
}

/// The do-not-disturb hot key.
void AppModel::wireHotKey() { hotKey_.setOnPress(withModel([](AppModel& self) { self.toggleDoNotDisturb(); })); }

/// Focus, the current state at once.
void AppModel::wireFocus() {
    focusFilter_.setOnChange(
        withModel([](AppModel& self, bool keepsGuestsAway) { self.infestation_.setFocused(keepsGuestsAway); }));
    // Focus is read once now, since the callback hears only later changes.
    infestation_.setFocused(focusFilter_.keepsGuestsAway());
}

/// The regular tick.
void AppModel::wireTick() {
    // Ticks the controller every tickInterval, with tickTolerance of leeway, for as long as
    // tickTimer_ holds the timer.
    tickTimer_ = mainLoop_.repeating(tickInterval, tickTolerance, withModel([](AppModel& self) { self.infestation_.tick(); }));
}

/// Coming to the front.
void AppModel::wireActivation() {
    // Without an activation source, autostart and retention are not refreshed on activation.
    if (!becameActive_) return;
    cancellables_.push_back(stream(*becameActive_).sink(withModel([](AppModel& self, Notice) {
        self.autostart_.refresh();
        self.refreshDesktopTrashRetention();
    })));
}

/// Volumes: a burst of mounts and unmounts rebuilds the Trash locations once.
void AppModel::wireVolumes() {
    if (!volumesChanged_) return;
    cancellables_.push_back(stream(*volumesChanged_)
                                .debounce(mainLoop_, volumeSettleInterval)
                                .sink(withModel([](AppModel& self, Notice) { self.trashMonitor_.rebuildLocations(); })));
}

} // namespace grubin
