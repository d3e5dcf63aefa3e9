/*
 * Keeps painted part bitmaps in a mutex-guarded table keyed by part key, side and quantised scale.
 * image() quantises the requested scale with bucket() and rejects scales whose bitmap would be
 * empty, oversized or not finite. It then builds the key with cacheKey() and returns a stored
 * bitmap if there is one. On a miss it calls render() outside the lock, with a seed hashed from
 * the part key, and then stores the result or erases the key when painting failed. render() sizes
 * the bitmap with bitmapSide() and sets up the transform before handing the part its canvas.
 */
#include "Rendering/Artwork/ArtworkCache.hpp"

#include <cmath>

#include "Foundation/RandomSource.hpp"
#include "Rendering/Canvas/Context.hpp"

namespace grubin {

namespace {

constexpr double scaleStep = 1.12;
constexpr double smallestScale = 0.05;
/// No side of a part's bitmap is larger.
constexpr double largestSide = 8191;
/// Above this, a scale in thousandths would not fit the key's integer.
constexpr double largestKeyedScale = 1e15;

// The 64-bit FNV-1a offset basis and prime that seed() uses.
constexpr std::uint64_t fnvOffsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t fnvPrime = 0x100000001b3ULL;

/// The pixel count covering `designLength` at `scale`; none outside 1...largestSide or when not
/// finite.
std::optional<int> bitmapSide(double designLength, double scale) {
    // Example: a 30-unit side at scale 2.2107 gives ceil(66.32) = 67 pixels. The negated test also
    // rejects NaN, since every comparison with NaN is false.
    const double side = std::ceil(designLength * scale);
    if (!(side >= 1 && side <= largestSide)) return std::nullopt;
    return static_cast<int>(side);
}

} // namespace

ArtworkCache& ArtworkCache::shared() {
    static ArtworkCache cache;
    return cache;
}

double ArtworkCache::bucket(double pixelsPerUnit) {
    // Example: 2.0 gives log(2)/log(1.12) ≈ 6.12, rounded up to 7, so 1.12^7 ≈ 2.2107; 1.0 gives
    // exponent 0 and stays 1. Rounding up keeps the bucket from ever being below the request. fmax
    // returns its other argument for NaN, so NaN, like -infinity, falls to 0.05.
    const double exponent = std::ceil(std::log(std::fmax(pixelsPerUnit, smallestScale)) / std::log(scaleStep));
    return std::pow(scaleStep, exponent);
}

std::uint64_t ArtworkCache::seed(std::string_view partKey) {
    std::uint64_t hash = fnvOffsetBasis;
    for (const char byte : partKey) {
        // The byte goes through uint8_t so a negative char does not sign-extend into the upper
        // bits; the multiply wraps modulo 2^64.
        hash ^= static_cast<std::uint8_t>(byte);
        hash *= fnvPrime;
    }
    return hash;
}

std::optional<std::string> ArtworkCache::cacheKey(std::string_view partKey, bool mirrored, double quantisedScale) {
    const double thousandths = 1000 * quantisedScale;
    // 1e15 lies well inside int64's range, so the cast below is defined.
    if (!std::isfinite(thousandths) || std::abs(thousandths) > largestKeyedScale) return std::nullopt;
    std::string key(partKey);
    key += mirrored ? "|L|" : "|R|";
    // The cast truncates: q ≈ 2.2107 gives "|R|2210" after the part key.
    key += std::to_string(static_cast<std::int64_t>(thousandths));
    return key;
}

ArtworkCache::Image ArtworkCache::image(const PartArt& part, std::string_view partKey, double pixelsPerUnit,
                                        bool mirrored) {
    const double q = bucket(pixelsPerUnit);
    // A scale that could give no bitmap never reaches the key or the table.
    if (!std::isfinite(pixelsPerUnit) || !bitmapSide(part.canvas.width(), q) || !bitmapSide(part.canvas.height(), q)) {
        return nullptr;
    }
    const std::optional<std::string> key = cacheKey(partKey, mirrored, q);
    if (!key) return nullptr;
    {
        // The lock is dropped before painting, so other lookups are not held up by render().
        std::lock_guard guard(lock_);
        if (const auto found = images_.find(*key); found != images_.end()) return found->second;
    }

    // Two threads that miss on one key both reach here. Each seeds from the part key alone, so
    // both paint the same picture.
    Image image = render(part, seed(partKey), q, mirrored);

    std::lock_guard guard(lock_);
    if (image) {
        images_[*key] = image;
    } else {
        images_.erase(*key);
    }
    return image;
}

bool ArtworkCache::contains(const std::string& cacheKey) const {
    std::lock_guard guard(lock_);
    return images_.contains(cacheKey);
}

ArtworkCache::Image ArtworkCache::render(const PartArt& part, std::uint64_t seed, double pixelsPerUnit,
                                         bool mirrored) {
    const Rect canvasRect = part.canvas;
    const std::optional<int> width = bitmapSide(canvasRect.width(), pixelsPerUnit);
    const std::optional<int> height = bitmapSide(canvasRect.height(), pixelsPerUnit);
    if (!width || !height || !part.draw) return nullptr;
    std::optional<Bitmap> bitmap = Bitmap::make(*width, *height);
    if (!bitmap) return nullptr;
    {
        // The block ends the context's life before the bitmap is moved out at the return.
        Context context(*bitmap);
        // Scaling first puts the translations below in design units.
        context.scale(pixelsPerUnit, pixelsPerUnit);
        if (mirrored) {
            // With the flip applied after the translate, a design y maps to maxY − y, so y = maxY
            // lands at 0 and y = minY at the full height.
            context.translate(-canvasRect.minX(), canvasRect.maxY());
            context.scale(1, -1);
        } else {
            context.translate(-canvasRect.minX(), -canvasRect.minY());
        }
        RandomSource random(seed);
        ArtCanvas canvas{context, pixelsPerUnit, random};
        part.draw(canvas);
    }
    return std::move(*bitmap).share();
}

} // namespace grubin
