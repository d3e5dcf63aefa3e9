/*
 * Checks how an IndicatorLamp changes colour and fades, using a ManualMainLoop that steps
 * animation frames at sixtieths of a second. Switching on shows the new colour at once and eases
 * brightness up over 0.22 s. Switching off keeps the last colour and eases brightness down over
 * 0.35 s. Changing between two lit colours does not animate. The last test renders lamps to check
 * the lens colours and the glow just outside the bezel.
 */
#include <gtest/gtest.h>

#include "Foundation/ManualMainLoop.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Theme/Palette.hpp"

namespace grubin {
namespace {

using Glow = IndicatorLamp::Glow;

class IndicatorLampTest : public testing::WidgetTest {
protected:
    ManualMainLoop loop;
    AnimationDriver animations{loop};
};

TEST_F(IndicatorLampTest, ALampStartsAsCreatedWithoutAnimating) {
    // A lamp created off already reports amber as its colour, at brightness 0, and no animation
    // runs.
    IndicatorLamp dark(animations, Glow::off);
    EXPECT_EQ(dark.shownColor(), Glow::amber);
    EXPECT_DOUBLE_EQ(dark.brightness(), 0);
    IndicatorLamp red(animations, Glow::red);
    EXPECT_EQ(red.shownColor(), Glow::red);
    EXPECT_DOUBLE_EQ(red.brightness(), 1);
    EXPECT_FALSE(animations.isTicking());
}

TEST_F(IndicatorLampTest, SwitchingOnChangesTheColourAtOnceAndBrightensOverAFifthOfASecond) {
    IndicatorLamp lamp(animations, Glow::off);
    lamp.setGlow(Glow::green);
    EXPECT_EQ(lamp.shownColor(), Glow::green);
    // Frames fall every sixtieth of a second: at 0.1 s the ease-out is at 0.62.
    loop.advance(0.11);
    EXPECT_NEAR(lamp.brightness(), TimingCurve::easeOut().progress(0.1 / 0.22), 0.01);
    // The total reaches 0.26 s, past the 0.22 s brighten, so brightness rests at 1 and the driver
    // stops.
    loop.advance(0.15);
    EXPECT_DOUBLE_EQ(lamp.brightness(), 1);
    EXPECT_FALSE(animations.isTicking());
}

TEST_F(IndicatorLampTest, SwitchingOffKeepsTheLastColourWhileItFades) {
    IndicatorLamp lamp(animations, Glow::green);
    lamp.setGlow(Glow::off);
    // 0.175 s covers ten whole frames, which is why the expected value uses 10/60 of the 0.35 s
    // fade.
    loop.advance(0.175);
    EXPECT_EQ(lamp.shownColor(), Glow::green);
    EXPECT_NEAR(lamp.brightness(), 1 - TimingCurve::easeIn().progress((10 / 60.0) / 0.35), 0.01);
    loop.advance(0.2);
    EXPECT_DOUBLE_EQ(lamp.brightness(), 0);
    EXPECT_EQ(lamp.shownColor(), Glow::green);
}

TEST_F(IndicatorLampTest, OneLitColourToAnotherJumpsWithoutAFade) {
    IndicatorLamp lamp(animations, Glow::green);
    // Both colours are lit, so the colour swaps with brightness held at 1 and nothing ticks.
    lamp.setGlow(Glow::amber);
    EXPECT_EQ(lamp.shownColor(), Glow::amber);
    EXPECT_DOUBLE_EQ(lamp.brightness(), 1);
    EXPECT_FALSE(animations.isTicking());
}

TEST_F(IndicatorLampTest, LensColoursAndTheGlowAroundTheLamp) {
    EXPECT_EQ(IndicatorLamp::lensColor(Glow::off), QColor(SrgbColor::grey(0.25)));
    EXPECT_EQ(IndicatorLamp::lensColor(Glow::red), QColor(Palette::signalRed));
    IndicatorLamp lit(animations, Glow::red, 10);
    IndicatorLamp dark(animations, Glow::off, 10);
    lit.resize(lit.sizeHint());
    dark.resize(dark.sizeHint());
    const QImage litImage = testing::renderWidget(lit);
    const QImage darkImage = testing::renderWidget(dark);
    // Just outside the bezel the lit lamp glows red, the dark one shows nothing.
    const QPoint beside = ((QRectF(lit.rect()).center() + QPointF(6, 0)) * 2).toPoint();
    EXPECT_GT(qAlpha(litImage.pixel(beside)), 40);
    EXPECT_GT(qRed(litImage.pixel(beside)), qGreen(litImage.pixel(beside)));
    EXPECT_EQ(qAlpha(darkImage.pixel(beside)), 0);
}

} // namespace
} // namespace grubin
