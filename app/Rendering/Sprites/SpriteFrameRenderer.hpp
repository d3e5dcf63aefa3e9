#pragma once

#include <memory>

#include "Geometry/Rect.hpp"
#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/InsectDesign.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Rig/InsectRig.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin {

/// Renders poses of one rig into frames of one fixed size: `canvas` (design units) at
/// `pointsPerUnit` points per unit and `scale` pixels per point, the insect always heading along
/// +x with its centre at `anchor`, whatever the pose's own position, heading and body length.
/// Belongs to the thread that made it.
class SpriteFrameRenderer {
public:
    /// Frames as large as this on a side, or larger, are not rendered.
    static constexpr int maximumFrameSide = 4096;

    /// The rig's bitmaps are asked 1.2 times finer than the pixels they land on.
    SpriteFrameRenderer(const InsectDesign& design, const Rect& canvas, double pointsPerUnit, double scale,
                        ArtworkCache& cache = ArtworkCache::shared());

    /// Where the insect's centre lies in a frame, points from its bottom-left corner.
    Point anchor() const;
    /// A frame's size in points.
    Size pointSize() const { return stage_->bounds().size; }

    /// The frame showing `pose`; none when its pixel size is not 1...4095 on each side (a size
    /// that is not a number included) or the bitmap cannot be made.
    std::shared_ptr<const Bitmap> render(const InsectPose& pose);

private:
    Rect canvas_;
    double pointsPerUnit_;
    double scale_;
    std::shared_ptr<Layer> stage_;
    InsectRig rig_;
};

} // namespace grubin
