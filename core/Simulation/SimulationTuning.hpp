#pragma once

#include "Models/HabitSettings.hpp"

namespace grubin {

/// The behaviour settings as the simulation reads them.
struct SimulationTuning {
    bool cursorScare = true;
    /// 0...1: how easily the cursor frightens the guests.
    double sensitivity = 0.5;
    bool hoverScatters = true;
    /// Seconds a scatter or a shoo keeps the guests away.
    double scatterDuration = 45;
    bool clickStartles = true;
    bool mosquitoesSeekCursor = true;
    /// When false the behaviours ignore the night factor.
    bool nocturnalRhythm = true;
    /// Growth all at once rather than gradual.
    bool arrivalsAllAtOnce = false;

    SimulationTuning() = default;
    explicit SimulationTuning(const HabitSettings& habits)
        : cursorScare(habits.cursorScare),
          sensitivity(habits.scareSensitivity),
          hoverScatters(habits.hoverScatters),
          scatterDuration(habits.scatterDuration),
          clickStartles(habits.clickStartles),
          mosquitoesSeekCursor(habits.mosquitoesSeekCursor),
          nocturnalRhythm(habits.nocturnalRhythm),
          arrivalsAllAtOnce(habits.growth == PopulationGrowth::allAtOnce) {}

    /// The tuning of the default habit settings.
    static SimulationTuning defaults() { return SimulationTuning(HabitSettings{}); }

    friend bool operator==(const SimulationTuning&, const SimulationTuning&) = default;
};

} // namespace grubin
