#pragma once

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace grubin {

/// Draws `widget` and everything in it at `opacity` as one group (a row that depends on a switch
/// that is off); full opacity removes the effect, so an undimmed group costs nothing.
inline void setGroupOpacity(QWidget& widget, double opacity) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    if (opacity >= 1) {
        if (effect != nullptr) widget.setGraphicsEffect(nullptr);
        return;
    }
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(&widget);
        widget.setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

/// The opacity `setGroupOpacity` gave `widget` (1 without an effect).
inline double groupOpacity(const QWidget& widget) {
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget.graphicsEffect());
    return effect != nullptr ? effect->opacity() : 1;
}

} // namespace grubin
