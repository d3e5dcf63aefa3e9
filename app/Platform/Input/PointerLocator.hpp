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
};

} // namespace grubin
