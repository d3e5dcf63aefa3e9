/*
 * Makes a glow by painting the caller's drawing into an offscreen image at device resolution,
 * keeping only its coverage, blurring that, pouring the tint through it and drawing the result
 * back at the padded area's corner.
 */
#include "UI/Theme/Glow.hpp"

#include <QPainter>

#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "UI/Theme/DeviceScale.hpp"
#include "UI/Theme/Shadows.hpp"

namespace grubin {

void drawGlow(QPainter& painter, const QRectF& area, double radius, const QColor& color,
              const std::function<void(QPainter&)>& draw) {
    if (color.alpha() == 0 || area.isEmpty()) return;
    const double scale = deviceScale(painter);
    // A blur reaches about one and a half times its radius.
    const double reach = std::ceil(1.5 * std::max(radius, 0.0));
    // Example: radius 4 gives a reach of 6, so the image has 6 points of margin on each side for
    // the blur to spread into.
    const QRectF room = area.adjusted(-reach, -reach, reach, reach);
    const int width = saturatingCast<int>(std::ceil(room.width() * scale));
    const int height = saturatingCast<int>(std::ceil(room.height() * scale));
    if (width <= 0 || height <= 0) return;

    QImage silhouette(width, height, QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    {
        QPainter target(&silhouette);
        target.setRenderHints(painter.renderHints() | QPainter::Antialiasing);
        target.scale(scale, scale);
        target.translate(-room.topLeft());
        draw(target);
    }
    // Only coverage is kept, so the drawing's own colours never reach the glow.
    QImage alpha = silhouette.convertToFormat(QImage::Format_Alpha8);
    // The radius is about two standard deviations.
    if (radius > 0) blurAlpha(alpha, radius / 2 * scale);

    QImage tinted(width, height, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(color);
    {
        QPainter mask(&tinted);
        // DestinationIn keeps the tint only where the blurred mask covers, weighted by its alpha.
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mask.drawImage(0, 0, alpha);
    }
    // With the device pixel ratio set, the image is drawn at the room's size in points rather than
    // its pixel size.
    tinted.setDevicePixelRatio(scale);
    painter.drawImage(room.topLeft(), tinted);
}

} // namespace grubin
