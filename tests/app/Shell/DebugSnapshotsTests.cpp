/*
 * Checks the debug snapshot switches and the sheets they write. The argument parser picks the
 * sprites, specimens or interface mode together with its folder. Sprite contact sheets and
 * specimen sheets are written as PNGs and read back with cairo to check their size and the
 * background in their top-left pixel. The summary line printed for each species is pinned, and a
 * file that cannot be written must be named and must fail the run.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Shell/DebugSnapshots.hpp"
#include "Rendering/Sprites/SpriteSheet.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

// Only what the tests compare in a PNG read back: its size and its top-left pixel.
struct SheetPicture {
    int width = 0;
    int height = 0;
    /// The top-left pixel, as stored (premultiplied ARGB).
    std::uint32_t corner = 0;
};

// cairo gives back an error surface, not null, when loading fails, so the status is checked and
// the surface is destroyed on both paths. A failure gives no result. The first four data bytes are
// the top-left pixel.
std::optional<SheetPicture> readSheet(const std::filesystem::path& file) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
    std::optional<SheetPicture> result;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        std::uint32_t corner = 0;
        std::memcpy(&corner, cairo_image_surface_get_data(surface), 4);
        result = SheetPicture{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), corner};
    }
    cairo_surface_destroy(surface);
    return result;
}

// The sheets' background as cairo stores it in memory, compared with the corner pixel.
constexpr std::uint32_t sheetBackground = 0xFFEFE8DA;

// Sprites wins over ui and ui wins over specimens, in any order. A switch with nothing after it is
// passed over, and only the first occurrence of a switch counts. The word after a switch is its
// folder even when that word is another switch, and --render-assets is not one of these modes.
TEST(DebugSnapshots, TheSwitchesInTheirOrder) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<DebugSnapshots::Request> request;
    };
    const Case cases[] = {
        {{"grubin"}, std::nullopt},
        {{"grubin", "--render-sprites"}, std::nullopt},
        {{"grubin", "--render-sprites", "out"}, DebugSnapshots::Request{DebugSnapshots::Mode::sprites, "out"}},
        {{"grubin", "--render-ui", "a", "--render-sprites", "b"}, DebugSnapshots::Request{DebugSnapshots::Mode::sprites, "b"}},
        {{"grubin", "--render-sprites", "b", "--render-ui", "a"}, DebugSnapshots::Request{DebugSnapshots::Mode::sprites, "b"}},
        {{"grubin", "--render-specimens", "s", "--render-ui", "a"}, DebugSnapshots::Request{DebugSnapshots::Mode::userInterface, "a"}},
        {{"grubin", "--render-specimens", "s", "--render-sprites"}, DebugSnapshots::Request{DebugSnapshots::Mode::specimens, "s"}},
        {{"grubin", "--render-sprites", "--render-specimens", "s"}, DebugSnapshots::Request{DebugSnapshots::Mode::sprites, "--render-specimens"}},
        {{"grubin", "--render-specimens", "first", "--render-specimens", "second"}, DebugSnapshots::Request{DebugSnapshots::Mode::specimens, "first"}},
        {{"grubin", "--render-assets", "a", "b"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& argument : c.arguments) joined += argument + " ";
        EXPECT_EQ(DebugSnapshots::requestIn(c.arguments), c.request) << joined;
    }
}

// The interface mode returns 0 but makes no folder and prints nothing. Without its folder argument
// it is not requested at all.
TEST(DebugSnapshots, TheInterfaceModeCreatesNothing) {
    testing::TemporaryFolder folder;
    std::ostringstream out, errors;
    const auto status =
        DebugSnapshots::runIfRequested({"grubin", "--render-ui", (folder / "ui").string()}, out, errors);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "ui"));
    EXPECT_TRUE(out.str().empty());
    EXPECT_TRUE(errors.str().empty());
    EXPECT_EQ(DebugSnapshots::runIfRequested({"grubin", "--render-ui"}, out, errors), std::nullopt);
}

// Twelve to a row, 43 frames make three full rows and one row of seven. Each cell is 70 × 2 = 140
// pixels, so the sheet is 12 × 140 = 1680 wide and 4 × 140 = 560 tall. The missing made/here
// folders are created along the way.
TEST(DebugSnapshots, AContactSheetHoldsEveryFrameTwelveToARow) {
    testing::TemporaryFolder folder;
    std::ostringstream out, errors;
    const std::array species{InsectSpecies::fruitFly};
    EXPECT_TRUE(DebugSnapshots::renderSprites(folder / "made" / "here", species, out, errors));
    EXPECT_TRUE(errors.str().empty());
    // 43 frames: four rows of 70 points at two pixels per point.
    const auto picture = readSheet(folder / "made" / "here" / "sprites-fruitFly.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 1680);
    EXPECT_EQ(picture->height, 560);
    EXPECT_EQ(picture->corner, sheetBackground); // the last row's empty end
    // The printed summary starts with the species and its frame count and ends with a newline.
    EXPECT_EQ(out.str().rfind("fruitFly: 43 frames of ", 0), 0u) << out.str();
    EXPECT_NE(out.str().find(" pt, atlas "), std::string::npos);
    EXPECT_EQ(out.str().back(), '\n');
}

// Sizes are cut to whole points, so 41.9 by 20.2 prints as 41×20, using U+00D7 as the sign. An
// empty atlas reads 0×0 px and 0 KB.
TEST(DebugSnapshots, TheSummaryLine) {
    const SpriteSheet sheet(InsectSpecies::cockroach, 30, 2, Size{41.9, 20.2}, {0, 0}, {}, {}, {});
    EXPECT_EQ(DebugSnapshots::summaryLine(InsectSpecies::cockroach, 33, sheet),
              "cockroach: 33 frames of 41\u00D720 pt, atlas 0\u00D70 px, 0 KB");
}

// One PNG for each species, named after it: 3840 by 880 pixels with the background in its top-left
// pixel.
TEST(DebugSnapshots, ASpecimenSheetPerSpecies) {
    testing::TemporaryFolder folder;
    std::ostringstream errors;
    const std::array species{InsectSpecies::ant};
    EXPECT_TRUE(DebugSnapshots::renderSpecimens(folder.path(), species, errors));
    const auto picture = readSheet(folder / "ant.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 3840);
    EXPECT_EQ(picture->height, 880);
    EXPECT_EQ(picture->corner, sheetBackground);
}

// renderSprites must return false and put the full path it could not write into the errors, and
// the species summary must still open its output.
TEST(DebugSnapshots, AFileThatCannotBeWrittenIsNamedAndFailsTheRun) {
    testing::TemporaryFolder folder;
    // A file where the folder should be: nothing can be written into it.
    const std::filesystem::path blocked = folder / "blocked";
    std::ofstream(blocked) << "x";
    std::ostringstream out, errors;
    const std::array species{InsectSpecies::fruitFly};
    EXPECT_FALSE(DebugSnapshots::renderSprites(blocked, species, out, errors));
    EXPECT_NE(errors.str().find((blocked / "sprites-fruitFly.png").string()), std::string::npos) << errors.str();
    // The summary line still comes.
    EXPECT_EQ(out.str().rfind("fruitFly: ", 0), 0u);
}

} // namespace
} // namespace grubin
