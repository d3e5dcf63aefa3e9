#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/InsectDesignCatalog.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Sprites/SpriteClipBook.hpp"
#include "Rendering/Sprites/SpriteFrameRenderer.hpp"
#include "Rendering/Sprites/SpriteGeometry.hpp"
#include "Support/ContactSheet.hpp"

namespace grubin::testsupport {

/// Every frame of one clip (plain variant) of a species' sprite sheet, as the sheet renders them:
/// `bodyLength` points long at one pixel a point, heading along +x.
inline std::vector<std::shared_ptr<const Bitmap>> clipFrames(InsectSpecies species, SpriteClip clip,
                                                             double bodyLength, ArtworkCache& cache) {
    const InsectDesign& design = InsectDesignCatalog::shared().design(species);
    SpriteFrameRenderer renderer(design, SpriteGeometry::extent(species, true), bodyLength / 100, 1, cache);
    std::vector<std::shared_ptr<const Bitmap>> frames;
    for (int i = 0; i < SpriteClipBook::frameCount(clip, species); ++i) {
        frames.push_back(
            renderer.render(SpriteClipBook::pose(species, clip, SpriteVariant::plain(), i, bodyLength, {0, 0})));
    }
    return frames;
}

/// A contact sheet of every clip of the species, one row per clip, written as
/// effects/sprites-<name>.png in the tests' output folder; true on success.
inline bool writeClipSheet(InsectSpecies species, const std::string& name, double bodyLength, ArtworkCache& cache) {
    int columns = 1;
    for (const SpriteClip clip : SpriteClipBook::clips(species)) {
        columns = std::max(columns, SpriteClipBook::frameCount(clip, species));
    }
    std::optional<ContactSheet> sheet;
    for (const SpriteClip clip : SpriteClipBook::clips(species)) {
        const auto frames = clipFrames(species, clip, bodyLength, cache);
        if (frames.empty() || !frames.front()) return false;
        if (!sheet) sheet.emplace(columns, frames.front()->width(), frames.front()->height());
        for (int i = 0; i < columns; ++i) {
            // Short clips leave the rest of their row blank.
            if (i < static_cast<int>(frames.size()) && frames[i]) {
                sheet->add(*frames[i]);
            } else if (auto blank = Bitmap::make(frames.front()->width(), frames.front()->height())) {
                sheet->add(*blank);
            }
        }
    }
    return sheet && sheet->write("sprites-" + name);
}

} // namespace grubin::testsupport
