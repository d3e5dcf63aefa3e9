/*
 * Builds a 44-byte canonical WAVE header followed by the samples as 16-bit little-endian integers.
 */
#include "Platform/System/WaveFile.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace grubin {
namespace {

constexpr std::uint32_t sampleRate = 44100;
constexpr std::uint16_t channels = 1;
constexpr std::uint16_t bytesPerSample = 2;
constexpr std::size_t headerSize = 44;

void append(std::vector<std::uint8_t>& bytes, std::string_view text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

void appendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
    for (int index = 0; index < size; ++index) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * index)));
}

} // namespace

std::vector<std::uint8_t> waveFile(const std::vector<float>& samples) {
    // For example, 44,100 samples give 88,200 bytes.
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * bytesPerSample);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(headerSize + dataSize);
    append(bytes, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: 36 more header bytes plus the data.
    appendLittleEndian(bytes, 36 + dataSize, 4);
    append(bytes, "WAVEfmt ");
    appendLittleEndian(bytes, 16, 4);
    appendLittleEndian(bytes, 1, 2); // PCM
    appendLittleEndian(bytes, channels, 2);
    appendLittleEndian(bytes, sampleRate, 4);
    // Byte rate is 44100 × 1 × 2 = 88,200, block align is 2 and bits per sample is 16.
    appendLittleEndian(bytes, sampleRate * channels * bytesPerSample, 4);
    appendLittleEndian(bytes, channels * bytesPerSample, 2);
    appendLittleEndian(bytes, 8 * bytesPerSample, 2);
    append(bytes, "data");
    appendLittleEndian(bytes, dataSize, 4);
    for (const float sample : samples) {
        // NaN would make the cast undefined; it counts as silence.
        const float clamped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
        // Truncation toward zero: 0.5 gives 16383.5, stored as 16383, and -1 gives -32767.
        const auto value = static_cast<std::int16_t>(clamped * 32767.0f);
        // The unsigned cast keeps the two's-complement bits, which are then written low byte
        // first.
        appendLittleEndian(bytes, static_cast<std::uint16_t>(value), 2);
    }
    return bytes;
}

} // namespace grubin
