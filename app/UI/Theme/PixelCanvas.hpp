#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Foundation/ClosedRange.hpp"
#include "Foundation/RandomSource.hpp"
#include "Rendering/Canvas/Bitmap.hpp"

namespace grubin {

/// A small floating-point canvas that material textures are drawn on: three values per pixel
/// (red, green, blue, 0 to 255, unclamped while drawing), rows from the top. Every random
/// operation draws from `random` in a fixed order, so a seed always gives the same pixels, and
/// every mark wraps round the edges, so the result tiles without a seam.
class PixelCanvas {
public:
    /// All values 0. Sizes below one pixel count as one.
    PixelCanvas(int width, int height, RandomSource& random);

    int width() const { return width_; }
    int height() const { return height_; }
    /// Pixel (x, y) starts at index 3 × (y × width + x).
    std::span<const float> pixels() const { return pixels_; }

    void base(float red, float green, float blue);
    /// Hueless grain: one draw per pixel.
    void noise(float amplitude);
    /// Round pebbles pressed into the surface, lit from the lower left (leather grain).
    void pebbles(int count, ClosedRange<double> radius, float darken, float highlight);
    /// Soft stains, about 60 % darker and 40 % lighter.
    void blotches(int count, ClosedRange<double> radius, float strength);
    /// Hair-thin fibres wandering in unit steps.
    void fibers(int count, ClosedRange<double> length, float strength);
    /// Walnut: fourteen wavy bands down the length, fine lines, a diagonal swell and pores.
    void woodGrain();
    /// Horizontal brushing: each row its own brightness and a slow wave across.
    void brushed(float strength);

    /// Four bytes per pixel in pixel order: red, green and blue held within 0 to 255 and
    /// truncated, then 255.
    std::vector<std::uint8_t> imageBytes() const;
    /// The canvas as an opaque sRGB image of its bytes; none when the image cannot be made.
    std::optional<Bitmap> makeImage() const;

private:
    /// Multiplies pixel (x, y), its coordinates wrapped into the canvas, by `factor`.
    void shade(int x, int y, float factor);
    float* pixel(int x, int y);

    int width_;
    int height_;
    RandomSource& random_;
    std::vector<float> pixels_;
};

} // namespace grubin
