#include "UI/Components/StinkMeterGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace grubin {
namespace {

constexpr double redZoneSpan = 1.5;
/// The caption's gap to the scale's arc, in major ticks.
constexpr double captionArcGapTicks = 0.5;
constexpr int captionPlacementSteps = 60;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

} // namespace

double stinkMeterDegrees(double intensity) {
    if (!(intensity >= 0)) return stinkMeterEmptyDegrees;
    if (intensity <= 1) return stinkMeterEmptyDegrees + (stinkMeterFullDegrees - stinkMeterEmptyDegrees) * intensity;
    return stinkMeterFullDegrees + (stinkMeterStopDegrees - stinkMeterFullDegrees) * std::min(1.0, (intensity - 1) / redZoneSpan);
}

StinkMeterGeometry::StinkMeterGeometry(double width)
    : width(width), height(std::round(width * 0.52)), inset(std::max(std::round(width * 0.03), 7.0)),
      face(inset, inset, width - 2 * inset, height - 2 * inset), radius(face.height() * 0.64),
      pivot(width * 0.5, face.bottom() - 0.06 * face.height()), majorTick(width * 0.034), minorTick(width * 0.018),
      labelFont(std::max(width * 0.037, 8.0)), labelRadius(radius + majorTick + width * 0.035) {}

QPointF StinkMeterGeometry::point(double degrees, double distance) const {
    const double angle = degrees * std::numbers::pi / 180;
    return {pivot.x() + distance * std::sin(angle), pivot.y() - distance * std::cos(angle)};
}

double StinkMeterGeometry::bandWidth() const { return std::max(width * 0.02, 3.0); }
double StinkMeterGeometry::arcLineWidth() const { return std::max(width * 0.004, 0.8); }
double StinkMeterGeometry::tickLineWidth() const { return std::max(width * 0.0033, 0.7); }
double StinkMeterGeometry::captionSize() const { return std::max(width * 0.041, 7.0); }
QRectF StinkMeterGeometry::captionFrame(double lineHeight) const {
    // The narrower side of the needle's sweep decides; the parked needle leans out by this angle.
    const double lean = radians(std::min(-stinkMeterEmptyDegrees, stinkMeterStopDegrees));
    const double inner = radius - captionArcGapTicks * majorTick;
    // Half the width the needle leaves clear along the line's bottom edge, `bottom` above the pivot.
    const auto clearHalfWidth = [&](double bottom) {
        return (bottom * std::sin(lean) - needleClearance()) / std::cos(lean);
    };
    // Half the width the arc leaves along the line's top edge.
    const auto arcHalfWidth = [&](double bottom) {
        const double top = bottom + lineHeight;
        return top < inner ? std::sqrt(inner * inner - top * top) : 0.0;
    };
    // Higher up the sweep widens and the arc narrows: the best height is where they meet.
    double low = 0;
    double high = std::max(0.0, inner - lineHeight);
    for (int step = 0; step < captionPlacementSteps; ++step) {
        const double middle = (low + high) / 2;
        (clearHalfWidth(middle) < arcHalfWidth(middle) ? low : high) = middle;
    }
    const double halfWidth = std::max(0.0, std::min(clearHalfWidth(low), arcHalfWidth(low)));
    return {pivot.x() - halfWidth, pivot.y() - low - lineHeight, 2 * halfWidth, lineHeight};
}
double StinkMeterGeometry::needleWidth() const { return std::max(width * 0.016, 3.0); }
double StinkMeterGeometry::screwSize() const { return std::max(width * 0.02, 5.0); }
double StinkMeterGeometry::lampSize() const { return std::max(width * 0.04, 8.0); }
QPointF StinkMeterGeometry::lampCentre() const {
    return {face.left() + 1.2 * lampSize(), face.top() + 1.2 * lampSize()};
}

} // namespace grubin
