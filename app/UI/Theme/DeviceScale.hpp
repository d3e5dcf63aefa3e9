#pragma once

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace grubin {

/// Device pixels per point of what `painter` paints on, whatever its own transform: a widget
/// rendered into a 2x image reports 1 for its device but paints at 2.
inline double deviceScale(const QPainter& painter) {
    const QTransform& world = painter.worldTransform();
    const QTransform device = painter.deviceTransform();
    const double worldScale = std::hypot(world.m11(), world.m12());
    const double deviceScaleFactor = std::hypot(device.m11(), device.m12());
    if (!(worldScale > 0) || !(deviceScaleFactor > 0)) return 1;
    // Kept in quarters, so rounding noise never makes a second copy of a cached picture.
    const double scale = std::round(deviceScaleFactor / worldScale * 4) / 4;
    return scale > 0 ? scale : 1;
}

} // namespace grubin
