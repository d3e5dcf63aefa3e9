#pragma once

#include <algorithm>
#include <cmath>

#include "Audio/SVF.hpp"
#include "Audio/SoundMath.hpp"

namespace grubin::TruckVoices {

/// One burst of compressed air: the brakes letting go, a gear change.
struct Air {
    float t = 0;
    float life = 0;
    float amplitude = 0;
    /// Seconds.
    float tau = 0.3f;
    /// Hertz.
    float centre = 3000;
    float sampleRate = 44100;
    SVF hiss;
    SVF body;

    /// Over six time constants, where the level has fallen below 0.25 %.
    bool isActive() const { return t < life; }

    /// A stronger burst is louder, longer and lower. The filters carry on from the last burst.
    void start(float strength, float sampleRate);

    /// One sample, given the white-noise sample `n` and one sample period `dt` in seconds.
    float next(float n, float dt) {
        t += dt;
        const float envelope = std::exp(-t / tau);
        // The filters glide down by a quarter as the burst dies away.
        const float glide = 0.75f + 0.25f * envelope;
        const float h = hiss.bandPass(n, centre * glide, 1.1f, sampleRate);
        const float b = body.bandPass(n, bodyHz * glide, 1.3f, sampleRate);
        const float flutter = 1.0f + 0.12f * std::sin(2.0f * pi * flutterHz * t);
        const float attack = std::min(1.0f, t / attackSeconds);
        return flutter * attack * envelope * (h + 0.6f * b) * amplitude * 1.3f;
    }

    static constexpr float bodyHz = 900;
    static constexpr float flutterHz = 41;
    static constexpr float attackSeconds = 0.006f;
};

} // namespace grubin::TruckVoices
