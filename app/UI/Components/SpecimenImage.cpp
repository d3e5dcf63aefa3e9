/*
 * Turns rendered specimen pictures into Qt images and caches them. widgetImage renders at the
 * primary screen's pixel ratio, at least 2, and copies the renderer's pixels into an image
 * carrying that ratio. SpecimenImages::image keeps the results in a process-wide map keyed by
 * species, whole side and hundredths of heading. SpecimenImage is a fixed-size widget that draws
 * the cached picture stretched over its rectangle.
 */
#include "UI/Components/SpecimenImage.hpp"

#include <QColorSpace>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Foundation/NumericCast.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"

namespace grubin {

namespace {

/// Still pictures are drawn at least this fine, so they stay sharp when a window moves to a
/// denser screen.
constexpr double minimumStillScale = 2;

double stillScale() {
    // Without a QGuiApplication, as in a core-only process, no screen is asked and the scale falls
    // back to 2.
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const QScreen* screen = application ? QGuiApplication::primaryScreen() : nullptr;
    const double ratio = screen ? screen->devicePixelRatio() : minimumStillScale;
    // A non-finite ratio also gives 2; a ratio-1 screen renders at 2, a ratio-3 screen at 3.
    return std::isfinite(ratio) ? std::max(minimumStillScale, ratio) : minimumStillScale;
}

QImage transparentImage(double side, double scale) {
    const auto extent = Bitmap::wholeSide(side * scale);
    // Bitmap::wholeSide yields no extent for a side that is not a picture size, and the result is
    // then a null image.
    if (!extent) return {};
    QImage image(*extent, *extent, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace

QImage SpecimenRenderer::widgetImage(InsectSpecies species, double side, double heading, bool shadow) {
    const double scale = stillScale();
    const auto picture = stillImage(species, side, heading, shadow, scale);
    // With no picture, a clear image of the same size still fills the widget's square.
    if (!picture) return transparentImage(side, scale);
    // The copy owns its pixels; the canvas and Qt share one layout.
    QImage image = QImage(picture->data(), picture->width(), picture->height(), picture->stride(),
                          QImage::Format_ARGB32_Premultiplied)
                       .copy();
    image.setColorSpace(QColorSpace::SRgb);
    image.setDevicePixelRatio(scale);
    return image;
}

std::optional<std::string> SpecimenImages::key(InsectSpecies species, double side, double heading) {
    if (!std::isfinite(side) || !std::isfinite(heading)) return std::nullopt;
    // Example: side 48.7 and heading 1.5708 give "<species>-48-157", so sides and headings close
    // enough to share whole parts share one entry.
    return std::string(rawValue(species)) + "-" + std::to_string(saturatingCast<long long>(side)) + "-" +
           std::to_string(saturatingCast<long long>(heading * 100));
}

QImage SpecimenImages::image(InsectSpecies species, double side, double heading) {
    static std::unordered_map<std::string, QImage> cache;
    const auto name = key(species, side, heading);
    if (!name) return {};
    // A hit returns the stored image; QImage shares its pixels between copies.
    if (const auto found = cache.find(*name); found != cache.end()) return found->second;
    QImage image = SpecimenRenderer::widgetImage(species, side, heading, true);
    cache.emplace(*name, image);
    return image;
}

SpecimenImage::SpecimenImage(InsectSpecies species, double side, double heading, QWidget* parent)
    : QWidget(parent), species_(species), side_(side), heading_(heading) {
    // The widget's side is the given side rounded and clamped to 0 through 4096, or 0 when it is
    // not finite.
    const int extent = std::isfinite(side) ? static_cast<int>(std::clamp(std::round(side), 0.0, 4096.0)) : 0;
    setFixedSize(extent, extent);
}

void SpecimenImage::paintEvent(QPaintEvent*) {
    const QImage picture = SpecimenImages::image(species_, side_, heading_);
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width(), height()), picture);
}

} // namespace grubin
