#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

#include <initializer_list>

namespace grubin {

/// A gradient through evenly spaced `colors` from `top` down to `bottom`.
inline QLinearGradient verticalGradient(double top, double bottom, std::initializer_list<QColor> colors) {
    QLinearGradient gradient(0, top, 0, bottom);
    const auto last = static_cast<double>(colors.size() > 1 ? colors.size() - 1 : 1);
    int index = 0;
    for (const QColor& color : colors) gradient.setColorAt(index++ / last, color);
    return gradient;
}

/// A gradient through evenly spaced `colors` from the top of `rect` to its bottom.
inline QLinearGradient verticalGradient(const QRectF& rect, std::initializer_list<QColor> colors) {
    return verticalGradient(rect.top(), rect.bottom(), colors);
}

} // namespace grubin
