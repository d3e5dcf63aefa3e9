/*
 * Checks the procedural textures. Rendering any kind twice gives identical bitmaps at the recipe's
 * size, and pinned hashes catch any drift in a recipe. The shared Qt images are made once at two
 * device pixels per point from those same pixels. PixelCanvas's primitives are probed directly:
 * clamping and truncation to bytes, a pebble wrapping at the edge and staying within its radius,
 * how many random draws a fibre consumes, and noise that leaves hue alone. TextureFill is checked
 * to tile from the corner.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Foundation/RandomSource.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Theme/PixelCanvas.hpp"
#include "UI/Theme/Texture.hpp"

namespace grubin {
namespace {

// Over each pixel's red, green, blue and alpha bytes, in pixel order.
std::uint64_t fnv1a(const Bitmap& image) {
    // Each byte is XORed in and then multiplied, so the hash changes with the order of pixels and
    // channels as well as their values.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (int row = 0; row < image.height(); ++row) {
        for (int x = 0; x < image.width(); ++x) {
            const Pixel pixel = image.pixel(x, row);
            for (const std::uint8_t byte : {pixel.red, pixel.green, pixel.blue, pixel.alpha})
                hash = (hash ^ byte) * 0x100000001b3ULL;
        }
    }
    return hash;
}

// pixels() holds three floats per pixel. Only the red channel is compared with the base, and index
// / 3 turns a float index into a pixel index.
std::vector<int> changedPixels(const PixelCanvas& canvas, float base) {
    std::vector<int> changed;
    const auto pixels = canvas.pixels();
    for (std::size_t index = 0; index < pixels.size(); index += 3)
        if (pixels[index] != base) changed.push_back(static_cast<int>(index / 3));
    return changed;
}

TEST(Texture, TheSameRecipeGivesTheSameBytesEveryTime) {
    for (const TextureKind kind : allTextureKinds) {
        const auto first = Texture::render(kind);
        const auto second = Texture::render(kind);
        ASSERT_TRUE(first && second);
        EXPECT_TRUE(first->samePixels(*second));
        // The rendered size must match what the recipe declares.
        const TextureRecipe& recipe = textureRecipe(kind);
        EXPECT_EQ(first->width(), recipe.width);
        EXPECT_EQ(first->height(), recipe.height);
    }
}

TEST(Texture, RecipesKeepTheirPixels) {
    // Any change of a seed, a step or the order of draws inside a step changes these.
    const std::vector<std::pair<TextureKind, std::uint64_t>> pinned{
        {TextureKind::leather, 1377610602126163036ULL}, {TextureKind::paper, 14587349382481793028ULL},
        {TextureKind::card, 5178093828890517851ULL},    {TextureKind::walnut, 2802570400912362338ULL},
        {TextureKind::felt, 6722374800883774959ULL},    {TextureKind::brushedMetal, 10937464565953927158ULL},
    };
    // On failure the kind is printed as an integer, naming which texture drifted.
    for (const auto& [kind, hash] : pinned)
        EXPECT_EQ(fnv1a(*Texture::render(kind)), hash) << static_cast<int>(kind);
}

TEST(Texture, ImagesAreDrawnAtTwoPixelsPerPoint) {
    testing::OffscreenApplication application;
    const QImage& walnut = Texture::walnut();
    // 256 × 512 device pixels over 128 × 256 points is a device pixel ratio of 2.
    EXPECT_EQ(walnut.size(), QSize(256, 512));
    EXPECT_EQ(walnut.deviceIndependentSize(), QSizeF(128, 256));
    EXPECT_EQ(Texture::leather().deviceIndependentSize(), QSizeF(128, 128));
    // The shared image is made once.
    EXPECT_EQ(&Texture::walnut(), &walnut);
    // The Qt image must carry the raw bitmap's colour at the same device pixel and be fully
    // opaque.
    const Pixel expected = Texture::render(TextureKind::walnut)->pixel(17, 300);
    const QRgb probe = walnut.pixel(17, 300);
    EXPECT_EQ(qRed(probe), expected.red);
    EXPECT_EQ(qGreen(probe), expected.green);
    EXPECT_EQ(qBlue(probe), expected.blue);
    EXPECT_EQ(qAlpha(probe), 255);
}

TEST(Texture, CardStockBrighterThanWhiteComesOutWhite) {
    const TextureRecipe& recipe = textureRecipe(TextureKind::card);
    // Seeding a canvas with the recipe's seed draws exactly what render would, but leaves the
    // float values before they are turned into bytes.
    RandomSource random(recipe.seed);
    PixelCanvas canvas(recipe.width, recipe.height, random);
    recipe.draw(canvas);
    const auto pixels = canvas.pixels();
    const auto brightest = std::max_element(pixels.begin(), pixels.end());
    ASSERT_GT(*brightest, 255.0f);
    // Float channels come three to a pixel and bytes four. Float index 7, for example, is pixel 2,
    // channel 1, which is byte 2 × 4 + 1 = 9.
    EXPECT_EQ(canvas.imageBytes()[static_cast<std::size_t>(brightest - pixels.begin()) / 3 * 4 +
                                  static_cast<std::size_t>(brightest - pixels.begin()) % 3],
              255);
}

TEST(PixelCanvas, BytesAreHeldWithinRangeAndTruncated) {
    RandomSource random(1);
    PixelCanvas canvas(2, 1, random);
    // 254.9 truncates to 254, −3 clamps to 0 and 300 clamps to 255. Alpha is always 255.
    canvas.base(254.9f, -3, 300);
    const std::vector<std::uint8_t> expected{254, 0, 255, 255, 254, 0, 255, 255};
    EXPECT_EQ(canvas.imageBytes(), expected);
    const auto image = canvas.makeImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(1, 0), (Pixel{254, 0, 255, 255}));
}

TEST(PixelCanvas, APebbleAtTheRightEdgeWrapsToTheLeft) {
    // A seed whose pebble centre falls in the last column.
    std::uint64_t seed = 1;
    // The pebble takes its column from the first draw and its row from the second. This searches
    // for a seed whose first draw, scaled to 256, truncates to 255.
    for (;; ++seed) {
        RandomSource probe(seed);
        if (static_cast<int>(probe.unit() * 256) == 255) break;
    }
    // Replays the same seed to learn the row: the first draw is the column, the second is the row
    // scaled to 16.
    RandomSource replay(seed);
    replay.unit();
    const int row = static_cast<int>(replay.unit() * 16);

    RandomSource random(seed);
    PixelCanvas canvas(256, 16, random);
    canvas.base(100, 100, 100);
    canvas.pebbles(1, {2.5, 2.5}, 0.5f, 0);
    // Reads the red channel at (x, y) in the 256-wide float buffer.
    const auto value = [&](int x, int y) { return canvas.pixels()[3 * (static_cast<std::size_t>(y) * 256 + static_cast<std::size_t>(x))]; };
    // Two columns right of column 255 is column 1; three is beyond the radius.
    EXPECT_FLOAT_EQ(value(1, row), 100 * static_cast<float>(1 - 0.6 * 0.5 * (1 - 0.8 * 0.8)));
    EXPECT_FLOAT_EQ(value(2, row), 100);
    EXPECT_LT(value(255, row), value(1, row));
}

TEST(PixelCanvas, APebbleTouchesOnlyPixelsWithinItsRadius) {
    RandomSource random(7);
    PixelCanvas canvas(32, 32, random);
    canvas.base(100, 100, 100);
    canvas.pebbles(1, {1.6, 1.6}, 0.5f, 0);
    // The ceiling of 1.6 is 2, but only the centre, its four neighbours and its four diagonals
    // lie within 1.6.
    EXPECT_EQ(changedPixels(canvas, 100).size(), 9u);
}

TEST(PixelCanvas, AFibreShorterThanAStepChangesNothingButTakesItsFiveDraws) {
    RandomSource random(3);
    PixelCanvas canvas(16, 16, random);
    canvas.base(100, 100, 100);
    // A single fibre of length 0.5.
    canvas.fibers(1, {0.5, 0.5}, 0.5f);
    EXPECT_TRUE(changedPixels(canvas, 100).empty());
    // Five draws are still consumed with nothing painted. This keeps every later draw in a recipe
    // at the same place.
    RandomSource expected(3);
    for (int draw = 0; draw < 5; ++draw) expected.next();
    EXPECT_EQ(random.next(), expected.next());
}

TEST(PixelCanvas, AFibreTakesOneStepDrawPerPixel) {
    RandomSource random(3);
    PixelCanvas canvas(64, 64, random);
    canvas.base(100, 100, 100);
    // Length 4.5 gives four whole steps, so four step draws follow the fibre's five.
    canvas.fibers(1, {4.5, 4.5}, 0.5f);
    RandomSource expected(3);
    for (int draw = 0; draw < 5 + 4; ++draw) expected.next();
    EXPECT_EQ(random.next(), expected.next());
    EXPECT_FALSE(changedPixels(canvas, 100).empty());
}

TEST(PixelCanvas, NoiseHasNoHue) {
    RandomSource random(5);
    PixelCanvas canvas(8, 8, random);
    canvas.base(10, 20, 30);
    // Each pixel gets the same amount added to every channel, so the channel gaps of 10 and 20 set
    // by base survive.
    canvas.noise(7);
    const auto pixels = canvas.pixels();
    for (std::size_t index = 0; index < pixels.size(); index += 3) {
        EXPECT_FLOAT_EQ(pixels[index + 1] - pixels[index], 10);
        EXPECT_FLOAT_EQ(pixels[index + 2] - pixels[index], 20);
    }
}

TEST(TextureFill, RepeatsTheTileAtItsPointSizeFromTheCorner) {
    testing::OffscreenApplication application;
    // 600 × 80 device pixels at ratio 2 is a 300 × 40 point canvas.
    QImage image(QSize(300, 40) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        TextureFill{TextureKind::leather}.paint(painter, QRectF(0, 0, 300, 40));
    }
    const QImage& tile = Texture::leather();
    // The leather tile is 256 device pixels wide, so a pixel repeats every 256 columns. The third
    // copy only lies inside the image for x below 88.
    for (const QPoint device : {QPoint(0, 0), QPoint(37, 51), QPoint(255, 79)}) {
        EXPECT_EQ(image.pixel(device), tile.pixel(device));
        EXPECT_EQ(image.pixel(device + QPoint(256, 0)), tile.pixel(device));
        if (device.x() + 512 < image.width()) {
            EXPECT_EQ(image.pixel(device + QPoint(512, 0)), tile.pixel(device));
        }
    }
    // The far corner is opaque, so the fill covers the whole rectangle.
    EXPECT_EQ(qAlpha(image.pixel(599, 79)), 255);
}

} // namespace
} // namespace grubin
