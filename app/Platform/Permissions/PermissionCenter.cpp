/*
 * Tracks whether the home Trash can be read, whether accessibility is trusted and what the
 * automation answer is, and publishes each through an observable. make creates the center behind a
 * shared_ptr and refreshes at once, because refresh and the timers need weak_from_this, which the
 * constructor cannot supply. Trash probes run on the serial probe queue, using copies of the path
 * and the probe. Their answers return through the relay to the main loop, where they are set and
 * the need for polling is reassessed. While monitoring, the activation signal triggers refresh,
 * and a repeating timer runs only while a permission is missing.
 */
#include "Platform/Permissions/PermissionCenter.hpp"

#include <utility>

#include "Trash/TrashScanner.hpp"

namespace grubin {

std::shared_ptr<PermissionCenter> PermissionCenter::make(std::filesystem::path homeTrashPath, MainLoop& mainLoop,
                                                         const Signal<>* becameActive, TrashAccessProbe probe,
                                                         std::shared_ptr<SerialQueue> probeQueue) {
    auto center = std::shared_ptr<PermissionCenter>(new PermissionCenter(
        std::move(homeTrashPath), mainLoop, becameActive, std::move(probe), std::move(probeQueue)));
    // Must run after the shared_ptr owns the object; inside the constructor weak_from_this would
    // be empty.
    center->refresh();
    return center;
}

PermissionCenter::PermissionCenter(std::filesystem::path homeTrashPath, MainLoop& mainLoop,
                                   const Signal<>* becameActive, TrashAccessProbe probe,
                                   std::shared_ptr<SerialQueue> probeQueue)
    : homeTrashPath_(std::move(homeTrashPath)),
      mainLoop_(mainLoop),
      relay_(std::make_shared<MainLoopRelay>(mainLoop)),
      becameActive_(becameActive),
      probe_(probe ? std::move(probe) : TrashAccessProbe(TrashScanner::canReadHomeTrash)),
      hasAccessibility_(isAccessibilityTrusted()),
      probeQueue_(probeQueue ? std::move(probeQueue) : std::make_shared<SerialQueue>(queueLabel)) {
    // The probe runs synchronously on the constructing thread, so hasTrashAccess starts with a
    // probed value instead of the false default.
    hasTrashAccess_.set(probe_(homeTrashPath_));
}

// Queued probes still hold the relay after this object is gone; it is closed here.
PermissionCenter::~PermissionCenter() { relay_->close(); }

PermissionCenter::Automation PermissionCenter::automationStatus(bool) { return Automation::granted; }

void PermissionCenter::refresh() {
    hasAccessibility_.set(isAccessibilityTrusted());
    std::weak_ptr<PermissionCenter> weakSelf = weak_from_this();
    // The task captures copies and a weak pointer, never this, so it may outlive the center.
    probeQueue_->post([weakSelf, probe = probe_, path = homeTrashPath_, relay = relay_] {
        // Skips the probe entirely if the center was destroyed before the task ran.
        if (weakSelf.expired()) return;
        const bool trashAccess = probe(path);
        const Automation automation = automationStatus(false);
        relay->post([weakSelf, trashAccess, automation] {
            const auto self = weakSelf.lock();
            if (!self) return;
            self->hasTrashAccess_.set(trashAccess);
            self->automation_.set(automation);
            // New values may end or start the poll.
            self->updatePolling();
        });
    });
    // Runs at once with the current values; the probe's answer reassesses later.
    updatePolling();
}

void PermissionCenter::startMonitoring() {
    // Repeated calls do nothing, so only one activation connection is made.
    if (isMonitoring_) return;
    isMonitoring_ = true;
    if (becameActive_ != nullptr) {
        std::weak_ptr<PermissionCenter> weakSelf = weak_from_this();
        activationObserver_ = becameActive_->connect([weakSelf] {
            if (const auto self = weakSelf.lock()) self->refresh();
        });
    }
    updatePolling();
}

void PermissionCenter::stopMonitoring() {
    // Answers still in flight then reach updatePolling with monitoring false; wanted and
    // isPolling_ are both false, so no timer restarts.
    isMonitoring_ = false;
    pollTimer_.cancel();
    isPolling_ = false;
    activationObserver_.reset();
}

void PermissionCenter::updatePolling() {
    // Example: monitoring, no Trash access, accessibility true gives wanted true.
    const bool wanted = isMonitoring_ && !(hasTrashAccess_.value() && hasAccessibility_.value());
    // An unchanged wish keeps the running timer instead of restarting its 15 s interval.
    if (wanted == isPolling_) return;
    isPolling_ = wanted;
    if (!wanted) {
        pollTimer_.cancel();
        return;
    }
    std::weak_ptr<PermissionCenter> weakSelf = weak_from_this();
    pollTimer_ = mainLoop_.repeating(pollInterval, pollTolerance, [weakSelf] {
        if (const auto self = weakSelf.lock()) self->pollMissing();
    });
}

void PermissionCenter::pollMissing() {
    // The poll only ever grants; losing a permission shows on the next refresh.
    if (!hasAccessibility_.value() && isAccessibilityTrusted()) hasAccessibility_.set(true);
    // Only accessibility could have been missing; updatePolling now stops the timer if both hold.
    if (hasTrashAccess_.value()) {
        updatePolling();
        return;
    }
    std::weak_ptr<PermissionCenter> weakSelf = weak_from_this();
    // Same round trip as refresh, but the automation answer is left untouched.
    probeQueue_->post([weakSelf, probe = probe_, path = homeTrashPath_, relay = relay_] {
        if (weakSelf.expired()) return;
        const bool trashAccess = probe(path);
        relay->post([weakSelf, trashAccess] {
            const auto self = weakSelf.lock();
            if (!self) return;
            self->hasTrashAccess_.set(trashAccess);
            self->updatePolling();
        });
    });
}

void PermissionCenter::requestAccessibility() {
    // Always trusted: the system has nothing to prompt for and no pane to open.
}

void PermissionCenter::requestAutomation() {
    std::weak_ptr<PermissionCenter> weakSelf = weak_from_this();
    // The answer is computed now and published later on the main loop, after the caller returns.
    mainLoop_.post([weakSelf, answer = automationStatus(true)] {
        const auto self = weakSelf.lock();
        if (!self) return;
        self->automation_.assign(answer);
        if (answer == Automation::denied) self->open(Pane::automation);
    });
}

void PermissionCenter::open(Pane) {
    // No settings pane grants anything here.
}

} // namespace grubin
