/*
 * Builds procedural surface textures in a float RGB buffer: base fills it, the other steps add
 * grain, pebbles, blotches, fibres, wood rings or brushed streaks from the shared random source,
 * and imageBytes or makeImage turn it into 8-bit pixels. Values are in 0 to 255 channel units, and
 * each step multiplies or adds on what earlier steps left, so their order shapes the result.
 * Coordinates given to shade wrap, so a shape crossing one edge continues at the opposite one.
 */
#include "UI/Theme/PixelCanvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "Foundation/NumericCast.hpp"

namespace grubin {
namespace {

constexpr double twoPi = 2 * std::numbers::pi;
constexpr float twoPiFloat = static_cast<float>(2 * std::numbers::pi);

// Turns random positions and lengths into whole pixels.
int truncated(double value) { return saturatingCast<int>(value); }

} // namespace

// Sizes below one are raised to one, so the buffer is never empty and the wrapping in shade never
// divides by zero.
PixelCanvas::PixelCanvas(int width, int height, RandomSource& random)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), random_(random),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3, 0.0f) {}

float* PixelCanvas::pixel(int x, int y) {
    // Three floats per pixel, rows one after another; x and y must already lie inside the canvas.
    return &pixels_[3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x))];
}

void PixelCanvas::shade(int x, int y, float factor) {
    // Adding the size after the remainder maps negative coordinates too: x = -1 on a width of 64
    // becomes column 63.
    const int column = ((x % width_) + width_) % width_;
    const int row = ((y % height_) + height_) % height_;
    float* values = pixel(column, row);
    values[0] *= factor;
    values[1] *= factor;
    values[2] *= factor;
}

void PixelCanvas::base(float red, float green, float blue) {
    for (std::size_t index = 0; index < pixels_.size(); index += 3) {
        pixels_[index] = red;
        pixels_[index + 1] = green;
        pixels_[index + 2] = blue;
    }
}

void PixelCanvas::noise(float amplitude) {
    for (std::size_t index = 0; index < pixels_.size(); index += 3) {
        // The same grain goes to all three channels, changing brightness but not hue.
        const auto grain = static_cast<float>(random_.signedUnit() * amplitude);
        pixels_[index] += grain;
        pixels_[index + 1] += grain;
        pixels_[index + 2] += grain;
    }
}

void PixelCanvas::pebbles(int count, ClosedRange<double> radius, float darken, float highlight) {
    for (int pebble = 0; pebble < count; ++pebble) {
        const int cx = truncated(random_.unit() * width_);
        const int cy = truncated(random_.unit() * height_);
        const double r = random_.range(radius);
        const int reach = saturatingCast<int>(std::ceil(r));
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const double d = std::sqrt(double(dx * dx + dy * dy)) / r;
                if (d > 1) continue;
                // The factor is 1 - 0.6 × darken at the centre and rises to 1 at the rim; darken
                // 0.5 leaves the centre at 0.7.
                shade(cx + dx, cy + dy, static_cast<float>(1 - 0.6 * darken * (1 - d * d)));
                // The rim light falls on the quarter left of and below the centre.
                if (dx < 0 && dy > 0) shade(cx + dx, cy + dy, static_cast<float>(1 + highlight * d * d));
            }
        }
    }
}

void PixelCanvas::blotches(int count, ClosedRange<double> radius, float strength) {
    for (int blotch = 0; blotch < count; ++blotch) {
        const int cx = truncated(random_.unit() * width_);
        const int cy = truncated(random_.unit() * height_);
        const double r = random_.range(radius);
        // Six in ten blotches darken and the rest lighten: with strength 0.1 a centre is scaled by
        // 0.9 or 1.1, fading to no change at the edge.
        const bool darker = random_.chance(0.6);
        const double signedStrength = darker ? -strength : strength;
        const int reach = truncated(r);
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const double d = std::sqrt(double(dx * dx + dy * dy)) / r;
                if (d < 1) shade(cx + dx, cy + dy, static_cast<float>(1 + signedStrength * (1 - d * d)));
            }
        }
    }
}

void PixelCanvas::fibers(int count, ClosedRange<double> length, float strength) {
    for (int fiber = 0; fiber < count; ++fiber) {
        double x = random_.unit() * width_;
        double y = random_.unit() * height_;
        double heading = random_.angle();
        const double steps = random_.range(length);
        const bool bright = random_.chance(0.5);
        const float factor = bright ? 1 + strength : 1 - strength;
        // Each step shades a pixel, moves one pixel along the heading and turns it a little at
        // random; a pixel crossed twice is shaded twice, compounding.
        for (int step = 0; step < truncated(steps); ++step) {
            shade(truncated(x), truncated(y), factor);
            heading += random_.signedUnit() * 0.25;
            x += std::cos(heading);
            y += std::sin(heading);
        }
    }
}

