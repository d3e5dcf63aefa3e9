/*
 * Tests writePng, which writes a Bitmap to a PNG file and returns a failure record only when
 * something goes wrong. Files are read back through cairo to check size and pixels, and the test
 * folder is listed to confirm no stray file remains. The PNG bytes are also scanned for a pHYs
 * chunk, to check that a density is recorded only for a usable scale. Finally, pixelsPerMetre's
 * conversion and its rejection of unusable scales are checked.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Canvas/Png.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

// Gives a 3 by 2 bitmap with one pixel filled in half-transparent red and the rest left as the
// bitmap starts out.
Bitmap sample() {
    auto bitmap = Bitmap::make(3, 2);
    EXPECT_TRUE(bitmap);
    Context context(*bitmap);
    context.setFillColor({1, 0, 0, 0.5});
    context.fillRect(Rect(0, 0, 1, 1));
    return std::move(*bitmap);
}

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

TEST(WritePng, WritesAPictureThatReadsBackAndLeavesNoTemporaryFile) {
    testing::TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "sample.png";
    const Bitmap bitmap = sample();
    // Success gives no failure, so ASSERT_FALSE here means the write went through.
    ASSERT_FALSE(writePng(bitmap, file));

    cairo_surface_t* read = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(read), 3);
    EXPECT_EQ(cairo_image_surface_get_height(read), 2);
    // The bottom-left pixel, premultiplied half red.
    const unsigned char* row = cairo_image_surface_get_data(read) + cairo_image_surface_get_stride(read);
    std::uint32_t word = 0;
    std::memcpy(&word, row, 4);
    // In cairo's native 32-bit word, alpha sits in the top byte and red in the next. Half of 255
    // is about 128, and premultiplied red matches alpha; the tolerance of 1 absorbs rounding.
    EXPECT_NEAR(static_cast<int>(word >> 24), 128, 1);
    EXPECT_NEAR(static_cast<int>((word >> 16) & 0xff), 128, 1);
    cairo_surface_destroy(read);

    // Only sample.png is left in the folder, so whatever was written on the way there has gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(WritePng, ReportsAWriteFailureAndKeepsTheOldFile) {
    testing::TemporaryFolder folder;
    const Bitmap bitmap = sample();

    // The parent folder does not exist, so the failure is reported at the write stage with the
    // system's message.
    const auto missingFolder = writePng(bitmap, folder.path() / "missing" / "sample.png");
    ASSERT_TRUE(missingFolder);
    EXPECT_EQ(missingFolder->stage, PngFailure::Stage::write);
    EXPECT_FALSE(missingFolder->message.empty());
    EXPECT_EQ(describe(*missingFolder, folder.path() / "missing" / "sample.png"),
              "Could not write " + (folder.path() / "missing" / "sample.png").string() + ": No such file or directory");

    // A folder in the file's place: the rename fails and the folder stays.
    const std::filesystem::path occupied = folder.path() / "occupied.png";
    std::filesystem::create_directory(occupied);
    std::ofstream(occupied / "keep") << "kept";
    const auto blocked = writePng(bitmap, occupied);
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->stage, PngFailure::Stage::write);
    EXPECT_EQ(contentsOf(occupied / "keep"), "kept");
    // The folder still holds only the occupied directory, so no partial file was left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

/// The pixels per metre a PNG file records, when it has a pHYs chunk in metres.
std::optional<std::uint32_t> recordedDensity(const std::string& png) {
    // The "pHYs" chunk type is followed by 9 bytes: a 4-byte big-endian X density, a 4-byte Y
    // density and a unit byte. Hence the need for at + 13 bytes.
    const auto at = png.find("pHYs");
    if (at == std::string::npos || png.size() < at + 13) return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(png[i])); };
    const std::uint32_t x = byte(at + 4) << 24 | byte(at + 5) << 16 | byte(at + 6) << 8 | byte(at + 7);
    const std::uint32_t y = byte(at + 8) << 24 | byte(at + 9) << 16 | byte(at + 10) << 8 | byte(at + 11);
    // Unit 1 means metres; unequal axes or any other unit counts as no density here.
    if (x != y || byte(at + 12) != 1) return std::nullopt;
    return x;
}

TEST(WritePng, RecordsADensityOnlyWhenAsked) {
    testing::TemporaryFolder folder;
    const Bitmap bitmap = sample();
    ASSERT_FALSE(writePng(bitmap, folder / "plain.png"));
    ASSERT_FALSE(writePng(bitmap, folder / "double.png", 2.0));
    ASSERT_FALSE(writePng(bitmap, folder / "unusable.png", NAN));
    EXPECT_EQ(recordedDensity(contentsOf(folder / "plain.png")), std::nullopt);
    // Scale 2 is 144 dots per inch: 144 / 0.0254 = 5669.29, which is stored as 5669.
    EXPECT_EQ(recordedDensity(contentsOf(folder / "double.png")), 5669u); // 144 per inch
    EXPECT_EQ(recordedDensity(contentsOf(folder / "unusable.png")), std::nullopt);

    // The chunk is well formed: the file still reads back.
    cairo_surface_t* read = cairo_image_surface_create_from_png((folder / "double.png").c_str());
    EXPECT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(read);
}

TEST(WritePng, PixelsPerMetre) {
    EXPECT_EQ(pixelsPerMetre(1), 2835u);
    EXPECT_EQ(pixelsPerMetre(2), 5669u);
    // 72 / 0.0254 = 2834.6, which gives 2835, so values are rounded to the nearest integer. Zero,
    // negative and non-finite scales are refused, and so is 1e300, which cannot fit in 32 bits.
    for (const double unusable : {0.0, -1.0, double(NAN), double(INFINITY), 1e300}) EXPECT_EQ(pixelsPerMetre(unusable), std::nullopt);
}

} // namespace
} // namespace grubin
