#pragma once

#include <QColor>
#include <QRectF>

#include <functional>

class QPainter;

namespace grubin {

/// Paints the silhouette that `draw` paints (within `area`, the painter's coordinates), blurred
/// by `radius` points and tinted `color`: the soft glow behind a lit text or stroke. The caller
/// then draws the sharp drawing over it.
void drawGlow(QPainter& painter, const QRectF& area, double radius, const QColor& color,
              const std::function<void(QPainter&)>& draw);

} // namespace grubin
