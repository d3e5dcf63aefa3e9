#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Geometry/Rect.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Sprites/SpriteClip.hpp"

namespace grubin {

/// The frames of one clip in one variant, in frame order.
struct SpriteFrameList {
    SpriteFrameKey key;
    std::vector<std::shared_ptr<const Bitmap>> images;
};

/// Frames packed into one image: each in a cell 6 pixels larger than the frame, 3 pixels in from
/// the cell's lower-left corner, so filtering at a frame's edge never reaches its neighbour.
struct SpriteAtlas {
    /// No side is larger.
    static constexpr int maximumSide = 8192;

    /// None when there were no frames or the atlas would be too large.
    std::shared_ptr<const Bitmap> image;
    /// Per clip and variant, one unit rectangle of the image per frame (origin bottom-left),
    /// ready for a layer's contents rectangle. Lists without frames have no entry.
    std::unordered_map<SpriteFrameKey, std::vector<Rect>> frames;
    /// Per clip and variant, for each frame the part of it that paints: a unit rectangle of the
    /// frame (origin bottom-left) holding every pixel that is not wholly transparent, with
    /// `filterReach` pixels more on each side as far as the frame goes; the whole frame when
    /// none paints. Drawn alone, it puts the same pixels where the frame would.
    std::unordered_map<SpriteFrameKey, std::vector<Rect>> paintedParts;

    /// The transparent pixels kept around a frame's painted part: as far as a filter that
    /// shrinks the picture up to two times reads beyond it.
    static constexpr int filterReach = 2;

    /// Packs the lists in order, frame after frame in rows from the top, as near square as the
    /// cells allow. Every frame must have the first frame's size.
    static SpriteAtlas pack(const std::vector<SpriteFrameList>& lists);

    /// A flat near-black brown picture with the image's exact alpha; none when it cannot be made.
    static std::shared_ptr<const Bitmap> silhouette(const Bitmap& image);
};

} // namespace grubin
