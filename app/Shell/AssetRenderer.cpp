/*
 * Carries out the command-line mode that writes the program's artwork as files instead of running
 * the program. runIfRequested finds the switch with its folder and file, makes sure an offscreen
 * Qt application exists, and draws the 1024-pixel master icon once. The master goes to the
 * icon-set writer and then to the theme writer, and after them the background is written. Every
 * writer keeps going after a failed file and names that file on the error stream; the exit status
 * is 0 only when all three succeeded.
 */
#include "Shell/AssetRenderer.hpp"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <system_error>

#include "Foundation/Json.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "UI/Components/BrandMark.hpp"

namespace grubin::AssetRenderer {

namespace {

// In pixels these run from 16 to 1024, and {512, 2} is the only entry as large as the master.
constexpr std::array<IconEntry, 10> entries{{
    {16, 1}, {16, 2}, {32, 1}, {32, 2}, {128, 1}, {128, 2}, {256, 1}, {256, 2}, {512, 1}, {512, 2},
}};

/// The sizes freedesktop.org's "hicolor" theme has folders for.
constexpr std::array<int, 10> themeSizes{16, 22, 24, 32, 48, 64, 96, 128, 256, 512};

constexpr int masterPixels = 1024;
/// Below this many pixels the icon is drawn simplified rather than reduced from the master.
constexpr int smallestReduced = 128;
const char* const assetsSwitch = "--render-assets";
const char* const iconSetName = "AppIcon.appiconset";

/// A Qt GUI application on the offscreen platform for as long as it lives, unless the process
/// already has one.
class OffscreenApplication {
public:
    // QGuiApplication keeps references to argc and argv, so they are held as members; application_
    // is declared last so it is destroyed before them.
    OffscreenApplication() {
        if (QCoreApplication::instance()) return;
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }

private:
    char name_[8] = "grubin";
    char platformOption_[16] = "-platform";
    char platform_[16] = "offscreen";
    int argc_ = 3;
    char* argv_[4] = {name_, platformOption_, platform_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

std::optional<Bitmap> reduced(const Bitmap& master, int pixels) {
    auto bitmap = Bitmap::make(pixels, pixels);
    if (!bitmap) return std::nullopt;
    Context context(*bitmap);
    context.drawImage(master, Rect(0, 0, pixels, pixels));
    // The context is flushed so the drawing is in the bitmap before the bitmap is returned.
    context.flush();
    return bitmap;
}

bool isMaster(const std::optional<Bitmap>& master) {
    return master && master->width() == masterPixels && master->height() == masterPixels;
}

/// The icon at `pixels` below the master's size: drawn simplified when small, else reduced.
std::optional<Bitmap> smallerIcon(const Bitmap& master, int pixels) {
    // At the theme sizes, this draws 16 to 96 simplified and reduces 128, 256 and 512 from the
    // master.
    if (pixels < smallestReduced) return renderIcon(pixels, true);
    return reduced(master, pixels);
}

bool writeIconImage(const Bitmap& master, int pixels, const std::filesystem::path& file, std::ostream& errors) {
    // The master is written unchanged only at its own size. Every other size is made anew, and a
    // size that cannot be made is reported and skipped.
    const std::optional<Bitmap> smaller = pixels == masterPixels ? std::nullopt : smallerIcon(master, pixels);
    const Bitmap* image = pixels == masterPixels ? &master : (smaller ? &*smaller : nullptr);
    if (!image) {
        errors << "Could not draw " << file.string() << '\n';
        return false;
    }
    if (const auto failure = SpecimenRenderer::writePNG(*image, file)) {
        errors << describe(*failure, file) << '\n';
        return false;
    }
    return true;
}

bool writeText(const std::string& text, const std::filesystem::path& file) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
    stream.close();
    // The stream is checked after closing, so a failed open, write or close all give false.
    return !stream.fail();
}

} // namespace

std::span<const IconEntry> iconEntries() { return entries; }

std::string iconFileName(const IconEntry& entry) {
    const std::string size = std::to_string(entry.size);
    return "icon_" + size + "x" + size + (entry.scale == 2 ? "@2x" : "") + ".png";
}

std::string iconCatalog() {
    Json images = Json::array();
    for (const IconEntry& entry : entries) {
        const std::string size = std::to_string(entry.size);
        images.push_back({{"size", size + "x" + size},
                          {"idiom", "mac"},
                          {"filename", iconFileName(entry)},
                          {"scale", std::to_string(entry.scale) + "x"}});
    }
    const Json catalog = {{"images", images}, {"info", {{"version", 1}, {"author", "xcode"}}}};
    return catalog.dump(2) + "\n";
}

std::optional<Request> requestIn(const std::vector<std::string>& arguments) {
    const auto found = std::find(arguments.begin(), arguments.end(), assetsSwitch);
    // The distance counts the switch itself, so both the folder and the file must follow it; with
    // only a folder after the switch, the result is nothing.
    if (found == arguments.end() || std::distance(found, arguments.end()) < 3) return std::nullopt;
    return Request{*std::next(found), *std::next(found, 2)};
}

std::optional<int> runIfRequested(const std::vector<std::string>& arguments, std::ostream& errors) {
    const auto request = requestIn(arguments);
    if (!request) return std::nullopt;
    OffscreenApplication application;
    const std::optional<Bitmap> master = renderIcon(masterPixels, false);
    // The three writers run in separate statements, so a failure in one does not stop the others.
    const bool icons = writeIconSet(request->iconSetParent / iconSetName, master, errors);
    const bool themeIcons = writeThemeIcons(request->iconSetParent, master, errors);
    const bool background = writeDMGBackground(request->backgroundFile, errors);
    return icons && themeIcons && background ? 0 : 1;
}

bool writeIconSet(const std::filesystem::path& folder, const std::optional<Bitmap>& master, std::ostream& errors) {
    if (!isMaster(master)) {
        errors << "Could not draw the application icon for " << folder.string() << '\n';
        return false;
    }
    std::error_code ignored;
    // A folder that cannot be made is not reported here; the file writes inside it then fail and
    // are reported.
    std::filesystem::create_directories(folder, ignored);
    bool complete = true;
    for (const IconEntry& entry : entries) {
        // The write comes before the &&, so every entry is attempted even after an earlier one
        // fails.
        complete = writeIconImage(*master, entry.pixels(), folder / iconFileName(entry), errors) && complete;
    }
    const std::filesystem::path catalog = folder / "Contents.json";
    if (!writeText(iconCatalog(), catalog)) {
        errors << "Could not write " << catalog.string() << '\n';
        complete = false;
    }
    return complete;
}

std::span<const int> themeIconSizes() { return themeSizes; }

std::filesystem::path themeIconFile(int pixels) {
    const std::string size = std::to_string(pixels);
    // For 48 this is "hicolor/48x48/apps/" followed by the icon name and ".png".
    return std::filesystem::path("hicolor") / (size + "x" + size) / "apps" /
           (std::string(BrandMark::iconName) + ".png");
}

bool writeThemeIcons(const std::filesystem::path& folder, const std::optional<Bitmap>& master, std::ostream& errors) {
    if (!isMaster(master)) {
        errors << "Could not draw the application icon for " << folder.string() << '\n';
        return false;
    }
    bool complete = true;
    for (const int pixels : themeSizes) {
        const std::filesystem::path file = folder / themeIconFile(pixels);
        std::error_code ignored;
        // Each size has its own folder, which is made before its file is written.
        std::filesystem::create_directories(file.parent_path(), ignored);
        complete = writeIconImage(*master, pixels, file, errors) && complete;
    }
    return complete;
}

bool writeDMGBackground(const std::filesystem::path& file, std::ostream& errors, double pixelsPerPoint) {
    const auto background = renderDMGBackground(pixelsPerPoint);
    if (!background) {
        errors << "Could not draw " << file.string() << '\n';
        return false;
    }
    // A bare file name has no parent folder to make.
    if (file.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    if (const auto failure = SpecimenRenderer::writePNG(*background, file, pixelsPerPoint)) {
        errors << describe(*failure, file) << '\n';
        return false;
    }
    return true;
}

Color averageColor(const Bitmap& image) {
    std::uint64_t red = 0, green = 0, blue = 0;
    for (int row = 0; row < image.height(); ++row) {
        for (int x = 0; x < image.width(); ++x) {
            const Pixel pixel = image.pixel(x, row);
            red += pixel.red;
            green += pixel.green;
            blue += pixel.blue;
        }
    }
    // The channels are summed as 8-bit values, so dividing by the pixel count times 255 gives a
    // value from 0 to 1; a 2 × 1 image with red values of 255 and 0 averages 0.5.
    const double scale = static_cast<double>(image.width()) * image.height() * 255;
    return {static_cast<double>(red) / scale, static_cast<double>(green) / scale, static_cast<double>(blue) / scale, 1};
}

} // namespace grubin::AssetRenderer