void PixelCanvas::woodGrain() {
    const auto width = static_cast<float>(width_);
    const auto height = static_cast<float>(height_);
    for (int y = 0; y < height_; ++y) {
        // Every term repeats a whole number of times across the width and height, so the grain
        // meets itself at opposite edges.
        const float ty = (static_cast<float>(y) / height) * twoPiFloat;
        const float s0 = std::sin(3 * ty + 1.3f);
        for (int x = 0; x < width_; ++x) {
            const float u = static_cast<float>(x) / width;
            const float warp = 0.012f * std::sin(7 * ty + twoPiFloat * u) + 0.035f * s0;
            const float wave = 0.5f + 0.5f * std::sin(twoPiFloat * 14 * (u + warp));
            // Cubing the wave, which lies between 0 and 1, narrows its bright crests into thin
            // rings.
            const auto rings = static_cast<float>(std::pow(static_cast<double>(wave), 3.0));
            const float a = std::sin(2 * twoPiFloat * u + 2 * ty);
            const float b = std::sin(57 * twoPiFloat * (u + 1.7f * warp));
            // The factor ranges from 0.78 to 1.14: the rings add up to 0.22, the slow and fine
            // waves up to 0.08 and 0.06.
            const float factor = 0.78f + 0.22f * rings + 0.08f * (0.5f + 0.5f * a) + 0.06f * (0.5f + 0.5f * b);
            shade(x, y, factor);
        }
    }
    constexpr int poreCount = 420;
    constexpr float poreShade = 0.82f;
    for (int pore = 0; pore < poreCount; ++pore) {
        const int px = truncated(random_.unit() * width_);
        const int py = truncated(random_.unit() * height_);
        const auto streak = static_cast<int>(random_.intIn(2, 6));
        // Pores are short vertical streaks, each pixel scaled by 0.82; a streak running past the
        // bottom wraps to the top.
        for (int step = 0; step < streak; ++step) shade(px, py + step, poreShade);
    }
}

void PixelCanvas::brushed(float strength) {
    for (int y = 0; y < height_; ++y) {
        // Each row gets its own offset, phase and whole number of wave cycles, so rows differ and
        // each row's wave meets itself across the edge.
        const auto offset = static_cast<float>(random_.signedUnit() * strength * 0.45);
        const auto phase = static_cast<float>(random_.unit() * twoPi);
        const auto frequency = static_cast<float>(random_.intIn(1, 4));
        for (int x = 0; x < width_; ++x) {
            const float wave = std::sin(twoPiFloat * (static_cast<float>(x) / static_cast<float>(width_)) * frequency + phase);
            // Added rather than multiplied, so the change moves every channel by the same amount
            // whatever its brightness.
            const float change = wave * strength * 0.35f + offset;
            float* values = pixel(x, y);
            values[0] += change;
            values[1] += change;
            values[2] += change;
        }
    }
}

std::vector<std::uint8_t> PixelCanvas::imageBytes() const {
    std::vector<std::uint8_t> bytes(pixels_.size() / 3 * 4);
    const auto channel = [](float value) -> std::uint8_t {
        // Values are truncated, not rounded; zero, negative and not-a-number values become 0, and
        // anything from 255 up becomes 255.
        if (!(value > 0)) return 0;
        if (value >= 255) return 255;
        return static_cast<std::uint8_t>(value);
    };
    for (std::size_t source = 0, target = 0; source < pixels_.size(); source += 3, target += 4) {
        bytes[target] = channel(pixels_[source]);
        bytes[target + 1] = channel(pixels_[source + 1]);
        bytes[target + 2] = channel(pixels_[source + 2]);
        bytes[target + 3] = 255;
    }
    return bytes;
}

std::optional<Bitmap> PixelCanvas::makeImage() const {
    std::optional<Bitmap> image = Bitmap::make(width_, height_);
    // When the bitmap cannot be made, no image is returned.
    if (!image) return std::nullopt;
    const std::vector<std::uint8_t> bytes = imageBytes();
    // Opaque, so premultiplied and straight are the same.
    for (int row = 0; row < height_; ++row) {
        // Rows are found by the bitmap's stride, which can exceed four bytes times the width.
        std::uint8_t* line = image->data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(image->stride());
        for (int x = 0; x < width_; ++x) {
            const std::uint8_t* rgbx = &bytes[4 * (static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                                                  static_cast<std::size_t>(x))];
            // Packs alpha, red, green and blue from the high byte down into one 32-bit word,
            // copied in the machine's byte order.
            const std::uint32_t word = 0xff000000u | std::uint32_t{rgbx[0]} << 16 | std::uint32_t{rgbx[1]} << 8 | rgbx[2];
            std::memcpy(line + static_cast<std::size_t>(x) * 4, &word, sizeof word);
        }
    }
    return image;
}

} // namespace grubin
