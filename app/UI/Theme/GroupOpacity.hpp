#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "UI/Theme/DeviceScale.hpp"

namespace grubin {

/// Paints with `draw` at `opacity` as one group, the way a dimmed control fades: overlapping
/// layers do not show through each other. At full opacity it paints directly.
template <typename Draw>
void paintWithOpacity(QPainter& painter, const QRect& area, double opacity, Draw&& draw) {
    if (opacity >= 1) {
        draw(painter);
        return;
    }
    if (!(opacity > 0) || area.isEmpty()) return;
    const double scale = deviceScale(painter);
    QImage layer(saturatingCast<int>(std::ceil(area.width() * scale)), saturatingCast<int>(std::ceil(area.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(painter.renderHints());
        layerPainter.setFont(painter.font());
        layerPainter.translate(-area.topLeft());
        draw(layerPainter);
    }
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
}

} // namespace grubin
