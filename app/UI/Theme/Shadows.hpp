#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

#include <cstddef>
#include <cstdint>

#include "UI/Theme/ImageCache.hpp"
#include "UI/Theme/Shapes.hpp"

class QPainter;

namespace grubin {

/// A soft shadow cast by a shape: its silhouette in `color` (whose alpha is the opacity),
/// blurred by `radius` points and moved by `offset`.
struct DropShadow {
    QColor color;
    double radius = 0;
    QPointF offset;
};

/// A shadow inside a shape: its outline stroked `lineWidth` wide in `color`, blurred by `radius`,
/// moved by `offset` and masked to the shape, so a soft dark band shows along the edges it leans
/// away from.
struct InnerShadow {
    QColor color;
    double lineWidth = 1;
    double radius = 0;
    QPointF offset;
};

/// Blurred masks of rounded boxes, made once per shape and size and kept. A box longer than its
/// corners and blur need is made from the blur of the least such box, its uniform middle repeated,
/// so boxes of every length (a stretching knob, a button of any label) share one blur. Blur radii
/// are kept in eighths of a point, so an animated radius makes a handful of blurs.
/// Main thread only.
class ShadowCache {
public:
    static constexpr std::size_t defaultByteBudget = 16 << 20;

    explicit ShadowCache(std::size_t capacity = 256, std::size_t byteBudget = defaultByteBudget)
        : images_(capacity, byteBudget) {}
    ShadowCache(const ShadowCache&) = delete;
    ShadowCache& operator=(const ShadowCache&) = delete;

    /// The cache every control draws through.
    static ShadowCache& shared();

    void drawDropShadow(QPainter& painter, const RoundedBox& shape, const DropShadow& shadow);
    void drawInnerShadow(QPainter& painter, const RoundedBox& shape, const InnerShadow& shadow);

    void clear() { images_.clear(); }
    std::size_t size() const { return images_.size(); }
    std::size_t bytes() const { return images_.bytes(); }
    /// How many masks were blurred since the cache was made.
    std::size_t blursMade() const { return blursMade_; }

    struct Key {
        bool inner;
        double width;
        double height;
        double cornerRadius;
        double blurRadius;
        double lineWidth;
        double offsetX;
        double offsetY;
        double scale;
        QRgb rgb;

        friend bool operator==(const Key&, const Key&) = default;
    };

private:
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    static Key keyFor(bool inner, const RoundedBox& shape, double blurRadius, double lineWidth, QPointF offset,
                      QColor color, double scale);
    QImage image(const Key& key);

    ImageCache<Key, KeyHash> images_;
    std::size_t blursMade_ = 0;
};

/// Through the shared cache.
void drawDropShadow(QPainter& painter, const RoundedBox& shape, const DropShadow& shadow);
void drawInnerShadow(QPainter& painter, const RoundedBox& shape, const InnerShadow& shadow);

/// A Gaussian blur of an 8-bit alpha image in place, with a standard deviation of `sigma` pixels.
void blurAlpha(QImage& alpha, double sigma);

} // namespace grubin
