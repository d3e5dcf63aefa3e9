#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Geometry/Point.hpp"
#include "Infestation/GuestTicket.hpp"
#include "Models/Extermination.hpp"
#include "Models/RoamingArea.hpp"
#include "Simulation/SimulationTuning.hpp"

namespace grubin {

/// How the overlay behaves, made by the application model from the habit settings.
struct OverlayConfiguration {
    SimulationTuning tuning = SimulationTuning::defaults();
    RoamingArea roaming = RoamingArea::allDisplays;
    bool showsOverFullScreenApps = false;
    bool hiddenFromCapture = false;
    bool energySaver = true;
    bool smoothAnimation = false;

    friend bool operator==(const OverlayConfiguration&, const OverlayConfiguration&) = default;
};

/// What the application model asks of the desktop overlay that shows the guests, the tools and
/// the garbage truck, and what the overlay reports back. Main thread only; the reports too.
class OverlayControlling {
public:
    /// Told once the truck has gripped the bin; answer whether the Trash was emptied.
    using EmptyRequest = std::function<void(std::function<void(bool emptied)> done)>;

    virtual ~OverlayControlling() = default;

    /// Applies window behaviour and tuning only when the configuration differs from the last.
    virtual void setConfiguration(const OverlayConfiguration& configuration) = 0;
    /// Whether `hiddenFromCapture` can be honoured here; when not, the setting is kept unused.
    virtual bool supportsCaptureExclusion() const = 0;
    /// The guests that should be on screen.
    virtual void setGuests(const std::vector<GuestTicket>& tickets) = 0;
    /// Draws the gourd's images once, off the main thread; returns at once.
    virtual void prepareGourdArt() = 0;

    /// Each replaces the callback told when the overlay's state changes, never every frame: the
    /// number of guests visible on screen; whether a spray or fire effect, a gourd capture or a
    /// shoo is under way.
    virtual void setOnVisibleCountChange(std::function<void(std::int64_t visible)> report) = 0;
    virtual void setOnExterminatingChange(std::function<void(bool)> report) = 0;
    virtual void setOnGourdChange(std::function<void(bool)> report) = 0;
    virtual void setOnShooChange(std::function<void(bool)> report) = 0;

    /// Scatters the guests from the tool point near `anchor` (none: a point of the overlay's own);
    /// nothing while suspended or without a display for the tools.
    virtual void scatter(std::optional<Point> anchor) = 0;
    /// Kills every live guest with the tool aimed from near `anchor`; nothing while suspended or
    /// without a display for the tools.
    virtual void exterminate(Extermination tool, std::optional<Point> anchor) = 0;

    /// Whether a gourd capture could start now.
    virtual bool canCaptureInGourd() const = 0;
    /// The live guests a capture would take now.
    virtual std::int64_t gourdCaptureCount() const = 0;
    /// Captures the guests in reach from near `anchor` when `reserve`, called at most once and at
    /// once with their number, accepts them; how many were taken, 0 when refused.
    virtual std::int64_t captureInGourd(std::optional<Point> anchor,
                                        const std::function<bool(std::int64_t count)>& reserve) = 0;

    /// Plans the truck's route to the Trash and draws its art in the background.
    virtual void prepareGarbageTruck() = 0;
    /// Starts the garbage-truck show; false when it cannot start. A started show calls `empty`
    /// exactly once (itself, with an answer it ignores, when it is called off first) and
    /// `completion` once when it is over.
    virtual bool sendGarbageTruck(bool sound, EmptyRequest empty, std::function<void()> completion) = 0;
    /// Ends a running show at once, as a screen lock does: it asks for the emptying now when it
    /// had not yet, then completes. Nothing without a show.
    virtual void callOffTruck() = 0;
};

} // namespace grubin
