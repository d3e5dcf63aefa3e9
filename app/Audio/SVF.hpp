#pragma once

#include <algorithm>
#include <cmath>

#include "Audio/SoundMath.hpp"

namespace grubin::TruckVoices {

/// A two-state digital state-variable filter: one step gives both a low-pass and a band-pass.
struct SVF {
    float low = 0;
    float band = 0;

    /// The step's frequency coefficient for cut-off `f` at sample rate `r`. The cut-off is held at
    /// one sixth of the sample rate, where the filter is stable at every damping.
    static float coefficient(float f, float r) { return 2.0f * std::sin(pi * std::min(f, r / 6.0f) / r); }

    /// One step on input `x` with cut-off `f` (hertz), damping `q` and sample rate `r`; the new
    /// low-pass or band-pass state.
    float lowPass(float x, float f, float q, float r) { return stepWith(x, coefficient(f, r), q).low; }
    float bandPass(float x, float f, float q, float r) { return stepWith(x, coefficient(f, r), q).band; }

    /// The same step with the coefficient worked out once, for a fixed cut-off.
    const SVF& stepWith(float x, float coefficient, float q) {
        low = low + coefficient * band;
        const float high = x - low - q * band;
        band = band + coefficient * high;
        return *this;
    }
};

} // namespace grubin::TruckVoices
