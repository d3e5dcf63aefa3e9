/*
 * Tests how tool glyphs fit their frames, how each tool's picture changes with its input from 0
 * (rest) to 1 (full), and how rendered glyphs are cached. GlyphPicture renders a glyph into a
 * 48-point frame at 2× and maps grid coordinates to pixels, so probes can name spots in the
 * glyph's own design units. A last test writes a sheet of all four tools at three inputs, plus
 * separate 29-point images, for viewing by eye.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>

#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Components/ToolGlyphImage.hpp"
#include "UI/Components/ToolGlyphs.hpp"

namespace grubin {
namespace {

// Fitting scales the 24-unit design by the shorter frame side, so a 48-point frame gives 2 points
// per grid unit.
constexpr double glyphFrameSide = 48;
constexpr double glyphRatio = 2;

/// The glyph drawn into a 48-point frame at 2x, and where a grid point lands in it.
struct GlyphPicture {
    QImage image;

    explicit GlyphPicture(ToolGlyph glyph) : image(renderToolGlyph(glyph, QSizeF(glyphFrameSide, glyphFrameSide), glyphRatio)) {}

    /// The pixel at grid point (x, y); the frame's grid is 2 points a unit.
    QRgb at(double x, double y) const {
        // The rendered image has a margin of glyphImageMargin × frame side, rounded up to whole
        // points, around the frame. Grid points are offset by it before being scaled to pixels.
        const double margin = std::ceil(glyphImageMargin * glyphFrameSide);
        return image.pixel(QPointF((margin + 2 * x) * glyphRatio, (margin + 2 * y) * glyphRatio).toPoint());
    }
};

// Every pixel must have alpha 0 for the glyph to count as blank.
bool isBlankGlyph(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) return false;
        }
    }
    return true;
}

TEST(GlyphPathFitting, ScalesByTheShorterSideAndCentres) {
    GlyphPath square;
    square.design.addRect(Rect(0, 0, 24, 24));
    // Fitting a 24-unit square into 48 × 24 gives scale 1 (24 / 24), centred horizontally from 12
    // to 36.
    const Rect wide = square.path(Rect(0, 0, 48, 24)).bounds();
    EXPECT_DOUBLE_EQ(wide.minX(), 12);
    EXPECT_DOUBLE_EQ(wide.maxX(), 36);
    EXPECT_DOUBLE_EQ(wide.height(), 24);
    // In a 48-point square at (10, 20), the scale is 2, and the design fills the frame from its
    // origin.
    const Rect big = square.path(Rect(10, 20, 48, 48)).bounds();
    EXPECT_DOUBLE_EQ(big.minX(), 10);
    EXPECT_DOUBLE_EQ(big.minY(), 20);
    EXPECT_DOUBLE_EQ(big.width(), 48);
    EXPECT_DOUBLE_EQ(GlyphPath::scale(Rect(0, 0, 48, 24)), 1);
}

TEST(ToolGlyphPictures, TheGustCarriesTheWindOffAndFadesIt) {
    // At half input the gust has moved 9 points, which is 4.5 grid units, to the right and faded.
    const GlyphPicture rest({PestToolKind::shoo, 0});
    const GlyphPicture half({PestToolKind::shoo, 0.5});
    const GlyphPicture gone({PestToolKind::shoo, 1});
    // The middle of the long lower stroke: opaque at rest, half faded and 9 pt further right.
    EXPECT_GT(qAlpha(rest.at(8, 13)), 240);
    // Half the stroke's alpha, plus a little of its shadow showing through.
    EXPECT_NEAR(qAlpha(half.at(8 + 4.5, 13)), 145, 20);
    // At half input, the spot where the stroke lay at rest is nearly empty.
    EXPECT_LT(qAlpha(half.at(8, 11)), 10);
    EXPECT_TRUE(isBlankGlyph(gone.image));
    // Both full input and a negative input draw nothing at all.
    EXPECT_TRUE(isBlankGlyph(GlyphPicture({PestToolKind::shoo, -3}).image));
}

TEST(ToolGlyphPictures, TheSprayGrowsItsMistOnlyWhenFiring) {
    const GlyphPicture rest({PestToolKind::spray, 0});
    const GlyphPicture full({PestToolKind::spray, 1});
    // Beside the nozzle, where only the grown cloud reaches.
    EXPECT_GT(qAlpha(full.at(16.5, 6.5)), qAlpha(rest.at(16.5, 6.5)) + 50);
    // The droplets show at rest.
    EXPECT_GT(qAlpha(rest.at(17.3, 4.4)), 150);
    // The yellow can.
    const QRgb body = rest.at(9.5, 20);
    EXPECT_GT(qRed(body), 2 * qBlue(body));
}

TEST(ToolGlyphPictures, TheFlameStretchesUpwardWhenFiring) {
    const GlyphPicture rest({PestToolKind::fire, 0});
    const GlyphPicture full({PestToolKind::fire, 1});
    // Two units above the grid, only the stretched flame of full input shows.
    EXPECT_LT(qAlpha(rest.at(12.5, -2)), 40);
    EXPECT_GT(qAlpha(full.at(12.5, -2)), 200);
}

TEST(ToolGlyphPictures, TheGourdsCorkLiftsOffTheLip) {
    const GlyphPicture corked({PestToolKind::gourd, 0});
    const GlyphPicture uncorked({PestToolKind::gourd, 1});
    EXPECT_GT(qAlpha(corked.at(12, 1.5)), 240);
    EXPECT_LT(qAlpha(uncorked.at(12, 1.5)), 10);
    // On a 48-point frame the cork's centre moves to about (6.7, 2.0) of the grid.
    EXPECT_GT(qAlpha(uncorked.at(6.7, 2.0)), 240);
    // The lacquered body is purple either way.
    const QRgb body = corked.at(16, 20);
    EXPECT_GT(qBlue(body), qGreen(body));
}

TEST(ToolGlyphPictures, AreKeptPerGlyphSizeAndRatio) {
    // The same glyph, size and ratio return the same cached image, while a different ratio gives a
    // separate image. A zero-width size gives a null image.
    const QImage first = toolGlyphImage({PestToolKind::fire, 0.5}, QSizeF(29, 29), 2);
    const QImage again = toolGlyphImage({PestToolKind::fire, 0.5}, QSizeF(29, 29), 2);
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    EXPECT_NE(toolGlyphImage({PestToolKind::fire, 0.5}, QSizeF(29, 29), 1).cacheKey(), first.cacheKey());
    EXPECT_DOUBLE_EQ(first.devicePixelRatio(), 2);
    EXPECT_TRUE(toolGlyphImage({PestToolKind::fire, 0}, QSizeF(0, 29), 2).isNull());
}

TEST(PicturesOfToolGlyphs, AtRestAndAtFullInput) {
    testing::OffscreenApplication application;
    const std::filesystem::path folder = testing::testOutputFolder("ToolGlyphs");
    const char* names[] = {"shoo", "spray", "fire", "gourd"};
    const double inputs[] = {0, 0.5, 1};
    // The sheet is four columns of tools by three rows of inputs, in 64-point cells, and each
    // 48-point frame sits 8 points in from its cell's corner.
    QImage sheet(static_cast<int>(4 * 64 * glyphRatio), static_cast<int>(3 * 64 * glyphRatio), QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(glyphRatio);
    // The opaque background lets the glyphs' transparency and shadows show in the saved sheet.
    sheet.fill(QColor(40, 60, 45));
    {
        QPainter painter(&sheet);
        for (int kind = 0; kind < 4; ++kind) {
            for (int row = 0; row < 3; ++row) {
                drawToolGlyph(painter, {allPestToolKinds[static_cast<std::size_t>(kind)], inputs[row]},
                              QRectF(kind * 64 + 8, row * 64 + 8, glyphFrameSide, glyphFrameSide));
            }
        }
    }
    ASSERT_TRUE(sheet.save(QString::fromStdString((folder / "glyphs.png").string())));
    for (int kind = 0; kind < 4; ++kind) {
        for (const double input : {0.0, 1.0}) {
            // These are rendered at 29 points, a separate size from the sheet's 48-point frames.
            const QImage image = renderToolGlyph({allPestToolKinds[static_cast<std::size_t>(kind)], input}, QSizeF(29, 29), 2);
            const std::string name = std::string(names[kind]) + (input == 0 ? "-rest.png" : "-full.png");
            ASSERT_TRUE(image.save(QString::fromStdString((folder / name).string())));
        }
    }
}

} // namespace
} // namespace grubin
