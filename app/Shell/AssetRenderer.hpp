#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Color.hpp"

/// "--render-assets DIR FILE": draws the application icon set into DIR/AppIcon.appiconset (ten
/// PNGs and a "Contents.json" catalogue), the icon for the desktop's icon theme into DIR/hicolor
/// ("<size>x<size>/apps/app.grubin.Grubin.png") and the disk-image window background into FILE,
/// with the program's own artwork. Needs no display: the texts are set with Qt's offscreen platform.
/// A file that cannot be written is named on the error stream and turns the exit status
/// non-zero; the other files are still written.
namespace grubin::AssetRenderer {

/// One image of the icon set: its size in points and its pixels per point.
struct IconEntry {
    int size = 0;
    int scale = 1;

    int pixels() const { return size * scale; }
    friend bool operator==(const IconEntry&, const IconEntry&) = default;
};

/// The ten images, 16 to 512 points at one and two pixels per point.
std::span<const IconEntry> iconEntries();
/// "icon_<size>x<size>[@2x].png".
std::string iconFileName(const IconEntry& entry);
/// The catalogue listing every entry, pretty-printed with sorted keys.
std::string iconCatalog();

struct Request {
    std::filesystem::path iconSetParent;
    std::filesystem::path backgroundFile;

    friend bool operator==(const Request&, const Request&) = default;
};

/// The folder and file after the first "--render-assets"; nothing unless both follow it.
std::optional<Request> requestIn(const std::vector<std::string>& arguments);

/// Carries out the mode when asked; nothing when not asked, else the exit status. Makes an
/// offscreen Qt application for the texts when the process has none.
std::optional<int> runIfRequested(const std::vector<std::string>& arguments, std::ostream& errors);

/// The icon set into `folder` (made when missing) from a master image of 1024 pixels a side: the
/// small sizes drawn simplified, the others reduced from the master. Without a master nothing is
/// written. True when every file was written.
bool writeIconSet(const std::filesystem::path& folder, const std::optional<Bitmap>& master, std::ostream& errors);

/// The square sizes, in pixels, of the icon theme's folders the icon is drawn for: 16 to 512.
std::span<const int> themeIconSizes();
/// "hicolor/<size>x<size>/apps/app.grubin.Grubin.png", relative to the folder of icon themes.
std::filesystem::path themeIconFile(int pixels);

/// Writes the icon at every theme size into the "hicolor" tree under `folder` (made when
/// missing), from the same master as the icon set. True when every file was written.
bool writeThemeIcons(const std::filesystem::path& folder, const std::optional<Bitmap>& master, std::ostream& errors);

/// The icon on a square of `pixels` a side: a stitched leather tile with fruit flies. The
/// simplified icon, for the small sizes, has coarser stitches and one larger fly. None when the
/// size is not a bitmap size.
std::optional<Bitmap> renderIcon(int pixels, bool simplified);

/// The disk-image window background: 2560 × 1600 points at `pixelsPerPoint` (2 for the real
/// picture), written with that density; true when written.
bool writeDMGBackground(const std::filesystem::path& file, std::ostream& errors, double pixelsPerPoint = 2);

/// The background's picture; its texts need a Qt GUI application. None when the size is not a
/// bitmap size.
std::optional<Bitmap> renderDMGBackground(double pixelsPerPoint = 2);

/// The mean of the image's premultiplied colour over all its pixels (transparent ones count as
/// black), opaque.
Color averageColor(const Bitmap& image);

} // namespace grubin::AssetRenderer
