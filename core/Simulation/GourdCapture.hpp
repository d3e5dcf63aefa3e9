#pragma once

#include <cstdint>
#include <span>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Simulation/GourdPortal.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin {

class InsectAgent;

/// The mark on an insect being drawn into the gourd, and the motion that takes it there.
struct GourdCapture {
    /// The insect's position, heading and altitude when it was taken.
    Point start;
    double heading = 0;
    double altitude = 0;
    GourdPortal portal;
    /// Simulation time at which the pull begins.
    double beginsAt = 0;
    /// Seconds the pull lasts.
    double duration = 0;
    /// Radians: this insect's offset in the swirl and the tremble.
    double phase = 0;
    /// Taken unseen: it was concealed or out of view.
    bool hidden = false;
    CapturePose look;

    /// The mark for taking `agent` at simulation `time`, as guest number `index` (from 0) of this
    /// capture. It is taken unseen when concealed or out of view of every display.
    static GourdCapture of(const InsectAgent& agent, const GourdPortal& portal, std::span<const Rect> displays,
                           double time, std::int64_t index);

    /// Moves the agent to where the capture has it at `time`; sets `isGone` once the pull is over.
    void update(InsectAgent& agent, double time);

    friend bool operator==(const GourdCapture&, const GourdCapture&) = default;
};

} // namespace grubin
