#include "Audio/Mode.hpp"

#include <algorithm>
#include <cmath>

#include "Audio/SoundMath.hpp"

namespace grubin::TruckVoices {

namespace {

/// The highest frequency a mode sounds at, as a share of the sample rate.
constexpr float highestShareOfRate = 0.45f;

} // namespace

float Partials::longest() const {
    float longest = 0;
    for (const Partial& partial : {p0, p1, p2, p3}) {
        if (partial.amplitude > 0) longest = std::max(longest, partial.seconds);
    }
    return longest;
}

void Mode::start(const Partial& partial, float sampleRate) {
    re = partial.amplitude;
    im = 0;
    const float w = 2.0f * pi * std::min(partial.hz, highestShareOfRate * sampleRate) / sampleRate;
    c = std::cos(w);
    s = std::sin(w);
    decay = std::exp(-1.0f / (partial.seconds * sampleRate));
}

} // namespace grubin::TruckVoices
