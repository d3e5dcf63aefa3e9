#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Foundation/Date.hpp"
#include "Geometry/Rect.hpp"
#include "Platform/Panel/PanelTrashLocation.hpp"

namespace grubin {

class Layer;

/// A running garbage-truck show, stepped by the overlay once per frame.
class TruckShowRun {
public:
    virtual ~TruckShowRun() = default;
    /// One frame; false once the show has finished (its layers removed, its completion called).
    virtual bool step(TimeInterval dt, TimeInterval now) = 0;
    /// Makes the empty request when it has not been made yet, then finishes the show.
    virtual void abort() = 0;
};

/// What the overlay uses of the garbage-truck show: planning the truck's route, readying its
/// art and starting a show in a stage's traffic layer. Main thread only.
class TruckShows {
public:
    /// Told once the truck grips the bin; answers through `done` whether the Trash was emptied.
    using EmptyRequest = std::function<void(std::function<void(bool emptied)> done)>;

    struct Plan {
        /// The display the truck drives on.
        Rect display;
        /// Points.
        double height = 0;
    };

    virtual ~TruckShows() = default;
    /// The display and size of a route to the bin over these displays; none without a route.
    virtual std::optional<Plan> plan(const PanelTrashLocation& bin, const std::vector<Rect>& displays) = 0;
    /// Draws the truck's art for this height and pixel scale in the background.
    virtual void prepare(double height, double pixelScale) = 0;
    /// Starts the show of a planned route in `traffic`; none when it cannot start.
    virtual std::unique_ptr<TruckShowRun> start(const PanelTrashLocation& bin, const std::vector<Rect>& displays,
                                                   const std::shared_ptr<Layer>& traffic, double pixelScale,
                                                   bool sound, EmptyRequest empty,
                                                   std::function<void()> completion) = 0;
};

} // namespace grubin
