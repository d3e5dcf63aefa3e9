/*
 * Turns a seed and a position into smooth one-dimensional noise: `value` finds the integer cell
 * holding x, draws a height for each end from `lattice`, and blends them; `fractal` adds two such
 * layers.
 */
#include "Foundation/SmoothNoise.hpp"

#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "Foundation/RandomSource.hpp"

namespace grubin {

double SmoothNoise::lattice(std::uint64_t index) const {
    const std::uint64_t base = seed_ * splitmix64::increment;
    // The top 53 mixed bits scaled by 2^-52 span [0, 2), so subtracting 1 gives [-1, 1).
    return static_cast<double>(splitmix64::mix(index + base) >> 11) * 0x1p-52 + (-1.0);
}

double SmoothNoise::value(double x) const {
    const double f = std::floor(x);
    const auto cell = exactInteger<std::int64_t>(f);
    if (!cell) return 0.0;
    const double t = x - f;
    const auto index = static_cast<std::uint64_t>(*cell);
    const double a = lattice(index);
    const double b = lattice(index + 1);
    // Smoothstep 3t² − 2t³: t = 0.25 gives 2.5 × 0.0625 = 0.15625, t = 0.5 gives 0.5.
    const double weight = (3.0 - (t + t)) * (t * t);
    return (b - a) * weight + a;
}

double SmoothNoise::fractal(double x) const {
    const double coarse = value(x) * 0.7;
    const double fine = value(x * 2.3 + 17.1) * 0.3;
    return fine + coarse;
}

} // namespace grubin
