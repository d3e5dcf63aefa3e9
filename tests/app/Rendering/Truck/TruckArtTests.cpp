/*
 * Checks the truck artwork: TruckArt's fixed geometry, the canvas that TruckArt::draw makes from a
 * size in units and a scale, the radial and linear gradient helpers, and the Sheet of truck images
 * that TruckArt::sheet builds and caches for one scale at a time. Size tests compare each image's
 * pixel dimensions against a table with one row per scale. Pixel tests read the alpha or colour at
 * a point given in drawing units, mapped to pixels through the same scale the image was drawn at.
 * The cache tests use TruckArt::sheetsDrawn to count real drawings, and the last test writes every
 * sheet image to a PNG for inspection.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "Foundation/Seeded.hpp"
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Canvas/Png.hpp"
#include "Rendering/Truck/TruckArt.hpp"
#include "Rendering/Truck/TruckArtDrawing.hpp"
#include "Support/StripPixels.hpp"

namespace grubin {
namespace {

using testsupport::straight;

// Maps a point in drawing units to a pixel with the scale the image was drawn at, then returns
// that pixel's alpha. Passing any other scale would sample the wrong spot.
std::uint8_t truckAlphaAt(const Bitmap& image, Point units, double scale) {
    return testsupport::stillPixel(image, units, scale).alpha;
}

// Writes the image as <name>.png in a truck folder under the test output directory. The result of
// writePng is what the test checks; a folder that cannot be created shows up through that check.
void writeTruckPng(const Bitmap& image, const std::string& name) {
    const auto folder = std::filesystem::path(GRUBIN_TEST_OUTPUT_DIR) / "truck";
    std::error_code error;
    // The error_code overload keeps an existing folder, or a failure, from throwing, so writing
    // the file is the only step that is judged.
    std::filesystem::create_directories(folder, error);
    EXPECT_FALSE(writePng(image, folder / (name + ".png")));
}

// Pins the arm's grip point in truck units and the body proportions, which are the ratios 272/88
// for length and 21/88 for wheel radius, so any change to the arm or body geometry shows up here.
TEST(TruckArtFrame, GripAndProportionsFollowTheArm) {
    const Point grip = TruckArt::grip();
    EXPECT_NEAR(grip.x, -26.047, 5e-4);
    EXPECT_NEAR(grip.y, 40.014, 5e-4);
    const TruckProportions proportions = TruckArt::proportions();
    EXPECT_NEAR(proportions.length, 272.0 / 88, 1e-12);
    EXPECT_NEAR(proportions.park, 1.84144, 5e-6);
    EXPECT_NEAR(proportions.wheelRadius, 21.0 / 88, 1e-12);
}

// A 42-unit square at scale 2.25 is 94.5 pixels, which rounds up to 95. The fill of the full 42 by
// 42 rect must still reach pixel 94 on both axes, so the drawing has to be stretched to the
// rounded bitmap.
TEST(TruckArtCanvas, RoundsHalvesUpAndFillsTheBitmapExactly) {
    const auto image = TruckArt::draw({42, 42}, 2.25, {0, 0}, [](Context& context) {
        context.setFillColor(Ink::hex(0xFF0000));
        context.fillRect(Rect(0, 0, 42, 42));
    });
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 95);
    EXPECT_EQ(image->height(), 95);
    // Stretched to the rounded size: the last row and column are painted too.
    EXPECT_EQ(image->pixelYUp(94, 94).alpha, 255);
    EXPECT_EQ(image->pixelYUp(0, 0).alpha, 255);
}

// At 0.01 the 42-unit square is only 0.42 pixels wide, so no bitmap is made. Zero, negative, NaN,
// infinite and huge scales must also give null.
TEST(TruckArtCanvas, GivesNoImageForLessThanAPixelOrABadScale) {
    const auto paintNothing = [](Context&) {};
    EXPECT_EQ(TruckArt::draw({42, 42}, 0.01, {0, 0}, paintNothing), nullptr);
    for (const double scale : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), 1e9}) {
        EXPECT_EQ(TruckArt::draw({42, 42}, scale, {0, 0}, paintNothing), nullptr) << scale;
    }
}

// At scale 2 the radial fill of radius 6 about (10,10) must be opaque 5.5 units out and clear at
// 6.6. The linear gradient runs from x 24 to x 32 with stops at 0 and 1, so it must cover x 28 and
// leave x 22 and x 34 clear.
TEST(TruckArtCanvas, GradientsStayInTheirBandAndDisc) {
    const auto image = TruckArt::draw({40, 40}, 2, {0, 0}, [](Context& context) {
        TruckArt::radial(context, {10, 10}, 6, {Ink::hex(0xFF0000), Ink::hex(0xFF0000)});
        TruckArt::linear(context, {24, 0}, {32, 0}, {Ink::hex(0x0000FF), Ink::hex(0x0000FF)}, {0, 1});
    });
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(truckAlphaAt(*image, {10, 10}, 2), 255);
    EXPECT_EQ(truckAlphaAt(*image, {10, 15.5}, 2), 255);
    EXPECT_EQ(truckAlphaAt(*image, {10, 16.6}, 2), 0) << "the radial gradient floods past its disc";
    EXPECT_EQ(truckAlphaAt(*image, {2, 2}, 2), 0);
    EXPECT_EQ(truckAlphaAt(*image, {28, 35}, 2), 255);
    EXPECT_EQ(truckAlphaAt(*image, {22, 35}, 2), 0) << "the linear gradient floods before its start";
    EXPECT_EQ(truckAlphaAt(*image, {34, 35}, 2), 0) << "the linear gradient floods past its end";
}

// Red sits at the centre and blue at radius 10, so the point (15,10), 5 units out, lies at half
// the radius. After straight(), both its red and its blue should read about 0.5.
TEST(TruckArtCanvas, RadialSpacesStopsEvenlyWithoutLocations) {
    // Two colours sit at 0 and 1: the middle of the radius is half way.
    const auto image = TruckArt::draw({20, 20}, 4, {0, 0}, [](Context& context) {
        TruckArt::radial(context, {10, 10}, 10, {Ink::hex(0xFF0000), Ink::hex(0x0000FF)});
    });
    ASSERT_NE(image, nullptr);
    const auto middle = straight(testsupport::stillPixel(*image, {15, 10}, 4));
    EXPECT_NEAR(middle.red, 0.5, 0.06);
    EXPECT_NEAR(middle.blue, 0.5, 0.06);
}

// One row of expected pixel sizes for each scale, in the same order that the test below checks the
// sheet images.
struct TruckSheetSizeRow {
    double scale;
    int shellWidth, shellHeight, wheel, armWidth, armHeight, brake, reverse, beacon, headlight, shadowWidth,
        shadowHeight, debrisWidth, debrisHeight;
};

class TruckSheetSizes : public ::testing::TestWithParam<TruckSheetSizeRow> {};

// For each scale, every sheet image must exist and have its rounded size. The under and shell
// images share one size, and the debris flipbook must hold four frames.
TEST_P(TruckSheetSizes, ImagesHaveTheirRoundedSizes) {
    const TruckSheetSizeRow expected = GetParam();
    const TruckArt::Sheet sheet = TruckArt::sheet(expected.scale);
    ASSERT_TRUE(sheet.under && sheet.shell && sheet.wheel && sheet.wheelSpun && sheet.arm && sheet.brakeGlow &&
                sheet.reverseGlow && sheet.beaconGlow && sheet.headlightGlow && sheet.shadow &&
                sheet.debris.image());
    EXPECT_EQ(sheet.under->width(), expected.shellWidth);
    EXPECT_EQ(sheet.under->height(), expected.shellHeight);
    EXPECT_EQ(sheet.shell->width(), expected.shellWidth);
    EXPECT_EQ(sheet.shell->height(), expected.shellHeight);
    EXPECT_EQ(sheet.wheel->width(), expected.wheel);
    EXPECT_EQ(sheet.wheelSpun->height(), expected.wheel);
    EXPECT_EQ(sheet.arm->width(), expected.armWidth);
    EXPECT_EQ(sheet.arm->height(), expected.armHeight);
    EXPECT_EQ(sheet.brakeGlow->width(), expected.brake);
    EXPECT_EQ(sheet.reverseGlow->width(), expected.reverse);
    EXPECT_EQ(sheet.beaconGlow->width(), expected.beacon);
    EXPECT_EQ(sheet.headlightGlow->width(), expected.headlight);
    EXPECT_EQ(sheet.shadow->width(), expected.shadowWidth);
    EXPECT_EQ(sheet.shadow->height(), expected.shadowHeight);
    EXPECT_EQ(sheet.debris.count(), 4);
    EXPECT_EQ(sheet.debris.image()->width(), expected.debrisWidth);
    EXPECT_EQ(sheet.debris.image()->height(), expected.debrisHeight);
}

// A worked row: at scale 2.25 the shell is 272 × 2.25 = 612 pixels wide, and the wheel is 42 ×
// 2.25 = 94.5, which rounds up to 95 just as in the canvas test.
INSTANTIATE_TEST_SUITE_P(Scales, TruckSheetSizes,
                         ::testing::Values(TruckSheetSizeRow{2, 544, 208, 84, 192, 104, 52, 48, 64, 60, 520, 68, 160, 40},
                                           TruckSheetSizeRow{2.25, 612, 234, 95, 216, 117, 59, 54, 72, 68, 585, 77, 180, 45},
                                           TruckSheetSizeRow{4, 1088, 416, 168, 384, 208, 104, 96, 128, 120, 1040, 136, 304,
                                                      76}));

// A scale that is zero, negative, NaN or infinite must give a sheet with every image null and a
// debris flipbook with no image and zero frames.
TEST(TruckSheet, ABadScaleGivesEmptyImages) {
    for (const double scale : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()}) {
        const TruckArt::Sheet sheet = TruckArt::sheet(scale);
        EXPECT_FALSE(sheet.under || sheet.shell || sheet.wheel || sheet.wheelSpun || sheet.arm || sheet.brakeGlow ||
                     sheet.reverseGlow || sheet.beaconGlow || sheet.headlightGlow || sheet.shadow)
            << scale;
        EXPECT_EQ(sheet.debris.image(), nullptr);
        EXPECT_EQ(sheet.debris.count(), 0);
    }
}

// The cache keeps one scale only. Asking for scale 2 again returns the same shared images and
// draws nothing. Asking for 3 and then 2 draws twice and returns new images, and their pixels must
// match the first ones, so redrawing a scale gives the same picture.
TEST(TruckSheet, KeepsTheLastScaleOnly) {
    const TruckArt::Sheet first = TruckArt::sheet(2);
    const auto drawn = TruckArt::sheetsDrawn();
    const TruckArt::Sheet again = TruckArt::sheet(2);
    EXPECT_EQ(again.shell, first.shell);
    EXPECT_EQ(again.debris.image(), first.debris.image());
    EXPECT_EQ(TruckArt::sheetsDrawn(), drawn);
    TruckArt::sheet(3);
    const TruckArt::Sheet back = TruckArt::sheet(2);
    EXPECT_EQ(TruckArt::sheetsDrawn(), drawn + 2);
    EXPECT_NE(back.shell, first.shell);
    EXPECT_TRUE(back.shell->samePixels(*first.shell)) << "one scale, one picture";
    EXPECT_TRUE(back.debris.image()->samePixels(*first.debris.image()));
}

// The sheet scale moves in quarter steps held between 2 and 4. At a pixel scale of 2, a height of
// 100 gives 2.5, 120 gives 2.75 and 300 is capped at 4. NaN in either argument gives 2, and an
// infinite height gives 4.
TEST(TruckSheet, ScaleMovesInQuarterStepsBetweenTwoAndFour) {
    struct Case {
        double height, pixelScale, scale;
    };
    for (const Case c : {Case{88, 2, 2}, Case{100, 2, 2.5}, Case{120, 2, 2.75}, Case{300, 2, 4}, Case{44, 1, 2},
                         Case{150, 0.5, 2}, Case{std::numeric_limits<double>::quiet_NaN(), 2, 2},
                         Case{100, std::numeric_limits<double>::quiet_NaN(), 2},
                         Case{std::numeric_limits<double>::infinity(), 2, 4}}) {
        EXPECT_EQ(TruckArt::scale(c.height, c.pixelScale), c.scale) << c.height << " at " << c.pixelScale;
    }
}

// Fixture that hands each test the sheet at scale 2. The same scale is then used to map unit
// points to pixels.
class TruckShellPixels : public ::testing::Test {
protected:
    static constexpr double scale = 2;
    TruckArt::Sheet sheet = TruckArt::sheet(scale);
};

// The wheels have radius 21 and the arch trim starts at 22.7. A point 21.8 below a wheel centre,
// and one 15.6 units away on both axes (about 22.06 from the centre), both fall in that gap, which
// the shell must leave clear.
TEST_F(TruckShellPixels, ArchNotchesAndTheFrontWheelDiscStayClear) {
    ASSERT_TRUE(sheet.shell);
    // Between the wheel (radius 21) and the arch trim (from 22.7): nothing of the shell.
    for (const Point centre : TruckArt::wheelCentres) {
        EXPECT_EQ(truckAlphaAt(*sheet.shell, {centre.x, centre.y + 21.8}, scale), 0) << centre.x;
        EXPECT_EQ(truckAlphaAt(*sheet.shell, {centre.x - 15.6, centre.y + 15.6}, scale), 0) << centre.x;
    }
    // Inside the wheel only the light over the wheels, a faint wash.
    EXPECT_LT(truckAlphaAt(*sheet.shell, {218, 45}, scale), 60);
}

// Points below, in front of and above the body box must be clear, and a point in the middle of the
// side must be fully opaque.
TEST_F(TruckShellPixels, BodyPaintStaysInItsBox) {
    ASSERT_TRUE(sheet.shell);
    EXPECT_EQ(truckAlphaAt(*sheet.shell, {100, 99}, scale), 0);
    EXPECT_EQ(truckAlphaAt(*sheet.shell, {5, 70}, scale), 0);
    EXPECT_EQ(truckAlphaAt(*sheet.shell, {150, 34}, scale), 0);
    EXPECT_EQ(truckAlphaAt(*sheet.shell, {150, 60}, scale), 255);
}

// Colours are read after straight(). The cab at the front must be strongly red, and the body
// behind it must be green over both red and blue.
TEST_F(TruckShellPixels, CabIsAtTheFrontAndTheGreenBodyBehind) {
    ASSERT_TRUE(sheet.shell);
    const auto cab = straight(testsupport::stillPixel(*sheet.shell, {262, 62}, scale));
    const auto body = straight(testsupport::stillPixel(*sheet.shell, {120, 80}, scale));
    EXPECT_GT(cab.red, 0.7);
    EXPECT_GT(body.green, body.red + 0.05);
    EXPECT_GT(body.green, body.blue);
    // The rear door's chevrons: orange first, at the lower left.
    const auto chevron = straight(testsupport::stillPixel(*sheet.shell, {16, 45}, scale));
    EXPECT_GT(chevron.red, chevron.blue + 0.3);
}

// The pixel at (28, 52) on the arm must have the pin's red and blue. Both wheel images must be
// clear at the opposite corners of their 84-pixel square and opaque at the unit point (21, 40).
TEST_F(TruckShellPixels, ArmPivotAndWheelBounds) {
    ASSERT_TRUE(sheet.arm && sheet.wheel && sheet.wheelSpun);
    const auto pin = straight(sheet.arm->pixelYUp(28, 52));
    EXPECT_NEAR(pin.red, 0xB9 / 255.0, 0.03);
    EXPECT_NEAR(pin.blue, 0xC6 / 255.0, 0.03);
    for (const auto& wheel : {sheet.wheel, sheet.wheelSpun}) {
        EXPECT_EQ(wheel->pixelYUp(0, 0).alpha, 0);
        EXPECT_EQ(wheel->pixelYUp(83, 83).alpha, 0);
        EXPECT_EQ(truckAlphaAt(*wheel, {21, 40}, scale), 255);
    }
}

// The seeded generator must give these first two values for this seed, and two debris flipbooks
// drawn at scale 2 must match pixel for pixel. Frame rects are fractions of the 160-pixel-wide
// strip: frame 1 starts at 42/160 and is 0.225 wide, which is 36 pixels.
TEST(TruckDebris, PaperBallRepeatsFromItsSeed) {
    Seeded random(0x7D057010);
    EXPECT_NEAR(random.range(5.2, 7.4), 5.4707, 5e-5);
    EXPECT_NEAR(random.range(5.2, 7.4), 6.2302, 5e-5);
    const Flipbook first = TruckArt::makeDebris(2);
    const Flipbook second = TruckArt::makeDebris(2);
    ASSERT_TRUE(first.image() && second.image());
    EXPECT_TRUE(first.image()->samePixels(*second.image()));
    const Rect frame = first.rect(1);
    EXPECT_NEAR(frame.origin.x, 42.0 / 160, 1e-9);
    EXPECT_NEAR(frame.size.width, 0.225, 1e-9);
}

// Writes each sheet image, and then the debris strip, to PNG files so they can be checked by eye.
TEST(PicturesOfTheTruckSheet, EveryImage) {
    const TruckArt::Sheet sheet = TruckArt::sheet(2);
    ASSERT_TRUE(sheet.shell && sheet.under && sheet.wheel && sheet.arm && sheet.shadow);
    // The table holds references to the sheet's own shared pointers, so the sheet must outlive the
    // loop.
    const struct {
        const char* name;
        const std::shared_ptr<const Bitmap>& image;
    } pictures[] = {{"under", sheet.under},          {"shell", sheet.shell},
                    {"wheel", sheet.wheel},          {"wheel-spun", sheet.wheelSpun},
                    {"arm", sheet.arm},              {"brake-glow", sheet.brakeGlow},
                    {"reverse-glow", sheet.reverseGlow}, {"beacon-glow", sheet.beaconGlow},
                    {"headlight-glow", sheet.headlightGlow}, {"shadow", sheet.shadow}};
    for (const auto& picture : pictures) {
        ASSERT_TRUE(picture.image) << picture.name;
        writeTruckPng(*picture.image, std::string("sheet-") + picture.name);
    }
    writeTruckPng(*sheet.debris.image(), "sheet-debris");
}

} // namespace
} // namespace grubin
