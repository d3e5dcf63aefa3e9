#pragma once

#include <QPainterPath>
#include <QRectF>

#include <optional>

#include "Geometry/Rect.hpp"

namespace grubin {

/// The panel's outline: a card with rounded corners and, on its top edge, a small curved arrow
/// pointing up at the tray icon. In the view's coordinates (y down).
struct PanelShape {
    /// The wanted x of the arrow's tip; held at least `radius` + 14 from either end of the edge.
    double arrowX = 0;
    double arrowHeight = 11;
    double radius = 12;

    /// The tip's x as drawn in `rect`.
    double tipX(const QRectF& rect) const;
    QPainterPath path(const QRectF& rect) const;
};

/// Where the panel opens, in y-up points.
struct PanelPlacement {
    Rect frame;
    /// The arrow's tip, from the panel's left edge.
    double arrowX = 0;

    friend bool operator==(const PanelPlacement&, const PanelPlacement&) = default;
};

namespace PanelMetrics {
inline constexpr double width = 424;
inline constexpr double margin = 8;
inline constexpr double gap = 2;
inline constexpr double arrowHeight = 11;
inline constexpr double cornerRadius = 12;
inline constexpr double leatherBand = 76;
/// Height changes below this leave the open panel as it is.
inline constexpr double leastResize = 1;
} // namespace PanelMetrics

/// Under `button` (the icon's rectangle, or a rectangle of no height on the screen's top edge),
/// centred on it, kept `margin` inside the visible frame left, right (applied last) and below.
PanelPlacement placePanel(const Rect& button, const Rect& visibleFrame, double height);

/// The open panel's frame for a new content height: none for a change under `leastResize`; else
/// the top edge stays and the bottom is kept `margin` above the visible frame's bottom when known.
std::optional<Rect> resizedPanel(const Rect& frame, double height, const std::optional<Rect>& visibleFrame);

} // namespace grubin
