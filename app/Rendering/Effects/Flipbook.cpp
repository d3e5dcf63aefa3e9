/*
 * Rounds the point size to whole-pixel cells, makes one bitmap that holds every cell side by side
 * with its gutters, and has the caller's callback draw each frame inside its own clipped and
 * scaled cell. It then stores each cell's rectangle in unit coordinates of the image, and rect()
 * indexes those with wraparound. A bad size, no frames, a strip too wide, or a bitmap that cannot
 * be made all return the empty flipbook.
 */
#include "Rendering/Effects/Flipbook.hpp"

#include <cmath>

namespace grubin {

namespace {

constexpr int gutter = 2;

/// A side of points × scale rounded to whole pixels, or 0 when it cannot be a bitmap's side.
int cellSide(double points, double scale) {
    const double pixels = std::round(points * scale);
    // The points test also rejects NaN, and the pixels < 1 test catches sizes that round to
    // nothing: 0.2 pt at scale 2 rounds to 0.
    if (!std::isfinite(points) || !(points > 0) || !std::isfinite(pixels) || pixels < 1 ||
        pixels > Bitmap::maximumSide) {
        return 0;
    }
    return static_cast<int>(pixels);
}

} // namespace

Flipbook Flipbook::strip(int frames, Size points, double scale, const DrawFrame& draw) {
    Flipbook flipbook;
    const int cellWidth = cellSide(points.width, scale);
    const int cellHeight = cellSide(points.height, scale);
    if (frames <= 0 || cellWidth == 0 || cellHeight == 0) return flipbook;
    const int stride = cellWidth + 2 * gutter;
    // This is computed in long long so stride × frames cannot overflow before the check. For
    // example, 96 pt at scale 2 gives 192-pixel cells, a stride of 196, and 2352 pixels for 12
    // frames.
    const long long width = static_cast<long long>(stride) * frames;
    const int height = cellHeight + 2 * gutter;
    if (width > Bitmap::maximumSide || height > Bitmap::maximumSide) return flipbook;
    auto bitmap = Bitmap::make(static_cast<int>(width), height);
    if (!bitmap) return flipbook;

    const double sx = cellWidth / points.width;
    const double sy = cellHeight / points.height;
    {
        Context context(*bitmap);
        for (int i = 0; i < frames; ++i) {
            context.save();
            context.translate(static_cast<double>(i) * stride + gutter, gutter);
            context.scale(sx, sy);
            context.addRect(Rect(0, 0, points.width, points.height));
            context.clip();
            if (draw) draw(context, points, i);
            context.restore();
        }
    }
    const double w = static_cast<double>(width);
    const double h = height;
    for (int i = 0; i < frames; ++i) {
        flipbook.rects_.emplace_back((static_cast<double>(i) * stride + gutter) / w, gutter / h, cellWidth / w,
                                     cellHeight / h);
    }
    flipbook.image_ = std::move(*bitmap).share();
    return flipbook;
}

Rect Flipbook::rect(std::int64_t index) const {
    const std::int64_t n = count();
    if (n == 0) return Rect(0, 0, 1, 1);
    // The double modulo wraps negative indices: with 12 frames, index −1 gives ((−1 % 12) + 12) %
    // 12 = 11.
    return rects_[static_cast<std::size_t>(((index % n) + n) % n)];
}

} // namespace grubin
