#pragma once

#include <array>

#include "Audio/SVF.hpp"

namespace grubin::TruckVoices {

/// The two-tone horn that sounds twice as the truck drives off.
struct Horn {
    /// Seconds since the start; a fresh horn is long past its blasts.
    float t = 10;
    /// Loudness, 0 to 1.
    float envelope = 0;
    /// Phases of the two tones, in cycles.
    float phase1 = 0;
    float phase2 = 0;
    SVF filter;
    SVF bell;

    struct Blast {
        float start;
        float end;
    };
    /// Seconds since the start.
    static constexpr std::array<Blast, 2> blasts{{{0.0f, 0.2f}, {0.32f, 0.74f}}};
    /// When the second blast's release has died away.
    static constexpr float length = 0.95f;

    bool isActive() const { return t < length; }

    /// Starts both blasts from the beginning with a silent envelope; phases and filters carry on.
    void start() {
        t = 0;
        envelope = 0;
    }

    /// One sample, given one sample period `dt` in seconds and the sample rate.
    float next(float dt, float sampleRate);
};

} // namespace grubin::TruckVoices
