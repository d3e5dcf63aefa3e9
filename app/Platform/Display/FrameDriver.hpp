#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "Foundation/MainLoop.hpp"
#include "Platform/Display/DisplayTicker.hpp"
#include "Platform/Display/MediaClock.hpp"

namespace grubin {

/// The overlay's frame clock. Calls `onFrame` on the main thread with the seconds since the
/// previous frame: above 30 frames per second paced by the display ticker (a thread), at 30 or
/// less, or once the ticker could not be had, by a repeating main-loop timer.
///
/// Everything but the ticker's tick runs on the main thread. The tick touches only the gate
/// (pending flag, last dispatch, minimum interval), under its lock, and hands at most one frame
/// at a time to the main loop: when the main thread falls behind, ticks are dropped, not queued.
class FrameDriver : public std::enable_shared_from_this<FrameDriver> {
public:
    enum class Pacing { stopped, displayTicker, timer };

    /// Frames tick no closer than this share of the minimum interval, so a tick that comes a
    /// little early still delivers.
    static constexpr double earlyTickAllowance = 0.92;
    /// Caps above this run on the display ticker.
    static constexpr double timerOnlyRate = 30;
    /// Below this rate the timer may fire a quarter of its interval late, else a twentieth.
    static constexpr double relaxedTimerRate = 20;

    static std::shared_ptr<FrameDriver> make(MainLoop& mainLoop, MediaClock clock, DisplayTickerFactory startTicker);
    ~FrameDriver();
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    std::function<void(TimeInterval)> onFrame;

    double maximumFramesPerSecond() const { return maximumFramesPerSecond_; }
    void setMaximumFramesPerSecond(double rate);

    void start();
    void stop();
    /// Makes a new display ticker for the new set of screens, and tries one again after a failure.
    void displaysChanged();

    bool isRunning() const { return isRunning_; }
    Pacing pacing() const;
    /// The rate the current timer was made for; 0 without one.
    double timerRate() const { return timerRate_; }
    bool isDisplayTickerUnavailable() const { return displayTickerUnavailable_; }

private:
    FrameDriver(MainLoop& mainLoop, MediaClock clock, DisplayTickerFactory startTicker);

    void configurePacing();
    bool startDisplayTicker();
    void stopDisplayTicker();
    void startTimer(double rate);
    void stopTimer();
    /// On the ticker's thread.
    void displayTickerFired();
    void deliverFrame();

    MainLoop& mainLoop_;
    const MediaClock clock_;
    const DisplayTickerFactory startTicker_;

    double maximumFramesPerSecond_ = 60;
    bool displayTickerUnavailable_ = false;
    TimerToken timer_;
    bool hasTimer_ = false;
    double timerRate_ = 0;
    TimeInterval lastFrameTime_ = 0;
    bool isRunning_ = false;

    /// The gate the ticker's thread shares with the main thread.
    std::mutex lock_;
    bool isFramePending_ = false;
    TimeInterval lastDispatch_ = 0;
    TimeInterval minimumInterval_ = 1.0 / 60;

    /// Declared last so it stops first: its thread uses the gate above.
    std::unique_ptr<DisplayTicker> displayTicker_;
};

} // namespace grubin
