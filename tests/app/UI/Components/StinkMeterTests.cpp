/*
 * Checks the stink meter's angle law, its width-driven geometry, its localised numerals, its
 * needle animation, its peak lamp and its rendered picture. The pure functions
 * (StinkMeter::degrees and StinkMeterGeometry) are tested directly with worked numbers, while
 * widget tests drive a ManualMainLoop so the needle's motion advances only when the test calls
 * advance. StinkMeterNumerals::current reads whatever language L10n was last set to, so each case
 * sets the language first. Rendered images are 2× bitmaps, so each probe doubles a point before
 * reading a pixel.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>

#include "Foundation/ManualMainLoop.hpp"
#include "Settings/InMemoryKeyValueStore.hpp"
#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/Localization/SystemTextLanguage.hpp"
#include "Rendering/Canvas/Png.hpp"
#include "Support/NonFiniteValues.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Components/StinkMeter.hpp"

namespace grubin {
namespace {


// From intensity 0 to 1 the needle turns 68° at a steady rate, so 0.25 gives -48 + 17 = -31. Above
// 1 it turns 28° over the next 1.5, so 1.75 gives 20 + 14 = 34, and it stops at 48. Negative, NaN
// and infinite inputs land on the end stops.
TEST(StinkMeterNeedle, FollowsItsLawAcrossTheScaleAndTheRedZone) {
    const struct {
        double intensity;
        double degrees;
    } cases[] = {
        {-1, -48}, {testing::nan, -48}, {-testing::infinity, -48}, {0, -48}, {0.25, -31}, {0.5, -14}, {1, 20},
        {1.75, 34}, {2.5, 48}, {10, 48}, {testing::infinity, 48},
    };
    for (const auto& testCase : cases) {
        // The intensity is streamed into the failure message, so a NaN or infinity case can be
        // told apart when it fails.
        EXPECT_NEAR(StinkMeter::degrees(testCase.intensity), testCase.degrees, 1e-9) << testCase.intensity;
    }
}

// At 212 the expected values fit these rules: height is 0.52 × width rounded, and face is the
// widget inset by 7 on every side, giving 198 × 96. Radius is 0.64 × face height (61.44), and the
// pivot sits 0.06 × face height (5.76) above the face's bottom edge. The 300 case agrees: 0.64 ×
// 138 = 88.32.
TEST(StinkMeterGeometry, EveryMeasureComesFromTheWidth) {
    const StinkMeterGeometry small(212);
    EXPECT_EQ(small.height, 110);
    EXPECT_EQ(small.inset, 7);
    EXPECT_EQ(small.face, QRectF(7, 7, 198, 96));
    EXPECT_NEAR(small.radius, 61.44, 1e-9);
    EXPECT_NEAR(small.pivot.x(), 106, 1e-9);
    EXPECT_NEAR(small.pivot.y(), 97.24, 1e-9);
    EXPECT_EQ(small.labelFont, 8);
    EXPECT_NEAR(small.labelRadius, 76.068, 1e-9);
    // The fractional sizes scale with width: 0.016 × 212 = 3.392 for the needle, 0.02 × 212 = 4.24
    // for the band and 0.04 × 212 = 8.48 for the lamp.
    EXPECT_NEAR(small.needleWidth(), 3.392, 1e-9);
    EXPECT_NEAR(small.needleLength(), 65.7648, 1e-9);
    EXPECT_NEAR(small.bandWidth(), 4.24, 1e-9);
    EXPECT_NEAR(small.captionSize(), 8.692, 1e-9);
    EXPECT_NEAR(small.lampSize(), 8.48, 1e-9);
    EXPECT_NEAR(small.lampCentre().x(), 17.176, 1e-9);
    EXPECT_NEAR(small.lampCentre().y(), 17.176, 1e-9);
    EXPECT_EQ(small.screwSize(), 5);
    EXPECT_EQ(small.screwInset(), 4);
    EXPECT_NEAR(small.pivotCapDiameter(), 27.56, 1e-9);
    EXPECT_NEAR(small.pivotCapCentre().y(), 102.752, 1e-9);

    const StinkMeterGeometry wide(300);
    EXPECT_EQ(wide.height, 156);
    EXPECT_EQ(wide.inset, 9);
    EXPECT_EQ(wide.face, QRectF(9, 9, 282, 138));
    EXPECT_NEAR(wide.radius, 88.32, 1e-9);
    EXPECT_NEAR(wide.pivot.y(), 138.72, 1e-9);
    // labelFont is not rounded to whole points: at 300 it is 11.1, while at 212 the 8-point floor
    // shown by the tiny meter wins.
    EXPECT_NEAR(wide.labelFont, 11.1, 1e-9);
}

TEST(StinkMeterGeometry, HalvesRoundAwayFromZeroAndFloorsHoldWhenSmall) {
    // 0.52 × 125 = 65 exactly; 0.52 × 137.5 = 71.5 rounds up to 72.
    EXPECT_EQ(StinkMeterGeometry(137.5).height, 72);
    // At width 60, every width-scaled measure falls below its floor, so each of these values is
    // the floor itself.
    const StinkMeterGeometry tiny(60);
    EXPECT_EQ(tiny.inset, 7);
    EXPECT_EQ(tiny.labelFont, 8);
    EXPECT_EQ(tiny.captionSize(), 7);
    EXPECT_EQ(tiny.lampSize(), 8);
    EXPECT_EQ(tiny.screwSize(), 5);
    EXPECT_EQ(tiny.needleWidth(), 3);
    EXPECT_EQ(tiny.bandWidth(), 3);
    EXPECT_EQ(tiny.arcLineWidth(), 0.8);
    EXPECT_EQ(tiny.tickLineWidth(), 0.7);
}

/// How far `p` lies from the centre line of the needle parked at `degrees`.
double distanceFromNeedle(const StinkMeterGeometry& g, QPointF p, double degrees) {
    // point(degrees, 1) lies one unit from the pivot, so along is a unit vector in the needle's
    // direction.
    const QPointF along = g.point(degrees, 1) - g.pivot;
    const QPointF offset = p - g.pivot;
    // The 2-D cross product with a unit vector is the perpendicular distance from the needle's
    // line through the pivot.
    return std::abs(offset.x() * along.y() - offset.y() * along.x());
}

TEST(StinkMeterGeometry, TheCaptionLiesClearOfTheParkedNeedleAndInsideTheArc) {
    const struct {
        double width;
        double lineHeight;
    } cases[] = {{212, 10.1}, {212, 14}, {330, 15.7}, {300, 14.3}, {150, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const StinkMeterGeometry g(c.width);
        const QRectF frame = g.captionFrame(c.lineHeight);
        EXPECT_NEAR(frame.height(), c.lineHeight, 1e-9);
        EXPECT_NEAR(frame.center().x(), g.pivot.x(), 1e-9);
        // The caption sits entirely above the pivot, and the needle's line passes below its bottom
        // corners.
        EXPECT_LE(frame.bottom(), g.pivot.y());
        // Parked at its rest and at its stop, the needle passes below the line's bottom corners.
        for (const double parked : {stinkMeterEmptyDegrees, stinkMeterStopDegrees})
            for (const QPointF corner : {frame.bottomLeft(), frame.bottomRight()})
                EXPECT_GE(distanceFromNeedle(g, corner, parked), g.needleClearance() - 1e-6) << parked;
        // The top corners stay under the scale's arc.
        for (const QPointF corner : {frame.topLeft(), frame.topRight()})
            EXPECT_LT(std::hypot(corner.x() - g.pivot.x(), corner.y() - g.pivot.y()), g.radius);
        // This keeps the frame from shrinking to nothing just to dodge the needle.
        EXPECT_GT(frame.width(), 0.25 * g.face.width());
    }
}

TEST(StinkMeterGeometry, GaugeAnglesTurnClockwiseFromStraightUp) {
    const StinkMeterGeometry g(212);
    // Angle 0 points straight up, and Qt's y grows downward, so up means pivot.y() − 10.
    const QPointF up = g.point(0, 10);
    EXPECT_NEAR(up.x(), g.pivot.x(), 1e-9);
    EXPECT_NEAR(up.y(), g.pivot.y() - 10, 1e-9);
    const QPointF right = g.point(90, 10);
    EXPECT_NEAR(right.x(), g.pivot.x() + 10, 1e-9);
    EXPECT_NEAR(right.y(), g.pivot.y(), 1e-9);
}

// The meter's 100 % is written as the interface language writes percentages, as the readouts
// beside it are, and follows a change of language.
TEST(StinkMeterNumeralTexts, WriteOneHundredPercentAsTheInterfaceLanguageDoes) {
    // Holds the interface in English for the test, so each setLaunguage call below is the only
    // language change in play.
    const testing::EnglishInterface english;
    const struct {
        AppLanguage language;
        const char* full;
    } cases[] = {
        {AppLanguage::english, "100%"},
        {AppLanguage::german, "100\u00A0%"},
        {AppLanguage::french, "100\u00A0%"},
        {AppLanguage::spanish, "100\u00A0%"},
        {AppLanguage::russian, "100\u00A0%"},
        {AppLanguage::portuguese, "100%"},
        {AppLanguage::japanese, "100%"},
        {AppLanguage::korean, "100%"},
        {AppLanguage::simplifiedChinese, "100%"},
        {AppLanguage::traditionalChinese, "100%"},
        {AppLanguage::german, "100\u00A0%"},
    };
    for (const auto& testCase : cases) {
        // The environment lookup answers nothing, so the numerals depend only on the language set
        // here.
        L10n::setLanguage(testCase.language, [](const char*) { return std::optional<std::string>(); });
        const StinkMeterNumerals numerals = StinkMeterNumerals::current();
        // The last German case follows Traditional Chinese, so it checks that the no-break space
        // comes back after a language switch.
        EXPECT_EQ(numerals, (StinkMeterNumerals{"0", "50", QString::fromUtf8(testCase.full)})) << rawValue(testCase.language);
        // The meter's text must equal the shared percent formatter's, so the meter and the
        // readouts beside it never disagree.
        EXPECT_EQ(numerals.full.toStdString(), Formatters::percent(100)) << rawValue(testCase.language);
    }
}

TEST(StinkMeterNumeralTexts, FollowTheLanguageKeptForSystemTextsElseThePreferredOne) {
    InMemoryKeyValueStore defaults;
    const EnvironmentLookup french = [](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "LANGUAGE") return "fr";
        return std::nullopt;
    };
    // With nothing stored, the system-text language comes from the LANGUAGE environment variable.
    EXPECT_EQ(L10n::systemTextLanguage(defaults, french), AppLanguage::french);
    // Once a language is stored, it wins over the environment.
    L10n::persistForSystemText(AppLanguage::japanese, defaults);
    EXPECT_EQ(L10n::systemTextLanguage(defaults, french), AppLanguage::japanese);
}

// The loop only advances when a test calls advance, so each frame of the needle's motion is under
// the test's control.
class StinkMeterWidgetTest : public testing::WidgetTest {
protected:
    ManualMainLoop loop;
    AnimationDriver animations{loop};
};

TEST_F(StinkMeterWidgetTest, ANewMeterShowsItsReadingWithoutMotion) {
    StinkMeter meter(animations, 0.5, false, "Stink", 212);
    EXPECT_DOUBLE_EQ(meter.needleDegrees(), -14);
    // A meter built with a reading starts parked on it, so nothing is left for the driver to
    // animate.
    EXPECT_FALSE(animations.isTicking());
    EXPECT_EQ(meter.size(), QSize(212, 110));
}

TEST_F(StinkMeterWidgetTest, AChangedReadingSwingsPastItsTargetAndBack) {
    // setIntensity(0) repeats the current reading and must not start a swing.
    StinkMeter meter(animations, 0, false, "Stink", 212);
    meter.setIntensity(0);
    EXPECT_FALSE(animations.isTicking());
    meter.setIntensity(1);
    double highest = -48;
    // 240 frames gives the spring time to overshoot and come back.
    for (int frame = 0; frame < 240; ++frame) {
        loop.advance(AnimationDriver::frameInterval);
        highest = std::max(highest, meter.needleDegrees());
    }
    // About a fifth of the 68° swing past the target.
    EXPECT_GT(highest, 20 + 0.1 * 68);
    EXPECT_LT(highest, 20 + 0.35 * 68);
    // After ten more seconds the needle has settled exactly on 20°, not just near it.
    loop.advance(10);
    EXPECT_DOUBLE_EQ(meter.needleDegrees(), 20);
}

TEST_F(StinkMeterWidgetTest, ARetargetStartsFromTheNeedlesAngle) {
    StinkMeter meter(animations, 0, false, "Stink", 212);
    meter.setIntensity(1);
    // Partway through the swing the needle is still moving upward toward 20°.
    loop.advance(0.2);
    const double midway = meter.needleDegrees();
    meter.setIntensity(0);
    // Retargeting must not make the needle jump; it starts from its current angle.
    EXPECT_NEAR(meter.needleDegrees(), midway, 1e-9);
    // The needle keeps its speed through the retarget, so it still rises for one frame before
    // turning back.
    loop.advance(AnimationDriver::frameInterval);
    // Still carried upward by its speed for a moment.
    EXPECT_GT(meter.needleDegrees(), midway);
}

TEST_F(StinkMeterWidgetTest, ThePeakLampLightsRedWhileTriggered) {
    // 1.4 is past full scale, yet the lamp stays off until setTriggered is called, so the lamp
    // follows the trigger, not the reading.
    StinkMeter meter(animations, 1.4, false, "Stink", 212);
    EXPECT_EQ(meter.peakLamp().glow(), IndicatorLamp::Glow::off);
    meter.setTriggered(true);
    EXPECT_EQ(meter.peakLamp().glow(), IndicatorLamp::Glow::red);
}

TEST_F(StinkMeterWidgetTest, RendersTheNeedleOverTheDial) {
    const std::filesystem::path folder = testing::testOutputFolder("StinkMeter");
    const struct {
        double width;
        double intensity;
        bool triggered;
        const char* caption;
    } readings[] = {
        {212, 0, false, "ALL CLEAR"}, {212, 0.5, false, "SMELLS OFF"}, {212, 1.0, true, "FULL STINK"},
        {212, 2.5, true, "A VERY LONG CAPTION THAT CANNOT POSSIBLY FIT"}, {330, 0.25, false, "STINK-O-METER"},
        {330, 1.75, true, "OVER THE TOP"},
    };
    for (const auto& reading : readings) {
        StinkMeter meter(animations, reading.intensity, reading.triggered, reading.caption, reading.width);
        const QImage image = testing::renderWidget(meter);
        // Truncating intensity × 100 gives 0, 50, 100, 250, 25 and 175, so no two readings
        // overwrite each other's file.
        const std::string name = "meter-" + std::to_string(static_cast<int>(reading.width)) + "-" +
                                 std::to_string(static_cast<int>(reading.intensity * 100)) + ".png";
        ASSERT_TRUE(image.save(QString::fromStdString((folder / name).string())));

        // A point on the needle, halfway along it, is red; the dial beside the needle is cream.
        const StinkMeterGeometry& g = meter.geometry();
        const double angle = StinkMeter::degrees(reading.intensity);
        const QPointF onNeedle = g.point(angle, g.radius * 0.55);
        // The image is 2×, so the point is doubled before its pixel is read; a red needle has more
        // than twice as much red as green.
        const QRgb needle = image.pixel((onNeedle * 2).toPoint());
        EXPECT_GT(qRed(needle), 2 * qGreen(needle)) << name;
        // Below the caption, on the side away from the needle's shadow.
        const QPointF onDial = g.point(angle - 12, g.radius * 0.45);
        const QRgb dial = image.pixel((onDial * 2).toPoint());
        EXPECT_GT(qGreen(dial), 150) << name;
    }
}

} // namespace
} // namespace grubin
