/*
 * Builds and serves one species' pre-rendered sprite sheet. make sizes one canvas from the
 * species' extent, death clips included. It renders every frame of every clip and variant through
 * one renderer, then packs them with a shadow sprite into the sheet. frame maps a live pose to an
 * atlas cell through the clip book's choice, with fallbacks. The charred atlas is made later on a
 * serial background queue and handed back under the sheet's lock.
 */
#include "Rendering/Sprites/SpriteSheet.hpp"

#include <algorithm>

#include "Foundation/SerialQueue.hpp"
#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/InsectDesignCatalog.hpp"
#include "Rendering/Rig/InsectRig.hpp"
#include "Rendering/Sprites/SpriteClipBook.hpp"
#include "Rendering/Sprites/SpriteFrameRenderer.hpp"
#include "Rendering/Sprites/SpriteGeometry.hpp"

namespace grubin {

namespace {

/// Where charred atlases are made: fire is rare, and one at a time is quick enough.
SerialQueue& charringQueue() {
    // One queue, shared by every sheet, built on first use.
    static SerialQueue queue("app.grubin.charring");
    return queue;
}

/// The ground shadow at the frames' own pixel density. The rig's parts are drawn finer, as they
/// are shrunk into the frames; the shadow is shown as it is, and shrunk by more than a third it
/// would take the canvas's slow filtered path every frame.
SpriteSheet::Shadow shadowSprite(const InsectDesign& design, double pointsPerUnit, double scale) {
    const PartArt art = InsectRig::shadowArt(design.shadowOutline);
    const Rect& canvas = art.canvas;
    const std::string key = InsectRig::artworkKey(design.species, "shadow");
    // The shadow image is asked at pointsPerUnit × scale pixels per unit, with no oversampling.
    return {ArtworkCache::shared().image(art, key, pointsPerUnit * scale, false),
            Rect(canvas.origin.x * pointsPerUnit, canvas.origin.y * pointsPerUnit, canvas.size.width * pointsPerUnit,
                 canvas.size.height * pointsPerUnit),
            {-canvas.minX() / canvas.width(), -canvas.minY() / canvas.height()}};
}

} // namespace

std::shared_ptr<SpriteSheet> SpriteSheet::make(InsectSpecies species, double bodyLength, double scale) {
    const InsectDesign& design = InsectDesignCatalog::shared().design(species);
    // The extent with death clips, so that one canvas fits every frame of the sheet.
    const Rect canvas = SpriteGeometry::extent(species, true);
    // 100 design units make one body length: a 12-point body gives 0.12 points per unit.
    const double pointsPerUnit = bodyLength / 100;
    SpriteFrameRenderer renderer(design, canvas, pointsPerUnit, scale);

    std::vector<SpriteFrameList> lists;
    for (const SpriteClip clip : SpriteClipBook::clips(species)) {
        for (const SpriteVariant& variant : SpriteClipBook::variants(species, clip)) {
            SpriteFrameList list{{clip, variant}, {}};
            for (int index = 0; index < SpriteClipBook::frameCount(clip, species); ++index) {
                auto image = renderer.render(SpriteClipBook::pose(species, clip, variant, index, bodyLength, {0, 0}));
                // A frame that fails to render is left out, so a list may be shorter than its
                // clip's frame count; frame clamps its index to what exists.
                if (image) list.images.push_back(std::move(image));
            }
            lists.push_back(std::move(list));
        }
    }
    return std::make_shared<SpriteSheet>(species, bodyLength, scale, renderer.pointSize(), renderer.anchor(),
                                         SpriteClipBook::clipSet(species),
                                         shadowSprite(design, pointsPerUnit, scale),
                                         SpriteAtlas::pack(lists));
}

SpriteSheet::SpriteSheet(InsectSpecies species, double bodyLength, double scale, Size frameSize, Point anchor,
                         SpriteClipSet clips, Shadow shadow, SpriteAtlas atlas)
    : species_(species),
      bodyLength_(bodyLength),
      scale_(scale),
      frameSize_(frameSize),
      anchor_(anchor),
      clips_(clips),
      shadow_(std::move(shadow)),
      atlas_(std::move(atlas)) {}

std::size_t SpriteSheet::byteCount() const {
    if (!atlas_.image) return 0;
    // Rows of stride bytes, padding included.
    return static_cast<std::size_t>(atlas_.image->stride()) * static_cast<std::size_t>(atlas_.image->height());
}

std::optional<SpriteFrame> SpriteSheet::frame(const InsectPose& pose) const {
    const SpriteFrameChoice choice = SpriteClipBook::select(pose, clips_);
    auto found = atlas_.frames.find({choice.clip, choice.variant});
    // A variant that was not drawn falls back to the plain variant of the same clip.
    if (found == atlas_.frames.end()) found = atlas_.frames.find({choice.clip, SpriteVariant::plain()});
    if (found == atlas_.frames.end() || found->second.empty()) return std::nullopt;
    const std::vector<Rect>& rects = found->second;
    // The index is clamped: a negative one gives 0, and 7 with five rects gives 4. The empty test
    // above makes size() − 1 valid here.
    const std::size_t index = std::min(static_cast<std::size_t>(std::max(choice.index, 0)), rects.size() - 1);
    SpriteFrame frame{rects[index], SpriteClipBook::bakedAltitude(choice.clip)};
    const auto parts = atlas_.paintedParts.find(found->first);
    // Without painted parts for this cell, the whole cell, (0, 0, 1, 1), stays the painted part.
    if (parts != atlas_.paintedParts.end() && index < parts->second.size()) frame.paintedPart = parts->second[index];
    return frame;
}

std::shared_ptr<const Bitmap> SpriteSheet::charredAtlas() const {
    // The background job writes the charred atlas, so reading it takes the same lock.
    std::lock_guard guard(charLock_);
    return charred_;
}

void SpriteSheet::prepareCharredAtlas() {
    std::shared_ptr<const Bitmap> atlas;
    {
        std::lock_guard guard(charLock_);
        // isCharring_ is never cleared, so this returns for good once one attempt has started,
        // whether or not it yields an atlas.
        if (charred_ || isCharring_ || !atlas_.image) return;
        isCharring_ = true;
        // The job gets its own reference, so the atlas outlives the job even if the sheet goes
        // first.
        atlas = atlas_.image;
    }
    // weak_from_this is empty when the sheet is not owned by a shared pointer, and then the result
    // is dropped.
    charringQueue().post([weakSheet = weak_from_this(), atlas = std::move(atlas)] {
        // The silhouette is made outside the lock, so readers on the main thread are not held up.
        auto charred = SpriteAtlas::silhouette(*atlas);
        if (const auto sheet = weakSheet.lock()) {
            std::lock_guard guard(sheet->charLock_);
            sheet->charred_ = std::move(charred);
        }
    });
}

} // namespace grubin
