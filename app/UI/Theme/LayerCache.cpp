#include "UI/Theme/LayerCache.hpp"

#include <QHashFunctions>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "UI/Theme/DeviceScale.hpp"

namespace grubin {
namespace {

// Positions within a device pixel are kept in eighths.
constexpr double subpixelSteps = 8;

void combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

} // namespace

std::size_t LayerCache::KeyHash::operator()(const Key& key) const {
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
    if (world.type() > QTransform::TxTranslate || !(bounds.width() > 0) || !(bounds.height() > 0)) {
        paint(painter);
        return;
    }
    const double scale = deviceScale(painter);
    const QPointF shift(world.dx(), world.dy());
    const QPointF device = (bounds.topLeft() + shift) * scale;
    const QPointF whole = snapped ? QPointF(std::round(device.x()), std::round(device.y()))
                                  : QPointF(std::floor(device.x()), std::floor(device.y()));
    const QPointF fraction = snapped ? QPointF()
                                     : QPointF(std::round((device.x() - whole.x()) * subpixelSteps) / subpixelSteps,
                                               std::round((device.y() - whole.y()) * subpixelSteps) / subpixelSteps);
    const Key cacheKey{key, bounds.width(), bounds.height(), fraction.x(), fraction.y(), scale};

    auto found = entries_.find(cacheKey);
    if (found == entries_.end()) {
        if (entries_.size() >= capacity_) {
            entries_.erase(std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
                return a.second.lastUse < b.second.lastUse;
            }));
        }
        ++picturesMade_;
        QImage image(static_cast<int>(std::ceil(bounds.width() * scale + fraction.x())),
                     static_cast<int>(std::ceil(bounds.height() * scale + fraction.y())), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        {
            QPainter picture(&image);
            picture.setRenderHints(painter.renderHints());
            picture.translate(fraction / scale - bounds.topLeft());
            paint(picture);
        }
        found = entries_.emplace(cacheKey, Entry{std::move(image), 0}).first;
    }
    found->second.lastUse = ++uses_;
    painter.drawImage(whole / scale - shift, found->second.image);
}

} // namespace grubin
