/*
 * Checks the gel button's face math, its tint styles, its sizes and its press, hover and disabled
 * behaviour. GelButtonFace and GelButtonStyle are plain values tested alone. The widget tests
 * drive GelButton with synthetic mouse events and advance a ManualMainLoop, so the spring on the
 * cap's travel can be read at fixed times. capFrame, the cap's rectangle inside the recess, is the
 * reference for every hit point and pixel probe.
 */
#include <gtest/gtest.h>

#include "Foundation/ManualMainLoop.hpp"
#include "Support/TestApplication.hpp"
#include "Support/WidgetEvents.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Theme/Palette.hpp"

namespace grubin {
namespace {

// The AnimationDriver ticks only when the fixture's manual loop is advanced.
class GelButtonTest : public testing::WidgetTest {
protected:
    ManualMainLoop loop;
    AnimationDriver animations{loop};
};

TEST(GelButtonFace, LayersFollowTheTravelUnclamped) {
    struct Case {
        double travel;
        double hover;
        double scale;
        double labelDrop;
        double gloss;
    };
    // The expected values fit scale = 1 − 0.04 × travel, labelDrop = 0.8 × travel and gloss = 0.85
    // + 0.15 × hover − 0.35 × travel. The last case has a negative travel, which stands for spring
    // overshoot. With travel −0.39 it gives scale 1.0156, drop −0.312 and gloss 0.9865, so none of
    // these are clamped.
    for (const Case& c : {Case{0, 0, 1, 0, 0.85}, Case{0, 1, 1, 0, 1}, Case{1, 0, 0.96, 0.8, 0.5},
                          Case{1, 1, 0.96, 0.8, 0.65}, Case{-0.39, 0, 1.0156, -0.312, 0.9865}}) {
        const GelButtonFace face{QStringLiteral("Empty"), {}, c.travel, c.hover};
        EXPECT_NEAR(face.faceScale(), c.scale, 1e-9) << c.travel;
        EXPECT_NEAR(face.labelDrop(), c.labelDrop, 1e-9);
        EXPECT_NEAR(face.glossOpacity(), c.gloss, 1e-9);
    }
}

TEST(GelButtonStyle, OnlyBrassHasDarkTextWithALightReliefBelow) {
    using Tint = GelButtonStyle::Tint;
    // Every tint except brass draws white text with its relief one point above.
    for (const Tint tint : {Tint::red, Tint::graphite, Tint::green}) {
        const GelButtonStyle style{tint, false};
        EXPECT_EQ(style.labelColor(), QColor(Qt::white));
        EXPECT_EQ(style.labelRelief().offset, QPointF(0, -1));
    }
    // Brass alone uses ink text with the relief one point below, and its top colour is
    // brassHighlight.
    const GelButtonStyle brass{Tint::brass, false};
    EXPECT_EQ(brass.labelColor(), QColor(Palette::ink));
    EXPECT_EQ(brass.labelRelief().offset, QPointF(0, 1));
    EXPECT_EQ(brass.topColor(), QColor(Palette::brassHighlight));
    EXPECT_FALSE(GelButtonStyle{}.compact);
}

TEST_F(GelButtonTest, SizesHoldTheRecessRoundTheCap) {
    GelButton regular(animations, QStringLiteral("Empty Trash"));
    GelButton compact(animations, QStringLiteral("Empty Trash"), {GelButtonStyle::Tint::red, true});
    // A regular button is 35 tall and a compact one 29. A regular cap is 28 tall and set 2.5 down
    // into its recess.
    EXPECT_EQ(regular.sizeHint().height(), 35);
    EXPECT_EQ(compact.sizeHint().height(), 29);
    EXPECT_GT(regular.sizeHint().width(), compact.sizeHint().width());
    regular.resize(regular.sizeHint());
    EXPECT_EQ(regular.capFrame().top(), 2.5);
    EXPECT_EQ(regular.capFrame().height(), 28);
}

TEST_F(GelButtonTest, PressSinksTheCapAndAClickIsReported) {
    GelButton button(animations, QStringLiteral("Empty Trash"));
    button.resize(button.sizeHint());
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    const QPointF middle = button.capFrame().center();
    // Holding the press for 0.5 s lets travel settle at 1, the fully sunk cap.
    testing::pressMouse(button, middle);
    loop.advance(0.5);
    EXPECT_NEAR(button.travel(), 1, 1e-3);
    testing::releaseMouse(button, middle);
    // The click fires on release. The spring then overshoots past −0.3 within 0.17 s, comes to
    // rest at exactly 0 and stops ticking.
    EXPECT_EQ(clicks, 1);
    loop.advance(0.17);
    EXPECT_LT(button.travel(), -0.3);
    loop.advance(3);
    EXPECT_DOUBLE_EQ(button.travel(), 0);
    EXPECT_FALSE(animations.isTicking());
}

TEST_F(GelButtonTest, TheRoundedEndsTakeTheClicksNotTheCorners) {
    GelButton button(animations, QStringLiteral("Empty Trash"));
    button.resize(button.sizeHint());
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    const QRectF cap = button.capFrame();
    // This point is inside the cap's bounding rectangle but outside its rounded end, so it is not
    // a hit. A point 3 in from the left at mid-height is.
    testing::click(button, cap.topLeft() + QPointF(1, 1));
    EXPECT_EQ(clicks, 0);
    testing::click(button, QPointF(cap.left() + 3, cap.center().y()));
    EXPECT_EQ(clicks, 1);
}

TEST_F(GelButtonTest, HoverIsFollowedWhileDisabledAndShownOnlyWhenEnabled) {
    GelButton button(animations, QStringLiteral("Empty Trash"));
    button.resize(button.sizeHint());
    testing::enterWidget(button, button.capFrame().center());
    loop.advance(0.2);
    // Hover eases to 1 within 0.2 s of the pointer entering.
    EXPECT_DOUBLE_EQ(button.face().hover, 1);

    // Disabling drops the shown hover to 0 at once. Enter and leave events are still tracked, so
    // isHovered stays correct while the gloss stays off.
    button.setEnabled(false);
    EXPECT_DOUBLE_EQ(button.face().hover, 0);
    testing::leaveWidget(button);
    testing::enterWidget(button, button.capFrame().center());
    EXPECT_TRUE(button.isHovered());
    loop.advance(0.2);
    EXPECT_DOUBLE_EQ(button.face().hover, 0);

    // Enabled again with the pointer still inside: the gloss returns without a new hover event.
    button.setEnabled(true);
    EXPECT_DOUBLE_EQ(button.face().hover, 1);
}

TEST_F(GelButtonTest, ADisabledButtonIgnoresPressesAndFades) {
    GelButton button(animations, QStringLiteral("Empty Trash"), {GelButtonStyle::Tint::red, false});
    button.resize(button.sizeHint());
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    // renderWidget images are at 2x, so the probe point below is doubled into device pixels.
    const QImage enabled = testing::renderWidget(button);
    button.setEnabled(false);
    testing::click(button, button.capFrame().center());
    EXPECT_EQ(clicks, 0);
    // A disabled button starts no press animation.
    EXPECT_FALSE(animations.isTicking());
    const QImage disabled = testing::renderWidget(button);
    // The cap's body at its left end, drawn at 45 %.
    const QPoint probe = (QPointF(button.capFrame().left() + 8, button.capFrame().center().y() + 6) * 2).toPoint();
    EXPECT_EQ(qAlpha(enabled.pixel(probe)), 255);
    EXPECT_NEAR(qAlpha(disabled.pixel(probe)), 0.45 * 255, 3);
}

} // namespace
} // namespace grubin
