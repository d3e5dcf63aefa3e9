#pragma once

#include <cmath>

namespace grubin::TruckVoices {

constexpr float pi = 3.14159265358979f;

/// A phase in cycles moved on by `step` and kept in 0 to 1: the fractional part of the sum.
inline float advancedPhase(float phase, float step) {
    const float sum = phase + step;
    return sum - std::floor(sum);
}

} // namespace grubin::TruckVoices
