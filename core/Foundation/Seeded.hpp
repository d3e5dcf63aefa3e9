#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace grubin {

/// The small generator of the effect pictures, the pest-control and truck effects and the tool
/// sounds (xorshift64, shifts 13, 7, 17). Equal seeds give equal sequences on every machine, so
/// every picture drawn from it comes out the same each time.
///
/// Unlike `RandomSource` it is a plain value: each drawing makes its own from a fixed seed, and
/// a copy replays the same sequence.
struct Seeded {
    /// Never 0: xorshift would stay there.
    std::uint64_t state;

    /// A zero seed becomes 0x9E3779B97F4A7C15.
    explicit Seeded(std::uint64_t seed) : state(seed == 0 ? 0x9E3779B97F4A7C15ULL : seed) {}

    /// The next state, which is also the draw.
    std::uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    /// [0, 1), 53 bits, one draw.
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
    /// lo + u × (hi − lo), one draw.
    double range(double lo, double hi) { return lo + unit() * (hi - lo); }
    /// A standard normal draw (Box-Muller, cosine branch), always two draws; the first uniform is
    /// floored at 1e-9 so the logarithm stays finite and every result lies within ±6.44.
    double gaussian() {
        const double u1 = std::fmax(1e-9, unit());
        const double u2 = unit();
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
    }

    friend bool operator==(const Seeded&, const Seeded&) = default;
};

} // namespace grubin
