#include "UI/Theme/Shadows.hpp"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "Foundation/NumericCast.hpp"
#include "UI/Theme/DeviceScale.hpp"

namespace grubin {
namespace {

// A blur radius is twice the Gaussian's standard deviation; the kernel reaches three deviations.
constexpr double sigmaPerRadius = 0.5;
constexpr double kernelReachInSigmas = 3;
// Radii and offsets are kept in eighths of a point, sizes in 64ths.
constexpr double radiusStep = 8;
constexpr double sizeStep = 64;

double quantized(double value, double steps) { return std::round(value * steps) / steps; }

double blurReach(double radius) { return radius * sigmaPerRadius * kernelReachInSigmas; }

// The least length along which a box of this corner and blur still has a uniform middle.
double leastUniformLength(double cornerRadius, double reach, double scale) {
    return 2 * (cornerRadius + reach) + 2 / scale;
}

void paintRoundedBox(QPainter& painter, const RoundedBox& box, std::optional<double> strokeWidth) {
    painter.setRenderHint(QPainter::Antialiasing);
    if (strokeWidth) {
        painter.setPen(QPen(Qt::black, *strokeWidth));
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
    }
    painter.drawPath(box.path());
}

QImage tinted(const QImage& alpha, QRgb rgb, double scale) {
    QImage result(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    const int red = qRed(rgb);
    const int green = qGreen(rgb);
    const int blue = qBlue(rgb);
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* source = alpha.constScanLine(y);
        auto* target = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            const int a = source[x];
            target[x] = qRgba(red * a / 255, green * a / 255, blue * a / 255, a);
        }
    }
    result.setDevicePixelRatio(scale);
    return result;
}

double shadowMargin(const ShadowCache::Key& key) {
    return key.inner ? 0 : std::ceil(blurReach(key.blurRadius) * key.scale + 1) / key.scale;
}

// Shadows of boxes beyond a picture's largest side, or blurred past it, are not drawn.
bool isDrawable(const ShadowCache::Key& key) {
    constexpr double largestSide = 8192;
    const double reach = 2 * (blurReach(key.blurRadius) + key.lineWidth + std::max(std::abs(key.offsetX), std::abs(key.offsetY)));
    return (key.width + reach) * key.scale <= largestSide && (key.height + reach) * key.scale <= largestSide;
}

// How far the outline's corners and the blur reach in from each end.
double keyReach(const ShadowCache::Key& key) {
    const double reach = blurReach(key.blurRadius);
    if (!key.inner) return reach;
    return reach + key.lineWidth / 2 + std::max(std::abs(key.offsetX), std::abs(key.offsetY));
}

// `source` made longer by repeating its middle column `extraColumns` more times and its middle
// row `extraRows` more times: beyond the corners and the blur the mask does not change along
// the box, so this is the mask of the longer box.
QImage widened(const QImage& source, int extraColumns, int extraRows) {
    const int width = source.width() + extraColumns;
    const int height = source.height() + extraRows;
    QImage result(width, height, source.format());
    result.setDevicePixelRatio(source.devicePixelRatio());
    const int splitX = source.width() / 2;
    const int splitY = source.height() / 2;
    for (int y = 0; y < height; ++y) {
        const int sourceY = y <= splitY ? y : (y <= splitY + extraRows ? splitY : y - extraRows);
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(sourceY));
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        std::copy(from, from + splitX, to);
        std::fill(to + splitX, to + splitX + extraColumns + 1, from[splitX]);
        std::copy(from + splitX + 1, from + source.width(), to + splitX + extraColumns + 1);
    }
    return result;
}

// Draws a mask whose top-left corner belongs at `origin`: on whole device pixels under a plain
// translation (a straight copy), smoothly resampled under a transform that scales.
void drawMask(QPainter& painter, const QImage& image, double scale, QPointF origin) {
    const QTransform& world = painter.worldTransform();
    if (world.type() <= QTransform::TxTranslate) {
        const QPointF shift(world.dx(), world.dy());
        const QPointF device = (origin + shift) * scale;
        painter.drawImage(QPointF(std::round(device.x()), std::round(device.y())) / scale - shift, image);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(origin, image);
}

} // namespace

