/*
 * Checks the menu-bar panel's geometry: placePanel hangs a fixed 424-wide frame under the tray
 * button and pushes it back inside the visible frame with an 8-point margin; resizedPanel grows or
 * shrinks it about its top edge; PanelShape keeps the arrow tip away from the rounded corners. The
 * last test fills the outline into an image and reads back pixel opacities.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "UI/MenuBar/PanelShape.hpp"

namespace grubin {
namespace {

TEST(PanelPlacement, HangsUnderTheIconInsideTheVisibleFrame) {
    const Rect visible(0, 0, 1440, 870);
    struct Case {
        const char* name;
        Rect button;
        Rect visibleFrame;
        double height;
        PanelPlacement placed;
    };
    const Case cases[] = {
        {"centred", Rect(700, 872, 24, 24), visible, 500, {Rect(500, 370, 424, 500), 212}},
        {"near the right end", Rect(1400, 872, 24, 24), visible, 500, {Rect(1008, 370, 424, 500), 404}},
        {"near the left end", Rect(10, 872, 24, 24), visible, 500, {Rect(8, 370, 424, 500), 14}},
        {"narrower than the panel", Rect(100, 872, 24, 24), Rect(0, 0, 400, 870), 500,
         {Rect(-32, 370, 424, 500), 144}},
        {"taller than the room", Rect(700, 872, 24, 24), visible, 1000, {Rect(500, 8, 424, 1000), 212}},
        {"from the top edge", Rect(300, 870, 0, 0), visible, 400, {Rect(88, 468, 424, 400), 212}},
    };
    for (const Case& c : cases) EXPECT_EQ(placePanel(c.button, c.visibleFrame, c.height), c.placed) << c.name;
}

TEST(PanelPlacement, ResizesKeepTheTopEdgeAndIgnoreLessThanAPoint) {
    const Rect frame(500, 370, 424, 500);
    // 500.6 differs from the current 500 by less than one point, so no new frame is returned.
    EXPECT_FALSE(resizedPanel(frame, 500.6, Rect(0, 0, 1440, 870)));
    // The top edge stays at 370 + 500 = 870, so the new y is 870 − 540 = 330.
    EXPECT_EQ(resizedPanel(frame, 540, Rect(0, 0, 1440, 870)), Rect(500, 330, 424, 540));
    EXPECT_EQ(resizedPanel(frame, 900, Rect(0, 0, 1440, 870)), Rect(500, 8, 424, 900)) << "grows up, not through";
    // With no visible frame there is no floor, and y stays at 870 − 900 = −30.
    EXPECT_EQ(resizedPanel(frame, 900, std::nullopt), Rect(500, -30, 424, 900));
}

TEST(PanelShape, TheArrowTipStaysClearOfTheCorners) {
    const QRectF rect(0, 0, 424, 300);
    struct Case {
        double wanted;
        double drawn;
    };
    // The tip is held between 26 and 398 of the 424 width, so 5 becomes 26 and 420 becomes 398.
    const Case cases[] = {{212, 212}, {5, 26}, {420, 398}, {26, 26}};
    for (const Case& c : cases) {
        const PanelShape shape{c.wanted, 11, 12};
        EXPECT_DOUBLE_EQ(shape.tipX(rect), c.drawn) << c.wanted;
        const QPainterPath path = shape.path(rect);
        // Path coordinates grow downward here, so y 1 is just below the tip and y 5 beside it is
        // the empty strip above the card.
        EXPECT_TRUE(path.contains(QPointF(c.drawn, 1))) << "just under the tip";
        EXPECT_FALSE(path.contains(QPointF(c.drawn + 20, 5))) << "beside the arrow, above the card";
        EXPECT_EQ(path.boundingRect(), rect);
    }
}

// The outline as pixels: the corners and the room beside the arrow stay empty.
TEST(PanelShape, FillsTheCardAndLeavesTheCornersEmpty) {
    QImage image(424, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(PanelShape{100, 11, 12}.path(QRectF(image.rect())), Qt::black);
    painter.end();
    const auto alpha = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
    EXPECT_EQ(alpha(100, 1), 255) << "the tip";
    EXPECT_EQ(alpha(200, 5), 0) << "above the card";
    EXPECT_EQ(alpha(1, 12), 0) << "the top-left corner";
    EXPECT_EQ(alpha(422, 198), 0) << "the bottom-right corner";
    EXPECT_EQ(alpha(212, 100), 255) << "the card";
    EXPECT_EQ(alpha(212, 12), 255) << "the top edge";
}

} // namespace
} // namespace grubin
