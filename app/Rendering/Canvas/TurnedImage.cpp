#include "Rendering/Canvas/TurnedImage.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace grubin {

namespace {

/// 16.16 fixed point, as Cairo hands the sampling to pixman.
using Fixed = std::int64_t;
constexpr Fixed fixedOne = 1 << 16;

Fixed toFixed(double value) { return static_cast<Fixed>(std::llround(value * fixedOne)); }

constexpr int cacheLineBytes = 64;

/// The bilinear weights keep seven bits.
constexpr int weightBits = 7;
constexpr std::uint32_t weightOne = 1u << weightBits;
std::uint32_t weightOf(Fixed position) {
    return static_cast<std::uint32_t>((position >> (16 - weightBits)) & (weightOne - 1));
}

/// Each 8-bit channel of `pixel` times `factor` / 255, rounded.
std::uint32_t multiplyChannels(std::uint32_t pixel, std::uint32_t factor) {
    std::uint32_t rb = (pixel & 0x00ff00ffu) * factor + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    std::uint32_t ag = ((pixel >> 8) & 0x00ff00ffu) * factor + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

/// Each 8-bit channel of the two pixels added, at most 255.
std::uint32_t addChannels(std::uint32_t a, std::uint32_t b) {
    const auto add = [](std::uint32_t x, std::uint32_t y) {
        std::uint32_t t = x + y;
        t |= 0x01000100u - ((t >> 8) & 0x00ff00ffu);
        return t & 0x00ff00ffu;
    };
    return add(a & 0x00ff00ffu, b & 0x00ff00ffu) | add((a >> 8) & 0x00ff00ffu, (b >> 8) & 0x00ff00ffu) << 8;
}

/// Each 8-bit channel of the four pixels around a sample, weighted by the sample's place between
/// them in 1/128 steps, the fraction cut off. `top` holds the top-left and top-right pixels,
/// `bottom` the two below them.
std::uint32_t interpolate(std::uint64_t top, std::uint64_t bottom, std::uint32_t weightX, std::uint32_t weightY) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i above = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(top)), zero);
    const __m128i below = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(bottom)), zero);
    // Down first: each product stays under 2^15, so 16-bit lanes hold it exactly.
    const __m128i down = _mm_add_epi16(_mm_mullo_epi16(above, _mm_set1_epi16(static_cast<short>(weightOne - weightY))),
                                       _mm_mullo_epi16(below, _mm_set1_epi16(static_cast<short>(weightY))));
    // Then across, left and right channels side by side, in 32-bit sums.
    const __m128i pairs = _mm_unpacklo_epi16(down, _mm_srli_si128(down, 8));
    const __m128i across =
        _mm_madd_epi16(pairs, _mm_set1_epi32(static_cast<int>(weightX << 16 | (weightOne - weightX))));
    __m128i channels = _mm_srli_epi32(across, 2 * weightBits);
    channels = _mm_packs_epi32(channels, channels);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(channels, channels)));
#else
    const std::uint32_t corners[] = {static_cast<std::uint32_t>(top), static_cast<std::uint32_t>(top >> 32),
                                     static_cast<std::uint32_t>(bottom), static_cast<std::uint32_t>(bottom >> 32)};
    const std::uint32_t weights[] = {(weightOne - weightX) * (weightOne - weightY), weightX * (weightOne - weightY),
                                     (weightOne - weightX) * weightY, weightX * weightY};
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t sum = 0;
        for (int corner = 0; corner < 4; ++corner) sum += (corners[corner] >> shift & 0xff) * weights[corner];
        result |= (sum >> (2 * weightBits)) << shift;
    }
    return result;
#endif
}

/// The alpha `interpolate` gives the same four pixels.
std::uint32_t interpolateAlpha(std::uint64_t top, std::uint64_t bottom, std::uint32_t weightX, std::uint32_t weightY) {
    const auto alpha = [](std::uint64_t pair, int shift) { return static_cast<std::uint32_t>(pair >> shift) & 0xffu; };
    const std::uint32_t left = alpha(top, 24) * (weightOne - weightY) + alpha(bottom, 24) * weightY;
    const std::uint32_t right = alpha(top, 56) * (weightOne - weightY) + alpha(bottom, 56) * weightY;
    return (left * (weightOne - weightX) + right * weightX) >> (2 * weightBits);
}

