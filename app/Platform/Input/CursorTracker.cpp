/*
 * Turns the pointer into one CursorSample per frame. Each sample clamps the time step, eases the
 * velocity toward the instantaneous one and restarts the still timer on real moves. It also hands
 * over the clicks the monitor callback collected since the previous sample. start and stop only
 * switch pointer tracking and click monitoring; sample works either way.
 */
#include "Platform/Input/CursorTracker.hpp"

#include <algorithm>

namespace grubin {

CursorTracker::CursorTracker(std::unique_ptr<PointerLocator> pointer, std::unique_ptr<ClickMonitor> clicks,
                             MediaClock clock)
    : pointer_(std::move(pointer)), clicks_(std::move(clicks)), clock_(std::move(clock)) {
    // Without a pointer the cursor stays so far off that no insect reacts to it.
    lastPosition_ = (pointer_ ? pointer_->location() : std::nullopt).value_or(CursorSample::away().position);
    lastSampleTime_ = clock_();
    stillSince_ = lastSampleTime_;
}

// The monitor must not outlive its selection of the X server's events.
CursorTracker::~CursorTracker() { stop(); }

void CursorTracker::start() {
    if (pointer_) pointer_->setTracking(true);
    // Tracking is switched on every call, but the click monitor is started only once and only when
    // one exists.
    if (isMonitoring_ || !clicks_) return;
    isMonitoring_ = clicks_->start([this] { noteMouseDown(); });
}

void CursorTracker::stop() {
    if (pointer_) pointer_->setTracking(false);
    if (clicks_) clicks_->stop();
    isMonitoring_ = false;
    pendingClicks_.clear();
}

void CursorTracker::noteMouseDown() {
    const auto position = pointer_ ? pointer_->location() : std::nullopt;
    // The click is placed where the pointer is when reported, or at the last sampled position when
    // it cannot be told.
    pendingClicks_.push_back(position.value_or(lastPosition_));
}

CursorSample CursorTracker::sample() {
    const TimeInterval now = clock_();
    const Point position = (pointer_ ? pointer_->location() : std::nullopt).value_or(lastPosition_);
    // Example at 60 Hz: dt is about 0.0167 s, so easing is about 0.233 of the gap. Any gap of 1/14
    // s or more snaps velocity to the instantaneous value.
    const TimeInterval dt = std::max(shortestSampleGap, now - lastSampleTime_);
    const double easing = std::min(velocityEasing * dt, 1.0);
    const Vector instant{(position.x - lastPosition_.x) / dt, (position.y - lastPosition_.y) / dt};
    velocity_ = Vector{velocity_.dx + easing * (instant.dx - velocity_.dx),
                       velocity_.dy + easing * (instant.dy - velocity_.dy)};
    // Only moves beyond stillDistance restart the still time, so jitter of a fraction of a point
    // keeps the cursor still.
    if (lastPosition_.distance(position) > stillDistance) stillSince_ = now;
    lastPosition_ = position;
    lastSampleTime_ = now;
    // A moved-from vector is only valid, not surely empty, hence the clear.
    std::vector<Point> clicks = std::move(pendingClicks_);
    pendingClicks_.clear();
    return CursorSample{position, velocity_, now - stillSince_, std::move(clicks)};
}

} // namespace grubin
