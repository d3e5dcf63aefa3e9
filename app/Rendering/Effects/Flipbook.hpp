#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Geometry/Rect.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Context.hpp"

namespace grubin {

/// An animation strip: frames drawn once, side by side, into one image. A layer plays it by
/// keeping the image as its contents and changing only its contents rectangle.
///
/// Each cell of cellWidth × cellHeight pixels has a transparent gutter of 2 pixels on every side
/// (neighbouring cells are 4 apart), so a filtering layer never samples its neighbour.
class Flipbook {
public:
    /// Draws one frame: in points, origin at the cell's bottom-left corner, y up, clipped to
    /// (0, 0, points.width, points.height). Gets the unchanged `points` size and the frame index.
    using DrawFrame = std::function<void(Context& context, Size points, int frame)>;

    /// Draws `frames` frames of `points` at `scale` pixels per point, frame 0 first. Each cell is
    /// points × scale rounded to whole pixels (halves away from zero) and the drawing is
    /// stretched to fill it exactly. A size or count that gives no picture a bitmap can hold
    /// (not finite, not positive, too large; no frames) gives the empty flipbook.
    static Flipbook strip(int frames, Size points, double scale, const DrawFrame& draw);

    /// The whole strip; none for the empty flipbook.
    const std::shared_ptr<const Bitmap>& image() const { return image_; }
    /// One unit rectangle per frame, ready for a contents rectangle.
    const std::vector<Rect>& rects() const { return rects_; }
    std::int64_t count() const { return static_cast<std::int64_t>(rects_.size()); }
    /// The rectangle of frame `index` wrapped into the strip (−1 is the last frame, count is the
    /// first); the whole image, (0, 0, 1, 1), when there are no frames.
    Rect rect(std::int64_t index) const;

private:
    std::shared_ptr<const Bitmap> image_;
    std::vector<Rect> rects_;
};

} // namespace grubin
