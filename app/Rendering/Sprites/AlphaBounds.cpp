#include "Rendering/Sprites/AlphaBounds.hpp"

#include <algorithm>

namespace grubin::AlphaBounds {

namespace {

/// Fainter pixels are antialiasing dust, not part of the picture.
constexpr int visibleAlpha = 7;

} // namespace

std::optional<PixelRect> of(const Bitmap& image) {
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int row = 0; row < image.height(); ++row) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, row).alpha < visibleAlpha) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    if (right < 0) return std::nullopt;
    return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

} // namespace grubin::AlphaBounds
