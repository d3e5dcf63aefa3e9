/*
 * Keeps the per-display stages in step with the screen layout and the configuration, and turns
 * screen-change and suspension notices into pauses and resumes. A screen change and the first
 * suspension reason both call off the truck and end any gourd capture before the stages change. A
 * stage is closed when its display disappears, updated in place when it remains, and created
 * through the window factory when it is new. Suspension reasons form a set: the first one raised
 * pauses the loop, and the loop resumes only when the set is empty and the simulation is not idle.
 */
#include "Overlay/InfestationOverlay.hpp"

#include <set>

#include "Rendering/Layers/Transaction.hpp"

// Configuration, the stages and the suspensions.

namespace grubin {

void InfestationOverlay::setConfiguration(const OverlayConfiguration& configuration) {
    // An equal configuration changes nothing.
    if (configuration == configuration_) return;
    // Only a change of roaming resets the topology; window options alone just reconfigure the
    // windows.
    const bool roamingChanged = configuration.roaming != configuration_.roaming;
    configuration_ = configuration;
    applyConfiguration(roamingChanged);
}

bool InfestationOverlay::supportsCaptureExclusion() const {
    // With no stages there is nothing to exclude, so this reports false.
    if (stages_.empty()) return false;
    for (const auto& [id, stage] : stages_) {
        if (!stage->window().supportsCaptureExclusion()) return false;
    }
    return true;
}

void InfestationOverlay::applyConfiguration(bool topologyChanged) {
    for (auto& [id, stage] : stages_) {
        stage->window().configure(configuration_.showsOverFullScreenApps, configuration_.hiddenFromCapture);
    }
    if (topologyChanged) {
        // Swaps in an empty topology and forgets the site it was built for.
        topology_ = std::make_shared<const ScreenTopology>();
        topologySite_.reset();
    }
}

void InfestationOverlay::rebuildStages() {
    const ScreenLayout layout = services_.screens.layout();
    std::set<std::int64_t> present;
    for (const auto& screen : layout.screens()) present.insert(ScreenLayout::displayID(screen));
    for (auto it = stages_.begin(); it != stages_.end();) {
        if (present.contains(it->first)) {
            ++it;
            continue;
        }
        // The truck holds a raw pointer to its stage, so it is called off before that stage is
        // destroyed.
        if (truck_ && truck_->stage == it->second.get()) callOffTruck();
        it->second->close();
        it = stages_.erase(it);
    }
    for (const auto& screen : layout.screens()) {
        const std::int64_t id = ScreenLayout::displayID(screen);
        const Rect frame = layout.rectFromLogical(screen.geometry);
        if (const auto found = stages_.find(id); found != stages_.end()) {
            found->second->update(screen, frame);
            continue;
        }
        // Without a factory or a window, the display simply goes without a stage.
        if (!services_.makeWindow) continue;
        auto window = services_.makeWindow(screen);
        if (!window) continue;
        stages_.emplace(id, std::make_unique<OverlayStage>(id, screen, frame, std::move(window), services_.clock,
                                                           services_.mainLoop));
    }
    // New windows still need the window options, and changed frames invalidate the topology.
    applyConfiguration(true);
}

void InfestationOverlay::observeSystem() {
    std::weak_ptr<InfestationOverlay> weak = weak_from_this();
    if (services_.screensChanged) {
        // The connection holds the overlay weakly, so a late notice after destruction does
        // nothing.
        screensChangedConnection_ = services_.screensChanged->connect([weak] {
            if (const auto strong = weak.lock()) strong->screensChanged();
        });
    }
    if (services_.suspensions) {
        services_.suspensions->start([weak](Suspension reason, bool held) {
            const auto strong = weak.lock();
            if (!strong) return;
            if (held) {
                strong->suspend(reason);
            } else {
                strong->endSuspension(reason);
            }
        });
    }
}

void InfestationOverlay::screensChanged() {
    callOffTruck();
    finishGourdCapture();
    {
        Transaction transaction;
        // Tool effects go from every stage before the stages are rebuilt, and the shoo is reported
        // over.
        for (auto& [id, stage] : stages_) stage->tool().removeAll();
    }
    reportShoo(false);
    rebuildStages();
    frameDriver_->displaysChanged();
}

void InfestationOverlay::suspend(Suspension reason) {
    // Only the first reason does the work; later ones are just recorded.
    const bool wasEmpty = suspensions_.empty();
    suspensions_.insert(reason);
    if (wasEmpty) {
        callOffTruck();
        finishGourdCapture();
        pause();
    }
    updateDisplaySleepWatch();
}

void InfestationOverlay::endSuspension(Suspension reason) {
    suspensions_.erase(reason);
    // Waking the system or the displays also drops displaysAsleep when the main display is not
    // asleep. With systemAsleep and displaysAsleep both held, a system wake with the main display
    // awake clears both.
    if ((reason == Suspension::systemAsleep || reason == Suspension::displaysAsleep) &&
        suspensions_.contains(Suspension::displaysAsleep) &&
        !(services_.suspensions && services_.suspensions->isMainDisplayAsleep())) {
        suspensions_.erase(Suspension::displaysAsleep);
    }
    updateDisplaySleepWatch();
    // An idle simulation stays paused even with no reasons left.
    if (suspensions_.empty() && !simulation_.isIdle()) resume();
}

} // namespace grubin
