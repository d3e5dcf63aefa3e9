#pragma once

#include <QColor>
#include <QPointF>

#include "UI/Theme/Palette.hpp"

namespace grubin {

/// A hard shadow (no blur): the same drawing in `color`, moved by `offset`, underneath.
struct HardShadow {
    QColor color;
    QPointF offset;
};

/// The relief that makes text read as cut into the surface: on a light ground a white lip one
/// point below, on a dark ground a black edge one point above.
inline HardShadow engraved(bool onDark = false) {
    if (onDark) return {black(0.75), QPointF(0, -1)};
    return {white(0.8), QPointF(0, 1)};
}

} // namespace grubin
