/*
 * Renders the four tool sounds into float buffers at 44,100 samples per second, each from one
 * fixed-seed generator. shoo lays two claps from addClap and a whoosh into one zeroed buffer.
 * hiss, roar and gather each fill their buffer sample by sample from noise, one-pole low-passes,
 * sine oscillators and time envelopes. The order of draws from the generator is part of each
 * sound: moving or adding a draw changes every later sample.
 */
#include "Platform/System/ToolSoundSynthesis.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>


namespace grubin::ToolSoundSynthesis {
namespace {

using std::numbers::pi;
// A double, so sample indexes divide into seconds without integer truncation.
constexpr double rate = sampleRate;

// Each sound has its own seed, so changing one seed changes only that sound.
constexpr std::uint64_t shooSeed = 1409289242;
constexpr std::uint64_t hissSeed = 2749386769;
constexpr std::uint64_t roarSeed = 15805952;
constexpr std::uint64_t gatherSeed = 1618853393;

// Takes one draw from random on every call.
double noise(Seeded& random) { return random.range(-1, 1); }

/// The coefficient of a state-variable filter centred on `frequency`.
float filterCoefficient(double frequency) { return static_cast<float>(2 * std::sin(pi * frequency / rate)); }

constexpr int clapLength = 5292;        ///< 0.12 s
constexpr double clapBurstDecay = 0.0035; ///< s
constexpr double clapEchoGain = 0.6;
constexpr double clapRingDecay = 0.028; ///< s

} // namespace

void addClap(std::vector<float>& buffer, Seeded& random, double start, double gain) {
    // Each clap draws its centre frequency and two echo delays before any noise, so the two claps
    // in shoo differ.
    const float f = filterCoefficient(random.range(950, 1250));
    const double echo1 = random.range(0.0012, 0.0022);
    const double echo2 = random.range(0.003, 0.0045);
    const auto first = static_cast<std::size_t>(start * rate);
    float low = 0;
    float band = 0;
    for (int j = 0; j < clapLength; ++j) {
        const std::size_t k = first + static_cast<std::size_t>(j);
        // k only grows, so once one sample falls past the end, every later one does too.
        if (k >= buffer.size()) continue;
        const double tau = j / rate;
        double burst = std::exp(-tau / clapBurstDecay);
        // Each echo adds a copy of the burst, delayed and scaled by 0.6, so the envelope peaks at
        // 0 s, at echo1 and at echo2.
        if (tau >= echo1) burst += clapEchoGain * std::exp(-(tau - echo1) / clapBurstDecay);
        if (tau >= echo2) burst += clapEchoGain * std::exp(-(tau - echo2) / clapBurstDecay);
        const auto x = static_cast<float>(burst * noise(random));
        // A state-variable filter: low integrates band, high is the remainder with damping 0.55,
        // and band integrates high.
        low = low + f * band;
        const float high = x - low - 0.55f * band;
        band = band + f * high;
        // Mostly band-pass with some high-pass, under a ring that falls by a factor of e every
        // 0.028 s, then scaled by gain.
        buffer[k] += static_cast<float>((0.35f * high + 0.9f * band) * std::exp(-tau / clapRingDecay) * gain);
    }
}

namespace {

constexpr std::size_t whooshStart = 17640; ///< 0.4 s
constexpr std::size_t whooshLength = 22050; ///< 0.5 s

/// Noise through a band-pass sweeping up and back down, swelling and fading.
void whoosh(std::vector<float>& buffer, Seeded& random) {
    float low = 0;
    float band = 0;
    for (std::size_t j = 0; j < whooshLength; ++j) {
        // u runs from 0 to 1 across the 22,050 samples, as 2 j / 44,100.
        const double u = 2.0 * static_cast<double>(j) / rate;
        // The centre climbs from 600 Hz to 3,200 Hz at u = 0.4, where 1.25u = 0.5. It is back at
        // 600 Hz at u = 0.8 and holds there to the end.
        const float f = filterCoefficient(600 + 2600 * std::sin(pi * std::min(1.25 * u, 1.0)));
        low = low + f * band;
        band = band + f * (static_cast<float>(noise(random)) - low - 0.9f * band);
        // Raising u to the power 0.6 moves the peak earlier: the swell is largest where u to the
        // 0.6 is 0.5, at u of about 0.31.
        const double swell = std::sin(pi * std::pow(u, 0.6));
        // The sin(31 pi u) term is a 31 Hz tremolo of 18%. The write ends at sample 39,690, within
        // shooLength.
        buffer[whooshStart + j] +=
            static_cast<float>((1 + 0.18 * std::sin(31 * pi * u)) * swell * swell * band * 0.32);
    }
}

} // namespace

std::vector<float> shoo() {
    std::vector<float> buffer(shooLength, 0.0f);
    Seeded random(shooSeed);
    // Claps at 0.02 s and 0.2 s, then the whoosh from 0.4 s. This order fixes which draws each
    // part receives.
    addClap(buffer, random, 0.02, 0.55);
    addClap(buffer, random, 0.2, 0.5);
    whoosh(buffer, random);
    return buffer;
}

std::vector<float> hiss() {
    std::vector<float> samples(hissLength);
    Seeded random(hissSeed);
    float lp = 0;
    float previous = 0;
    for (std::size_t i = 0; i < hissLength; ++i) {
        const double t = static_cast<double>(i) / rate;
        const auto n = static_cast<float>(noise(random));
        // A one-pole low-pass; subtracting it from the noise leaves the high band.
        const float nextLp = lp + 0.18f * (n - lp);
        const float high = n - nextLp;
        // A scaled first difference of the high band, which sharpens it further.
        const float edge = 0.4f * (high - previous);
        const double attack = std::min(t / 0.02, 1.0);
        // Boosts the start: 1.9 at t = 0, falling to 1 at 0.07 s.
        const double onset = t < 0.07 ? 1 + 0.9 * (1 - t / 0.07) : 1.0;
        const double flutter = 1 + 0.06 * std::sin(2 * pi * 17 * t);
        // Falls from 1 at 1.15 s to 0 at 1.55 s, the buffer's end. Squared below, it falls fastest
        // at first.
        const double release = t > 1.15 ? std::max(0.0, (1.55 - t) / 0.4) : 1.0;
        samples[i] = static_cast<float>(flutter * onset * (0.6f * high + edge) * attack * release * release * 0.2);
        previous = high;
        lp = nextLp;
    }
    return samples;
}

std::vector<float> roar() {
    std::vector<float> samples(roarLength);
    Seeded random(roarSeed);
    float lpA = 0;
    float lpB = 0;
    float crackle = 0;
    for (std::size_t i = 0; i < roarLength; ++i) {
        const double t = static_cast<double>(i) / rate;
        const auto n = static_cast<float>(noise(random));
        // A Gaussian bump centred on 0.35 s that opens the low-pass widest in the middle.
        const double swell = std::exp(-std::pow((t - 0.35) / 0.35, 2));
        const double fall = std::exp(-t);
        // Rises linearly over 0.09 s, holds until 0.4 s, then falls by a factor of e every 1/1.35
        // s, about 0.74 s.
        const double body = std::min(t / 0.09, 1.0) * (t < 0.4 ? 1.0 : std::exp(-1.35 * (t - 0.4)));
        // A 58 Hz thump whose amplitude falls linearly from 0.5 to 0 over the first 0.25 s.
        const double thump = t < 0.25 ? 0.5 * (1 - 4 * t) * std::sin(2 * pi * 58 * t) : 0.0;
        // At the start, the chance of 0.0009 per sample gives about 40 crackles a second, thinning
        // as t grows. Each crackle takes two more draws, so later samples depend on these
        // outcomes.
        if (random.unit() < 0.0009 * std::exp(-0.8 * t)) {
            const double amplitude = random.range(0.4, 1.0);
            const double sign = random.unit() < 0.5 ? -1.0 : 1.0;
            crackle = static_cast<float>(amplitude * sign);
        }
        lpA = lpA + (n - lpA) * static_cast<float>(0.02 + 0.16 * swell + 0.03 * fall);
        lpB = lpB + (n - lpB) * 0.004f;
        // A crackle decays to a hundredth of its size in about 30 samples.
        crackle = crackle * 0.86f;
        const double out = 0.45 * crackle + body * (2.2 * lpA + 9.0 * lpB) + thump;
        // The sum can exceed 1 even after scaling by 0.42, so it is clamped.
        samples[i] = static_cast<float>(std::clamp(0.42 * out, -1.0, 1.0));
    }
    return samples;
}

std::vector<float> gather() {
    std::vector<float> samples(gatherLength);
    Seeded random(gatherSeed);
    double lpA = 0;
    double lpB = 0;
    double phase = 0;
    for (std::size_t i = 0; i < gatherLength; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double n = noise(random);
        // Two low-passes of the same noise: lpA is darker and lpB brighter.
        lpA = lpA + (n - lpA) * 0.018;
        lpB = lpB + (n - lpB) * 0.12;
        // The hum rises from 145 Hz to 230 Hz over 4.5 s, then holds.
        phase += t / 4.5 < 1 ? 2 * pi * (145 + 85 * t / 4.5) / rate : 230 * 2 * pi / rate;
        // The partial at 2.003 times the phase beats slowly against the exact second harmonic.
        const double hum = 0.07 * std::sin(phase) + 0.025 * std::sin(2.003 * phase);
        const double wobble = 0.76 + 0.24 * std::sin(2 * pi * 3.3 * t);
        // Rises from 0 at 0.55 s to 1 at 1.0 s, and falls from 1 at 4.15 s to 0 at 4.7 s.
        const double fade = std::clamp((t - 0.55) / 0.45, 0.0, 1.0) * std::clamp((4.7 - t) / 0.55, 0.0, 1.0);
        double pop = 0;
        // From 0.38 s, a 430 Hz pop with noise, falling by a factor of e every 1/38 s.
        if (t > 0.38) {
            const double p = t - 0.38;
            pop = (0.1 * n + 0.3 * std::sin(2 * pi * 430 * p)) * std::exp(-38 * p);
        }
        double closing = 0;
        // From 4.8 s, after the hum has faded, a 260 Hz thump with lpA and an 880 Hz chime that
        // rings longer.
        if (t > 4.8) {
            const double q = t - 4.8;
            const double thump = (0.3 * std::sin(2 * pi * 260 * q) + lpA) * std::exp(-30 * q);
            const double chime = 0.035 * std::sin(2 * pi * 880 * q) * std::exp(-5 * q);
            closing = thump + chime;
        }
        const double out = (0.85 * lpA + 0.09 * lpB + hum) * wobble * fade + pop + closing;
        // Peaks where the pop or the closing add to the hum are clipped at ±0.85.
        samples[i] = static_cast<float>(std::clamp(out, -0.85, 0.85));
    }
    return samples;
}

} // namespace grubin::ToolSoundSynthesis
