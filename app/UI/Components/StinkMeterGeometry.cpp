#include "UI/Components/StinkMeterGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace grubin {
namespace {

constexpr double redZoneSpan = 1.5;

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
QPointF StinkMeterGeometry::captionCentre() const { return {pivot.x(), pivot.y() - 0.46 * radius}; }
double StinkMeterGeometry::needleWidth() const { return std::max(width * 0.016, 3.0); }
double StinkMeterGeometry::screwSize() const { return std::max(width * 0.02, 5.0); }
double StinkMeterGeometry::lampSize() const { return std::max(width * 0.04, 8.0); }
QPointF StinkMeterGeometry::lampCentre() const {
    return {face.left() + 1.2 * lampSize(), face.top() + 1.2 * lampSize()};
}

} // namespace grubin
