/*
 * Describes the gathering site as a rectangle plus a unit direction towards its open side. depth
 * measures half the frame along that direction. feedingSpot, contains and approachPoint derive
 * points from the frame, depth and direction, and none of them changes the site.
 */
#include "Simulation/GatheringSite.hpp"

#include <cmath>

#include "Foundation/RandomSource.hpp"

namespace grubin {

namespace {

// Insetting each side by 20 percent of its extent keeps the middle 60 percent of the width and
// height.
constexpr double feedingAreaInset = 0.2;     // of each side: the middle 60 percent
constexpr double feedingDrift = 0.25;        // of the depth, towards the open side
constexpr double feedingEdgeKeepout = 2;     // points

Vector normalizedOpenDirection(Vector direction) {
    // The negated test also catches a NaN length, which falls back to straight up, (0, 1).
    if (!(direction.length() > 0)) return {0, 1};
    return direction.normalized();
}

} // namespace

GatheringSite::GatheringSite(Rect frame, Vector openDirection)
    : frame_(frame), openDirection_(normalizedOpenDirection(openDirection)) {}

double GatheringSite::depth() const {
    // For a 100×40 frame, (0, 1) gives 0.5 × 40 = 20, and (0.6, 0.8) gives 0.5 × (60 + 32) = 46.
    return 0.5 * (frame_.width() * std::abs(openDirection_.dx) + frame_.height() * std::abs(openDirection_.dy));
}

Point GatheringSite::feedingSpot(RandomSource& random) const {
    const Rect inner = frame_.insetBy(feedingAreaInset * frame_.width(), feedingAreaInset * frame_.height());
    const Point p = inner.randomPoint(random, 0);
    // For a 100×40 frame opening along (0, 1), the spot comes from the central 60×24 area and is
    // pushed up to 5 points along the open direction. It is then clamped 2 points inside the
    // frame.
    const double push = random.unit() * feedingDrift * depth();
    const Point q = p + openDirection_ * push;
    return frame_.clamp(q, feedingEdgeKeepout);
}

bool GatheringSite::contains(Point p, double margin) const { return frame_.insetBy(-margin, -margin).contains(p); }

Point GatheringSite::approachPoint(double distance, double lateral) const {
    const Point c = center();
    const Vector u = openDirection_;
    const double t = depth() + distance;
    // The point lies depth + distance along u from the centre, shifted by lateral along (−u.dy,
    // u.dx). With centre (50, 20), u (0, 1), depth 20, distance 30 and lateral 10, it is (40, 70).
    return {c.x + t * u.dx - lateral * u.dy, c.y + t * u.dy + lateral * u.dx};
}

} // namespace grubin
