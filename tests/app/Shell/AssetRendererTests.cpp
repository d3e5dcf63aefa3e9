/*
 * Checks the asset renderer's command-line switch and the files it writes: the --render-assets
 * request parser, the JSON icon catalogue, single icon tiles, the average colour of a bitmap, the
 * icon set and desktop theme icons made from a 1024-pixel master, and the disk image background.
 * File tests write into temporary folders and read the results back, as QImage pictures or as raw
 * text. Each writer is also given no master, or an unwritable path, to show that it returns false.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Shell/AssetRenderer.hpp"
#include "Shell/RenderModes.hpp"
#include "Foundation/Json.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/TestApplication.hpp"

namespace grubin {
namespace {

// Reads the file as raw bytes; binary mode avoids newline translation. A file that cannot be
// opened gives an empty string.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// An unreadable or missing file gives a null QImage, which the callers assert against.
QImage loadImage(const std::filesystem::path& file) { return QImage(QString::fromStdString(file.string())); }

// The switch needs both a folder and a file name after it, and any extra words are ignored. Only
// the first occurrence of the switch counts, and the words after it are taken as its arguments
// even when one is the switch again. runIfRequested with the file name missing gives no status.
TEST(AssetRenderer, TheSwitchNeedsAFolderAndAFile) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<AssetRenderer::Request> request;
    };
    const Case cases[] = {
        {{"grubin"}, std::nullopt},
        {{"grubin", "--render-assets"}, std::nullopt},
        {{"grubin", "--render-assets", "icons"}, std::nullopt},
        {{"grubin", "--render-assets", "icons", "back.png"}, AssetRenderer::Request{"icons", "back.png"}},
        {{"grubin", "--render-assets", "icons", "back.png", "more"}, AssetRenderer::Request{"icons", "back.png"}},
        // Only the first occurrence counts, even when a later one has its arguments.
        {{"grubin", "x", "--render-assets", "--render-assets", "a"}, AssetRenderer::Request{"--render-assets", "a"}},
        {{"grubin", "a", "b", "--render-assets", "--render-assets"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& argument : c.arguments) joined += argument + " ";
        EXPECT_EQ(AssetRenderer::requestIn(c.arguments), c.request) << joined;
    }
    std::ostringstream errors;
    EXPECT_EQ(AssetRenderer::runIfRequested({"grubin", "--render-assets", "only-one"}, errors), std::nullopt);
}

// There must be ten images, 16 to 512 points at 1x and 2x, each with the mac idiom and with size
// and scale as text. Key order is checked by where each quoted key first appears: the first
// image's keys are alphabetical, images come before info and author before version. A newline
// followed by two spaces shows the text is indented.
TEST(AssetRenderer, TheCatalogueListsTheTenImagesWithSortedKeys) {
    const std::string text = AssetRenderer::iconCatalog();
    const auto catalog = parseJson(text);
    ASSERT_TRUE(catalog);
    const Json& images = (*catalog)["images"];
    ASSERT_EQ(images.size(), 10u);
    const char* const names[] = {"icon_16x16.png",   "icon_16x16@2x.png",   "icon_32x32.png",   "icon_32x32@2x.png",
                                 "icon_128x128.png", "icon_128x128@2x.png", "icon_256x256.png", "icon_256x256@2x.png",
                                 "icon_512x512.png", "icon_512x512@2x.png"};
    for (std::size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images[i]["filename"], names[i]);
        EXPECT_EQ(images[i]["idiom"], "mac");
    }
    EXPECT_EQ(images[1]["size"], "16x16"); // points, not pixels
    EXPECT_EQ(images[1]["scale"], "2x");
    EXPECT_EQ(images[0]["scale"], "1x");
    EXPECT_TRUE((*catalog)["info"]["version"].is_number());
    EXPECT_EQ((*catalog)["info"]["author"], "xcode");
    // Pretty-printed, each object's keys in order.
    const auto position = [&](const char* key) { return text.find(std::string("\"") + key + "\""); };
    EXPECT_LT(position("filename"), position("idiom"));
    EXPECT_LT(position("idiom"), position("scale"));
    EXPECT_LT(position("scale"), position("size"));
    EXPECT_LT(position("images"), position("info"));
    EXPECT_LT(position("author"), position("version"));
    EXPECT_NE(text.find("\n  "), std::string::npos);
}

// In a 32-pixel icon, row 31 counted up from the bottom is the top row, so (0, 31) is the top-left
// corner, which must be clear, while the centre is opaque. A zero or negative size gives no icon.
TEST(AssetRenderer, TheSmallIconIsATileWithTransparentCorners) {
    const auto icon = AssetRenderer::renderIcon(32, true);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), 32);
    EXPECT_EQ(icon->pixelYUp(0, 31).alpha, 0);
    EXPECT_EQ(icon->pixelYUp(16, 16).alpha, 255);
    EXPECT_FALSE(AssetRenderer::renderIcon(0, true));
    EXPECT_FALSE(AssetRenderer::renderIcon(-5, false));
}

// A uniform opaque fill must average to its own colour within half of one 8-bit step. A fully
// transparent bitmap averages to opaque black.
TEST(AssetRenderer, AverageColour) {
    auto uniform = Bitmap::make(4, 3);
    auto clear = Bitmap::make(2, 2);
    ASSERT_TRUE(uniform && clear);
    {
        Context context(*uniform);
        context.setFillColor({0.2, 0.4, 0.6, 1});
        context.fillRect(Rect(0, 0, 4, 3));
    }
    const Color average = AssetRenderer::averageColor(*uniform);
    EXPECT_NEAR(average.red, 0.2, 0.5 / 255);
    EXPECT_NEAR(average.green, 0.4, 0.5 / 255);
    EXPECT_NEAR(average.blue, 0.6, 0.5 / 255);
    EXPECT_EQ(average.alpha, 1);
    EXPECT_EQ(AssetRenderer::averageColor(*clear), (Color{0, 0, 0, 1}));
}

/// A stand-in master, quick to reduce: an opaque disc on a transparent square.
std::optional<Bitmap> standInMaster() {
    // A 1024-pixel square with a disc inset 100 pixels on each side, so every reduced copy is
    // opaque at its centre and clear at its corners.
    auto master = Bitmap::make(1024, 1024);
    if (!master) return std::nullopt;
    Context context(*master);
    context.setFillColor({0.4, 0.25, 0.1, 1});
    context.fillEllipse(Rect(100, 100, 824, 824));
    // Flushes the context before the bitmap is returned and the context goes out of scope.
    context.flush();
    return master;
}

/// A square icon image of `pixels` a side, opaque in its middle and clear in its corners.
void expectIconImage(const std::filesystem::path& file, int pixels) {
    // Requires a square image of the given size, opaque at (pixels/2, pixels/2) and clear at
    // (0,0).
    const QImage image = loadImage(file);
    ASSERT_FALSE(image.isNull()) << file;
    EXPECT_EQ(image.width(), pixels) << file;
    EXPECT_EQ(image.height(), pixels) << file;
    EXPECT_EQ(qAlpha(image.pixel(pixels / 2, pixels / 2)), 255) << file;
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << file;
}

// The set must hold one file for each icon entry, ten in all, each at its pixel size, plus
// Contents.json, which must equal the catalogue: eleven files in the folder. Without a master,
// writeIconSet fails and the folder stays empty.
TEST(AssetRenderer, TheIconSetHoldsTenImagesAndItsCatalogue) {
    testing::TemporaryFolder folder;
    std::ostringstream errors;
    const std::filesystem::path set = folder / "AppIcon.appiconset";
    const auto master = standInMaster();
    ASSERT_TRUE(master);
    ASSERT_TRUE(AssetRenderer::writeIconSet(set, master, errors)) << errors.str();
    std::size_t files = 0;
    for (const auto& entry : AssetRenderer::iconEntries()) {
        expectIconImage(set / AssetRenderer::iconFileName(entry), entry.pixels());
        ++files;
    }
    EXPECT_EQ(files, 10u);
    EXPECT_EQ(fileText(set / "Contents.json"), AssetRenderer::iconCatalog());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(set), {}), 11);
    // Without a master, nothing at all.
    testing::TemporaryFolder empty;
    EXPECT_FALSE(AssetRenderer::writeIconSet(empty.path(), std::nullopt, errors));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(empty.path()), {}), 0);
}

// Each theme size must be written to hicolor/<n>x<n>/apps/app.grubin.Grubin.png inside the folder.
// themeIconFile must give that same path relative to the folder. Sizes run from 16 to 512, and
// without a master no hicolor folder is made.
TEST(AssetRenderer, TheThemeIconsLieWhereTheDesktopLooksForThem) {
    testing::TemporaryFolder folder;
    std::ostringstream errors;
    ASSERT_TRUE(AssetRenderer::writeThemeIcons(folder.path(), standInMaster(), errors)) << errors.str();
    std::vector<int> sizes;
    for (const int pixels : AssetRenderer::themeIconSizes()) {
        const std::string size = std::to_string(pixels) + "x" + std::to_string(pixels);
        const std::filesystem::path file = folder / "hicolor" / size / "apps" / "app.grubin.Grubin.png";
        EXPECT_EQ(AssetRenderer::themeIconFile(pixels), std::filesystem::relative(file, folder.path()));
        expectIconImage(file, pixels);
        sizes.push_back(pixels);
    }
    EXPECT_EQ(sizes.front(), 16);
    EXPECT_EQ(sizes.back(), 512);

    testing::TemporaryFolder empty;
    EXPECT_FALSE(AssetRenderer::writeThemeIcons(empty.path(), std::nullopt, errors));
    EXPECT_FALSE(std::filesystem::exists(empty / "hicolor"));
}

class DiskImageBackgroundTest : public testing::WidgetTest {};

TEST_F(DiskImageBackgroundTest, IsWrittenAtItsSizeAndTaggedWithItsDensity) {
    testing::TemporaryFolder folder;
    std::ostringstream errors;
    // The deeper folder does not exist yet, so the write also has to create its parent folder.
    const std::filesystem::path file = folder / "deeper" / "background.png";
    ASSERT_TRUE(AssetRenderer::writeDMGBackground(file, errors, 0.25));
    const QImage image = loadImage(file);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(640, 400));
    // A quarter pixel per point: 0.25 × 72 per inch.
    EXPECT_EQ(image.dotsPerMeterX(), 709);
    EXPECT_EQ(image.dotsPerMeterY(), 709);
    // Opaque throughout: the card's average colour under the wash reaches every corner.
    for (const QPoint corner : {QPoint(0, 0), QPoint(639, 0), QPoint(0, 399), QPoint(639, 399)}) {
        EXPECT_EQ(qAlpha(image.pixel(corner)), 255);
    }
    // The leather band is dark along the top; below it, light card.
    EXPECT_LT(qGray(image.pixel(300, 10)), 110);
    EXPECT_GT(qGray(image.pixel(20, 80)), 170);
    // Saves a copy in the assets test output folder so it can be looked at.
    image.save(QString::fromStdString((testing::testOutputFolder("assets") / "dmg-background-small.png").string()));

    // The same picture twice.
    const std::filesystem::path again = folder / "again.png";
    ASSERT_TRUE(AssetRenderer::writeDMGBackground(again, errors, 0.25));
    // Two writes at the same density must match byte for byte, and neither may report an error.
    EXPECT_EQ(fileText(file), fileText(again));
    EXPECT_TRUE(errors.str().empty());
}

// A regular file stands where a folder is needed, so the write fails, and the error text must name
// the file. A density of 1e9 must also fail.
TEST_F(DiskImageBackgroundTest, AnUnwritableFileIsNamed) {
    testing::TemporaryFolder folder;
    std::ofstream(folder / "file") << "x";
    std::ostringstream errors;
    EXPECT_FALSE(AssetRenderer::writeDMGBackground(folder / "file" / "background.png", errors, 0.1));
    EXPECT_NE(errors.str().find("background.png"), std::string::npos);
    EXPECT_FALSE(AssetRenderer::writeDMGBackground(folder / "huge.png", errors, 1e9));
}

// runRenderMode gives no status without a switch or for --render-assets with too few arguments.
// For --render-ui it returns 0 and creates nothing in the given folder.
TEST(RenderModes, OnlyTheirSwitchesRunThem) {
    testing::TemporaryFolder folder;
    EXPECT_EQ(runRenderMode({"grubin"}), std::nullopt);
    EXPECT_EQ(runRenderMode({"grubin", "--render-assets", "a"}), std::nullopt);
    EXPECT_EQ(runRenderMode({"grubin", "--render-ui", QString::fromStdString((folder / "ui").string())}), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "ui"));
}

} // namespace
} // namespace grubin
