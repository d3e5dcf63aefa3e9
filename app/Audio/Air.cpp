#include "Audio/Air.hpp"

namespace grubin::TruckVoices {

namespace {

/// Bursts weaker than this hiss high, like a gear change; stronger ones hiss lower.
constexpr float highHissBelow = 0.3f;
constexpr float highHissHz = 4200;
constexpr float lowHissHz = 2700;
constexpr float lifetimes = 6;

} // namespace

void Air::start(float strength, float sampleRate) {
    t = 0;
    amplitude = 0.12f + 0.3f * strength;
    tau = 0.07f + 0.42f * strength;
    life = lifetimes * tau;
    centre = strength < highHissBelow ? highHissHz : lowHissHz;
    this->sampleRate = sampleRate;
}

} // namespace grubin::TruckVoices
