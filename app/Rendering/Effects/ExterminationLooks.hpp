#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Rendering/Effects/EffectLayer.hpp"

// What the spray's and the fire's looks share.
namespace grubin::exterminationlooks {

/// Frames per second the effects in the air want, and the slow decals on the ground.
inline constexpr double airRate = 24;
inline constexpr double groundRate = 10;
/// The nozzle jets loop their strips at this many frames per second.
inline constexpr double jetLoopRate = 20;

inline double atMostOne(double value) { return std::fmin(value, 1); }

/// The frame a strip of `count` frames that plays once shows at `progress` (0...1 of its life);
/// the last frame holds.
inline std::int64_t playedOnce(std::int64_t count, double progress) {
    return std::min(frameIndex(static_cast<double>(count) * progress), count - 1);
}

} // namespace grubin::exterminationlooks
