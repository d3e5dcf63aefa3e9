#pragma once

#include "Audio/Impact.hpp"
#include "Audio/Mode.hpp"

namespace grubin::TruckVoices {

/// The struck sounds: the first three of the truck's work (the gripper closing on the bin, letting
/// go of it, the bin shaken against the hopper), then pieces of rubbish falling in.
enum class Sound { grip, latch, bang, bag, paper, can, bottle, box };

/// A value fixed, or drawn uniformly from [low, high) by the synthesizer at the strike.
struct Drawn {
    float low = 0;
    float high = 0;

    static constexpr Drawn fixed(float value) { return {value, value}; }
    bool isDrawn() const { return high != low; }
};

/// The parameters of one struck sound. Partial frequencies are multiples of a base frequency
/// drawn at the strike (of 1 Hz where the sound has fixed frequencies), held at `highestHz`.
struct SoundRecipe {
    Drawn baseHz;
    Partials partials;
    float highestHz;
    float noise;
    Drawn noiseTime;
    NoiseBand band;
    /// Multiplies the gain the sound is struck with.
    Drawn level;
};

const SoundRecipe& recipe(Sound sound);

/// The thud of the parking brake, struck with its air burst at 0.5 × the burst's strength.
struct BrakeClunk {
    static constexpr Partials partials{{128, 0.05f, 0.5f}, {340, 0.03f, 0.2f}};
    static constexpr float noise = 0.3f;
    static constexpr float noiseTime = 0.01f;
    static constexpr NoiseBand band{1500, 80};
    static constexpr float levelPerStrength = 0.5f;
};

} // namespace grubin::TruckVoices
