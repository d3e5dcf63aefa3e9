#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Model/PestToolReadout.hpp"
#include "Foundation/Date.hpp"
#include "Models/Extermination.hpp"
#include "UI/Components/PestTool.hpp"

namespace grubin {

class AppModel;

/// The tray's own short-lived press animations.
struct PestControlPressState {
    /// The spray or fire tool in its press animation.
    std::optional<Extermination> firing;
    /// The gourd in its press animation.
    bool uncorking = false;
    /// The shoo tool in its press animation.
    bool clapping = false;
    /// The animation values handed to the glyph of the tool firing and to the shoo glyph.
    double discharge = 0;
    double gust = 0;
};

/// What the tray shows at one moment: its four tools (actions left empty), its status line and
/// the deadlines its clock tracks.
struct PestControlTrayView {
    std::vector<PestTool> tools;
    std::optional<std::string> status;
    PestControlDeadlines cooldownEnds;
};

/// The tray derived afresh from the model at `now` and the press state.
PestControlTrayView pestControlTrayView(const AppModel& model, Date now, const PestControlPressState& press);

} // namespace grubin
