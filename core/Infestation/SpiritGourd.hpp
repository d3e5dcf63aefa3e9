#pragma once

#include <cstdint>

#include "Foundation/Date.hpp"

namespace grubin::SpiritGourd {

/// The most guests the gourd holds at once.
inline constexpr std::int64_t capacity = 60;
/// From the sealing of a batch until it is digested and its places are free again.
inline constexpr TimeInterval digestion = 180.0;
/// After a capture, before the gourd can capture again.
inline constexpr TimeInterval cooldown = 12.0;
/// The house stays clear at least this long after a capture.
inline constexpr TimeInterval reprieve = 60.0;
/// From the capture until the batch is sealed.
inline constexpr TimeInterval sealTime = 4.8;
/// The length of the gourd show on screen; its effects and sound take their timing from it.
inline constexpr TimeInterval showDuration = 5.8;

} // namespace grubin::SpiritGourd
