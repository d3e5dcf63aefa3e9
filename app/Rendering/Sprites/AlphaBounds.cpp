/*
 * Finds the smallest pixel box holding every pixel of a bitmap whose alpha reaches a threshold, by
 * scanning all pixels once.
 */
#include "Rendering/Sprites/AlphaBounds.hpp"

#include <algorithm>

namespace grubin::AlphaBounds {

std::optional<PixelRect> of(const Bitmap& image, int fromAlpha) {
    // The bounds start inverted, past the far edges, so the first pixel that passes sets all four
    // of them.
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int row = 0; row < image.height(); ++row) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, row).alpha < fromAlpha) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    // Right is still -1 only when no pixel passed, even in an image with no pixels at all.
    if (right < 0) return std::nullopt;
    // Bounds are inclusive, hence the + 1: a single passing pixel at (3, 5) gives {3, 5, 1, 1}.
    return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

} // namespace grubin::AlphaBounds
