#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Geometry/LineSegment.hpp"
#include "Simulation/CursorSample.hpp"
#include "Simulation/GatheringSite.hpp"
#include "Simulation/ScreenTopology.hpp"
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

    /// The night factor of a wall-clock time; a missing hour counts as 12, a missing minute as 0.
    static double nightFactorAt(std::optional<int> hour, std::optional<int> minute);
};

} // namespace grubin