void blurAlpha(QImage& alpha, double sigma) {
    if (!(sigma > 0.05) || alpha.isNull()) return;
    const int reach = saturatingCast<int>(std::ceil(sigma * kernelReachInSigmas));
    std::vector<float> kernel(static_cast<std::size_t>(2 * reach + 1));
    float total = 0;
    for (int i = -reach; i <= reach; ++i) {
        const float weight = static_cast<float>(std::exp(-(i * i) / (2 * sigma * sigma)));
        kernel[static_cast<std::size_t>(i + reach)] = weight;
        total += weight;
    }
    for (float& weight : kernel) weight /= total;

    const int width = alpha.width();
    const int height = alpha.height();
    std::vector<float> values(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<float> pass(values.size());
    const auto at = [width](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x); };
    for (int y = 0; y < height; ++y) {
        const uchar* line = alpha.constScanLine(y);
        for (int x = 0; x < width; ++x) values[at(x, y)] = line[x];
    }
    // Outside the image is empty.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int i = std::max(-reach, -x); i <= std::min(reach, width - 1 - x); ++i)
                sum += values[at(x + i, y)] * kernel[static_cast<std::size_t>(i + reach)];
            pass[at(x, y)] = sum;
        }
    }
    for (int y = 0; y < height; ++y) {
        uchar* line = alpha.scanLine(y);
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int i = std::max(-reach, -y); i <= std::min(reach, height - 1 - y); ++i)
                sum += pass[at(x, y + i)] * kernel[static_cast<std::size_t>(i + reach)];
            line[x] = static_cast<uchar>(std::clamp(std::lround(sum), 0L, 255L));
        }
    }
}

std::size_t ShadowCache::KeyHash::operator()(const Key& key) const {
    std::size_t seed = std::hash<bool>{}(key.inner);
    const auto combine = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    for (const double value : {key.width, key.height, key.cornerRadius, key.blurRadius, key.lineWidth, key.offsetX,
                               key.offsetY, key.scale})
        combine(std::hash<double>{}(value));
    combine(std::hash<QRgb>{}(key.rgb));
    return seed;
}

ShadowCache& ShadowCache::shared() {
    static ShadowCache cache;
    return cache;
}

// A copy of the kept image (they share their pixels), so inserting another never invalidates it.
QImage ShadowCache::image(const Key& key) {
    if (const QImage* found = images_.find(key)) return *found;
    // A box longer than its corners and blur need is drawn from the mask of the least such box.
    const double least = std::ceil(leastUniformLength(key.cornerRadius, keyReach(key), key.scale) * key.scale) / key.scale;
    Key canonical = key;
    canonical.width = std::min(key.width, least);
    canonical.height = std::min(key.height, least);
    if (!(canonical == key)) {
        const QImage source = image(canonical);
        const auto extra = [&](double length, double made) { return saturatingCast<int>(std::round((length - made) * key.scale)); };
        return images_.insert(key, widened(source, extra(key.width, canonical.width), extra(key.height, canonical.height)));
    }
    ++blursMade_;
    const double scale = key.scale;
    const double sigma = key.blurRadius * sigmaPerRadius * scale;
    const RoundedBox local{QRectF(0, 0, key.width, key.height), key.cornerRadius};
    QImage result;
    if (!key.inner) {
        const double margin = shadowMargin(key);
        QImage alpha(saturatingCast<int>(std::ceil((key.width + 2 * margin) * scale)),
                     saturatingCast<int>(std::ceil((key.height + 2 * margin) * scale)), QImage::Format_Alpha8);
        alpha.fill(0);
        {
            QPainter painter(&alpha);
            painter.scale(scale, scale);
            painter.translate(margin, margin);
            paintRoundedBox(painter, local, std::nullopt);
        }
        blurAlpha(alpha, sigma);
        result = tinted(alpha, key.rgb, scale);
    } else {
        // The stroke is blurred with room round it, masked to the box, then cut to the box.
        const double padding = std::ceil((blurReach(key.blurRadius) + key.lineWidth / 2 +
                                          std::max(std::abs(key.offsetX), std::abs(key.offsetY))) * scale + 1) / scale;
        QImage alpha(saturatingCast<int>(std::ceil((key.width + 2 * padding) * scale)),
                     saturatingCast<int>(std::ceil((key.height + 2 * padding) * scale)), QImage::Format_Alpha8);
        alpha.fill(0);
        {
            QPainter painter(&alpha);
            painter.scale(scale, scale);
            painter.translate(padding + key.offsetX, padding + key.offsetY);
            paintRoundedBox(painter, local, key.lineWidth);
        }
        blurAlpha(alpha, sigma);
        // Masked pixel by pixel: a composition mode would leave the corners outside the shape.
        QImage shape(alpha.size(), QImage::Format_Alpha8);
        shape.fill(0);
        {
            QPainter painter(&shape);
            painter.scale(scale, scale);
            painter.translate(padding, padding);
            paintRoundedBox(painter, local, std::nullopt);
        }
        for (int y = 0; y < alpha.height(); ++y) {
            uchar* line = alpha.scanLine(y);
            const uchar* inside = shape.constScanLine(y);
            for (int x = 0; x < alpha.width(); ++x) line[x] = static_cast<uchar>((line[x] * inside[x] + 127) / 255);
        }
        const int paddingPixels = saturatingCast<int>(std::round(padding * scale));
        const QImage cut = alpha.copy(paddingPixels, paddingPixels, saturatingCast<int>(std::ceil(key.width * scale)),
                                      saturatingCast<int>(std::ceil(key.height * scale)));
        result = tinted(cut, key.rgb, scale);
    }
    return images_.insert(key, std::move(result));
}

