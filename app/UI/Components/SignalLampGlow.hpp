#pragma once

#include "Model/StatusLine.hpp"
#include "UI/Components/IndicatorLamp.hpp"

namespace grubin {

/// The glow of the lamp drawn beside a status sentence.
constexpr IndicatorLamp::Glow lampGlow(SignalLamp lamp) {
    switch (lamp) {
    case SignalLamp::green: return IndicatorLamp::Glow::green;
    case SignalLamp::amber: return IndicatorLamp::Glow::amber;
    case SignalLamp::red: return IndicatorLamp::Glow::red;
    case SignalLamp::off: break;
    }
    return IndicatorLamp::Glow::off;
}

} // namespace grubin
