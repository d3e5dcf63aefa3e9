/*
 * Tests LayerCache, which turns a paint callback into a cached picture keyed by a look, a size and
 * a sub-pixel position, then draws that picture wherever asked. They check that the picture
 * matches painting directly, that each distinct key, size or half-pixel offset makes its own
 * picture, and that scaled painters or huge boxes bypass the cache. A last test checks ImageCache
 * keeping both an entry count and a byte budget, dropping the least recently used entry.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include <cstdlib>

#include "Support/TestApplication.hpp"
#include "UI/Theme/ImageCache.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shadows.hpp"

namespace grubin {
namespace {

// 80 by 40 points at a device pixel ratio of 2, so one point is two device pixels and half a point
// is one.
QImage canvas() {
    QImage image(QSize(80, 40) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    return image;
}

// Shadow and fill start at 10.5, 6.25, so cached and direct paintings must agree at a sub-pixel
// position.
void layers(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    drawDropShadow(painter, {QRectF(10.5, 6.25, 50, 20), 10}, {black(0.5), 2, QPointF(0, 1.5)});
    painter.fillPath(RoundedBox{QRectF(10.5, 6.25, 50, 20), 10}.path(), QColor(200, 60, 40));
}

// Compares only red and alpha per pixel, giving the largest difference in the range 0 to 255.
int largestDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

class LayerCacheTest : public testing::WidgetTest {
protected:
    LayerCache cache;
};

TEST_F(LayerCacheTest, APictureLooksLikeTheLayersAndIsPaintedOnce) {
    QImage direct = canvas();
    {
        QPainter painter(&direct);
        painter.translate(3, 2);
        layers(painter);
    }
    QImage cached = canvas();
    int paints = 0;
    // Three rounds through the cache, each on a cleared image, so the compared image shows only
    // the last draw.
    for (int round = 0; round < 3; ++round) {
        cached.fill(Qt::transparent);
        QPainter painter(&cached);
        painter.translate(3, 2);
        // The 75 by 36 box holds the pill, its blur and its 1.5 pt fall, so the cached picture is
        // not clipped.
        cache.draw(painter, {"test"}, QRectF(0, 0, 75, 36), [&](QPainter& picture) {
            ++paints;
            layers(picture);
        });
    }
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(cache.picturesMade(), 1u);
    // A difference of at most 1 in 255 allows only rounding between the picture and direct
    // painting.
    EXPECT_LE(largestDifference(direct, cached), 1);
}

TEST_F(LayerCacheTest, AnotherLookSizeOrPlaceWithinAPixelIsAnotherPicture) {
    QImage image = canvas();
    QPainter painter(&image);
    const auto nothing = [](QPainter&) {};
    // Five draws that each differ from the first in one thing: the look's number, an extra label,
    // the width, or a quarter-point (half device pixel) shift.
    cache.draw(painter, {"test", {1}}, QRectF(0, 0, 20, 10), nothing);
    cache.draw(painter, {"test", {2}}, QRectF(0, 0, 20, 10), nothing);
    cache.draw(painter, {"test", {1}, QStringLiteral("label")}, QRectF(0, 0, 20, 10), nothing);
    cache.draw(painter, {"test", {1}}, QRectF(0, 0, 21, 10), nothing);
    cache.draw(painter, {"test", {1}}, QRectF(0.25, 0, 20, 10), nothing);
    EXPECT_EQ(cache.picturesMade(), 5u);
    // Half a point further is a whole device pixel: the same picture, drawn elsewhere.
    cache.draw(painter, {"test", {1}}, QRectF(0.5, 0, 20, 10), nothing);
    // 30 by 12 points is 60 by 24 device pixels, whole pixels, so the first picture is reused at
    // this new place.
    cache.draw(painter, {"test", {1}}, QRectF(30, 12, 20, 10), nothing);
    EXPECT_EQ(cache.picturesMade(), 5u);
}

TEST_F(LayerCacheTest, ScaledOrHugeLayersArePaintedDirectly) {
    QImage image = canvas();
    QPainter painter(&image);
    int paints = 0;
    const auto count = [&](QPainter&) { ++paints; };
    painter.save();
    // Under a 0.96 scale a cached picture could not be drawn pixel for pixel, so both draws call
    // the painter directly.
    painter.scale(0.96, 0.96);
    cache.draw(painter, {"test"}, QRectF(0, 0, 20, 10), count);
    cache.draw(painter, {"test"}, QRectF(0, 0, 20, 10), count);
    painter.restore();
    // A 2000 by 2000 point box is too large to cache and is painted directly as well.
    cache.draw(painter, {"huge"}, QRectF(0, 0, 2000, 2000), count);
    EXPECT_EQ(paints, 3);
    EXPECT_EQ(cache.size(), 0u);
}

TEST(ImageCache, KeepsWithinItsCountAndBytes) {
    // A hash for the int key, passed as ImageCache's second template argument.
    struct Hash {
        std::size_t operator()(int key) const { return std::hash<int>{}(key); }
    };
    // Room for three images but only 800 bytes; each 10 by 10 image at 4 bytes per pixel is 400
    // bytes, so two fit.
    ImageCache<int, Hash> images(3, 10 * 10 * 4 * 2);
    const auto image = [] { return QImage(10, 10, QImage::Format_ARGB32_Premultiplied); };
    images.insert(1, image());
    images.insert(2, image());
    // Looking up 1 makes it the more recently used, leaving 2 the oldest.
    ASSERT_NE(images.find(1), nullptr);
    // Past the byte budget, the least recently used (2) goes.
    images.insert(3, image());
    EXPECT_EQ(images.size(), 2u);
    EXPECT_EQ(images.find(2), nullptr);
    EXPECT_NE(images.find(1), nullptr);
    // Two 400-byte images remain after the eviction.
    EXPECT_EQ(images.bytes(), 800u);
    images.clear();
    EXPECT_EQ(images.bytes(), 0u);
}

} // namespace
} // namespace grubin
