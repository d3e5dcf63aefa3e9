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

/// The line under the gathering place: how the site was found, and why only roughly when the
/// panel's Trash is estimated, with its lamp. Nothing can be granted to make it precise: the X
/// server lets any program read the panel's windows.
struct GatheringSiteNote {
    std::string_view textKey;
    IndicatorLamp::Glow glow = IndicatorLamp::Glow::off;

    friend bool operator==(const GatheringSiteNote&, const GatheringSiteNote&) = default;
};

GatheringSiteNote gatheringSiteNote(GatheringSiteSource source);

} // namespace grubin
