#include "Simulation/GourdPortal.hpp"

#include <array>

#include "Geometry/Scalar.hpp"
#include "Infestation/PestControlSource.hpp"

namespace grubin {
namespace {

/// How far below a display's top edge the anchor of a single-display gourd lies.
constexpr double anchorBelowTop = 24;

} // namespace

GourdPortal GourdPortal::at(const PestControlSource& source) {
    const double tilt = Angle::wrap(source.aim() + Angle::pi / 2);
    return GourdPortal{.frame = source.frame, .center = source.center, .angle = clamped(tilt, -maxTilt, maxTilt)};
}

std::optional<GourdPortal> GourdPortal::onDisplay(const Rect& frame, std::optional<double> anchorX) {
    std::optional<Point> anchor;
    if (anchorX) anchor = Point{*anchorX, frame.maxY() - anchorBelowTop};
    const std::array displays{frame};
    const auto source = PestControlSource::make(anchor, displays);
    if (!source) return std::nullopt;
    return at(*source);
}

} // namespace grubin
