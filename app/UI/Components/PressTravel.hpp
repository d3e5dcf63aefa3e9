#pragma once

#include <QRectF>
#include <QTransform>

#include <functional>

#include "UI/Theme/Animation.hpp"

namespace grubin {

/// How far a pressable control is down: 0 at rest, 1 fully pressed, driven by the press spring
/// on the way down and the release spring on the way up. A release that comes before the press
/// has settled starts from wherever the travel is; the release overshoots below 0 before it
/// settles, and faces drawn from the travel follow it unclamped.
class PressTravel {
public:
    PressTravel(AnimationDriver& driver, std::function<void()> onChange);

    /// Only a change of the flag moves the travel; the first value is always "not pressed".
    void setPressed(bool pressed);
    bool isPressed() const { return pressed_; }
    double travel() const { return travel_.value(); }
    bool isMoving() const { return travel_.isMoving(); }

private:
    bool pressed_ = false;
    AnimatedValue travel_;
};

/// The plainest pressable look: the label sinks by up to one point and shrinks by `depth` of its
/// size at full travel, about its centre.
struct PressableStyle {
    double depth = 0;

    /// The transform to draw a label laid out in `labelFrame` at `travel`.
    QTransform transform(const QRectF& labelFrame, double travel) const;
};

} // namespace grubin
