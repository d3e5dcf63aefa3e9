/*
 * Draws a control's layers from cached pictures: draw splits the painter's position into a whole
 * device pixel and a remainder in eighths, looks up a picture keyed by the layer key, size, that
 * remainder and the device scale, paints one on a miss and keeps it in the shared
 * least-recently-used cache. Transforms that scale, empty bounds and pictures over the size limit
 * fall back to painting directly.
 */
#include "UI/Theme/LayerCache.hpp"

#include <QHashFunctions>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "UI/Theme/DeviceScale.hpp"

namespace grubin {
namespace {

// Positions within a device pixel are kept in eighths.
constexpr double subpixelSteps = 8;

// Folds one hash into the seed using shifts of the seed itself, so the same values in another
// order hash differently.
void combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

} // namespace

std::size_t LayerCache::KeyHash::operator()(const Key& key) const {
    // Hashes the same fields the defaulted equality compares, so equal keys always hash alike.
    std::size_t seed = std::hash<std::string_view>{}(key.layers.kind);
    for (const double value : key.layers.values) combine(seed, std::hash<double>{}(value));
    combine(seed, qHash(key.layers.text));
    for (const double value : {key.width, key.height, key.offsetX, key.offsetY, key.scale}) combine(seed, std::hash<double>{}(value));
    return seed;
}

LayerCache& LayerCache::shared() {
    static LayerCache cache;
    return cache;
}

void LayerCache::draw(QPainter& painter, const LayerKey& key, const QRectF& bounds,
                      const std::function<void(QPainter&)>& paint, bool snapped) {
    const QTransform& world = painter.worldTransform();
    // A picture's pixels cannot follow a scale, rotation or shear, so anything beyond a
    // translation paints directly.
    if (world.type() > QTransform::TxTranslate || !(bounds.width() > 0) || !(bounds.height() > 0)) {
        paint(painter);
        return;
    }
    const double scale = deviceScale(painter);
    const QPointF shift(world.dx(), world.dy());
    const QPointF device = (bounds.topLeft() + shift) * scale;
    const QPointF whole = snapped ? QPointF(std::round(device.x()), std::round(device.y()))
                                  : QPointF(std::floor(device.x()), std::floor(device.y()));
    // Example: device x 10.3 unsnapped gives whole 10 and fraction round(2.4) / 8 = 0.25; snapped,
    // it gives 10 and no fraction.
    const QPointF fraction = snapped ? QPointF()
                                     : QPointF(std::round((device.x() - whole.x()) * subpixelSteps) / subpixelSteps,
                                               std::round((device.y() - whole.y()) * subpixelSteps) / subpixelSteps);
    const Key cacheKey{key, bounds.width(), bounds.height(), fraction.x(), fraction.y(), scale};

    // The fraction widens the picture so content shifted by it is not clipped.
    const double width = std::ceil(bounds.width() * scale + fraction.x());
    const double height = std::ceil(bounds.height() * scale + fraction.y());
    // Checked in doubles at four bytes a pixel, so a huge or not-a-number size fails the test and
    // paints directly.
    if (!(width * height * 4 <= double(largestPicture))) {
        paint(painter);
        return;
    }
    const QSize pixels(saturatingCast<int>(width), saturatingCast<int>(height));
    const QImage* picture = pictures_.find(cacheKey);
    if (picture == nullptr) {
        ++picturesMade_;
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        {
            QPainter layers(&image);
            layers.setRenderHints(painter.renderHints());
            // Painting starts fraction device pixels into the image, so the picture carries the
            // sub-pixel position its key records.
            layers.translate(fraction / scale - bounds.topLeft());
            paint(layers);
        }
        picture = &pictures_.insert(cacheKey, std::move(image));
    }
    // Subtracting the shift cancels the world translation, landing the picture's corner on the
    // whole device pixel; the reference from insert is used before any other insert.
    painter.drawImage(whole / scale - shift, *picture);
}

} // namespace grubin
