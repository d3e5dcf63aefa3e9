/*
 * Checks the gauge's tick geometry, its fullness threshold, the halo flash, its paint colours and
 * the status plate's colours and sizes. Tick shapes are computed directly from a 54-point square,
 * with no widget involved. Ring tests run under a ManualMainLoop, so AnimationDriver frames happen
 * only when a test calls advance, and animation values can be checked exactly at chosen times.
 * Colours are checked by painting into a 2x image and sampling the middle of the first tick.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <limits>

#include "Foundation/ManualMainLoop.hpp"
#include "Support/NonFiniteValues.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Components/GaugeRing.hpp"
#include "UI/Components/StatusPlate.hpp"

namespace grubin {
namespace {

// The shared 54 by 54 square has its centre at (27, 27); firstTickColour paints into a 108-pixel
// image at device ratio 2, so its logical size matches this square.
const QRectF gaugeSquare(0, 0, 54, 54);

TEST(GaugeTicksShape, FillsTicksInProportionToTheCharge) {
    // Each case maps a charge to its tick count and the first fraction of the last tick. For 0.53,
    // 0.53 × 16 = 8.48, which gives 9 ticks with the last one 0.48 long. Negative and NaN charges
    // give no ticks, and charges above 1 stop at 16.
    const struct {
        double charge;
        std::size_t ticks;
        double lastFill;
    } cases[] = {
        {0, 0, 0},   {-0.5, 0, 0},   {testing::nan, 0, 0},      {0.5, 8, 1},     {0.53, 9, 0.48},
        {1, 16, 1},  {3, 16, 1},     {1.0 / 16, 1, 1}, {0.01, 1, 0.16},
    };
    for (const auto& testCase : cases) {
        const std::vector<QLineF> lines = GaugeTicks{testCase.charge}.lines(gaugeSquare);
        ASSERT_EQ(lines.size(), testCase.ticks) << testCase.charge;
        if (lines.empty()) continue;
        // Only the last tick can be partial, so its length is the fraction of a full tick times
        // tickLength.
        EXPECT_NEAR(lines.back().length(), GaugeTicks::tickLength * testCase.lastFill, 1e-9) << testCase.charge;
    }
}

TEST(GaugeTicksShape, SpansFromTheLowerLeftOverTheTopToTheLowerRight) {
    const std::vector<QLineF> lines = GaugeTicks{1}.lines(gaugeSquare);
    ASSERT_EQ(lines.size(), 16u);
    // The first tick lies on the lower-left diagonal and runs outward, from about 21.5 to about
    // 25.5 from the centre, which makes it about 4 long. The last tick mirrors it on the lower
    // right.
    EXPECT_NEAR(lines[0].p1().x(), 11.80, 0.01);
    EXPECT_NEAR(lines[0].p1().y(), 42.20, 0.01);
    EXPECT_NEAR(lines[0].p2().x(), 8.97, 0.01);
    EXPECT_NEAR(lines[0].p2().y(), 45.03, 0.01);
    EXPECT_NEAR(lines[15].p1().x(), 42.20, 0.01);
    EXPECT_NEAR(lines[15].p2().x(), 45.03, 0.01);
    EXPECT_NEAR(lines[15].p2().y(), 45.03, 0.01);
}

// changes counts calls of the ring's change callback.
class GaugeRingTest : public testing::WidgetTest {
protected:
    ManualMainLoop loop;
    AnimationDriver animations{loop};
    int changes = 0;
};

TEST_F(GaugeRingTest, FullnessStartsAtTheLastThousandth) {
    // The threshold is inclusive at 0.999, and NaN never counts as full.
    EXPECT_TRUE(GaugeRing::isFull(0.999));
    EXPECT_FALSE(GaugeRing::isFull(0.9989));
    EXPECT_FALSE(GaugeRing::isFull(testing::nan));
}

TEST_F(GaugeRingTest, TheHaloFlashesWhenTheGaugeFillsButNotWhenMadeFull) {
    // A ring created already full has crossed no threshold, so no flash starts even after a frame
    // runs.
    GaugeRing made(loop, animations, 1, true, [this] { changes += 1; });
    EXPECT_EQ(made.haloOpacity(), 0);
    loop.advance(1);
    EXPECT_EQ(made.haloOpacity(), 0);

    GaugeRing ring(loop, animations, 0.5, true, [this] { changes += 1; });
    ring.setCharge(0.9989, true);
    EXPECT_EQ(ring.haloOpacity(), 0);
    // Crossing from 0.9989 to 0.999 starts the halo at opacity 0.9 and scale 1. It then spreads to
    // 1.3 and fades to 0 within the next 1.35 s.
    ring.setCharge(0.999, true);
    EXPECT_DOUBLE_EQ(ring.haloOpacity(), 0.9);
    EXPECT_DOUBLE_EQ(ring.haloScale(), 1);
    loop.advance(0.35);
    EXPECT_GT(ring.haloScale(), 1.1);
    EXPECT_LT(ring.haloOpacity(), 0.45);
    loop.advance(1);
    EXPECT_DOUBLE_EQ(ring.haloScale(), 1.3);
    EXPECT_DOUBLE_EQ(ring.haloOpacity(), 0);
    // Staying full, or emptying, flashes nothing.
    ring.setCharge(1, true);
    ring.setCharge(0.2, true);
    EXPECT_EQ(ring.haloOpacity(), 0);
}

TEST_F(GaugeRingTest, AGaugeGoneBeforeItsHaloSpreadsLeavesNothingBehind) {
    {
        // The ring is destroyed with its halo still animating. After that the driver must have
        // nothing left to tick.
        GaugeRing ring(loop, animations, 0.5, true, {});
        ring.setCharge(1, true);
    }
    loop.advance(1);
    EXPECT_FALSE(animations.isTicking());
}

/// The colour at the middle of the first tick of a gauge painted at 2x.
QRgb firstTickColour(const GaugeRing& ring) {
    QImage image(108, 108, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    QPainter painter(&image);
    ring.paint(painter, gaugeSquare);
    painter.end();
    // The tick position comes from a full gauge, because the first tick sits in the same place at
    // charge 0.5 and at charge 1.
    const QLineF tick = GaugeTicks{1}.lines(gaugeSquare)[0];
    return image.pixel((tick.center() * 2).toPoint());
}

TEST_F(GaugeRingTest, AmberWhileChargingLightGreenWhenFullAndDimmedWhenNotLit) {
    // Against the black fill, a charging tick is amber: red exceeds blue by more than 100 and also
    // exceeds green.
    const QRgb charging = firstTickColour(GaugeRing(loop, animations, 0.5, true, {}));
    EXPECT_GT(qRed(charging), qBlue(charging) + 100);
    EXPECT_GT(qRed(charging), qGreen(charging));
    const QRgb lit = firstTickColour(GaugeRing(loop, animations, 1, true, {}));
    EXPECT_GT(qGreen(lit), qRed(lit));
    // A full ring that is not lit stays green, but its green channel is weaker than in the lit
    // one.
    const QRgb dim = firstTickColour(GaugeRing(loop, animations, 1, false, {}));
    EXPECT_GT(qGreen(dim), qRed(dim));
    EXPECT_LT(qGreen(dim), qGreen(lit));
}

TEST_F(GaugeRingTest, StatusPlatesShowCapitalsInTheirTonesColour) {
    // A ready plate's text shares the gauge's charged colour. Plate size ignores letter case and
    // never falls below minimumWidth.
    EXPECT_EQ(StatusPlate::textColor(StatusTone::ready), GaugeRing::chargedColor());
    EXPECT_EQ(StatusPlate::glowColor(StatusTone::neutral).alpha(), 0);
    EXPECT_EQ(StatusPlate::glowColor(StatusTone::dim).alpha(), 0);
    EXPECT_NEAR(StatusPlate::textColor(StatusTone::dim).alphaF(), 0.36, 0.01);
    EXPECT_EQ(StatusPlate::plateSize("ok").width(), StatusPlate::minimumWidth);
    EXPECT_EQ(StatusPlate::plateSize("ok").height(), StatusPlate::height);
    EXPECT_EQ(StatusPlate::plateSize("ready"), StatusPlate::plateSize("READY"));
    EXPECT_GT(StatusPlate::plateSize("a much longer status text").width(), StatusPlate::minimumWidth);
}

} // namespace
} // namespace grubin
