#pragma once

#include <functional>
#include <memory>

#include "Model/FocusFilterReading.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"

namespace grubin {

class FocusFilterBridge;

/// The one switch the program offers to the desktop's quiet mode: keep the guests away while it
/// is on. Linux has no per-mode filters, so the desktop's do-not-disturb switch plays the part
/// of the filter the system runs.
struct GrubinFocusFilter {
    static constexpr const char* titleKey = "focus.filter.title";
    static constexpr const char* descriptionKey = "focus.filter.description";
    static constexpr const char* keepAwayParameterKey = "focus.filter.keepAway";

    bool keepGuestsAway = false;

    /// The localisation key of the filter as shown for this switch.
    const char* displayTitleKey() const { return keepGuestsAway ? "focus.filter.away" : "focus.filter.welcome"; }

    /// Hands the switch to the bridge on the main thread; callable from any thread.
    void perform(FocusFilterBridge& bridge, MainLoop& mainLoop) const;
};

/// Where the desktop keeps its do-not-disturb switch.
class DoNotDisturbSource {
public:
    virtual ~DoNotDisturbSource() = default;
    /// Whether do-not-disturb is on now.
    virtual bool isOn() const = 0;
    /// Calls `changed` on the main thread when the switch may have changed.
    [[nodiscard]] virtual Connection watch(std::function<void()> changed) = 0;
};

/// Carries the filter's current value into the program; the program's shell owns its one bridge.
/// Main thread only.
class FocusFilterBridge final : public FocusFilterReading {
public:
    bool keepsGuestsAway() const override { return keepsGuestsAway_; }
    /// Called with each new value, only when it changes.
    std::function<void(bool)> onChange;
    void setOnChange(std::function<void(bool)> callback) override { onChange = std::move(callback); }

    /// Stores the value and calls `onChange` when it differs.
    void set(bool keepGuestsAway);

    /// Follows the desktop's do-not-disturb switch from now on; none leaves the bridge as it is.
    void attach(std::unique_ptr<DoNotDisturbSource> source);
    /// Reads the desktop's switch now, when there is one.
    void refresh();

private:
    bool keepsGuestsAway_ = false;
    std::unique_ptr<DoNotDisturbSource> source_;
    Connection sourceWatch_;
};

} // namespace grubin