/// `value` times `factor` / 255, rounded as `multiplyChannels` rounds each channel.
std::uint32_t multiplyAlpha(std::uint32_t value, std::uint32_t factor) {
    const std::uint32_t product = value * factor + 0x80u;
    return (product + (product >> 8)) >> 8;
}

/// `numerator` / `denominator` rounded down, for a positive denominator.
std::int64_t floorDivide(std::int64_t numerator, std::int64_t denominator) {
    return numerator >= 0 ? numerator / denominator : -((-numerator + denominator - 1) / denominator);
}

/// A run of steps, [first, last); empty when first >= last.
struct Steps {
    std::int64_t first = 0;
    std::int64_t last = 0;
};

/// The steps n of [0, count) for which `start` + n `step` lies in [low, high].
Steps stepsWithin(Fixed start, Fixed step, Fixed low, Fixed high, std::int64_t count) {
    if (step < 0) return stepsWithin(-start, -step, -high, -low, count);
    if (step == 0) return start >= low && start <= high ? Steps{0, count} : Steps{};
    const std::int64_t first = std::max<std::int64_t>(0, -floorDivide(start - low, step));
    const std::int64_t last = std::min<std::int64_t>(count, floorDivide(high - start, step) + 1);
    return first < last ? Steps{first, last} : Steps{};
}

/// The part of the cell that the samples of `area` read.
PixelBox sampledPart(const PixelBox& cell, const PixelBox& area, const AffineTransform& sampling) {
    const Rect read = sampling.apply(Rect(area.left, area.top, area.width(), area.height()));
    // A sample reads its pixel and the next one across and down.
    const auto within = [](double value, int low, int high) {
        return static_cast<int>(std::fmax(low, std::fmin(high, value)));
    };
    return {within(std::floor(read.minX()) - 1, cell.left, cell.right),
            within(std::floor(read.minY()) - 1, cell.top, cell.bottom),
            within(std::ceil(read.maxX()) + 1, cell.left, cell.right),
            within(std::ceil(read.maxY()) + 1, cell.top, cell.bottom)};
}

