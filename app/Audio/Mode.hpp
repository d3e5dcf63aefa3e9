#pragma once

namespace grubin::TruckVoices {

/// One partial of a struck object: its frequency, the time constant of its exponential decay and
/// its starting amplitude.
struct Partial {
    float hz = 100;
    float seconds = 0.01f;
    float amplitude = 0;
};

/// Up to four partials; a missing one is (100 Hz, 0.01 s, amplitude 0), which is silent.
struct Partials {
    Partial p0;
    Partial p1;
    Partial p2;
    Partial p3;

    /// No audible partial, for a sound of noise alone.
    constexpr Partials() = default;
    constexpr Partials(Partial p0, Partial p1) : p0(p0), p1(p1) {}
    constexpr Partials(Partial p0, Partial p1, Partial p2) : p0(p0), p1(p1), p2(p2) {}
    constexpr Partials(Partial p0, Partial p1, Partial p2, Partial p3) : p0(p0), p1(p1), p2(p2), p3(p3) {}

    /// The longest time constant among the audible partials; 0 when none is audible.
    float longest() const;
};

/// One decaying sinusoid, run as a complex state turned and shrunk each sample, so it starts at
/// zero phase without a click.
struct Mode {
    float re = 0;
    float im = 0;
    float c = 1;
    float s = 0;
    float decay = 0;

    /// A partial above 0.45 times the sample rate sounds at 0.45 times the sample rate.
    void start(const Partial& partial, float sampleRate);

    float next() {
        const float turnedRe = (re * c - im * s) * decay;
        const float turnedIm = (re * s + im * c) * decay;
        re = turnedRe;
        im = turnedIm;
        return im;
    }
};

} // namespace grubin::TruckVoices
