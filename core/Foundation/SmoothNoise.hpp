#pragma once

#include <cstdint>

namespace grubin {

/// One-dimensional value noise: SplitMix64 lattice values in [-1, 1) blended with a cubic ease.
/// The same seed and position always give the same value. Unlike `RandomSource`, a zero seed is
/// kept as it is.
class SmoothNoise {
public:
    explicit SmoothNoise(std::uint64_t seed) : seed_(seed) {}

    std::uint64_t seed() const { return seed_; }

    /// [-1, 1). A non-finite position, or one whose floor lies outside the signed 64-bit range,
    /// gives 0.
    double value(double x) const;
    /// Two octaves: 0.7 of `value` plus 0.3 of a 2.3 times finer one offset by 17.1.
    double fractal(double x) const;

private:
    double lattice(std::uint64_t index) const;

    std::uint64_t seed_;
};

} // namespace grubin
