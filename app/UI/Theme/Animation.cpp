/*
 * Drives every AnimatedValue from a single repeating main-loop timer. A value registers with the
 * driver when it starts moving. The timer runs only while at least one value is registered. Each
 * tick steps the values and notifies each one that settles after it has left the list.
 * AnimatedValue holds either a spring or an eased motion. Retargeting mid-flight starts the new
 * motion from the current position and velocity, so the movement stays continuous.
 */
#include "UI/Theme/Animation.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace grubin {

AnimationDriver::AnimationDriver(MainLoop& loop) : loop_(loop) {}

std::size_t AnimationDriver::movingCount() const {
    // Slots emptied during a tick stay as null until it ends, so only the non-null entries are
    // counted.
    return static_cast<std::size_t>(std::count_if(moving_.begin(), moving_.end(), [](auto* v) { return v != nullptr; }));
}

void AnimationDriver::startMoving(AnimatedValue& value) {
    // The caller ensures that each value registers only once. The timer starts on the first
    // registration and is reused after that.
    moving_.push_back(&value);
    if (ticking_) return;
    ticking_ = true;
    // A frame's tolerance is small: late frames show as stutter.
    timer_ = loop_.repeating(frameInterval, frameInterval / 8, [this] { tick(); });
}

void AnimationDriver::stopMoving(AnimatedValue& value) {
    const auto found = std::find(moving_.begin(), moving_.end(), &value);
    if (found == moving_.end()) return;
    // During a tick the entry is nulled instead of erased, so the loop's indices stay valid; tick
    // removes the nulls afterwards.
    if (insideTick_) {
        *found = nullptr;
        return;
    }
    moving_.erase(found);
    if (moving_.empty()) stopTicking();
}

void AnimationDriver::stopTicking() {
    ticking_ = false;
    timer_.cancel();
}

void AnimationDriver::tick() {
    const TimeInterval now = loop_.now();
    insideTick_ = true;
    // By index: a change handler may start other values, which join this frame.
    for (std::size_t index = 0; index < moving_.size(); ++index) {
        AnimatedValue* value = moving_[index];
        // step returns true while the value still moves. A false result means it settled, and its
        // slot is cleared before changed runs.
        if (value == nullptr || value->step(now)) continue;
        moving_[index] = nullptr;
        // Notified after leaving the list, so a handler that calls animate again registers the
        // value anew. The value then joins this same frame.
        value->changed();
    }
    insideTick_ = false;
    std::erase(moving_, nullptr);
    if (moving_.empty()) stopTicking();
}

AnimatedValue::AnimatedValue(AnimationDriver& driver, double initial, std::function<void()> onChange,
                             double tolerance)
    : driver_(driver), value_(initial), target_(initial), tolerance_(tolerance), onChange_(std::move(onChange)) {}

AnimatedValue::~AnimatedValue() {
    // Deregisters a moving value so that the driver never steps a destroyed object.
    if (motion_) driver_.stopMoving(*this);
}

void AnimatedValue::jump(double value) {
    // Non-finite values are ignored, so a NaN or infinity never reaches value_.
    if (!std::isfinite(value)) return;
    if (motion_) {
        motion_.reset();
        driver_.stopMoving(*this);
    }
    const bool differs = value != value_;
    value_ = value;
    target_ = value;
    if (differs) changed();
}

void AnimatedValue::animate(double target, const Motion& motion) {
    if (!std::isfinite(target)) return;
    // For example, a value moving from 0 towards 1 that is asked for 1 again keeps its current
    // motion instead of restarting.
    if (target == target_ && (motion_ || value_ == target)) return;
    const TimeInterval now = driver_.now();
    // The new motion starts from where the old one is now, with its velocity, so a retarget has no
    // jump; from rest, the velocity is 0.
    const double from = motion_ ? valueAt(now) : value_;
    const double velocity = motion_ ? velocityAt(now) : 0;
    const bool wasMoving = motion_.has_value();
    if (const auto* spring = std::get_if<SpringParameters>(&motion)) {
        motion_.emplace(std::in_place_type<Spring>, *spring, from, velocity, target, now);
    } else {
        const auto& eased = std::get<EasedMotion>(motion);
        motion_.emplace(std::in_place_type<Ease>, eased.curve, eased.duration, from, target, now);
    }
    target_ = target;
    value_ = from;
    // Registers only when no motion was already running, so the driver's list holds each value at
    // most once.
    if (!wasMoving) driver_.startMoving(*this);
}

double AnimatedValue::valueAt(TimeInterval now) const {
    return std::visit([now](const auto& motion) { return motion.value(now); }, *motion_);
}

double AnimatedValue::velocityAt(TimeInterval now) const {
    return std::visit([now](const auto& motion) { return motion.velocity(now); }, *motion_);
}

bool AnimatedValue::step(TimeInterval now) {
    const bool settled = std::visit(
        [this, now](const auto& motion) {
            // A spring settles once within tolerance_ of its target. An eased motion ends at its
            // duration.
            if constexpr (std::is_same_v<std::decay_t<decltype(motion)>, Spring>) {
                return motion.isSettled(now, tolerance_);
            } else {
                return motion.isFinished(now);
            }
        },
        *motion_);
    if (settled) {
        // The owner hears of the final value from the driver, once the value has left its list.
        motion_.reset();
        // Snaps to the exact target, so the last value never keeps a spring's small residual
        // offset.
        value_ = target_;
        return false;
    }
    const double next = valueAt(now);
    // Owners are notified only when the sampled value actually changes, not on every frame.
    if (next != value_) {
        value_ = next;
        changed();
    }
    return true;
}

void AnimatedValue::changed() {
    if (onChange_) onChange_();
}

} // namespace grubin
