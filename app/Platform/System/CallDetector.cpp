/*
 * Tells whether a call is under way by reading the cameras and microphones on a serial queue and
 * bringing each verdict back to the main thread through the relay. `start` installs the device
 * listeners and a repeating poll, and both lead to `evaluate`, which keeps at most one reading in
 * flight. `take` turns each reading into a verdict: a device in use reports the start at once,
 * while none in use arms the end timer, and only a reading after that timer confirms the end.
 * Every callback holds a weak pointer, so a dropped detector is never reached.
 */
#include "Platform/System/CallDetector.hpp"

#include <utility>

#include "Foundation/SerialQueue.hpp"

namespace grubin {

// `new` is used because the constructor is private; the result must be owned by a `shared_ptr`
// from birth, since `weak_from_this` needs that owner.
std::shared_ptr<CallDetector> CallDetector::make(MainLoop& mainLoop, bool inert, std::shared_ptr<CallDevices> cameras,
                                                 std::shared_ptr<CallDevices> microphones) {
    return std::shared_ptr<CallDetector>(new CallDetector(mainLoop, inert, std::move(cameras), std::move(microphones)));
}

CallDetector::CallDetector(MainLoop& mainLoop, bool inert, std::shared_ptr<CallDevices> cameras,
                           std::shared_ptr<CallDevices> microphones)
    : mainLoop_(mainLoop),
      relay_(std::make_shared<MainLoopRelay>(mainLoop)),
      isInert_(inert),
      cameras_(std::move(cameras)),
      microphones_(std::move(microphones)),
      queue_(std::make_shared<SerialQueue>(queueLabel)) {}

CallDetector::~CallDetector() {
    // A listener may still fire until the removal posted below has run, so the relay is closed
    // first.
    relay_->close();
    // The task captures the queue and the devices, so they live until it runs, while the
    // destructor returns at once.
    queue_->post([queue = queue_, cameras = cameras_, microphones = microphones_] {
        if (cameras) cameras->removeAll();
        if (microphones) microphones->removeAll();
    });
}

void CallDetector::setEnabled(bool enabled) {
    if (isInert_) return;
    if (enabled) {
        start();
    } else {
        stop();
    }
}

void CallDetector::start() {
    // A second start would add a second poll timer and a second set of listeners.
    if (isRunning_) return;
    isRunning_ = true;
    installListeners();
    std::weak_ptr<CallDetector> weakSelf = weak_from_this();
    // Only a weak pointer is held, so the timer does not keep the detector alive.
    pollTimer_ = mainLoop_.repeating(pollInterval, pollTolerance, [weakSelf] {
        if (const auto self = weakSelf.lock()) self->evaluate();
    });
    // Reads at once instead of waiting a full `pollInterval` for the first verdict.
    evaluate();
}

void CallDetector::stop() {
    if (!isRunning_) return;
    isRunning_ = false;
    // All end-timer state is cleared, so a later `start` does not inherit an end that was due.
    pollTimer_.cancel();
    endTimer_.cancel();
    hasEndTimer_ = false;
    endIsDue_ = false;
    queue_->post([cameras = cameras_, microphones = microphones_] {
        if (cameras) cameras->removeAll();
        if (microphones) microphones->removeAll();
    });
    // Reports the end at once if a call was on; otherwise `report` changes nothing.
    report(false);
}

void CallDetector::installListeners() {
    std::weak_ptr<CallDetector> weakSelf = weak_from_this();
    // Device threads only hand on to the main thread.
    auto changed = [weakSelf, relay = relay_] {
        relay->post([weakSelf] {
            if (const auto self = weakSelf.lock()) self->evaluate();
        });
    };
    // New or removed devices need fresh watches; a message that arrives after `stop` must not
    // reinstall them.
    auto devicesChanged = [weakSelf, relay = relay_] {
        relay->post([weakSelf] {
            const auto self = weakSelf.lock();
            if (!self || !self->isRunning_) return;
            self->installListeners();
            self->evaluate();
        });
    };
    // Each installation removes the old listeners first, on the same queue as the readings, so it
    // replaces them rather than adding to them.
    queue_->post([cameras = cameras_, microphones = microphones_, changed, devicesChanged] {
        for (const auto& devices : {cameras, microphones}) {
            if (!devices) continue;
            devices->removeAll();
            devices->install(changed, devicesChanged);
        }
    });
}

void CallDetector::evaluate() {
    if (!isRunning_) return;
    // Requests made during a reading fold into one more reading: three calls during it give one
    // retry, not three.
    if (isReading_) {
        readAgain_ = true;
        return;
    }
    isReading_ = true;
    std::weak_ptr<CallDetector> weakSelf = weak_from_this();
    queue_->post([weakSelf, cameras = cameras_, microphones = microphones_, relay = relay_] {
        if (weakSelf.expired()) return;
        const bool running = (cameras && cameras->isAnyRunning()) || (microphones && microphones->isAnyRunning());
        relay->post([weakSelf, running] {
            const auto self = weakSelf.lock();
            if (!self) return;
            // `isReading_` is cleared before the retry, or the retry's `evaluate` would be folded
            // into nothing.
            self->isReading_ = false;
            // A reading begun before `stop` must not report a call after it.
            if (self->isRunning_) self->take(running);
            if (self->readAgain_) {
                self->readAgain_ = false;
                self->evaluate();
            }
        });
    });
}

void CallDetector::take(bool deviceIsRunning) {
    // Use cancels any pending end, so a device coming back within `endInterval` keeps the call
    // going.
    if (deviceIsRunning) {
        endTimer_.cancel();
        hasEndTimer_ = false;
        endIsDue_ = false;
        report(true);
        return;
    }
    // Only the end timer sets `endIsDue_`. If a call's devices go idle, the idle reading arms the
    // timer; `endInterval` later the timer triggers a new reading, and only if that reading is
    // still idle is the end reported.
    if (endIsDue_) {
        endIsDue_ = false;
        report(false);
        return;
    }
    // With no call there is nothing to end, and an armed timer is not pushed back by further idle
    // readings.
    if (!isInCall_ || hasEndTimer_) return;
    hasEndTimer_ = true;
    std::weak_ptr<CallDetector> weakSelf = weak_from_this();
    endTimer_ = mainLoop_.postAfter(endInterval, [weakSelf] {
        const auto self = weakSelf.lock();
        if (!self) return;
        self->hasEndTimer_ = false;
        self->endIsDue_ = true;
        self->evaluate();
    });
}

void CallDetector::report(bool isInCall) {
    if (isInCall == isInCall_) return;
    isInCall_ = isInCall;
    if (onChange) onChange(isInCall);
}

} // namespace grubin
