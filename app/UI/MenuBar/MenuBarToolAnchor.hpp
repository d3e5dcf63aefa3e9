#pragma once

#include <optional>
#include <vector>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"

namespace grubin {

/// One screen as the anchor sees it, in y-up points.
struct AnchorScreen {
    Rect frame;
    /// The part the desktop's panels leave free.
    Rect visibleFrame;
};

/// Where the last click on the tray item happened: the tool point of that click and the frame of
/// the screen the pointer was on.
struct InvokedAnchor {
    Point point;
    Rect frame;

    friend bool operator==(const InvokedAnchor&, const InvokedAnchor&) = default;
};

/// Where the shoo, the spray, the flame thrower and the gourd act from: under the tray icon, or,
/// where the tray tells no place for its icons, at the top edge of the screen the user clicked
/// on. All in y-up points.
namespace MenuBarToolAnchor {

/// Under the middle of the icon, at its lower edge; none for an icon without width or one that
/// lies on no screen (grown by a point).
std::optional<Point> point(const Rect& icon, const std::vector<AnchorScreen>& screens);

/// The anchor of a click at `mouse`: under the icon when the icon is known and holds the pointer,
/// else at the pointer's x on the top edge of its screen's visible frame. None when the pointer
/// is on no screen.
std::optional<InvokedAnchor> invoked(Point mouse, const std::optional<Rect>& icon,
                                     const std::vector<AnchorScreen>& screens);

/// The point the tools act from now. With a known icon: the recorded click's point while its
/// screen still exists and the icon is on another one, else under the icon. Without one: the
/// recorded point while its screen exists, else the pointer's x on the top edge of its screen.
std::optional<Point> current(const std::optional<Rect>& icon, const std::optional<InvokedAnchor>& recorded,
                             Point mouse, const std::vector<AnchorScreen>& screens);

} // namespace MenuBarToolAnchor
} // namespace grubin
