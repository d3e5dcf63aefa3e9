#pragma once

#include <QPainterPath>
#include <QRectF>

namespace grubin {

/// A rectangle with rounded corners. The kit's "continuous" corners are drawn circular.
struct RoundedBox {
    QRectF rect;
    double radius = 0;

    /// The corner radius actually drawn: never more than half the shorter side, never negative.
    double effectiveRadius() const;
    /// The box `amount` inside this one on every side, its corner shrunk by as much (not below 0).
    RoundedBox insetBy(double amount) const;
    QPainterPath path() const;
};

/// The capsule of switch tracks, knobs and buttons: a box whose corner radius is half its
/// shorter side, so a wide frame gives semicircular ends and a square one a circle.
struct Pill {
    double insetAmount = 0;

    /// The rounded box this pill outlines in `rect`.
    RoundedBox box(const QRectF& rect) const;
    QPainterPath path(const QRectF& rect) const { return box(rect).path(); }
    /// A pill further inset, so a stroke along its border stays inside the frame.
    Pill inset(double amount) const { return Pill{insetAmount + amount}; }
};

} // namespace grubin