ShadowCache::Key ShadowCache::keyFor(bool inner, const RoundedBox& shape, double blurRadius, double lineWidth,
                                      QPointF offset, QColor color, double scale) {
    // Sizes in whole device pixels, radii and offsets in eighths of a point; a length that is
    // not a number counts as none.
    const auto pixels = [scale](double length) { return std::round(length * scale) / scale; };
    const auto steps = [](double value) { return std::isfinite(value) ? quantized(value, radiusStep) : 0.0; };
    return {inner,
            pixels(shape.rect.width()),
            pixels(shape.rect.height()),
            quantized(shape.effectiveRadius(), sizeStep),
            std::max(steps(blurRadius), 0.0),
            inner ? std::max(steps(lineWidth), 0.0) : 0,
            inner ? steps(offset.x()) : 0,
            inner ? steps(offset.y()) : 0,
            scale,
            color.rgb() | 0xff000000u};
}

void ShadowCache::drawDropShadow(QPainter& painter, const RoundedBox& shape, const DropShadow& shadow) {
    const double opacity = shadow.color.alphaF();
    if (!(opacity > 0) || !(shape.rect.width() > 0) || !(shape.rect.height() > 0)) return;
    const double scale = deviceScale(painter);
    const Key key = keyFor(false, shape, shadow.radius, 0, QPointF(), shadow.color, scale);
    if (!isDrawable(key)) return;
    const QImage mask = image(key);
    const double margin = shadowMargin(key);
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    drawMask(painter, mask, scale, shape.rect.topLeft() + shadow.offset - QPointF(margin, margin));
    painter.restore();
}

void ShadowCache::drawInnerShadow(QPainter& painter, const RoundedBox& shape, const InnerShadow& shadow) {
    const double opacity = shadow.color.alphaF();
    if (!(opacity > 0) || !(shape.rect.width() > 0) || !(shape.rect.height() > 0)) return;
    const double scale = deviceScale(painter);
    const Key key = keyFor(true, shape, shadow.radius, shadow.lineWidth, shadow.offset, shadow.color, scale);
    if (!isDrawable(key)) return;
    const QImage mask = image(key);
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    drawMask(painter, mask, scale, shape.rect.topLeft());
    painter.restore();
}

void drawDropShadow(QPainter& painter, const RoundedBox& shape, const DropShadow& shadow) {
    ShadowCache::shared().drawDropShadow(painter, shape, shadow);
}

void drawInnerShadow(QPainter& painter, const RoundedBox& shape, const InnerShadow& shadow) {
    ShadowCache::shared().drawInnerShadow(painter, shape, shadow);
}

} // namespace grubin
