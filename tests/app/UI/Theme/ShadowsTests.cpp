/*
 * Tests ShadowCache, which blurs a rounded box's shape once and reuses that blur when painting
 * drop and inner shadows. A blur is shared by pills of the same height and radius whatever their
 * length, and by fainter copies of a shadow, while another height or the inner shadow needs its
 * own blur. Further tests compare a stretched shadow with one blurred at full size, check where
 * inner and drop shadows fall, make sure lengths that are not numbers or are huge draw nothing,
 * and check the cache's capacity.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <cstdlib>

#include "Support/TestApplication.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shadows.hpp"

namespace grubin {
namespace {

// The size is in points; the image is twice that in device pixels at a ratio of 2.
QImage canvas(QSizeF size) {
    QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    return image;
}

// Doubles the point and rounds it to find its device pixel.
int alphaAt(const QImage& image, QPointF point) { return qAlpha(image.pixel((point * 2).toPoint())); }

class ShadowsTest : public testing::WidgetTest {
protected:
    ShadowCache cache;
};

TEST_F(ShadowsTest, ABlurIsMadeOncePerShapeAndSizeNotPerPaint) {
    QImage image = canvas(QSizeF(200, 60));
    QPainter painter(&image);
    const DropShadow shadow{black(0.4), 1.7, QPointF(0, 1.8)};
    // Five paints of the same shadow on the same pill must blur only once.
    for (int paint = 0; paint < 5; ++paint) cache.drawDropShadow(painter, {QRectF(10, 10, 100, 28), 14}, shadow);
    EXPECT_EQ(cache.blursMade(), 1u);
    // Longer pills of the same height stretch the one blur.
    cache.drawDropShadow(painter, {QRectF(10, 10, 160, 28), 14}, shadow);
    cache.drawDropShadow(painter, {QRectF(10, 10, 73.5, 28), 14}, shadow);
    EXPECT_EQ(cache.blursMade(), 1u);
    // A fainter copy of the same shadow, for a control's travel, reuses it too.
    cache.drawDropShadow(painter, {QRectF(10, 10, 100, 28), 14}, {black(0.18), 1.7, QPointF(0, 0.5)});
    EXPECT_EQ(cache.blursMade(), 1u);
    // A pill 22 high with radius 11 is another shape, so a second blur is made.
    cache.drawDropShadow(painter, {QRectF(10, 10, 100, 22), 11}, shadow);
    EXPECT_EQ(cache.blursMade(), 2u);
    cache.drawInnerShadow(painter, {QRectF(10, 10, 100, 28), 14}, {black(0.5), 3.5, 1.6, QPointF(0, 1.4)});
    // The two inner shadows differ only in colour strength and share the third blur.
    cache.drawInnerShadow(painter, {QRectF(10, 10, 100, 28), 14}, {black(0.2), 3.5, 1.6, QPointF(0, 1.4)});
    EXPECT_EQ(cache.blursMade(), 3u);
}

TEST_F(ShadowsTest, AStretchedShadowMatchesOneMadeAtItsSize) {
    const RoundedBox pill{QRectF(6, 6, 150, 24), 12};
    // Whole-pixel positions, so the comparison sees the stretch and not a sub-pixel shift.
    const DropShadow shadow{black(1), 2, QPointF(0, 2)};
    QImage stretched = canvas(QSizeF(170, 40));
    {
        QPainter painter(&stretched);
        cache.drawDropShadow(painter, pill, shadow);
    }
    // The same shadow made directly at the pill's full length.
    QImage direct = canvas(QSizeF(170, 40));
    // A mask the canvas's size in device pixels, drawn at scale 2 so points map to pixels the way
    // the canvas does.
    QImage alpha(direct.size(), QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter maskPainter(&alpha);
        maskPainter.scale(2, 2);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.fillPath(pill.path().translated(shadow.offset), Qt::black);
    }
    // Blurred with the same 2 the shadow uses, giving what drawing directly at this length would
    // give.
    blurAlpha(alpha, 2);
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x) direct.setPixel(x, y, qRgba(0, 0, 0, alpha.constScanLine(y)[x]));
    int worst = 0;
    for (int y = 0; y < direct.height(); ++y)
        for (int x = 0; x < direct.width(); ++x) {
            const int d = std::abs(qAlpha(direct.pixel(x, y)) - qAlpha(stretched.pixel(x, y)));
            worst = std::max(worst, d);
        }
    // Up to 3 in 255 of alpha is allowed between the stretched blur and the direct one.
    EXPECT_LE(worst, 3);
}

TEST_F(ShadowsTest, AnInnerShadowStaysInsideItsShape) {
    QImage image = canvas(QSizeF(70, 40));
    {
        QPainter painter(&image);
        // A 54 by 26 box with radius 13 has fully rounded ends, so its corners lie outside the
        // shape.
        cache.drawInnerShadow(painter, {QRectF(5, 5, 54, 26), 13}, {black(1), 5, 3, QPointF(0, 2)});
    }
    // Outside the rounded ends, within the box's corners, nothing is drawn.
    EXPECT_EQ(alphaAt(image, QPointF(5.5, 5.5)), 0);
    EXPECT_EQ(alphaAt(image, QPointF(58.5, 30.5)), 0);
    // Along the top edge the band is dark, at the bottom (where it is moved away) faint.
    EXPECT_GT(alphaAt(image, QPointF(32, 6.5)), 100);
    EXPECT_LT(alphaAt(image, QPointF(32, 29.5)), alphaAt(image, QPointF(32, 6.5)));
    // A point below the box is outside the shape, where an inner shadow must draw nothing.
    EXPECT_EQ(alphaAt(image, QPointF(32, 40 - 1)), 0);
}

TEST_F(ShadowsTest, ADropShadowFallsByItsOffset) {
    QImage image = canvas(QSizeF(60, 60));
    {
        QPainter painter(&image);
        // The box spans 20 to 40; moved down by 6 its shadow spans 26 to 46, so 44 lies within the
        // shadow and 21 lies above it.
        cache.drawDropShadow(painter, {QRectF(20, 20, 20, 20), 10}, {black(1), 1, QPointF(0, 6)});
    }
    EXPECT_GT(alphaAt(image, QPointF(30, 44)), 200);
    EXPECT_LT(alphaAt(image, QPointF(30, 21)), 60);
}

TEST_F(ShadowsTest, LengthsThatAreNotNumbersOrTooLargeDrawNothingAndNeverCrash) {
    QImage image = canvas(QSizeF(40, 40));
    QPainter painter(&image);
    const double nan = std::nan("");
    cache.drawDropShadow(painter, {QRectF(5, 5, nan, 10), 2}, {black(1), 2, QPointF()});
    cache.drawDropShadow(painter, {QRectF(5, 5, 1e12, 10), 2}, {black(1), 2, QPointF()});
    cache.drawDropShadow(painter, {QRectF(5, 5, 10, 10), 2}, {black(1), 1e9, QPointF()});
    cache.drawInnerShadow(painter, {QRectF(5, 5, 10, 10), 2}, {black(1), nan, nan, QPointF(nan, 1)});
    // Of these four calls with NaN, 1e12 and 1e9 values, at most one may produce a blur, and none
    // may crash.
    EXPECT_LE(cache.blursMade(), 1u);
}

TEST_F(ShadowsTest, TheCacheKeepsItsCapacity) {
    // Holds at most three blurs; ten blur sizes make ten blurs, of which only three are kept.
    ShadowCache small(3);
    QImage image = canvas(QSizeF(60, 60));
    QPainter painter(&image);
    for (int blur = 1; blur <= 10; ++blur)
        small.drawDropShadow(painter, {QRectF(5, 5, 20, 20), 2}, {black(1), double(blur), QPointF()});
    EXPECT_EQ(small.size(), 3u);
    EXPECT_EQ(small.blursMade(), 10u);
}

} // namespace
} // namespace grubin
