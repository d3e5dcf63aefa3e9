#pragma once

#include <filesystem>
#include <optional>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Models/InsectSpecies.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Color.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Canvas/Png.hpp"
#include "Simulation/InsectPose.hpp"

/// Still pictures of one insect drawn through a freshly built rig: the specimens of the main
/// window, the application icon and the developer renders. Keeps no state; every call builds a
/// new rig and bitmap (the designs and part bitmaps are cached where they belong).
namespace grubin::SpecimenRenderer {

/// Where a specimen lies and how long it is, in points.
struct Fitting {
    double bodyLength = 0;
    Point center;

    friend bool operator==(const Fitting&, const Fitting&) = default;
};

/// The body length and centre at which the species, turned by `heading`, fills `rect` less a
/// margin: `margin` is a fraction of the width (left and right) and of the height (top and
/// bottom). Measured on the species' drawn extent over its living clips.
Fitting layout(InsectSpecies species, const Rect& rect, double heading, double margin);

/// The body length that fits the species into a square of `side` points with a 0.06 margin.
double fittingBodyLength(InsectSpecies species, double side, double heading);

/// An insect standing still at rest, alive and fully visible, the pose every sprite frame and
/// specimen picture starts from: "specimen-<species>", at `center` with `heading`, every motion
/// at 0; only the fruit fly shows its proboscis partly out.
InsectPose restingPose(InsectSpecies species, double bodyLength, Point center, double heading);

/// The pose alone on a canvas of `canvasSize` points at `scale` pixels per point, positions in
/// canvas points with y up; transparent around the insect unless a background is given. None
/// when the canvas has no whole pixel, is not finite or is larger than a bitmap may be, or when
/// the insect's own size is not finite.
std::optional<Bitmap> image(const InsectPose& pose, Size canvasSize, double scale, bool shadow,
                            std::optional<Color> background = std::nullopt);

/// Draws the pose into `context`, whose user space is taken as canvas points already scaled by
/// `scale` pixels per point (the rig's part bitmaps are made for that density). False, drawing
/// nothing, when the insect's size is not finite.
bool draw(Context& context, const InsectPose& pose, double scale, bool shadow);

/// The resting specimen fitted into a square of `side` points (margin 0.08) at `scale` pixels
/// per point, as the still specimen views show it.
std::optional<Bitmap> stillImage(InsectSpecies species, double side, double heading, bool shadow, double scale);

/// Writes the picture as a PNG file; with `pixelsPerPoint` the file records that density.
/// Nothing on success.
std::optional<PngFailure> writePNG(const Bitmap& image, const std::filesystem::path& file,
                                   std::optional<double> pixelsPerPoint = std::nullopt);

} // namespace grubin::SpecimenRenderer
