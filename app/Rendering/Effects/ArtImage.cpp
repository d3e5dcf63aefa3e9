/*
 * Turns a size in points into whole-pixel sides, draws into a fresh bitmap through a context
 * scaled to points, and hands the result out as a shared read-only picture.
 */
#include "Rendering/Effects/ArtImage.hpp"

#include <cmath>

namespace grubin {

namespace {

/// A side in whole pixels, or 0 when it cannot be a bitmap's.
int pixelSide(double points, double scale) {
    const double pixels = std::round(points * scale);
    // For example, 40.3 points at scale 2 rounds to 81 pixels, while 0.2 points rounds to 0 and
    // gives no bitmap.
    if (!std::isfinite(pixels) || pixels < 1 || pixels > Bitmap::maximumSide) return 0;
    return static_cast<int>(pixels);
}

} // namespace

std::shared_ptr<const Bitmap> drawArtImage(Size points, double scale, const std::function<void(Context&)>& draw) {
    const int width = pixelSide(points.width, scale);
    const int height = pixelSide(points.height, scale);
    if (width == 0 || height == 0) return nullptr;
    auto bitmap = Bitmap::make(width, height);
    if (!bitmap) return nullptr;
    {
        // The context is scoped so that it ends before the bitmap is moved out and shared.
        Context context(*bitmap);
        context.scale(scale, scale);
        if (draw) draw(context);
    }
    return std::move(*bitmap).share();
}

} // namespace grubin
