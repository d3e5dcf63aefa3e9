#pragma once

#include <cstdint>
#include <string_view>

#include "Model/GatheringSiteProviding.hpp"
#include "UI/Components/IndicatorLamp.hpp"

namespace grubin {

/// The scatter duration the slider stores: whole steps of 5 seconds, halves away from zero.
double snappedScatterDuration(double sliderSeconds);
/// The whole seconds the duration text shows; the fraction is dropped.
std::int64_t shownScatterSeconds(double seconds);

/// The line under the gathering place: how the site was found, its lamp, and whether it offers
/// to grant Accessibility (only for an estimated panel position).
struct GatheringSiteNote {
    std::string_view textKey;
    IndicatorLamp::Glow glow = IndicatorLamp::Glow::off;
    bool showsGrantButton = false;

    friend bool operator==(const GatheringSiteNote&, const GatheringSiteNote&) = default;
};

GatheringSiteNote gatheringSiteNote(GatheringSiteSource source);

} // namespace grubin
