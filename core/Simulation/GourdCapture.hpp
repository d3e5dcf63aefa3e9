#pragma once

#include <cmath>

#include "Geometry/Angle.hpp"
#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin {

class InsectAgent;

/// Where the gourd's mouth is.
struct GourdPortal {
    static constexpr double scale = 1.0;
    /// Points from the centre to the mouth.
    static constexpr double mouthReach = 26;
    /// Radians off the vertical, either way.
    static constexpr double maxTilt = 0.42;

    /// The display the gourd is shown on.
    Rect frame;
    Point center;
    /// Radians, within -maxTilt...maxTilt.
    double angle = 0;

    /// The way the mouth points from the centre: straight down without tilt.
    double direction() const { return angle - Angle::pi / 2; }
    Point mouth() const { return center.moved(direction(), mouthReach); }

    friend bool operator==(const GourdPortal&, const GourdPortal&) = default;
};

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

    /// Moves the agent to where the capture has it at `time`; sets `isGone` once the pull is over.
    void update(InsectAgent& agent, double time);

    friend bool operator==(const GourdCapture&, const GourdCapture&) = default;
};

} // namespace grubin
