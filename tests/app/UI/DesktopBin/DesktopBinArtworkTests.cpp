#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Shell/AssetRenderer.hpp"
#include "Rendering/Canvas/Png.hpp"
#include "UI/DesktopBin/DesktopBinArtwork.hpp"
#include "UI/DesktopBin/DesktopBinImage.hpp"

namespace grubin {
namespace {

constexpr double binPixelRatio = 2;

std::filesystem::path binPictureFolder() {
    std::filesystem::path folder = std::filesystem::path(GRUBIN_TEST_OUTPUT_DIR) / "DesktopBin";
    std::filesystem::create_directories(folder);
    return folder;
}

/// The pixel under a point of the bin's 76 × 92 frame, y up.
Pixel binPixel(const Bitmap& bitmap, double x, double y) {
    return bitmap.pixelYUp(static_cast<int>(x * binPixelRatio), static_cast<int>(y * binPixelRatio));
}

int binBrightness(Pixel pixel) { return (pixel.red + pixel.green + pixel.blue) / 3; }

Bitmap renderedBin(int fullness) {
    auto bitmap = renderDesktopBin(fullness, binPixelRatio);
    EXPECT_TRUE(bitmap);
    return bitmap ? std::move(*bitmap) : *Bitmap::make(1, 1);
}

TEST(DesktopBinArtwork, EachLevelIsWrittenForALook) {
    for (int level = 0; level <= 3; ++level) {
        const Bitmap bin = renderedBin(level);
        EXPECT_EQ(bin.width(), 152);
        EXPECT_EQ(bin.height(), 184);
        const auto file = binPictureFolder() / ("bin-level-" + std::to_string(level) + ".png");
        EXPECT_FALSE(writePng(bin, file, binPixelRatio));
    }
    const auto icon = AssetRenderer::renderIcon(256, false);
    ASSERT_TRUE(icon);
    EXPECT_FALSE(writePng(*icon, binPictureFolder() / "application-icon-256.png"));
    const auto smallIcon = AssetRenderer::renderIcon(64, true);
    ASSERT_TRUE(smallIcon);
    EXPECT_FALSE(writePng(*smallIcon, binPictureFolder() / "application-icon-64.png"));
}

TEST(DesktopBinArtwork, LevelsOutsideTheRangeDrawTheNearestLevel) {
    EXPECT_TRUE(renderedBin(-4).samePixels(renderedBin(0)));
    EXPECT_TRUE(renderedBin(9).samePixels(renderedBin(3)));
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        EXPECT_FALSE(renderedBin(level).samePixels(renderedBin(level + 1)));
    }
}

TEST(DesktopBinArtwork, EveryDrawingOfALevelIsTheSame) {
    const Bitmap first = renderedBin(2);
    renderedBin(3);
    renderedBin(1);
    EXPECT_TRUE(first.samePixels(renderedBin(2)));
}

TEST(DesktopBinArtwork, PixelProbes) {
    const Bitmap empty = renderedBin(0);
    const Bitmap overflowing = renderedBin(3);

    // Corners beside the bin stay clear; the ground shadow is soft below the body.
    EXPECT_EQ(binPixel(empty, 1, 1).alpha, 0);
    EXPECT_EQ(binPixel(empty, 1, 90).alpha, 0);
    EXPECT_EQ(binPixel(empty, 75, 50).alpha, 0);
    const Pixel shadow = binPixel(empty, 10, 5);
    EXPECT_GT(shadow.alpha, 20);
    EXPECT_LT(shadow.alpha, 200);

    // The body is opaque metal, lightest left of the middle; the holes are darker than it.
    const Pixel body = binPixel(empty, 30, 40);
    EXPECT_EQ(body.alpha, 255);
    EXPECT_GT(binBrightness(body), 180);
    EXPECT_GT(binBrightness(binPixel(empty, 30, 40)), binBrightness(binPixel(empty, 64, 40)));
    // The middle hole of the lowest row: (36.9, 12.24, 2.2, 2.2).
    EXPECT_LT(binBrightness(binPixel(empty, 38, 13.5)), binBrightness(binPixel(empty, 38, 16.3)) - 40);

    // The empty mouth is dark inside, with its far edge the darkest.
    const Pixel mouth = binPixel(empty, 38, 72);
    EXPECT_EQ(mouth.alpha, 255);
    EXPECT_LT(binBrightness(mouth), 70);

    // Overflowing: paper wads in the mouth and the apple core's flesh standing out of it, cut
    // off by the frame's top edge.
    EXPECT_GT(binBrightness(binPixel(overflowing, 17, 83.5)), 150);
    const Pixel flesh = binPixel(overflowing, 40, 88);
    EXPECT_EQ(flesh.alpha, 255);
    EXPECT_GT(flesh.red, flesh.blue + 40);
    EXPECT_EQ(binPixel(empty, 40, 88).alpha, 0);
}

TEST(DesktopBinArtwork, TheImageCarriesItsPixelRatio) {
    const QImage image = desktopBinImage(1, 2);
    EXPECT_EQ(image.size(), QSize(152, 184));
    EXPECT_EQ(image.devicePixelRatio(), 2);
    EXPECT_TRUE(desktopBinImage(1, 0).isNull());
    EXPECT_FALSE(renderDesktopBin(0, -1));
    EXPECT_FALSE(renderDesktopBin(0, 1e9));
}

} // namespace
} // namespace grubin
