#pragma once

#include <memory>
#include <vector>

#include "Foundation/Calendar.hpp"
#include "Foundation/Date.hpp"
#include "Geometry/LineSegment.hpp"
#include "Simulation/CursorSample.hpp"
#include "Simulation/GatheringSite.hpp"
#include "Geometry/ScreenTopology.hpp"
#include "Simulation/SimulationTuning.hpp"

namespace grubin {

/// Everything one simulation step knows of the world outside its agents.
struct WorldSnapshot {
    /// Shared and immutable; never null.
    std::shared_ptr<const ScreenTopology> topology;
    GatheringSite site;
    CursorSample cursor;
    /// Horizontal segments insects may sit on: menu-bar lower edges and uncovered window tops.
    std::vector<LineSegment> perches;
    SimulationTuning tuning;
    /// 0...1: 1 at 02:00, 0 at 14:00.
    double nightFactor = 0;

    /// The night factor of the date's hour and minute in the calendar's zone; a date the calendar
    /// cannot read counts as 12:00.
    static double nightFactorAt(Date date, const Calendar& calendar);
};

} // namespace grubin
