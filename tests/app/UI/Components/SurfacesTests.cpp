/*
 * Tests the painted surface pieces (groove divider, screw head, card, brass plate, stitching,
 * section heading) through their static paint functions or their widgets. The painted helper gives
 * each check a transparent 2× image, so a probe at pixel (x, y) reads the point (x/2, y/2). Brass
 * plate motion runs on a ManualMainLoop, so its fade is sampled at exact moments.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QPainter>

#include "Foundation/ManualMainLoop.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Components/BrassPlate.hpp"
#include "UI/Components/Card.hpp"
#include "UI/Components/SectionHeading.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Theme/Palette.hpp"

namespace grubin {
namespace {

using SurfacesTest = testing::WidgetTest;

// The image is premultiplied ARGB at twice the point size with device pixel ratio 2, so painters
// draw in points. It starts transparent, so any alpha a probe finds was painted.
QImage painted(QSizeF size, const std::function<void(QPainter&)>& paint) {
    QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

TEST_F(SurfacesTest, GrooveIsTwoPointsHighInBothForms) {
    for (const bool onDark : {false, true}) {
        GrooveDivider groove(onDark);
        EXPECT_EQ(groove.height(), 2);
        const QImage image = painted(QSizeF(10, 4), [&](QPainter& painter) { GrooveDivider::paint(painter, QRectF(0, 0, 10, 2), onDark); });
        // Pixel row 1 lies in the groove's first point and row 3 in its second. The light form is
        // faint on top (0.16) and strong below (0.70), and the dark form is the reverse (0.45,
        // then 0.08).
        EXPECT_EQ(qAlpha(image.pixel(4, 1)), qRound((onDark ? 0.45 : 0.16) * 255));
        EXPECT_EQ(qAlpha(image.pixel(4, 3)), qRound((onDark ? 0.08 : 0.70) * 255));
        // Row 5 is the third point, below the 2-point groove, so nothing is painted there.
        EXPECT_EQ(qAlpha(image.pixel(4, 5)), 0);
    }
}

TEST_F(SurfacesTest, ScrewSlotHasAMinimumHeight) {
    // The slot is 0.78 × diameter wide and 0.14 × diameter high, but never less than 1 point high.
    // At diameter 4, the height would be 0.56, so the floor of 1 holds; at 10 it is 1.4.
    EXPECT_EQ(ScrewHead::slotSize(4), QSizeF(0.78 * 4, 1));
    EXPECT_EQ(ScrewHead::slotSize(10), QSizeF(7.8, 1.4));
    // With angle 90 the slot stands upright: dark above the centre, not beside it.
    const QImage upright = painted(QSizeF(20, 20), [](QPainter& painter) { ScrewHead::paint(painter, QPointF(10, 10), 16, 90); });
    const QImage level = painted(QSizeF(20, 20), [](QPainter& painter) { ScrewHead::paint(painter, QPointF(10, 10), 16, 0); });
    // Pixel (20, 10) is the point (10, 5), five points above the centre. Pixel (10, 20) is the
    // point (5, 10), five points to its left.
    EXPECT_LT(qGray(upright.pixel(20, 10)), qGray(level.pixel(20, 10)));
    EXPECT_LT(qGray(level.pixel(10, 20)), qGray(upright.pixel(10, 20)));
}

TEST_F(SurfacesTest, CardPadsItsContent) {
    Card card;
    auto* content = new QLabel(QStringLiteral("content"));
    card.setContent(content);
    card.resize(card.sizeHint());
    // Activating the layout places the content now, so its geometry can be read without an event
    // loop turn.
    card.layout()->activate();
    const QRectF face = card.cardFrame();
    EXPECT_EQ(QRectF(content->geometry()).left() - face.left(), Card::defaultPadding);
    EXPECT_EQ(QRectF(content->geometry()).top() - face.top(), Card::defaultPadding);
    EXPECT_EQ(face.bottom() - QRectF(content->geometry()).bottom(), Card::defaultPadding);
    // The shadow falls below the card.
    const QImage image = testing::renderWidget(card);
    // Two points below the face there is shadow, but 2.5 points above it there is none.
    EXPECT_GT(qAlpha(image.pixel((QPointF(face.center().x(), face.bottom() + 2) * 2).toPoint())), 0);
    EXPECT_EQ(qAlpha(image.pixel((QPointF(face.center().x(), face.top() - 2.5) * 2).toPoint())), 0);
}

TEST_F(SurfacesTest, LitBrassCoversTheDullBrass) {
    const QRectF plate(5, 5, 80, 24);
    const QImage dull = painted(QSizeF(90, 40), [&](QPainter& painter) { BrassPlate::paint(painter, plate, 0); });
    const QImage lit = painted(QSizeF(90, 40), [&](QPainter& painter) { BrassPlate::paint(painter, plate, 1); });
    // Pixel (90, 16) is the point (45, 8), near the top middle of the plate.
    const QPoint top(90, 16);
    EXPECT_GT(qGray(lit.pixel(top)), qGray(dull.pixel(top)) + 30);
}

TEST_F(SurfacesTest, BrassPlateFadesWhenAskedTo) {
    ManualMainLoop loop;
    AnimationDriver animations(loop);
    BrassPlate plate(animations, false);
    // With the 0.3-second ease-out, a reading at 0.1 s falls strictly between dull and lit.
    plate.setLit(true, EasedMotion::easeOut(0.3));
    loop.advance(0.1);
    EXPECT_GT(plate.litAmount(), 0);
    EXPECT_LT(plate.litAmount(), 1);
    // A setLit call without a motion takes effect at once, cutting off the fade that is still
    // running.
    plate.setLit(false);
    EXPECT_DOUBLE_EQ(plate.litAmount(), 0);
}

TEST_F(SurfacesTest, StitchLiesInsideThePanelOnAConcentricOutline) {
    const QImage image = painted(QSizeF(100, 60), [](QPainter& painter) { Stitching{6, 12}.paint(painter, QRectF(0, 0, 100, 60)); });
    // Along the top edge, the thread runs 6 points in; nothing lies outside it.
    int threadRow = -1;
    // Scans down from the top, over pixel columns 40 to 159 (points 20 to 80), staying clear of
    // the corners. It stops at the first row with alpha above 100, and if nothing is found the row
    // stays −1 and the check fails.
    for (int y = 0; y < 40 && threadRow < 0; ++y)
        for (int x = 40; x < 160; ++x)
            if (qAlpha(image.pixel(x, y)) > 100) {
                threadRow = y;
                break;
            }
    // Six points in is pixel row 12; the thread's own width lets its first opaque row sit about
    // one row above that.
    EXPECT_NEAR(threadRow, 12 - 1, 1);
}

TEST_F(SurfacesTest, SectionHeadingStacksTitleSubtitleAndGroove) {
    SectionHeading bare(QStringLiteral("Guests"));
    SectionHeading described(QStringLiteral("Guests"), QStringLiteral("Which insects may visit, how many of each, and at what size."));
    EXPECT_EQ(bare.shownTitle(), QStringLiteral("GUESTS"));
    // A subtitle adds height, and the title is shown in upper case.
    EXPECT_GT(described.heightForWidth(300), bare.heightForWidth(300));
    // A narrower heading wraps its subtitle over more lines.
    EXPECT_GT(described.heightForWidth(120), described.heightForWidth(300));
    // A bare title does not wrap at 120 points, so its height is the same at both widths.
    EXPECT_EQ(bare.heightForWidth(120), bare.heightForWidth(300));
}

} // namespace
} // namespace grubin
