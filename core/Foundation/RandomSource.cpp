/*
 * Turns the raw 64-bit words of the seeded generator into uniform doubles, angles, normal samples,
 * booleans, unbiased integers and weighted indices. Each draw takes its words from `next` or
 * `unit` in a fixed order, so equal seeds reproduce every result.
 */
#include "Foundation/RandomSource.hpp"

#include <cmath>
#include <ctime>

namespace grubin {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;
constexpr std::uint64_t uptimeSalt = 0xa5a55a5adeadbeefULL;
// ln(1e-9) bounds the Gaussian's magnitude at about 6.44.
constexpr double smallestGaussianUnit = 1e-9;

std::uint64_t uptimeNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ULL + static_cast<std::uint64_t>(now.tv_nsec);
}

} // namespace

// The constructor replaces a zero seed, so this mix of clock and salt cannot leave the generator
// stuck.
RandomSource::RandomSource() : RandomSource(uptimeNanoseconds() ^ uptimeSalt) {}

double RandomSource::signedUnit() {
    const double u = unit();
    // 2u − 1 maps [0, 1) onto [-1, 1).
    return (u + u) + (-1.0);
}

double RandomSource::range(double lower, double upper) {
    const double u = unit();
    const double span = upper - lower;
    const double offset = u * span;
    return lower + offset;
}

double RandomSource::angle() {
    const double u = unit();
    // u × 2π − π maps [0, 1) onto [-π, π).
    return (u * twoPi) + (-pi);
}

double RandomSource::gaussian() {
    const double u1 = unit();
    const double u2 = unit();
    const double m = u1 < smallestGaussianUnit ? smallestGaussianUnit : u1;
    const double r = std::sqrt(std::log(m) * -2.0);
    return std::cos(u2 * twoPi) * r;
}

bool RandomSource::chance(double probability) { return unit() < probability; }

std::int64_t RandomSource::intIn(std::int64_t lower, std::int64_t upper) {
    // Lemire's multiply-and-reject, all in wrapping unsigned words.
    const std::uint64_t span = static_cast<std::uint64_t>(upper) - static_cast<std::uint64_t>(lower);
    // The full 64-bit range would make `span + 1` wrap to 0, and there any raw word is already
    // uniform.
    if (span == std::numeric_limits<std::uint64_t>::max()) return static_cast<std::int64_t>(next());
    const std::uint64_t count = span + 1;
    // The high word of next × count lies in [0, count); for 1...6, count is 6 and the high word is
    // floor(next × 6 / 2^64).
    auto product = static_cast<unsigned __int128>(next()) * count;
    auto low = static_cast<std::uint64_t>(product);
    if (low <= span) {
        // ~span equals 2^64 − count, so this is 2^64 mod count; rejecting lows below it removes
        // the bias.
        const std::uint64_t threshold = (~span) % count;
        while (low < threshold) {
            product = static_cast<unsigned __int128>(next()) * count;
            low = static_cast<std::uint64_t>(product);
        }
    }
    const auto high = static_cast<std::uint64_t>(product >> 64);
    // Adding in unsigned words wraps correctly for negative lower bounds before converting back.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lower) + high);
}

std::optional<std::size_t> RandomSource::weightedIndex(std::span<const double> weights) {
    double total = 0;
    std::optional<std::size_t> lastPositive;
    for (std::size_t index = 0; index < weights.size(); ++index) {
        // Zero, negative and NaN weights are never chosen.
        if (!(weights[index] > 0)) continue;
        total += weights[index];
        lastPositive = index;
    }
    if (!(total > 0)) return std::nullopt;
    double remaining = total * unit();
    for (std::size_t index = 0; index < weights.size(); ++index) {
        const double weight = weights[index];
        if (!(weight > 0)) continue;
        // For weights {1, 0, 3} and u = 0.5, remaining starts at 2, falls to 1 after index 0, and
        // index 2 is chosen.
        if (weight > remaining) return index;
        remaining -= weight;
    }
    // Rounding can leave the walk without a choice.
    return lastPositive;
}

} // namespace grubin
