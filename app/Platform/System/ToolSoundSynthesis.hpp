#pragma once

#include <cstddef>
#include <vector>

#include "Foundation/Seeded.hpp"

namespace grubin {

/// The pest-control tools' sounds, made sample by sample from seeded noise, oscillators, simple
/// filters and envelopes: mono, 44,100 samples per second, nominally within -1 to 1. Each sound
/// draws from its own generator with a fixed seed, in a fixed order, so it comes out the same on
/// every run and every machine.
namespace ToolSoundSynthesis {

inline constexpr int sampleRate = 44100;

inline constexpr std::size_t shooLength = 41895;   ///< 0.95 s
inline constexpr std::size_t hissLength = 68355;   ///< 1.55 s
inline constexpr std::size_t roarLength = 101429;  ///< 2.3 s, truncated
inline constexpr std::size_t gatherLength = 255780; ///< 5.8 s

/// Two hand claps and a whoosh.
std::vector<float> shoo();
/// The spray's hiss.
std::vector<float> hiss();
/// The flame thrower's roar, with crackles.
std::vector<float> roar();
/// The spirit gourd's gathering hum, its pop, and the closing thump and chime.
std::vector<float> gather();

/// Adds one hand clap into `buffer` from `start` seconds on, drawing from `random`: a burst of
/// noise with two quick echoes through a band-pass. Samples beyond the buffer are left out and
/// draw no noise.
void addClap(std::vector<float>& buffer, Seeded& random, double start, double gain);

} // namespace ToolSoundSynthesis

} // namespace grubin
