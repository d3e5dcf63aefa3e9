#pragma once

#include <cmath>

namespace grubin::TruckVoices {

constexpr float pi = 3.14159265358979f;

/// A phase in cycles moved on by `step` and kept in 0 to 1: the fractional part of the sum.
inline float advancedPhase(float phase, float step) {
    const float sum = phase + step;
    // The usual case, a step of less than a cycle, without a call to floor.
    if (sum >= 0 && sum < 2) return sum < 1 ? sum : sum - 1;
    return sum - std::floor(sum);
}

/// The hyperbolic tangent in single precision, within about two units in the last place, and
/// always within −1 to 1: a short odd polynomial near zero and one exponential beyond. The
/// library's own single-precision tanh goes through a much slower expm1.
inline float tanh(float x) {
    const float magnitude = std::abs(x);
    if (magnitude < 0.625f) {
        const float z = x * x;
        const float series =
            ((((-5.70498872745e-3f * z + 2.06390887954e-2f) * z - 5.37397155531e-2f) * z + 1.33314422036e-1f) * z -
             3.33332819422e-1f);
        return series * z * x + x;
    }
    const float result = 1.0f - 2.0f / (std::exp(2.0f * magnitude) + 1.0f);
    return x < 0 ? -result : result;
}

} // namespace grubin::TruckVoices
