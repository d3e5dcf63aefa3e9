/*
 * Small rules for the habits page: snap the scatter slider to 5-second steps, give the whole
 * seconds the text shows, and pick each gathering-site source's note key and lamp colour.
 */
#include "UI/Sections/HabitsRules.hpp"

#include <cmath>

#include "Foundation/NumericCast.hpp"

namespace grubin {

namespace {

constexpr double scatterDurationStep = 5;

} // namespace

// Example: 12.5 s is 2.5 steps, which rounds to 3 and gives 15; 12.4 s gives 10.
double snappedScatterDuration(double sliderSeconds) {
    // std::round takes halves away from zero.
    return std::round(sliderSeconds / scatterDurationStep) * scatterDurationStep;
}

// Truncates toward zero, so 29.9 shows as 29.
std::int64_t shownScatterSeconds(double seconds) { return saturatingCast<std::int64_t>(std::trunc(seconds)); }

GatheringSiteNote gatheringSiteNote(GatheringSiteSource source) {
    switch (source) {
    case GatheringSiteSource::panelWindow: return {"site.precise", IndicatorLamp::Glow::green};
    case GatheringSiteSource::panelEstimate: return {"site.estimated.noPanel", IndicatorLamp::Glow::amber};
    case GatheringSiteSource::topPanelEstimate: return {"site.estimated.topPanel", IndicatorLamp::Glow::amber};
    case GatheringSiteSource::desktopBin: return {"site.desktopBin", IndicatorLamp::Glow::green};
    case GatheringSiteSource::unavailable: break;
    }
    // An unavailable source, or any value outside the listed cases, gives the no-data key with the
    // lamp off.
    return {"stats.none", IndicatorLamp::Glow::off};
}

} // namespace grubin
