#pragma once

#include <cstdint>

#include "Geometry/Rect.hpp"

namespace grubin {

/// One display of the walkable world.
struct ScreenRegion {
    /// The platform's screen number (0 when it gives none); the region's identity.
    std::int64_t id = 0;
    Rect frame;
    /// The part not covered by the menu bar and the panel; only its top matters here.
    Rect visibleFrame;

    /// The strip at the top of the display that the menu bar takes; never negative.
    double menuBarHeight() const {
        const double height = frame.maxY() - visibleFrame.maxY();
        return height < 0 ? 0 : height;
    }
    /// The frame without the menu-bar strip at its top (the panel's area stays in).
    Rect frameBelowMenuBar() const {
        return Rect(frame.minX(), frame.minY(), frame.width(), frame.height() - menuBarHeight());
    }

    friend bool operator==(const ScreenRegion&, const ScreenRegion&) = default;
};

} // namespace grubin
