/*
 * Finds the pixels of a bitmap area whose alpha reaches `shapeOpaqueFrom` and returns them as
 * rectangles. Each row is split into opaque runs. A run that matches, in left edge and width, a
 * rectangle that ended on the row above makes that rectangle one row taller; any other run starts
 * a new one-row rectangle. `previousRuns_` and `currentRuns_` hold indices into `shape` for the
 * last row and the current row, and they swap after each row.
 */
#include "Rendering/Overlay/AlphaShape.hpp"

#include <algorithm>

namespace grubin {

void OpaqueShapeScanner::scan(const Bitmap& picture, const PixelRect& area, std::vector<PixelRect>& shape) {
    std::vector<std::size_t>& previous = previousRuns_;
    std::vector<std::size_t>& current = currentRuns_;
    // Rectangles already in `shape` before the scan are never grown, because only indices
    // collected during this scan are matched.
    previous.clear();
    for (int row = area.top; row < area.bottom(); ++row) {
        current.clear();
        const std::uint8_t* line = picture.data() + static_cast<std::size_t>(row) * picture.stride();
        // Four bytes per pixel with alpha last, so pixel x's alpha sits at byte 4x + 3 of its row.
        const auto alphaAt = [line](int x) { return line[static_cast<std::size_t>(x) * 4 + 3]; };
        int x = area.left;
        while (x < area.right()) {
            while (x < area.right() && alphaAt(x) < shapeOpaqueFrom) ++x;
            if (x >= area.right()) break;
            const int start = x;
            while (x < area.right() && alphaAt(x) >= shapeOpaqueFrom) ++x;
            const int width = x - start;
            // Example: runs [2, 5) on rows 0 and 1 give {2, 0, 3, 1} and then grow it to height 2.
            // A run of [2, 6) on row 1 would start a new rectangle instead.
            const auto grown = std::find_if(previous.begin(), previous.end(), [&](std::size_t index) {
                const PixelRect& above = shape[index];
                return above.left == start && above.width == width && above.bottom() == row;
            });
            if (grown != previous.end()) {
                ++shape[*grown].height;
                current.push_back(*grown);
            } else {
                current.push_back(shape.size());
                shape.push_back({start, row, width, 1});
            }
        }
        std::swap(previous, current);
    }
}

std::vector<PixelRect> opaqueShape(const Bitmap& picture, const PixelRect& area) {
    std::vector<PixelRect> shape;
    // A fresh scanner per call, so its run buffers start empty and are thrown away afterwards.
    OpaqueShapeScanner().scan(picture, area, shape);
    return shape;
}

} // namespace grubin
