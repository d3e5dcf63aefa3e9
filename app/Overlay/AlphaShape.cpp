/*
 * Splits an area of a 4-byte-per-pixel bitmap into horizontal runs of opaque and clear pixels, row
 * by row. Each run either extends a rectangle from the row above or starts a new one. `scan`
 * points the two `Runs` at the caller's vectors for the length of one call; each `Runs` remembers
 * which rectangles the previous row touched, which is what lets a run grow downwards.
 */
#include "Overlay/AlphaShape.hpp"

#include <algorithm>

namespace grubin {

// With no vector bound (the outside runs when no `outside` is given) the run is dropped. Otherwise
// it looks for a previous-row rectangle with the same left edge and width whose bottom is this
// row. For example, runs at x 10, width 5, on rows 3 and 4 become one rectangle {10, 3, 5, 2}.
void OpaqueShapeScanner::Runs::add(int start, int width, int row) {
    if (!rectangles) return;
    std::vector<PixelRect>& shape = *rectangles;
    const auto grown = std::find_if(previous.begin(), previous.end(), [&](std::size_t index) {
        const PixelRect& above = shape[index];
        return above.left == start && above.width == width && above.bottom() == row;
    });
    if (grown != previous.end()) {
        ++shape[*grown].height;
        current.push_back(*grown);
    } else {
        // The new rectangle's index is recorded before the push, so the next row can find it and
        // grow it.
        current.push_back(shape.size());
        shape.push_back({start, row, width, 1});
    }
}

void OpaqueShapeScanner::scan(const Bitmap& picture, const PixelRect& area, std::vector<PixelRect>& shape,
                              std::vector<PixelRect>* outside) {
    inside_.rectangles = &shape;
    outside_.rectangles = outside;
    // Clearing the previous-row indices keeps the first row of this area from growing rectangles
    // that `shape` already held from an earlier call.
    inside_.previous.clear();
    outside_.previous.clear();
    for (int row = area.top; row < area.bottom(); ++row) {
        inside_.startRow();
        outside_.startRow();
        // Rows are addressed by stride, and each pixel takes 4 bytes with alpha at offset 3.
        const std::uint8_t* line = picture.data() + static_cast<std::size_t>(row) * picture.stride();
        const auto alphaAt = [line](int x) { return line[static_cast<std::size_t>(x) * 4 + 3]; };
        int x = area.left;
        // Each pass takes a clear run and then an opaque run. The break after a clear run that
        // reaches the right edge prevents an opaque run of zero width.
        while (x < area.right()) {
            const int clearStart = x;
            while (x < area.right() && alphaAt(x) < shapeOpaqueFrom) ++x;
            if (x > clearStart) outside_.add(clearStart, x - clearStart, row);
            if (x >= area.right()) break;
            const int start = x;
            while (x < area.right() && alphaAt(x) >= shapeOpaqueFrom) ++x;
            inside_.add(start, x - start, row);
        }
        inside_.endRow();
        outside_.endRow();
    }
    // The pointers are unbound again so the scanner keeps no pointers into the caller's vectors
    // after it returns.
    inside_.rectangles = nullptr;
    outside_.rectangles = nullptr;
}

std::vector<PixelRect> opaqueShape(const Bitmap& picture, const PixelRect& area) {
    std::vector<PixelRect> shape;
    OpaqueShapeScanner().scan(picture, area, shape);
    return shape;
}

} // namespace grubin
