#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <string>

#include "Platform/Input/ClickMonitor.hpp"

namespace grubin {

class X11Connection;
class X11EventReader;

/// Button presses from XInput 2's raw events, selected on the root window of a connection of its
/// own and read on the main thread. Raw events reach every client that selects them, whoever
/// gets the press, so the overlay can stay click-through. Buttons 4 to 7 are wheel steps and
/// are left out. Needs XInput 2.1 or later (raw events during another client's grab). `start()`
/// and `stop()` each wait for one round trip, so the selection is in force, or gone, when they
/// return.
class X11ClickMonitor final : public ClickMonitor {
public:
    /// Connects to `display` (DISPLAY when empty) when first started.
    explicit X11ClickMonitor(std::string display = {});
    ~X11ClickMonitor() override;

    bool start(std::function<void()> onMouseDown) override;
    void stop() override;

    /// Whether button `button` of a raw press is a click.
    static bool isClick(std::uint32_t button) { return button < 4 || button > 7; }

private:
    bool connect();
    void select(bool presses);
    void handle(const xcb_generic_event_t& event);

    const std::string display_;
    std::shared_ptr<X11Connection> connection_;
    std::uint8_t inputOpcode_ = 0;
    std::function<void()> onMouseDown_;
    std::unique_ptr<X11EventReader> reader_;
};

} // namespace grubin
