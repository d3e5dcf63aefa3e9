#pragma once

#include <cstdint>

#include "Rendering/Canvas/Color.hpp"

namespace grubin::Ink {

// Every colour of the artwork is an sRGB colour, and every bitmap and gradient is made in that one
// space: the canvas blends encoded sRGB values, so there is no colour-space object to share.

/// The sRGB colour of a 24-bit 0xRRGGBB value (each 8-bit component over 255) with `alpha`.
constexpr Color hex(std::uint32_t rgb, double alpha) {
    return {static_cast<double>((rgb >> 16) & 0xFF) / 255.0, static_cast<double>((rgb >> 8) & 0xFF) / 255.0,
            static_cast<double>(rgb & 0xFF) / 255.0, alpha};
}
constexpr Color hex(std::uint32_t rgb) { return hex(rgb, 1); }

constexpr Color white(double alpha) { return {1, 1, 1, alpha}; }
constexpr Color black(double alpha) { return {0, 0, 0, alpha}; }

/// The colour with its alpha replaced.
constexpr Color alpha(Color color, double alpha) { return {color.red, color.green, color.blue, alpha}; }

} // namespace grubin::Ink
