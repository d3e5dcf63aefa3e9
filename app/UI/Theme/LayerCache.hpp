#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "UI/Theme/ImageCache.hpp"

class QPainter;

namespace grubin {

/// What one cached picture shows: the kind of layers and every value their look depends on
/// beyond their size (a tint, a state, a label).
struct LayerKey {
    std::string_view kind;
    std::array<double, 4> values{};
    QString text{};

    friend bool operator==(const LayerKey&, const LayerKey&) = default;
};

/// Pictures of controls at rest. A control that is not moving draws its layers from a picture
/// made the first time its look, size and device pixel position came, as one image; while it
/// moves, or under a transform that scales, it paints its layers directly. Main thread only.
class LayerCache {
public:
    static constexpr std::size_t defaultByteBudget = 32 << 20;
    /// A picture larger than this is not kept: the control paints its layers every time.
    static constexpr std::size_t largestPicture = 2 << 20;

    explicit LayerCache(std::size_t capacity = 256, std::size_t byteBudget = defaultByteBudget)
        : pictures_(capacity, byteBudget) {}
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    /// The cache every control draws through.
    static LayerCache& shared();

    /// Draws what `paint` draws within `bounds` (the painter's coordinates). With `snapped`, the
    /// picture lands on the nearest whole device pixel instead of keeping its place within one, so
    /// something sliding reuses one picture.
    void draw(QPainter& painter, const LayerKey& key, const QRectF& bounds, const std::function<void(QPainter&)>& paint,
              bool snapped = false);

    void clear() { pictures_.clear(); }
    std::size_t size() const { return pictures_.size(); }
    std::size_t bytes() const { return pictures_.bytes(); }
    /// How many pictures were painted since the cache was made.
    std::size_t picturesMade() const { return picturesMade_; }

private:
    struct Key {
        LayerKey layers;
        double width;
        double height;
        double offsetX;
        double offsetY;
        double scale;

        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    ImageCache<Key, KeyHash> pictures_;
    std::size_t picturesMade_ = 0;
};

} // namespace grubin
