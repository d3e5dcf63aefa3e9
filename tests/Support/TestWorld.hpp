#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Geometry/ScreenTopology.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/WorldSnapshot.hpp"

namespace grubin::testsupport {

/// The simulation's frame in the tests, in seconds.
inline constexpr double frame = 0.05;

/// A laptop's screen, in points.
inline const Rect laptop(0, 0, 1440, 900);

/// One 1440 × 900 display with a 25-point menu bar.
inline ScreenRegion laptopDisplay() { return {1, laptop, Rect(0, 0, 1440, 875)}; }

/// A display whose visible frame is all of it.
inline ScreenRegion display(std::int64_t id, Rect frame) { return ScreenRegion{id, frame, frame}; }

/// A calm frame: the site at the bottom right opening upwards, the cursor far away.
inline WorldSnapshot testWorld(std::vector<ScreenRegion> regions = {laptopDisplay()}) {
    return WorldSnapshot{
        .topology = std::make_shared<const ScreenTopology>(std::move(regions)),
        .site = GatheringSite(Rect(1300, 0, 48, 48), {0, 1}),
        .cursor = CursorSample::away(),
        .perches = {},
        .tuning = SimulationTuning{},
        .nightFactor = 0,
    };
}

/// A context for calling routines outside a simulation.
inline BehaviorContext testContext(const WorldSnapshot& world, double dt = frame, double time = 1,
                                   std::span<const std::shared_ptr<InsectAgent>> agents = {}) {
    return BehaviorContext(world, dt, time, false, nullptr, agents);
}

} // namespace grubin::testsupport
