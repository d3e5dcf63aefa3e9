#pragma once

#include <memory>
#include <vector>

#include "Geometry/Point.hpp"
#include "Geometry/Vector.hpp"
#include "Platform/Display/MediaClock.hpp"
#include "Platform/Input/ClickMonitor.hpp"
#include "Platform/Input/PointerLocator.hpp"
#include "Simulation/CursorSample.hpp"

namespace grubin {

/// The cursor as the insects see it: once per frame its position, a smoothed velocity, how long
/// it has been still, and the clicks since the previous frame. Clicks are seen while started,
/// each at the pointer's position when it is reported; while started the pointer is tracked, so
/// a still cursor costs no question to the server. Main thread only.
class CursorTracker {
public:
    /// Samples no closer than this count as this far apart.
    static constexpr TimeInterval shortestSampleGap = 1.0 / 240;
    /// How fast the velocity follows the cursor, per second.
    static constexpr double velocityEasing = 14;
    /// Moves of this many points or less between samples leave the cursor still.
    static constexpr double stillDistance = 0.75;

    CursorTracker(std::unique_ptr<PointerLocator> pointer, std::unique_ptr<ClickMonitor> clicks, MediaClock clock);
    ~CursorTracker();
    CursorTracker(const CursorTracker&) = delete;
    CursorTracker& operator=(const CursorTracker&) = delete;

    void start();
    /// Stops seeing clicks and drops those not yet sampled.
    void stop();
    CursorSample sample();

    bool isMonitoring() const { return isMonitoring_; }

private:
    void noteMouseDown();

    std::unique_ptr<PointerLocator> pointer_;
    std::unique_ptr<ClickMonitor> clicks_;
    MediaClock clock_;
    Point lastPosition_;
    TimeInterval lastSampleTime_;
    Vector velocity_;
    TimeInterval stillSince_;
    std::vector<Point> pendingClicks_;
    bool isMonitoring_ = false;
};

} // namespace grubin
