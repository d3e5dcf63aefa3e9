#pragma once

#include <functional>
#include <memory>

#include "Model/CallDetecting.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/MainLoopRelay.hpp"
#include "Platform/System/CallDevices.hpp"

namespace grubin {

class SerialQueue;

/// Tells whether the user is in a call: while any camera, or any microphone, is in use by any
/// process. It reads the devices on its own queue, listens for their changes, polls every 20 s
/// as a safety net, and reports a change of its verdict through `onChange` on the main thread:
/// the start at once, the end only after 15 s without any device in use and a fresh reading
/// that confirms it. Main thread only.
class CallDetector final : public CallDetecting, public std::enable_shared_from_this<CallDetector> {
public:
    static constexpr TimeInterval pollInterval = 20;
    static constexpr TimeInterval pollTolerance = 5;
    static constexpr TimeInterval endInterval = 15;
    static constexpr const char* queueLabel = "app.grubin.call-detector";

    /// An inert detector ignores `setEnabled` and never runs. The devices are read in order:
    /// the cameras first, the microphones only when no camera runs.
    static std::shared_ptr<CallDetector> make(MainLoop& mainLoop, bool inert, std::shared_ptr<CallDevices> cameras,
                                              std::shared_ptr<CallDevices> microphones);
    /// Removes the listeners on the queue; returns without waiting for them.
    ~CallDetector() override;
    CallDetector(const CallDetector&) = delete;
    CallDetector& operator=(const CallDetector&) = delete;

    /// Called with each new verdict, only when it changes.
    std::function<void(bool isInCall)> onChange;
    void setOnChange(std::function<void(bool isInCall)> callback) override { onChange = std::move(callback); }

    /// Starts (true) or stops (false); repeating the same value changes nothing. Stopping
    /// during a call reports its end at once.
    void setEnabled(bool enabled) override;

    bool isInCall() const { return isInCall_; }
    bool isRunning() const { return isRunning_; }
    /// Whether a reading of the devices is under way.
    bool isReading() const { return isReading_; }

private:
    CallDetector(MainLoop& mainLoop, bool inert, std::shared_ptr<CallDevices> cameras,
                 std::shared_ptr<CallDevices> microphones);

    void start();
    void stop();
    void installListeners();
    void evaluate();
    void take(bool deviceIsRunning);
    void report(bool isInCall);

    MainLoop& mainLoop_;
    /// Closed when the detector goes: a listener may still fire until its removal has run.
    const std::shared_ptr<MainLoopRelay> relay_;
    const bool isInert_;
    const std::shared_ptr<CallDevices> cameras_;
    const std::shared_ptr<CallDevices> microphones_;

    bool isInCall_ = false;
    bool isRunning_ = false;
    bool isReading_ = false;
    bool readAgain_ = false;
    bool endIsDue_ = false;
    TimerToken pollTimer_;
    TimerToken endTimer_;
    bool hasEndTimer_ = false;
    /// Shared with the work on it, so dropping the detector never waits for a reading.
    std::shared_ptr<SerialQueue> queue_;
};

} // namespace grubin
