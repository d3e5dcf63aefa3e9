#include "Platform/Permissions/PermissionCenter.hpp"

#include <utility>

#include "Trash/TrashScanner.hpp"

namespace grubin {

std::shared_ptr<PermissionCenter> PermissionCenter::make(std::filesystem::path homeTrashURL, MainLoop& mainLoop,
                                                         const Signal<>* becameActive, FullDiskAccessProbe probe,
                                                         std::shared_ptr<SerialQueue> probeQueue) {
    auto center = std::shared_ptr<PermissionCenter>(new PermissionCenter(
        std::move(homeTrashURL), mainLoop, becameActive, std::move(probe), std::move(probeQueue)));
    center->refresh();
    return center;
}

PermissionCenter::PermissionCenter(std::filesystem::path homeTrashURL, MainLoop& mainLoop,
                                   const Signal<>* becameActive, FullDiskAccessProbe probe,
                                   std::shared_ptr<SerialQueue> probeQueue)
    : homeTrashURL_(std::move(homeTrashURL)),
      mainLoop_(mainLoop),
      relay_(std::make_shared<MainLoopRelay>(mainLoop)),
      becameActive_(becameActive),
      probe_(probe ? std::move(probe) : FullDiskAccessProbe(TrashScanner::canReadHomeTrash)),
      hasAccessibility_(isAccessibilityTrusted()),
      probeQueue_(probeQueue ? std::move(probeQueue) : std::make_shared<SerialQueue>(queueLabel)) {
    hasFullDiskAccess_.set(probe_(homeTrashURL_));
}

PermissionCenter::~PermissionCenter() { relay_->close(); }

PermissionCenter::Automation PermissionCenter::finderAutomationStatus(bool) { return Automation::granted; }

void PermissionCenter::refresh() {
    hasAccessibility_.set(isAccessibilityTrusted());
    std::weak_ptr<PermissionCenter> weakSelf = weak_from_this();
    probeQueue_->post([weakSelf, probe = probe_, url = homeTrashURL_, relay = relay_] {
        if (weakSelf.expired()) return;
        const bool fullDiskAccess = probe(url);
        const Automation automation = finderAutomationStatus(false);
        relay->post([weakSelf, fullDiskAccess, automation] {
            const auto self = weakSelf.lock();
            if (!self) return;
            self->hasFullDiskAccess_.set(fullDiskAccess);
            self->finderAutomation_.set(automation);
            self->updatePolling();
        });
    });
    updatePolling();
}

void PermissionCenter::startMonitoring() {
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
    isMonitoring_ = false;
    pollTimer_.cancel();
    isPolling_ = false;
    activationObserver_.reset();
}

void PermissionCenter::updatePolling() {
    const bool wanted = isMonitoring_ && !(hasFullDiskAccess_.value() && hasAccessibility_.value());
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
    if (hasFullDiskAccess_.value()) {
        updatePolling();
        return;
    }
    std::weak_ptr<PermissionCenter> weakSelf = weak_from_this();
    probeQueue_->post([weakSelf, probe = probe_, url = homeTrashURL_, relay = relay_] {
        if (weakSelf.expired()) return;
        const bool fullDiskAccess = probe(url);
        relay->post([weakSelf, fullDiskAccess] {
            const auto self = weakSelf.lock();
            if (!self) return;
            self->hasFullDiskAccess_.set(fullDiskAccess);
            self->updatePolling();
        });
    });
}

void PermissionCenter::requestAccessibility() {
    // Always trusted: the system has nothing to prompt for and no pane to open.
}

void PermissionCenter::requestFinderAutomation() {
    std::weak_ptr<PermissionCenter> weakSelf = weak_from_this();
    mainLoop_.post([weakSelf, answer = finderAutomationStatus(true)] {
        const auto self = weakSelf.lock();
        if (!self) return;
        self->finderAutomation_.assign(answer);
        if (answer == Automation::denied) self->open(Pane::automation);
    });
}

void PermissionCenter::open(Pane) {
    // No settings pane grants anything here.
}

} // namespace grubin
