#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "Foundation/MainLoop.hpp"
#include "UI/Theme/Ease.hpp"
#include "UI/Theme/Spring.hpp"

namespace grubin {

/// A change along a timing curve over a fixed time.
struct EasedMotion {
    TimingCurve curve;
    TimeInterval duration;

    static constexpr EasedMotion easeIn(TimeInterval duration) { return {TimingCurve::easeIn(), duration}; }
    static constexpr EasedMotion easeOut(TimeInterval duration) { return {TimingCurve::easeOut(), duration}; }
};

/// How an animated value travels to a new target.
using Motion = std::variant<SpringParameters, EasedMotion>;

class AnimatedValue;

/// The one clock of the interface's animations: a repeating timer on the main loop that steps
/// every value in motion once a frame, and exists only while some value is moving, so a settled
/// interface costs nothing. It must outlive the values made on it. Main thread only.
class AnimationDriver {
public:
    static constexpr TimeInterval frameInterval = 1.0 / 60;

    explicit AnimationDriver(MainLoop& loop);
    AnimationDriver(const AnimationDriver&) = delete;
    AnimationDriver& operator=(const AnimationDriver&) = delete;

    TimeInterval now() const { return loop_.now(); }
    /// Whether the frame timer is scheduled.
    bool isTicking() const { return ticking_; }
    std::size_t movingCount() const;

private:
    friend class AnimatedValue;
    void startMoving(AnimatedValue& value);
    void stopMoving(AnimatedValue& value);
    void tick();
    void stopTicking();

    MainLoop& loop_;
    // Emptied slots are null until the tick that made them is over, so values may start, stop or
    // be destroyed from inside a change handler.
    std::vector<AnimatedValue*> moving_;
    bool ticking_ = false;
    bool insideTick_ = false;
    TimerToken timer_;
};

/// A number that moves to its targets by a spring or an ease, one step a frame, and tells its
/// owner (typically a widget's repaint) each time it changed. A new target taken while moving
/// starts from the current value and, for a spring, the current velocity.
class AnimatedValue {
public:
    /// `tolerance`: how close to rest counts as settled, in the value's own units.
    AnimatedValue(AnimationDriver& driver, double initial, std::function<void()> onChange = {},
                  double tolerance = 0.001);
    ~AnimatedValue();
    AnimatedValue(const AnimatedValue&) = delete;
    AnimatedValue& operator=(const AnimatedValue&) = delete;

    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    /// The value as of the latest frame.
    double value() const { return value_; }
    /// Where the value is going (its value when at rest).
    double target() const { return target_; }
    bool isMoving() const { return motion_.has_value(); }

    /// Sets the value at once, ending any motion.
    void jump(double value);
    /// Moves toward `target`. The same target again leaves a motion running as it is.
    void animate(double target, const Motion& motion);
    // A target that is not a finite number is ignored by both: it could never be reached, and
    // the frame timer would run for ever.

private:
    friend class AnimationDriver;
    using RunningMotion = std::variant<Spring, Ease>;

    double valueAt(TimeInterval now) const;
    double velocityAt(TimeInterval now) const;
    /// Moves to `now`; false once settled (the value then equals the target exactly).
    bool step(TimeInterval now);
    void changed();

    AnimationDriver& driver_;
    double value_;
    double target_;
    double tolerance_;
    std::optional<RunningMotion> motion_;
    std::function<void()> onChange_;
};

} // namespace grubin
