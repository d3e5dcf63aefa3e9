#include "UI/Theme/Shadows.hpp"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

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

double deviceScale(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const double ratio = device != nullptr ? device->devicePixelRatio() : 1;
    return ratio > 0 ? ratio : 1;
}

// The least length along which a box of this corner and blur still has a uniform middle.
double leastUniformLength(double cornerRadius, double reach, double scale) {
    return 2 * (cornerRadius + reach) + 2 / scale;
}

// The length a mask is made at: the box's own, or the least uniform length when the box is longer.
double maskLength(double length, double least) { return length > least ? least : length; }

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

// Draws `image`, made for a box of `maskSize` with `margin` round it, over a box of `targetSize`
// at `origin`: the one middle column and row of device pixels stretch to make up the difference.
void drawStretched(QPainter& painter, const QImage& image, double scale, QPointF origin, QSizeF maskSize,
                   QSizeF targetSize, double margin) {
    const auto edges = [scale](int pixels, double start, double extra) {
        const int split = pixels / 2;
        const double low = start + split / scale;
        return std::pair{std::array<double, 4>{0, double(split), double(split + 1), double(pixels)},
                         std::array<double, 4>{start, low, low + 1 / scale + extra, start + pixels / scale + extra}};
    };
    const double extraWidth = std::max(targetSize.width() - maskSize.width(), 0.0);
    const double extraHeight = std::max(targetSize.height() - maskSize.height(), 0.0);
    const auto [sourceX, targetX] = edges(image.width(), origin.x() - margin, extraWidth);
    const auto [sourceY, targetY] = edges(image.height(), origin.y() - margin, extraHeight);
    if (extraWidth <= 0 && extraHeight <= 0) {
        painter.drawImage(QPointF(targetX[0], targetY[0]), image);
        return;
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF source(QPointF(sourceX[column], sourceY[row]), QPointF(sourceX[column + 1], sourceY[row + 1]));
            const QRectF target(QPointF(targetX[column], targetY[row]), QPointF(targetX[column + 1], targetY[row + 1]));
            if (source.isEmpty() || target.isEmpty()) continue;
            painter.drawImage(target, image, source);
        }
    }
}

double shadowMargin(const ShadowCache::Key& key) {
    return key.inner ? 0 : std::ceil(blurReach(key.blurRadius) * key.scale + 1) / key.scale;
}

} // namespace

void blurAlpha(QImage& alpha, double sigma) {
    if (!(sigma > 0.05) || alpha.isNull()) return;
    const int reach = static_cast<int>(std::ceil(sigma * kernelReachInSigmas));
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

void ShadowCache::evictIfFull() {
    if (entries_.size() < capacity_) return;
    const auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    entries_.erase(oldest);
}

const QImage& ShadowCache::image(const Key& key) {
    if (auto found = entries_.find(key); found != entries_.end()) {
        found->second.lastUse = ++uses_;
        return found->second.image;
    }
    evictIfFull();
    ++blursMade_;
    const double scale = key.scale;
    const double sigma = key.blurRadius * sigmaPerRadius * scale;
    const RoundedBox local{QRectF(0, 0, key.width, key.height), key.cornerRadius};
    QImage result;
    if (!key.inner) {
        const double margin = shadowMargin(key);
        QImage alpha(static_cast<int>(std::ceil((key.width + 2 * margin) * scale)),
                     static_cast<int>(std::ceil((key.height + 2 * margin) * scale)), QImage::Format_Alpha8);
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
        QImage alpha(static_cast<int>(std::ceil((key.width + 2 * padding) * scale)),
                     static_cast<int>(std::ceil((key.height + 2 * padding) * scale)), QImage::Format_Alpha8);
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
        const int paddingPixels = static_cast<int>(std::lround(padding * scale));
        const QImage cut = alpha.copy(paddingPixels, paddingPixels, static_cast<int>(std::ceil(key.width * scale)),
                                      static_cast<int>(std::ceil(key.height * scale)));
        result = tinted(cut, key.rgb, scale);
    }
    auto& entry = entries_[key];
    entry.image = std::move(result);
    entry.lastUse = ++uses_;
    return entry.image;
}

void ShadowCache::drawDropShadow(QPainter& painter, const RoundedBox& shape, const DropShadow& shadow) {
    const double opacity = shadow.color.alphaF();
    if (!(opacity > 0) || !(shape.rect.width() > 0) || !(shape.rect.height() > 0)) return;
    const double scale = deviceScale(painter);
    const double cornerRadius = quantized(shape.effectiveRadius(), sizeStep);
    const double blurRadius = std::max(quantized(shadow.radius, radiusStep), 0.0);
    const double least = leastUniformLength(cornerRadius, blurReach(blurRadius), scale);
    const Key key{false,
                  quantized(maskLength(shape.rect.width(), least), sizeStep),
                  quantized(maskLength(shape.rect.height(), least), sizeStep),
                  cornerRadius,
                  blurRadius,
                  0,
                  0,
                  0,
                  scale,
                  shadow.color.rgb() | 0xff000000u};
    const QImage& mask = image(key);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(painter.opacity() * opacity);
    drawStretched(painter, mask, scale, shape.rect.topLeft() + shadow.offset, QSizeF(key.width, key.height),
                  shape.rect.size(), shadowMargin(key));
    painter.restore();
}

void ShadowCache::drawInnerShadow(QPainter& painter, const RoundedBox& shape, const InnerShadow& shadow) {
    const double opacity = shadow.color.alphaF();
    if (!(opacity > 0) || !(shape.rect.width() > 0) || !(shape.rect.height() > 0)) return;
    const double scale = deviceScale(painter);
    const double cornerRadius = quantized(shape.effectiveRadius(), sizeStep);
    const double blurRadius = std::max(quantized(shadow.radius, radiusStep), 0.0);
    const double offsetX = quantized(shadow.offset.x(), radiusStep);
    const double offsetY = quantized(shadow.offset.y(), radiusStep);
    const double lineWidth = quantized(shadow.lineWidth, radiusStep);
    const double reach = blurReach(blurRadius) + lineWidth / 2 + std::max(std::abs(offsetX), std::abs(offsetY));
    const double least = leastUniformLength(cornerRadius, reach, scale);
    const Key key{true,
                  quantized(maskLength(shape.rect.width(), least), sizeStep),
                  quantized(maskLength(shape.rect.height(), least), sizeStep),
                  cornerRadius,
                  blurRadius,
                  lineWidth,
                  offsetX,
                  offsetY,
                  scale,
                  shadow.color.rgb() | 0xff000000u};
    const QImage& mask = image(key);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(painter.opacity() * opacity);
    drawStretched(painter, mask, scale, shape.rect.topLeft(), QSizeF(key.width, key.height), shape.rect.size(), 0);
    painter.restore();
}

void drawDropShadow(QPainter& painter, const RoundedBox& shape, const DropShadow& shadow) {
    ShadowCache::shared().drawDropShadow(painter, shape, shadow);
}

void drawInnerShadow(QPainter& painter, const RoundedBox& shape, const InnerShadow& shadow) {
    ShadowCache::shared().drawInnerShadow(painter, shape, shadow);
}

} // namespace grubin
