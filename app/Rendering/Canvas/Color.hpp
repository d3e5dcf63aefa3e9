#pragma once

namespace grubin {

/// An sRGB colour with straight (not premultiplied) alpha, each component in 0...1. Drawing
/// premultiplies it; blending happens on the encoded sRGB values.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static constexpr Color clear() { return {0, 0, 0, 0}; }
    Color withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }

    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace grubin
