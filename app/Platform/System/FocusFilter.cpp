/*
 * A source's watch calls `refresh`, which hands the desktop's switch to `set`, which notifies only
 * on change.
 */
#include "Platform/System/FocusFilter.hpp"

#include <utility>

namespace grubin {

void GrubinFocusFilter::perform(FocusFilterBridge& bridge, MainLoop& mainLoop) const {
    mainLoop.post([&bridge, value = keepGuestsAway] { bridge.set(value); });
}

void FocusFilterBridge::set(bool keepGuestsAway) {
    if (keepGuestsAway == keepsGuestsAway_) return;
    keepsGuestsAway_ = keepGuestsAway;
    if (onChange) onChange(keepGuestsAway);
}

void FocusFilterBridge::attach(std::unique_ptr<DoNotDisturbSource> source) {
    // The old watch ends before its source is replaced; attaching reads nothing, so `refresh`
    // gives the current value.
    sourceWatch_.reset();
    source_ = std::move(source);
    if (!source_) return;
    sourceWatch_ = source_->watch([this] { refresh(); });
}

void FocusFilterBridge::refresh() {
    // The desktop's switch is the filter's: do-not-disturb on keeps the guests away.
    if (source_) set(source_->isOn());
}

} // namespace grubin
