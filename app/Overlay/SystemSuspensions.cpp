/*
 * Folds the X display-sleep watcher and the D-Bus session signals into four held flags, indexed by
 * Suspension, and tells the handler only when a flag turns. The lock is a single flag fed by three
 * sources: logind's LockedHint and each of the two screen savers.
 */
#include "Overlay/SystemSuspensions.hpp"

#include "Overlay/SessionSignals.hpp"
#include "Overlay/X11DisplaySleep.hpp"

namespace grubin {

SystemSuspensions::SystemSuspensions(std::unique_ptr<X11DisplaySleep> displays, std::unique_ptr<SessionSignals> session)
    : displays_(std::move(displays)), session_(std::move(session)) {
    if (displays_) displays_->onChange = [this](bool asleep) { set(Suspension::displaysAsleep, asleep); };
    if (!session_) return;
    session_->onSystemSleep = [this](bool sleeping) { set(Suspension::systemAsleep, sleeping); };
    session_->onSessionActive = [this](bool active) { set(Suspension::sessionInactive, !active); };
    session_->onLocked = [this](bool locked) {
        loginLocked_ = locked;
        updateLock();
    };
    session_->onSaverActive = [this](const QString& service, bool active) {
        (service == SessionSignals::gnomeSaverService ? gnomeSaver_ : freedesktopSaver_) = active;
        updateLock();
    };
}

SystemSuspensions::~SystemSuspensions() = default;

void SystemSuspensions::start(Handler handler) {
    handler_ = std::move(handler);
    if (!handler_) return;
    // What already holds is told at once.
    for (std::size_t index = 0; index < held_.size(); ++index) {
        if (held_[index]) handler_(static_cast<Suspension>(index), true);
    }
}

bool SystemSuspensions::isMainDisplayAsleep() {
    const bool asleep = displays_ && displays_->isAsleepNow();
    // The overlay lets the display sleep go itself when told it is over.
    if (!asleep) held_[static_cast<std::size_t>(Suspension::displaysAsleep)] = false;
    return asleep;
}

void SystemSuspensions::setWatchesDisplaySleep(bool watches) {
    if (displays_) displays_->setWatching(watches);
}

// Locked while any of the three holds; the lock ends only once logind and both savers have all
// said it is over.
void SystemSuspensions::updateLock() { set(Suspension::screenLocked, loginLocked_ || freedesktopSaver_ || gnomeSaver_); }

void SystemSuspensions::set(Suspension reason, bool held) {
    bool& current = held_[static_cast<std::size_t>(reason)];
    // Repeats, such as logind reporting the same Active twice, stop here, so the handler hears
    // each reason only when it turns.
    if (current == held) return;
    current = held;
    if (handler_) handler_(reason, held);
}

} // namespace grubin
