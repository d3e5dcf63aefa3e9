#pragma once

#include <cstdint>

#include "Audio/Mode.hpp"

namespace grubin::TruckVoices {

/// The band of an impact's noise burst, in hertz.
struct NoiseBand {
    float upper = 0;
    float lower = 0;
};

/// One struck-object sound: four modes and a burst of band-passed noise, after a delay.
struct Impact {
    Mode m0;
    Mode m1;
    Mode m2;
    Mode m3;
    float noise = 0;
    float noiseDecay = 0;
    /// One-pole low-pass coefficients at the noise band's upper and lower edge; the second is
    /// subtracted from the first to leave the band.
    float lowA = 1;
    float highA = 0;
    float low = 0;
    float low2 = 0;
    /// Samples of silence still to wait.
    std::int64_t wait = 0;
    /// Samples until the impact is free again, the wait included.
    std::int64_t remaining = 0;
    float gain = 1;

    bool isActive() const { return remaining > 0; }

    /// Lasts seven time constants of the longest audible partial or five of the noise, whichever
    /// is longer, after `delay` seconds.
    void start(const Partials& modes, float noiseAmplitude, float noiseTime, NoiseBand band, float delay, float gain,
               float sampleRate);

    /// One sample, given the white-noise sample `n` of this period (−1 to 1).
    float next(float n) {
        --remaining;
        if (wait > 0) {
            --wait;
            return 0;
        }
        low += (n - low) * lowA;
        low2 += (low - low2) * highA;
        const float burst = (low - low2) * noise;
        noise *= noiseDecay;
        return (m0.next() + m1.next() + m2.next() + m3.next() + burst) * gain;
    }
};

} // namespace grubin::TruckVoices
