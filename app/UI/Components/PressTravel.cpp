/*
 * Moves a press travel between 0 and 1 with the control springs, and turns a travel into a
 * transform that shrinks a label about its centre and sinks it.
 */
#include "UI/Components/PressTravel.hpp"

#include "UI/Theme/ControlSpring.hpp"

namespace grubin {

PressTravel::PressTravel(AnimationDriver& driver, std::function<void()> onChange)
    : travel_(driver, 0, std::move(onChange)) {}

void PressTravel::setPressed(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    // The spring is chosen by direction, and the animation starts from the current travel.
    travel_.animate(pressed ? 1 : 0, pressed ? ControlSpring::press : ControlSpring::release);
}

QTransform PressableStyle::transform(const QRectF& labelFrame, double travel) const {
    // Example: with depth 0.04 at travel 1, the scale is 0.96 and the label drops 1 point; a
    // travel below 0 enlarges and lifts it.
    const double scale = 1 - depth * travel;
    const QPointF centre = labelFrame.center();
    QTransform transform;
    transform.translate(centre.x(), centre.y() + travel);
    transform.scale(scale, scale);
    transform.translate(-centre.x(), -centre.y());
    return transform;
}

} // namespace grubin
