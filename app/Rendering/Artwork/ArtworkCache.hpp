#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Rendering/Artwork/ArtCanvas.hpp"
#include "Rendering/Canvas/Bitmap.hpp"

namespace grubin {

/// Paints each part once per scale step and side and keeps the bitmap for every later request.
///
/// Scales are quantised to powers of 1.12, so rigs whose scales fall in one step share bitmaps
/// and a bitmap has between 1 and 1.12 times the density asked for. A part's random source is
/// seeded from its key alone, so its jitter is the same at every scale and on both sides. A
/// mirrored (left-side) bitmap is the part reflected across the body axis, painted on its own.
///
/// Bitmaps cover exactly the part's canvas scaled by the quantised scale q, ⌈width·q⌉ ×
/// ⌈height·q⌉ pixels: design point (x, y) lies at ((x − minX)·q, (y − minY)·q) from the
/// bitmap's lower-left corner, or at ((x − minX)·q, (maxY − y)·q) when mirrored.
///
/// Safe from any thread: the lock covers only the table, never a painting, so two threads that
/// miss on one key both paint it (identically) and the later store wins.
class ArtworkCache {
public:
    using Image = std::shared_ptr<const Bitmap>;

    /// The process-wide cache, made on first use and kept for the life of the process.
    static ArtworkCache& shared();

    /// The smallest integer power of 1.12 not below max(scale, 0.05); NaN counts as 0.05.
    static double bucket(double pixelsPerUnit);
    /// 64-bit FNV-1a over the key's bytes.
    static std::uint64_t seed(std::string_view partKey);
    /// "key|L|q1000" (mirrored) or "key|R|q1000", with q1000 = Int(1000 × q); none when q is not
    /// finite or too large to count in thousandths.
    static std::optional<std::string> cacheKey(std::string_view partKey, bool mirrored, double quantisedScale);

    ArtworkCache() = default;
    ArtworkCache(const ArtworkCache&) = delete;
    ArtworkCache& operator=(const ArtworkCache&) = delete;

    /// The part's bitmap at the quantised scale, painted on this thread on a miss. None when the
    /// bitmap would be empty or wider or taller than 8191 pixels, when the scale is not finite,
    /// or when the bitmap cannot be made; nothing is kept then, so the next request tries again.
    Image image(const PartArt& part, std::string_view partKey, double pixelsPerUnit, bool mirrored);

    /// Whether a bitmap is kept under this cache key.
    bool contains(const std::string& cacheKey) const;

private:
    static Image render(const PartArt& part, std::uint64_t seed, double pixelsPerUnit, bool mirrored);

    mutable std::mutex lock_;
    std::unordered_map<std::string, Image> images_;
};

} // namespace grubin
