/*
 * Measures test audio and saves it for listening. Tone power comes from a Goertzel filter, and
 * strongestTone calls it once for each scanned frequency. rms gives the root-mean-square level,
 * and writeStereoWav saves two float channels as a 16-bit PCM stereo WAV file.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>
#include <vector>

namespace grubin::testing {

/// The power of the `hz` component of `samples` (a single-bin DFT by Goertzel's recurrence),
/// normalised so a full-scale sine gives about 0.25.
inline double tonePower(std::span<const float> samples, double sampleRate, double hz) {
    // An empty span returns 0 before the division by n squared can happen.
    if (samples.empty()) return 0;
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / sampleRate);
    double previous = 0;
    double beforePrevious = 0;
    for (float sample : samples) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // This is the squared magnitude of the bin, taken from the last two states. A full-scale sine
    // has a magnitude near n/2, so dividing by n squared gives about 0.25.
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    const double n = static_cast<double>(samples.size());
    return power / (n * n);
}

/// The frequency of the strongest component between `low` and `high`, looked for in `step`s.
inline double strongestTone(std::span<const float> samples, double sampleRate, double low, double high, double step) {
    double best = low;
    // Starting at -1 lets the first frequency win, since power is never negative. On a tie, the
    // lower frequency is kept.
    double bestPower = -1;
    for (double hz = low; hz <= high; hz += step) {
        const double power = tonePower(samples, sampleRate, hz);
        if (power > bestPower) {
            bestPower = power;
            best = hz;
        }
    }
    return best;
}

inline double rms(std::span<const float> samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (float sample : samples) sum += static_cast<double>(sample) * sample;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

/// Writes two channels as a 16-bit stereo WAV file, to be listened to; false when it cannot.
inline bool writeStereoWav(const std::filesystem::path& path, std::span<const float> left,
                           std::span<const float> right, std::uint32_t sampleRate) {
    std::ofstream out(path, std::ios::binary);
    const auto put32 = [&](std::uint32_t value) {
        for (int byte = 0; byte < 4; ++byte) out.put(static_cast<char>((value >> (8 * byte)) & 0xFF));
    };
    const auto put16 = [&](std::uint16_t value) {
        out.put(static_cast<char>(value & 0xFF));
        out.put(static_cast<char>(value >> 8));
    };
    // Extra samples in the longer channel are dropped. Each frame takes 4 bytes, two 16-bit
    // channels.
    const std::size_t frames = std::min(left.size(), right.size());
    const auto dataBytes = static_cast<std::uint32_t>(frames * 4);
    out.write("RIFF", 4);
    // The RIFF size counts everything after its own 8-byte header: 36 header bytes plus the data.
    put32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1); // integer samples
    put16(2);
    put32(sampleRate);
    // The byte rate is sampleRate times the 4-byte frame, and 4 is also the block alignment.
    put32(sampleRate * 4);
    put16(4);
    put16(16);
    out.write("data", 4);
    put32(dataBytes);
    const auto sample16 = [](float value) {
        // Clamping to [-1, 1] keeps the scaled value within int16. The cast through int16 to
        // uint16 keeps the two's complement bits for put16's little-endian write.
        const float held = std::fmax(-1.0f, std::fmin(1.0f, value));
        return static_cast<std::uint16_t>(static_cast<std::int16_t>(held * 32767.0f));
    };
    for (std::size_t i = 0; i < frames; ++i) {
        put16(sample16(left[i]));
        put16(sample16(right[i]));
    }
    // Returns false when the file could not be opened or any write failed.
    return static_cast<bool>(out);
}

} // namespace grubin::testing
