/*
 * Shared drawing routines for the truck art: canvas setup with pixel rounding, gradient fills that
 * refuse malformed stop lists, shaped fills, and the geometry the route planner needs. `draw` is
 * the entry for every picture: it sizes a bitmap from units and scale, maps the truck frame onto
 * it y-up and runs the paint callback, yielding none when the canvas cannot be made. `grip` and
 * `proportions` turn the arm constants into the reach and clearance a route is planned with, all
 * per unit of height.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Canvas/Gradient.hpp"
#include "Rendering/Truck/TruckArt.hpp"
#include "Rendering/Truck/TruckArtDrawing.hpp"

namespace grubin::TruckArt {

namespace {

/// Whole pixels of a canvas side (halves away from zero), or 0 when no bitmap can have it.
int truckCanvasSide(double units, double scale) {
    // E.g. 272 units at scale 2.5 give 680 pixels; 0.2 units at scale 2 round to 0 and are
    // refused, as are infinite, NaN and oversized sides.
    const double pixels = std::round(units * scale);
    if (!std::isfinite(pixels) || pixels < 1 || pixels > Bitmap::maximumSide) return 0;
    return static_cast<int>(pixels);
}

/// None when the colours and locations make no gradient.
std::optional<Gradient> truckGradient(const std::vector<Color>& colours, const std::vector<double>& locations) {
    if (colours.empty()) return std::nullopt;
    if (!locations.empty() && locations.size() != colours.size()) return std::nullopt;
    Gradient gradient;
    // At least one step, so a single colour sits at 0 instead of dividing by zero; three colours
    // land at 0, 0.5 and 1.
    const double steps = static_cast<double>(std::max<std::size_t>(colours.size() - 1, 1));
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const double location = locations.empty() ? static_cast<double>(i) / steps : locations[i];
        gradient.stops.push_back({location, colours[i]});
    }
    return gradient;
}

} // namespace

Point grip() {
    // The claw tip lies armReach units from the pivot along the engaged angle.
    return {armAnchor.x + std::cos(armEngaged) * armReach, armAnchor.y + std::sin(armEngaged) * armReach};
}

TruckProportions proportions() {
    // The highest of the frame's top and the corners of the arm's picture turned up to tip the bin.
    double highest = frameHeight;
    // Turns each corner of the arm picture by the tipped angle about the pivot and keeps the
    // highest y.
    for (const double x : {armPictureOrigin.x, armPictureOrigin.x + armPictureSize.width}) {
        for (const double y : {armPictureOrigin.y, armPictureOrigin.y + armPictureSize.height}) {
            highest = std::max(highest, armAnchor.y + x * std::sin(armTipped) + y * std::cos(armTipped));
        }
    }
    // Room for the springs' bounce and the body's pitch.
    constexpr double sway = 6;
    // Every value is over 88 so the planner can scale it by any truck height; the second is how
    // far the grip sits behind the centre line.
    return {frameWidth / 88, (centreLine - grip().x) / 88, wheelRadius / 88, (highest + sway - groundLine) / 88};
}

std::shared_ptr<const Bitmap> draw(Size units, double scale, Point origin, const std::function<void(Context&)>& paint) {
    const int width = truckCanvasSide(units.width, scale);
    const int height = truckCanvasSide(units.height, scale);
    // A refused side returns before any bitmap is allocated.
    if (width == 0 || height == 0) return nullptr;
    auto bitmap = Bitmap::make(width, height);
    if (!bitmap) return nullptr;
    {
        Context context(*bitmap);
        // Scales by the rounded pixel count over the units, so the drawing fills the canvas
        // exactly; e.g. 17.3 units at scale 2 make 35 pixels, drawn at 35/17.3 ≈ 2.023.
        context.scale(width / units.width, height / units.height);
        context.translate(-origin.x, -origin.y);
        context.setLineJoin(LineJoin::round);
        if (paint) paint(context);
    }
    // The context's scope has closed here, so all painting is done before the bitmap is shared.
    return std::move(*bitmap).share();
}

void fill(Context& context, const Path& path, Color colour) {
    context.addPath(path);
    context.setFillColor(colour);
    context.fillPath(FillRule::nonZero);
}

void linear(Context& context, Point from, Point to, const std::vector<Color>& colours,
            const std::vector<double>& locations) {
    const auto gradient = truckGradient(colours, locations);
    if (!gradient) return;
    // No extension: nothing is painted beyond the two normals, as the header promises.
    context.drawLinearGradient(*gradient, from, to, GradientExtension::none());
}

void radial(Context& context, Point centre, double radius, const std::vector<Color>& colours,
            const std::vector<double>& locations) {
    const auto gradient = truckGradient(colours, locations);
    if (!gradient) return;
    context.drawRadialGradient(*gradient, centre, 0, centre, radius, GradientExtension::none());
}

void cylinder(Context& context, const Rect& rect, Color light, Color dark, bool vertical) {
    context.save();
    // A corner radius of half the shorter side gives round ends; the clip keeps the gradient
    // inside that capsule.
    context.addPath(roundedRect(rect, std::min(rect.width(), rect.height()) / 2));
    context.clip(FillRule::nonZero);
    if (vertical) {
        // Only the x of the endpoints matters for this sideways band; lying capsules run light at
        // maxY, the top in this y-up frame, to dark at minY.
        linear(context, {rect.minX(), 0}, {rect.maxX(), 0}, {dark, light, dark}, {0, 0.35, 1});
    } else {
        linear(context, {0, rect.maxY()}, {0, rect.minY()}, {light, dark}, {0, 1});
    }
    context.restore();
}

void arch(Context& context, Point centre, double radius, Color colour) {
    using std::numbers::pi;
    context.setLineCap(LineCap::round);
    context.setStrokeColor(colour);
    context.setLineWidth(2.6);
    context.beginPath();
    // Just under the upper half circle, 0.08 radians short at each end; the faint highlight after
    // it sits 1.1 units further out and is shorter still.
    context.addArc(centre, radius, 0.08, pi - 0.08, false);
    context.strokePath();
    context.setStrokeColor(Ink::white(0.16));
    context.setLineWidth(1);
    context.beginPath();
    context.addArc(centre, radius + 1.1, 0.3, pi - 0.3, false);
    context.strokePath();
}

Path roundedRect(const Rect& rect, double radius) {
    Path path;
    path.addRoundedRect(rect, radius);
    return path;
}

Path ellipse(const Rect& rect) {
    Path path;
    path.addEllipse(rect);
    return path;
}

} // namespace grubin::TruckArt
