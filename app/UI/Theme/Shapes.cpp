/*
 * Works out rounded-box geometry: the corner radius actually drawn, inset boxes, painter paths,
 * and a pill's box whose radius is half the shorter side of its inset frame.
 */
#include "UI/Theme/Shapes.hpp"

#include <algorithm>

namespace grubin {

double RoundedBox::effectiveRadius() const {
    const double halfShorter = std::min(rect.width(), rect.height()) / 2;
    // The negated tests also send a NaN radius or an empty or NaN side to square corners.
    if (!(radius > 0) || !(halfShorter > 0)) return 0;
    return std::min(radius, halfShorter);
}

RoundedBox RoundedBox::insetBy(double amount) const {
    return {rect.adjusted(amount, amount, -amount, -amount), std::max(radius - amount, 0.0)};
}

QPainterPath RoundedBox::path() const {
    QPainterPath path;
    const double r = effectiveRadius();
    if (r > 0) path.addRoundedRect(rect, r, r);
    else path.addRect(rect);
    return path;
}

RoundedBox Pill::box(const QRectF& rect) const {
    const QRectF inset = rect.adjusted(insetAmount, insetAmount, -insetAmount, -insetAmount);
    return {inset, std::min(inset.width(), inset.height()) / 2};
}

} // namespace grubin
