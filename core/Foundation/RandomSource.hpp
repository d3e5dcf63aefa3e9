#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "Foundation/ClosedRange.hpp"

namespace grubin {

namespace splitmix64 {

inline constexpr std::uint64_t increment = 0x9e3779b97f4a7c15ULL;

/// The SplitMix64 finaliser: a one-to-one map of 64-bit words that sends 0 to 0.
constexpr std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

} // namespace splitmix64

/// The one seeded generator of the program (SplitMix64). Equal seeds give equal sequences bit for
/// bit, so every draw below takes a fixed number of words in a fixed order.
///
/// Copies are refused so that two holders never replay one sequence by accident; share it by
/// reference, or `fork` an independent child.
class RandomSource {
public:
    using result_type = std::uint64_t;

    /// A zero seed would start SplitMix64 on a fixed point of its mix, so it becomes the increment.
    explicit RandomSource(std::uint64_t seed) : state_(seed == 0 ? splitmix64::increment : seed) {}
    /// Seeded from the monotonic clock: two sources made this way differ.
    RandomSource();

    RandomSource(const RandomSource&) = delete;
    RandomSource& operator=(const RandomSource&) = delete;
    RandomSource(RandomSource&&) = default;
    RandomSource& operator=(RandomSource&&) = default;

    /// One raw 64-bit word.
    std::uint64_t next() {
        state_ += splitmix64::increment;
        return splitmix64::mix(state_);
    }

    /// [0, 1), 53 bits.
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
    /// [-1, 1).
    double signedUnit();
    /// lower + u × (upper − lower); callers keep lower ≤ upper.
    double range(double lower, double upper);
    /// One draw over the range, as `range(lower, upper)`.
    double range(ClosedRange<double> bounds) { return range(bounds.lowerBound, bounds.upperBound); }
    /// [-π, π).
    double angle();
    /// Standard normal (Box-Muller, cosine branch); always two draws.
    double gaussian();
    /// One draw whatever p is.
    bool chance(double probability);
    /// Unbiased integer in lower...upper (callers keep lower ≤ upper); one draw, more on rejection.
    std::int64_t intIn(std::int64_t lower, std::int64_t upper);
    /// An index chosen with probability proportional to its positive weight; none, without a
    /// draw, when no weight is positive.
    std::optional<std::size_t> weightedIndex(std::span<const double> weights);
    /// A new source seeded with one word of this one.
    RandomSource fork() { return RandomSource(next()); }

    /// A uniformly chosen element; none, without a draw, for an empty container.
    template <class Container>
    std::optional<typename Container::value_type> element(const Container& elements) {
        if (elements.empty()) return std::nullopt;
        const auto last = static_cast<std::int64_t>(elements.size() - 1);
        return elements[static_cast<std::size_t>(intIn(0, last))];
    }

    // A uniform random bit generator for routines that take one.
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
    result_type operator()() { return next(); }

private:
    std::uint64_t state_;
};

} // namespace grubin
