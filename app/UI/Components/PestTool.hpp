#pragma once

#include <functional>
#include <optional>
#include <string>

#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/StatusPlate.hpp"
#include "UI/Components/ToolGlyphImage.hpp"

namespace grubin {

/// One compartment of the pest-control cabinet: everything needed to draw a tool and to run it.
/// Two records with the same `id` stand for the same compartment.
struct PestTool {
    /// "shoo", "spray", "fire" or "gourd".
    std::string id;
    ToolGlyph glyph;
    std::string title;
    std::string plate;
    /// Readiness from 0 to 1 shown by the gauge ring; none for a tool without a gauge.
    std::optional<double> charge;
    IndicatorLamp::Glow lamp = IndicatorLamp::Glow::off;
    std::string status;
    StatusPlate::Tone tone = StatusPlate::Tone::dim;
    /// A press can act now; the cabinet disables the compartment otherwise.
    bool isAvailable = false;
    /// The gauge glows, the glyph is fully opaque and the nameplate text is dark.
    bool isLit = false;
    /// The tool is at work on the desktop; the compartment shows it taken out.
    bool isOut = false;
    std::function<void()> action;
};

} // namespace grubin
