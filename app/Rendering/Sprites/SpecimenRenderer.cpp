/*
 * Lays out, poses and draws a single insect. layout scales the species' drawn extent, turned by
 * the heading, to fit a rectangle. restingPose builds the still pose, and draw builds a fresh rig
 * under an undrawn stage layer, applies the pose and renders it into a context. image wraps draw
 * with a new bitmap of whole pixels, and stillImage chains layout, restingPose and image for a
 * square picture.
 */
#include "Rendering/Sprites/SpecimenRenderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/InsectDesignCatalog.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Layers/LayerPainting.hpp"
#include "Rendering/Rig/InsectRig.hpp"
#include "Rendering/Sprites/SpriteGeometry.hpp"

namespace grubin::SpecimenRenderer {

namespace {

/// Part bitmaps are painted this much finer than the pixels they land on.
constexpr double artworkOversampling = 1.2;
// Margin of the square in stillImage, against fittingMargin in fittingBodyLength.
constexpr double stillMargin = 0.08;
constexpr double fittingMargin = 0.06;
/// An insect longer than this many pixels could not have its parts painted anyway.
constexpr double longestInsectPixels = 1 << 20;

/// The box around `rect` turned by `angle` about the origin.
Rect rotatedBounds(const Rect& rect, double angle) {
    // Each corner of the rectangle is turned by the standard rotation, and the box is taken over
    // the four results; for example, Rect(0, 0, 2, 1) turned a quarter turn gives Rect(-1, 0, 1,
    // 2).
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const std::array corners{Point{rect.minX(), rect.minY()}, Point{rect.maxX(), rect.minY()},
                             Point{rect.minX(), rect.maxY()}, Point{rect.maxX(), rect.maxY()}};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Point p : corners) {
        const double x = p.x * c - p.y * s;
        const double y = p.x * s + p.y * c;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool isDrawableSize(double bodyLength, double scale) {
    // The absolute value lets a negative scale pass, while a NaN or infinite product fails
    // isfinite and is refused.
    const double pixels = std::abs(bodyLength * scale);
    return std::isfinite(pixels) && pixels <= longestInsectPixels;
}

} // namespace

Fitting layout(InsectSpecies species, const Rect& rect, double heading, double margin) {
    // The extent is measured without its shadow, the false argument, and then turned about the
    // origin.
    const Rect rotated = rotatedBounds(SpriteGeometry::extent(species, false), heading);
    const double innerWidth = rect.width() * (1 - 2 * margin);
    const double innerHeight = rect.height() * (1 - 2 * margin);
    // s turns extent units into points, using the tighter of the two axes; the max with 1 keeps a
    // zero-width extent from dividing by zero.
    const double s = std::min(innerWidth / std::max(1.0, rotated.width()), innerHeight / std::max(1.0, rotated.height()));
    // The body length counts 100 extent units, and the centre is moved so the rotated extent's
    // midpoint lands on the rect's midpoint. For example, a 200 by 200 rect with margin 0.1 has
    // 160 points inside; an 80 by 40 extent gives s = min(2, 4) = 2, so bodyLength is 200.
    return {100 * s, {rect.midX() - rotated.midX() * s, rect.midY() - rotated.midY() * s}};
}

double fittingBodyLength(InsectSpecies species, double side, double heading) {
    // Only the body length is kept, and the centre is dropped.
    return layout(species, Rect(0, 0, side, side), heading, fittingMargin).bodyLength;
}

InsectPose restingPose(InsectSpecies species, double bodyLength, Point center, double heading) {
    // The fruit fly's 0.3 proboscis is kept here; the sprite clip book clears it for every clip
    // but feed.
    return InsectPose{.id = "specimen-" + std::string(rawValue(species)),
                      .species = species,
                      .bodyLength = bodyLength,
                      .position = center,
                      .heading = heading,
                      .mouthExtension = species == InsectSpecies::fruitFly ? 0.3 : 0.0,
                      .isCarrying = false,
                      .opacity = 1,
                      .visualRadius = bodyLength,
                      .demise = DemisePose::alive(),
                      .feigning = 0,
                      .capture = std::nullopt,
                      .shooFlash = 0};
}

bool draw(Context& context, const InsectPose& pose, double scale, bool shadow) {
    if (!isDrawableSize(pose.bodyLength, scale)) return false;
    // Part bitmaps get this many pixels per body unit; for example, a body length of 200 at scale
    // 2 gives 200 / 100 × 2 × 1.2 = 4.8.
    const double pixelsPerUnit = pose.bodyLength / 100 * scale * artworkOversampling;
    // The stage is never drawn itself; it only holds the rig in canvas points.
    auto stage = std::make_shared<Layer>();
    // The bounds are a unit square, so the stage adds no size of its own to the drawing.
    stage->setBounds(Rect(0, 0, 1, 1));
    InsectRig rig(InsectDesignCatalog::shared().design(pose.species), pixelsPerUnit, ArtworkCache::shared());
    // The shadow is added before the root, so it is composited beneath the insect.
    if (shadow) stage->addSublayer(rig.shadow());
    stage->addSublayer(rig.root());
    // The pose is applied only after both layers hang from the stage, right before rendering.
    rig.apply(pose);
    renderLayer(context, *stage);
    return true;
}

std::optional<Bitmap> image(const InsectPose& pose, Size canvasSize, double scale, bool shadow,
                            std::optional<Color> background) {
    // Sides are counted in pixels, canvas points times scale, and wholeSide returns none when a
    // side cannot be a whole pixel count.
    const auto width = Bitmap::wholeSide(canvasSize.width * scale);
    const auto height = Bitmap::wholeSide(canvasSize.height * scale);
    if (!width || !height || !isDrawableSize(pose.bodyLength, scale)) return std::nullopt;
    auto bitmap = Bitmap::make(*width, *height);
    if (!bitmap) return std::nullopt;
    {
        Context context(*bitmap);
        if (background) {
            context.setFillColor(*background);
            // The background is filled in pixel space, before the scale, so it covers the whole
            // bitmap.
            context.fillRect(Rect(0, 0, *width, *height));
        }
        context.scale(scale, scale);
        // The result of draw can be ignored here, because the size was already checked above.
        draw(context, pose, scale, shadow);
    }
    // The context lives in its own block so it ends before the bitmap is returned.
    return bitmap;
}

std::optional<Bitmap> stillImage(InsectSpecies species, double side, double heading, bool shadow, double scale) {
    // The pose is centred and sized by the fitting at the given heading, inside the stillMargin.
    const Fitting fitting = layout(species, Rect(0, 0, side, side), heading, stillMargin);
    return image(restingPose(species, fitting.bodyLength, fitting.center, heading), Size{side, side}, scale, shadow);
}

std::optional<PngFailure> writePNG(const Bitmap& image, const std::filesystem::path& file,
                                   std::optional<double> pixelsPerPoint) {
    // This only forwards to the canvas' PNG writer.
    return writePng(image, file, pixelsPerPoint);
}

} // namespace grubin::SpecimenRenderer
