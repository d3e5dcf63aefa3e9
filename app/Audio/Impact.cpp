/*
 * Sets an impact up for a new strike. Each mode restarts from its partial, and the noise burst's
 * decay and band coefficients are worked out for the sample rate. wait and remaining are set so
 * that next stays silent through the delay and the impact turns inactive once its longest part has
 * died away.
 */
#include "Audio/Impact.hpp"

#include <algorithm>
#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "Foundation/SaturatingArithmetic.hpp"
#include "Audio/SoundMath.hpp"

namespace grubin::TruckVoices {

namespace {

/// Time constants after which a partial, or the noise, counts as died away.
constexpr float partialLifetimes = 7;
constexpr float noiseLifetimes = 5;

/// Whole samples in `seconds` at `sampleRate`, truncated towards zero.
std::int64_t samplesIn(float seconds, float sampleRate) {
    return saturatingCast<std::int64_t>(static_cast<double>(seconds * sampleRate));
}

} // namespace

void Impact::start(const Partials& modes, float noiseAmplitude, float noiseTime, NoiseBand band, float delay,
                   float gain, float sampleRate) {
    m0.start(modes.p0, sampleRate);
    m1.start(modes.p1, sampleRate);
    m2.start(modes.p2, sampleRate);
    m3.start(modes.p3, sampleRate);
    noise = noiseAmplitude;
    // Per-sample factor for time constant noiseTime: 0.007 s at 44100 Hz gives exp(-1/308.7),
    // about 0.99677.
    noiseDecay = std::exp(-1.0f / (noiseTime * sampleRate));
    lowA = 1.0f - std::exp(-2.0f * pi * band.upper / sampleRate);
    highA = 1.0f - std::exp(-2.0f * pi * band.lower / sampleRate);
    low = 0;
    low2 = 0;
    wait = samplesIn(delay, sampleRate);
    // For grip, the 0.08 s partial gives 0.56 s and the 0.007 s noise gives 0.035 s, so 0.56 s is
    // counted after the wait.
    const float length = std::max(partialLifetimes * modes.longest(), noiseLifetimes * noiseTime);
    remaining = saturatingAdd(wait, samplesIn(length, sampleRate));
    this->gain = gain;
}

} // namespace grubin::TruckVoices
