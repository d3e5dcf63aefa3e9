/*
 * Builds the panel's outline in view coordinates (y down), and places and resizes the panel in
 * y-up screen points. `tipX` clamps the arrow, and `path` traces the outline clockwise from the
 * end of the top-left corner. `placePanel` and `resizedPanel` use PanelMetrics to keep the frame
 * inside the visible frame.
 */
#include "UI/MenuBar/PanelShape.hpp"

#include <algorithm>
#include <cmath>

namespace grubin {
namespace {

/// Half the arrow's width at its base.
constexpr double panelArrowHalfWidth = 12;
/// The tip's least distance from a corner's end.
constexpr double panelArrowCornerClearance = 14;

} // namespace

double PanelShape::tipX(const QRectF& r) const {
    // For example, with left 0, right 424 and radius 12, the tip stays within [26, 398], so an
    // arrowX of 5 draws at 26. In a rect narrower than 52 the min is applied last, so the right
    // bound wins.
    return std::min(std::max(arrowX, r.left() + radius + panelArrowCornerClearance), r.right() - radius - panelArrowCornerClearance);
}

QPainterPath PanelShape::path(const QRectF& r) const {
    const double top = r.top() + arrowHeight;
    const double a = tipX(r);
    QPainterPath path;
    path.moveTo(r.left() + radius, top);
    path.lineTo(a - panelArrowHalfWidth, top);
    // These two cubics rise from the base at a ∓ 12 to the tip on r.top(), arrowHeight above the
    // card's top edge.
    path.cubicTo(a - 6, top, a - 3, r.top(), a, r.top());
    path.cubicTo(a + 3, r.top(), a + 6, top, a + panelArrowHalfWidth, top);
    path.lineTo(r.right() - radius, top);
    const double diameter = 2 * radius;
    // Qt's angles run counter-clockwise on screen, so each corner sweeps -90 degrees.
    path.arcTo(QRectF(r.right() - diameter, top, diameter, diameter), 90, -90);
    path.lineTo(r.right(), r.bottom() - radius);
    path.arcTo(QRectF(r.right() - diameter, r.bottom() - diameter, diameter, diameter), 0, -90);
    path.lineTo(r.left() + radius, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - diameter, diameter, diameter), 270, -90);
    path.lineTo(r.left(), top + radius);
    path.arcTo(QRectF(r.left(), top, diameter, diameter), 180, -90);
    path.closeSubpath();
    return path;
}

PanelPlacement placePanel(const Rect& button, const Rect& visibleFrame, double height) {
    using namespace PanelMetrics;
    double x = button.midX() - width / 2;
    x = std::max(x, visibleFrame.minX() + margin);
    // This is applied after the left bound, so when the visible frame is narrower than width + 2 ×
    // margin the panel hugs the right side.
    x = std::min(x, visibleFrame.maxX() - width - margin);
    // In y-up points the panel's bottom lies height + gap below the button's lower edge. Only the
    // bottom is bounded.
    double y = button.minY() - height - gap;
    y = std::max(y, visibleFrame.minY() + margin);
    // For example, with button midX 1000 and visible maxX 1280: x = 1000 − 212 = 788, and min(788,
    // 848) keeps 788, so the arrow sits at 212.
    return {Rect(x, y, width, height), button.midX() - x};
}

std::optional<Rect> resizedPanel(const Rect& frame, double height, const std::optional<Rect>& visibleFrame) {
    if (std::abs(frame.height() - height) < PanelMetrics::leastResize) return std::nullopt;
    // In y-up points the top is minY + height, so keeping it fixed moves minY by the height lost
    // or gained.
    double y = frame.minY() + (frame.height() - height);
    if (visibleFrame) y = std::max(y, visibleFrame->minY() + PanelMetrics::margin);
    return Rect(frame.minX(), y, frame.width(), height);
}

} // namespace grubin
