#pragma once

#include <cstdint>

namespace grubin {

/// What the truck synthesizer should sound like now: continuous values it glides to, and event
/// counters, each new value of which starts one cue. Built on the main thread once per frame and
/// handed to the audio thread whole; counters are compared for inequality only and wrap around.
struct TruckAudioControls {
    /// Revolutions per minute; 650 is idle.
    float rpm = 650;
    /// Engine load, 0 to 1.
    float load = 0.1f;
    /// How fast the wheels roll, 0 to 1.
    float roll = 0;
    /// Brake squeal, 0 to 1.
    float squeal = 0;
    /// The reverse alarm is on.
    bool beeper = false;
    /// Drive of the hydraulic pump, 0 to 1.
    float hydraulic = 0;
    /// How much rubbish pours from the bin, 0 to 1.
    float pour = 0;
    /// Master level, 0 to 1.
    float gain = 0;
    /// Stereo position, −1 (left) to 1 (right).
    float pan = 0;
    /// False fades the whole sound out.
    bool running = true;
    std::uint32_t airBrake = 0;
    /// The strength, 0 to 1, of the burst of the latest `airBrake` value.
    float airBrakeStrength = 1;
    std::uint32_t grip = 0;
    std::uint32_t shake = 0;
    std::uint32_t latch = 0;
    std::uint32_t horn = 0;

    friend bool operator==(const TruckAudioControls&, const TruckAudioControls&) = default;
};

} // namespace grubin
