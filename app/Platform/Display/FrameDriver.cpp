/*
 * Paces the overlay's frames with either a display ticker or a repeating main-loop timer, and
 * every path ends in `deliverFrame`, which measures the time since the previous frame and calls
 * `onFrame`. `configurePacing` chooses the path from the frame cap and from whether a ticker could
 * be had. Ticks arrive on the ticker's thread and pass a locked gate that lets only one posted
 * frame wait at a time. Both the timer and the posted frames hold weak references, so the driver
 * must be owned through `make`.
 */
#include "Platform/Display/FrameDriver.hpp"

#include <algorithm>

namespace grubin {

std::shared_ptr<FrameDriver> FrameDriver::make(MainLoop& mainLoop, MediaClock clock,
                                               DisplayTickerFactory startTicker) {
    // The constructor is private, so `make` uses `new` rather than `std::make_shared`; the shared
    // owner is what lets `weak_from_this` work in the callbacks.
    return std::shared_ptr<FrameDriver>(new FrameDriver(mainLoop, std::move(clock), std::move(startTicker)));
}

FrameDriver::FrameDriver(MainLoop& mainLoop, MediaClock clock, DisplayTickerFactory startTicker)
    : mainLoop_(mainLoop), clock_(std::move(clock)), startTicker_(std::move(startTicker)) {}

FrameDriver::~FrameDriver() { stop(); }

void FrameDriver::setMaximumFramesPerSecond(double rate) {
    if (rate == maximumFramesPerSecond_) return;
    maximumFramesPerSecond_ = rate;
    {
        std::lock_guard lock(lock_);
        // The cap is clamped to at least 1, so a rate of 0 or below gives a one-second minimum
        // interval rather than a division by zero.
        minimumInterval_ = 1.0 / std::max(1.0, rate);
    }
    if (isRunning_) configurePacing();
}

void FrameDriver::start() {
    if (isRunning_) return;
    isRunning_ = true;
    // Seeding from the clock keeps the first frame's delta from covering the whole time the driver
    // was stopped.
    lastFrameTime_ = clock_();
    configurePacing();
}

void FrameDriver::stop() {
    isRunning_ = false;
    stopDisplayTicker();
    stopTimer();
}

void FrameDriver::displaysChanged() {
    if (!isRunning_) return;
    stopDisplayTicker();
    // Clearing the flag lets a cap above the timer-only rate try a ticker again instead of staying
    // on the timer.
    displayTickerUnavailable_ = false;
    configurePacing();
}

FrameDriver::Pacing FrameDriver::pacing() const {
    if (displayTicker_) return Pacing::displayTicker;
    if (hasTimer_) return Pacing::timer;
    return Pacing::stopped;
}

void FrameDriver::configurePacing() {
    // With a cap of 60 and no earlier failure, this takes the ticker path. With 30, or after a
    // ticker failed, the timer runs at the cap.
    if (maximumFramesPerSecond_ > timerOnlyRate && !displayTickerUnavailable_) {
        stopTimer();
        if (displayTicker_ || startDisplayTicker()) return;
        displayTickerUnavailable_ = true;
    } else {
        stopDisplayTicker();
    }
    startTimer(maximumFramesPerSecond_);
}

bool FrameDriver::startDisplayTicker() {
    if (!startTicker_) return false;
    displayTicker_ = startTicker_([this] { displayTickerFired(); });
    return displayTicker_ != nullptr;
}

void FrameDriver::stopDisplayTicker() { displayTicker_.reset(); }

void FrameDriver::startTimer(double rate) {
    if (hasTimer_ && timerRate_ == rate) return;
    stopTimer();
    const TimeInterval interval = 1.0 / std::max(1.0, rate);
    const TimeInterval tolerance = interval * (rate < relaxedTimerRate ? 0.25 : 0.05);
    timer_ = mainLoop_.repeating(interval, tolerance, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->deliverFrame();
    });
    hasTimer_ = true;
    timerRate_ = rate;
}

void FrameDriver::stopTimer() {
    timer_.cancel();
    hasTimer_ = false;
    timerRate_ = 0;
}

void FrameDriver::displayTickerFired() {
    const TimeInterval now = clock_();
    {
        std::lock_guard lock(lock_);
        // With a cap of 60 the minimum interval is about 16.7 ms, so a tick passes once about 15.3
        // ms (0.92 × 16.7) have gone by since the last dispatch.
        if (isFramePending_ || now - lastDispatch_ < earlyTickAllowance * minimumInterval_) return;
        isFramePending_ = true;
        lastDispatch_ = now;
    }
    mainLoop_.post([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->deliverFrame();
    });
}

void FrameDriver::deliverFrame() {
    {
        std::lock_guard lock(lock_);
        isFramePending_ = false;
    }
    if (!isRunning_) return;
    const TimeInterval now = clock_();
    const TimeInterval dt = now - lastFrameTime_;
    lastFrameTime_ = now;
    if (onFrame) onFrame(dt);
}

} // namespace grubin
