#pragma once

#include <optional>

#include "Geometry/Point.hpp"

namespace grubin {

/// Where the mouse pointer is, in global points (y up).
class PointerLocator {
public:
    virtual ~PointerLocator() = default;
    /// None when it cannot be told (no X server, the pointer on another X screen).
    virtual std::optional<Point> location() = 0;
    /// While on, the locator is asked often (every frame) and may keep what it learned until it
    /// hears that the pointer moved; off, it may stop listening.
    virtual void setTracking(bool tracking) { (void)tracking; }
};

} // namespace grubin
