#pragma once

#include <cstdint>
#include <vector>

namespace grubin {

/// The bytes of a RIFF/WAVE file holding `samples` as 16-bit PCM, one channel, 44,100 samples
/// per second, little-endian. Each sample is clamped to -1...1 and scaled by 32767, truncated
/// toward zero, so full scale is ±32767.
std::vector<std::uint8_t> waveFile(const std::vector<float>& samples);

} // namespace grubin