/// The painting, for any picture or, when `blackShade`, for one whose pixels are all black at
/// some opacity: only its alpha is sampled and only the pixels beneath are darkened, with the
/// same result.
template <bool blackShade>
void paint(Bitmap& target, const PixelBox& area, int startColumn, const Bitmap& image, const PixelBox& cell,
           const AffineTransform& sampling, std::uint32_t mask) {
    const Fixed stepX = toFixed(sampling.a);
    const Fixed stepY = toFixed(sampling.b);
    const std::uint8_t* pixels = image.data();
    const std::ptrdiff_t stride = image.stride();
    const auto texel = [&](int x, int y) -> std::uint64_t {
        if (x < cell.left || x >= cell.right || y < cell.top || y >= cell.bottom) return 0;
        std::uint32_t pixel;
        std::memcpy(&pixel, pixels + y * stride + x * 4, 4);
        return pixel;
    };
    // A sample reads the pixels at (left, top) to (left + 1, top + 1): it touches the cell while
    // left lies in [cell.left - 1, cell.right - 1], and likewise top.
    const Fixed lowX = static_cast<Fixed>(cell.left - 1) * fixedOne;
    const Fixed highX = static_cast<Fixed>(cell.right) * fixedOne - 1;
    const Fixed lowY = static_cast<Fixed>(cell.top - 1) * fixedOne;
    const Fixed highY = static_cast<Fixed>(cell.bottom) * fixedOne - 1;
    const auto inside = [](int first, int begin, int end) {
        return static_cast<unsigned>(first - begin) < static_cast<unsigned>(end - begin - 1);
    };
    // The samples walk the cell aslant, where the processor's own prefetching does not follow,
    // and a sprite's cell has mostly left the caches since the frame before: what they read is
    // asked for first, a cache line at a time.
    const PixelBox read = sampledPart(cell, area, sampling);
    for (int y = read.top; y < read.bottom && read.left < read.right; ++y) {
        const std::uint8_t* line = pixels + y * stride;
        for (int x = read.left * 4; x < read.right * 4; x += cacheLineBytes) __builtin_prefetch(line + x);
        __builtin_prefetch(line + read.right * 4 - 1);
    }
    const std::int64_t width = area.right - area.left;
    const double centreX = startColumn + 0.5;
    const std::int64_t skipped = area.left - startColumn;
    for (int row = area.top; row < area.bottom; ++row) {
        const double centreY = row + 0.5;
        const Fixed rowX =
            toFixed(sampling.a * centreX + sampling.c * centreY + sampling.tx) - fixedOne / 2 + skipped * stepX;
        const Fixed rowY =
            toFixed(sampling.b * centreX + sampling.d * centreY + sampling.ty) - fixedOne / 2 + skipped * stepY;
        // Only the columns whose samples touch the cell: up to half a turned cell's box lies beyond it.
        const Steps acrossX = stepsWithin(rowX, stepX, lowX, highX, width);
        const Steps acrossY = stepsWithin(rowY, stepY, lowY, highY, width);
        const std::int64_t first = std::max(acrossX.first, acrossY.first);
        const std::int64_t last = std::min(acrossX.last, acrossY.last);
        if (first >= last) continue;
        Fixed x = rowX + first * stepX;
        Fixed y = rowY + first * stepY;
        auto* line = reinterpret_cast<std::uint32_t*>(target.data() + static_cast<std::ptrdiff_t>(row) * target.stride());
        const int end = area.left + static_cast<int>(last);
        for (int column = area.left + static_cast<int>(first); column < end; ++column, x += stepX, y += stepY) {
            const int left = static_cast<int>(x >> 16);
            const int top = static_cast<int>(y >> 16);
            std::uint64_t above;
            std::uint64_t below;
            if (inside(left, cell.left, cell.right) && inside(top, cell.top, cell.bottom)) {
                const std::uint8_t* corner = pixels + top * stride + left * 4;
                std::memcpy(&above, corner, 8);
                std::memcpy(&below, corner + stride, 8);
            } else {
                above = texel(left, top) | texel(left + 1, top) << 32;
                below = texel(left, top + 1) | texel(left + 1, top + 1) << 32;
            }
            if ((above | below) == 0) continue;
            if constexpr (blackShade) {
                std::uint32_t shade = interpolateAlpha(above, below, weightOf(x), weightOf(y));
                if (mask != 0xff) shade = multiplyAlpha(shade, mask);
                if (shade == 0) continue;
                // Black adds nothing to the colour, and the alpha sum stays within 255.
                line[column] = multiplyChannels(line[column], 0xff - shade) + (shade << 24);
            } else {
                std::uint32_t source = interpolate(above, below, weightOf(x), weightOf(y));
                if (mask != 0xff) source = multiplyChannels(source, mask);
                if (source == 0) continue;
                const std::uint32_t sourceAlpha = source >> 24;
                const std::uint32_t under = line[column];
                line[column] = sourceAlpha == 0xff || under == 0
                                   ? source
                                   : addChannels(source, multiplyChannels(under, 0xff - sourceAlpha));
            }
        }
    }
}

} // namespace

void paintTurnedImage(Bitmap& target, const PixelBox& area, int startColumn, const Bitmap& image, const PixelBox& cell,
                      const AffineTransform& sampling, double alpha) {
    // The mask Cairo makes of the alpha: 16 bits, of which pixman keeps the top 8.
    const auto mask = static_cast<std::uint32_t>(std::lround(std::fmax(0.0, std::fmin(1.0, alpha)) * 0xffff)) >> 8;
    if (mask == 0) return;
    if (image.isBlackShade()) {
        paint<true>(target, area, startColumn, image, cell, sampling, mask);
    } else {
        paint<false>(target, area, startColumn, image, cell, sampling, mask);
    }
}

} // namespace grubin
