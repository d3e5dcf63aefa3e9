/*
 * Synthesises a two-tone horn. Each sample finds the blast that covers t, glides a one-pole
 * envelope towards 1 inside a blast and towards 0 outside, and feeds two overdriven sines through
 * a low-pass and a bell band-pass.
 */
#include "Audio/Horn.hpp"

#include <cmath>

#include "Audio/SoundMath.hpp"

namespace grubin::TruckVoices {

namespace {

constexpr float attackSeconds = 0.018f;
constexpr float releaseSeconds = 0.05f;
/// Each blast starts this share flat and rises to pitch with this time constant.
constexpr float startFlat = 0.035f;
constexpr float bendSeconds = 0.05f;
constexpr float lowToneHz = 233;
constexpr float highToneHz = 294;
constexpr float overdrive = 3.2f;
constexpr float filterHz = 2600;
constexpr float bellHz = 1150;

} // namespace

float Horn::next(float dt, float sampleRate) {
    t += dt;
    const Blast* blast = nullptr;
    for (const Blast& candidate : blasts) {
        if (candidate.start <= t && t < candidate.end) {
            blast = &candidate;
            break;
        }
    }
    const float target = blast ? 1.0f : 0.0f;
    // The glide rises with 18 ms and falls with 50 ms; at 44100 Hz, dt/(tau+dt) on the rise is
    // about 0.00126 of the gap per sample.
    const float tau = envelope < target ? attackSeconds : releaseSeconds;
    envelope += (target - envelope) * dt / (tau + dt);
    // The pitch starts 3.5 % flat and rises towards pitch: the low tone begins near 224.8 Hz
    // instead of 233 Hz.
    const float bend = blast ? 1.0f - startFlat * std::exp(-(t - blast->start) / bendSeconds) : 1.0f;
    phase1 = advancedPhase(phase1, lowToneHz * bend * dt);
    phase2 = advancedPhase(phase2, highToneHz * bend * dt);
    // Overdrive of 3.2 through tanh flattens each sine towards a square wave.
    const float tone =
        tanh(overdrive * std::sin(2.0f * pi * phase1)) + 0.8f * tanh(overdrive * std::sin(2.0f * pi * phase2));
    const float l = filter.lowPass(tone, filterHz, 0.9f, sampleRate);
    const float bb = bell.bandPass(tone, bellHz, 0.7f, sampleRate);
    return (l + 0.5f * bb) * envelope * 0.12f;
}

} // namespace grubin::TruckVoices
