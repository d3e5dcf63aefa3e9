/*
 * Tests for SpecimenRenderer: fitting a species' sprite extent into a rectangle less a margin,
 * drawing a posed insect onto a bitmap with an optional shadow and background, refusing unusable
 * sizes, scales and poses, square still images, and PNG writing that reports failures. Every test
 * uses the same species and upward heading, and opaquePixels measures how much of an image was
 * drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "Rendering/Sprites/SpriteGeometry.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

// A heading of π/2 radians, shared by all the tests below.
constexpr double facingUp = std::numbers::pi / 2;
constexpr InsectSpecies species = InsectSpecies::ant;

// Counts every pixel whose alpha is above zero, so two renderings can be compared by how much they
// cover.
int opaquePixels(const Bitmap& bitmap) {
    int count = 0;
    for (int row = 0; row < bitmap.height(); ++row) {
        for (int x = 0; x < bitmap.width(); ++x) count += bitmap.pixel(x, row).alpha > 0 ? 1 : 0;
    }
    return count;
}

TEST(SpecimenLayout, FitsTheTurnedExtentIntoTheRectangleLessItsMargin) {
    const Rect extent = SpriteGeometry::extent(species, false);
    // Facing up, the extent's length runs along y.
    const auto fitting = SpecimenRenderer::layout(species, Rect(0, 0, 100, 100), facingUp, 0.06);
    // Treats the extent as measured for a body length of 100, so s scales it to the fitted length.
    const double s = fitting.bodyLength / 100;
    // A 0.06 margin on each side of a 100-wide square leaves 100 − 2·6 = 88, which the larger
    // turned side must fill exactly.
    EXPECT_NEAR(std::max(extent.width() * s, extent.height() * s), 88, 1e-9);
    // The turned extent's middle lands on the rectangle's middle.
    const Point middle{-extent.midY() * s + fitting.center.x, extent.midX() * s + fitting.center.y};
    EXPECT_NEAR(middle.x, 50, 1e-9);
    EXPECT_NEAR(middle.y, 50, 1e-9);

    EXPECT_DOUBLE_EQ(SpecimenRenderer::fittingBodyLength(species, 100, facingUp), fitting.bodyLength);
    // A zero-sized rectangle fits a zero body length.
    EXPECT_DOUBLE_EQ(SpecimenRenderer::fittingBodyLength(species, 0, facingUp), 0);
    // A wider margin fits the same extent into less.
    const double still = SpecimenRenderer::layout(species, Rect(0, 0, 100, 100), facingUp, 0.08).bodyLength;
    // A 0.08 margin leaves 100 − 16 = 84, so the length shrinks by 84/88.
    EXPECT_NEAR(still / fitting.bodyLength, 84.0 / 88.0, 1e-9);
}

TEST(SpecimenImageRendering, DrawsTheInsectAtItsPlaceOnATransparentCanvas) {
    // A 40-long ant placed at the middle of a 60 by 60 canvas.
    const auto pose = SpecimenRenderer::restingPose(species, 40, {30, 30}, facingUp);
    // Scale 2 doubles the pixel count on each axis, so 60 points become 120 pixels.
    const auto withShadow = SpecimenRenderer::image(pose, Size{60, 60}, 2, true);
    const auto withoutShadow = SpecimenRenderer::image(pose, Size{60, 60}, 2, false);
    ASSERT_TRUE(withShadow && withoutShadow);
    EXPECT_EQ(withShadow->width(), 120);
    EXPECT_EQ(withShadow->height(), 120);
    // pixelYUp counts rows from the bottom; (60, 60) is where the pose position (30, 30) lands at
    // scale 2.
    EXPECT_GT(withShadow->pixelYUp(60, 60).alpha, 200); // the body's middle
    EXPECT_EQ(withShadow->pixelYUp(0, 0).alpha, 0);
    EXPECT_EQ(withShadow->pixelYUp(119, 119).alpha, 0);
    // The shadow adds coverage beyond the body alone.
    EXPECT_GT(opaquePixels(*withShadow), opaquePixels(*withoutShadow));

    // A background fills the canvas; whole pixels only.
    const auto filled = SpecimenRenderer::image(pose, Size{30.7, 20.2}, 1, false, Ink::hex(0xEFE8DA));
    ASSERT_TRUE(filled);
    // Fractional canvas sizes are cut down to whole pixels, not rounded: 30.7 gives 30 and 20.2
    // gives 20.
    EXPECT_EQ(filled->width(), 30);
    EXPECT_EQ(filled->height(), 20);
    // The background is opaque even at a corner the insect does not reach.
    EXPECT_EQ(filled->pixelYUp(0, 0), (Pixel{0xEF, 0xE8, 0xDA, 255}));
}

TEST(SpecimenImageRendering, UnusableSizesScalesAndPosesGiveNoImage) {
    const double huge = std::numeric_limits<double>::max();
    const auto pose = SpecimenRenderer::restingPose(species, 40, {30, 30}, facingUp);
    // Refused canvases: a zero side, a side under one pixel, non-finite or negative sides, the
    // largest double, and a 20000-wide canvas at scale 1.
    for (const Size canvas : {Size{0, 60}, Size{60, 0.4}, Size{NAN, 60}, Size{60, INFINITY}, Size{huge, 60},
                              Size{-60, 60}, Size{20000, 60}}) {
        EXPECT_FALSE(SpecimenRenderer::image(pose, canvas, 1, true)) << canvas.width << " " << canvas.height;
    }
    // Scales that are zero, negative, non-finite or the largest double give no image.
    for (const double scale : {0.0, -2.0, double(NAN), double(INFINITY), huge}) {
        EXPECT_FALSE(SpecimenRenderer::image(pose, Size{60, 60}, scale, true)) << scale;
    }
    // A body length that is non-finite or the largest double gives no image.
    for (const double length : {double(NAN), double(INFINITY), huge}) {
        auto broken = pose;
        broken.bodyLength = length;
        EXPECT_FALSE(SpecimenRenderer::image(broken, Size{60, 60}, 1, true)) << length;
    }
    // Unusable positions and turns draw nothing, without harm.
    auto lost = pose;
    lost.position = {NAN, huge};
    lost.heading = INFINITY;
    // Unlike the cases above, a bad position or heading still yields an image, just an empty one.
    const auto nothing = SpecimenRenderer::image(lost, Size{60, 60}, 1, true);
    ASSERT_TRUE(nothing);
    EXPECT_EQ(opaquePixels(*nothing), 0);
}

TEST(SpecimenImageRendering, AStillSpecimenFillsItsSquareAtTheGivenScale) {
    // 38.9 points at scale 2 is 77.8 pixels, cut to 77.
    const auto still = SpecimenRenderer::stillImage(species, 38.9, facingUp, true, 2);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->width(), 77);
    // Near the middle of the square the body is opaque.
    EXPECT_GT(still->pixelYUp(38, 38).alpha, 200);
    EXPECT_FALSE(SpecimenRenderer::stillImage(species, NAN, facingUp, true, 2));
}

TEST(SpecimenImageRendering, WritingNamesTheFailure) {
    testing::TemporaryFolder folder;
    const auto still = SpecimenRenderer::stillImage(species, 20, facingUp, false, 1);
    ASSERT_TRUE(still);
    // writePNG gives an empty result on success and a failure value otherwise.
    EXPECT_FALSE(SpecimenRenderer::writePNG(*still, folder / "ant.png"));
    // A missing parent folder makes the write fail, and the message names that folder.
    const auto failure = SpecimenRenderer::writePNG(*still, folder / "missing" / "ant.png");
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->message.find("missing"), std::string::npos);
}

} // namespace
} // namespace grubin
