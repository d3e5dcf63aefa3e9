/*
 * Finds the design-unit box a species' sprites actually paint in. It renders every frame of the
 * wanted clips into a square 2.4 reaches wide at a small fixed size and unites the boxes of their
 * visible pixels. Results go into a process-wide map keyed by species and by whether death clips
 * count. The lock is held only to look up and to store.
 */
#include "Rendering/Sprites/SpriteGeometry.hpp"

#include <map>
#include <mutex>
#include <utility>

#include "Rendering/Artwork/InsectDesignCatalog.hpp"
#include "Rendering/Sprites/AlphaBounds.hpp"
#include "Rendering/Sprites/SpriteClipBook.hpp"
#include "Rendering/Sprites/SpriteFrameRenderer.hpp"

namespace grubin::SpriteGeometry {

namespace {

/// The measuring square is this many reaches wide: parts may pass the reach.
constexpr double measuredReaches = 2.4;
/// A 50-point insect at one pixel per point: a pixel spans two design units.
constexpr double measuringPointsPerUnit = 0.5;
constexpr double measuringBodyLength = 50;
// At scale 1 a pixel is a point, and a point spans 2 units.
constexpr double unitsPerPixel = 1 / measuringPointsPerUnit;
// Units added on every side of a measured box: two measuring pixels.
constexpr double margin = 4;

struct Table {
    std::mutex lock;
    std::map<std::pair<InsectSpecies, bool>, Rect> extents;
};

Table& table() {
    // A function-local static, built once even when first reached from several threads.
    static Table shared;
    return shared;
}

/// The box of every visible pixel of the given clips' frames; the whole square when none shows.
template <typename Wanted>
Rect measure(InsectSpecies species, Wanted wanted) {
    const InsectDesign& design = InsectDesignCatalog::shared().design(species);
    const double side = design.reach * measuredReaches;
    // A square centred on the design origin: reach 100 gives side 240 and canvas (-120, -120, 240,
    // 240).
    const Rect canvas(-side / 2, -side / 2, side, side);
    SpriteFrameRenderer renderer(design, canvas, measuringPointsPerUnit, 1);
    Rect box = Rect::null();
    for (const SpriteClip clip : SpriteClipBook::clips(species)) {
        if (!wanted(clip)) continue;
        for (const SpriteVariant& variant : SpriteClipBook::variants(species, clip)) {
            for (int index = 0; index < SpriteClipBook::frameCount(clip, species); ++index) {
                const auto frame =
                    renderer.render(SpriteClipBook::pose(species, clip, variant, index, measuringBodyLength, {0, 0}));
                // A frame that failed to render, or shows no pixel, adds nothing to the box.
                if (!frame) continue;
                const auto visible = AlphaBounds::of(*frame);
                if (!visible) continue;
                // Pixel rows count down from the top, while the box counts up from the bottom.
                // With maxY 120, top 10 and height 20 the box starts at y = 120 − 2 × 30 = 60 and
                // is 40 units tall.
                box = box.united(Rect(canvas.minX() + unitsPerPixel * visible->left,
                                      canvas.maxY() - unitsPerPixel * (visible->top + visible->height),
                                      unitsPerPixel * visible->width, unitsPerPixel * visible->height));
            }
        }
    }
    if (box.isNull()) return canvas;
    // A negative inset grows the box by the margin.
    return box.insetBy(-margin, -margin);
}

} // namespace

Rect extent(InsectSpecies species, bool includingDeath) {
    Table& cache = table();
    const auto key = std::pair(species, includingDeath);
    {
        std::lock_guard guard(cache.lock);
        if (const auto found = cache.extents.find(key); found != cache.extents.end()) return found->second;
    }
    Rect box;
    if (includingDeath) {
        // The plain extent comes through this same cache, so a later call for it is a lookup.
        box = extent(species, false).united(measure(species, SpriteClipBook::isDeathClip));
    } else {
        box = measure(species, [](SpriteClip clip) { return !SpriteClipBook::isDeathClip(clip); });
    }
    // When two threads measure one key, the later write stores the same box.
    std::lock_guard guard(cache.lock);
    cache.extents[key] = box;
    return box;
}

} // namespace grubin::SpriteGeometry
