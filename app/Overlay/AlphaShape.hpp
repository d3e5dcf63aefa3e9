#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Layers/PixelRect.hpp"

namespace grubin {

/// Alpha from which a pixel is inside the shape of a window that has no compositor behind it:
/// without one, a window's alpha channel is not see-through, so a window is cut to the pixels
/// that are at least half opaque and shows them opaque (soft shadows and thin mist drop out).
inline constexpr std::uint8_t shapeOpaqueFrom = 128;

/// Finds the opaque pixels of areas of a picture as rectangles, and on request the other pixels
/// too: the runs of each row, a run equal to one of the row above growing that one downwards.
/// Keeps its buffers between calls, so a window reshaped every frame allocates nothing once warm.
class OpaqueShapeScanner {
public:
    /// Appends the rectangles of `area` (storage rows, top first; inside the picture) to `shape`,
    /// and those of its pixels outside the shape to `outside` when given.
    void scan(const Bitmap& picture, const PixelRect& area, std::vector<PixelRect>& shape,
              std::vector<PixelRect>* outside = nullptr);

private:
    /// The runs of one kind: where the rows' runs went, so the next row can grow them.
    struct Runs {
        std::vector<PixelRect>* rectangles = nullptr;
        std::vector<std::size_t> previous;
        std::vector<std::size_t> current;
        void startRow() { current.clear(); }
        void endRow() { std::swap(previous, current); }
        void add(int start, int width, int row);
    };
    Runs inside_;
    Runs outside_;
};

/// The opaque pixels of `area` as rectangles.
std::vector<PixelRect> opaqueShape(const Bitmap& picture, const PixelRect& area);

} // namespace grubin
