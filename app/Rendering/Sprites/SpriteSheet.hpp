#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Models/InsectSpecies.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Sprites/SpriteAtlas.hpp"
#include "Rendering/Sprites/SpriteClip.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin {

/// The atlas cell that shows a pose, and the altitude its clip was drawn at.
struct SpriteFrame {
    /// A unit rectangle of the atlas, origin bottom-left.
    Rect contentsRect;
    double bakedAltitude = 0;
    /// The part of the cell that paints: a unit rectangle of the cell, origin bottom-left.
    Rect paintedPart{0, 0, 1, 1};

    /// The atlas rectangle of the painted part, as a layer's contents rectangle.
    Rect paintedContentsRect() const {
        return Rect(contentsRect.minX() + paintedPart.minX() * contentsRect.width(),
                    contentsRect.minY() + paintedPart.minY() * contentsRect.height(),
                    paintedPart.width() * contentsRect.width(), paintedPart.height() * contentsRect.height());
    }
    /// Where the painted part lies in a frame of `frameSize` points, from its bottom-left corner.
    Rect paintedBounds(Size frameSize) const {
        return Rect(paintedPart.minX() * frameSize.width, paintedPart.minY() * frameSize.height,
                    paintedPart.width() * frameSize.width, paintedPart.height() * frameSize.height);
    }
};

/// One species' whole animation at one body length and backing scale, pre-rendered into one
/// atlas: every clip, variant and frame, the insect heading along +x with its centre at
/// `anchor`. Shared between the store and the sprite layers (always through a shared pointer).
/// Everything but the charred atlas is fixed once made and may be read from any thread; the
/// charred atlas is made once, on request, in the background, and read under the sheet's lock.
class SpriteSheet : public std::enable_shared_from_this<SpriteSheet> {
public:
    /// The ground-shadow sprite.
    struct Shadow {
        std::shared_ptr<const Bitmap> image;
        /// Points.
        Rect bounds;
        /// A unit point of the bounds.
        Point anchorPoint{0.5, 0.5};
    };

    /// Renders the whole sheet on the calling thread: slow (tens of rig renders), never on the
    /// main thread.
    static std::shared_ptr<SpriteSheet> make(InsectSpecies species, double bodyLength, double scale);

    /// A sheet of ready parts.
    SpriteSheet(InsectSpecies species, double bodyLength, double scale, Size frameSize, Point anchor,
                SpriteClipSet clips, Shadow shadow, SpriteAtlas atlas);
    SpriteSheet(const SpriteSheet&) = delete;
    SpriteSheet& operator=(const SpriteSheet&) = delete;

    InsectSpecies species() const { return species_; }
    /// Points.
    double bodyLength() const { return bodyLength_; }
    /// Pixels per point.
    double scale() const { return scale_; }
    /// Every frame's size, points.
    Size frameSize() const { return frameSize_; }
    /// Where the insect's centre lies in a frame, points from its bottom-left corner.
    Point anchor() const { return anchor_; }
    SpriteClipSet clips() const { return clips_; }
    const Shadow& shadow() const { return shadow_; }
    /// None when the frames could not be packed.
    const std::shared_ptr<const Bitmap>& atlas() const { return atlas_.image; }
    const std::unordered_map<SpriteFrameKey, std::vector<Rect>>& frames() const { return atlas_.frames; }
    const std::unordered_map<SpriteFrameKey, std::vector<Rect>>& paintedParts() const { return atlas_.paintedParts; }
    /// The atlas' bytes; 0 without one.
    std::size_t byteCount() const;

    /// The cell that best shows `pose`; the plain variant when the chosen one was not drawn;
    /// none when the clip has no frames. Allocates nothing.
    std::optional<SpriteFrame> frame(const InsectPose& pose) const;

    /// The charred copy of the atlas, once made.
    std::shared_ptr<const Bitmap> charredAtlas() const;
    /// Starts making the charred atlas in the background, the first time only (also when that
    /// attempt fails). The job holds the sheet weakly.
    void prepareCharredAtlas();

private:
    InsectSpecies species_;
    double bodyLength_;
    double scale_;
    Size frameSize_;
    Point anchor_;
    SpriteClipSet clips_;
    Shadow shadow_;
    SpriteAtlas atlas_;

    mutable std::mutex charLock_;
    std::shared_ptr<const Bitmap> charred_;
    bool isCharring_ = false;
};

} // namespace grubin
