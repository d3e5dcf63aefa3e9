/*
 * Geometry helpers for behaviours. One turns a threat into a hiding place beyond an outer display
 * edge; the other finds where a point off the displays comes onto them. Both pull a point lying
 * off every display half a point inside the nearest one before using it.
 */
#include "Simulation/Behaviors/BehaviorContext.hpp"

#include <cmath>

#include "Simulation/InsectAgent.hpp"

namespace grubin {

namespace {

constexpr double coincidence = 0.5;     // points: closer than this, agent and threat are one
constexpr double displayInset = 0.5;    // points a clamped point lies inside its display

} // namespace

Point BehaviorContext::shelter(InsectAgent& agent, Point awayFrom, double reach, double margin) const {
    // Closer than half a point, agent and threat give no usable direction, so a random angle is
    // used instead; this is the only draw from the agent.
    Vector away = agent.position - awayFrom;
    if (away.length() < coincidence) {
        const double a = agent.random.angle();
        away = {std::cos(a), std::sin(a)};
    }
    const Vector unit = away.normalized();
    Point candidate{agent.position.x + reach * unit.dx, agent.position.y + reach * unit.dy};
    const ScreenTopology& screens = topology();
    // A candidate off every display is clamped half a point inside the nearest one before
    // exitPoint pushes it `margin` past an outer edge.
    if (!screens.region(candidate, 0)) {
        if (const auto nearest = screens.nearestRegion(candidate)) {
            candidate = nearest->frame.clamp(candidate, displayInset);
        }
    }
    return screens.exitPoint(candidate, margin);
}

BehaviorContext::Doorway BehaviorContext::doorway(Point point) const {
    const ScreenTopology& screens = topology();
    Point edge = point;
    if (!screens.region(point, 0)) {
        if (const auto nearest = screens.nearestRegion(point)) edge = nearest->frame.clamp(point, displayInset);
    }
    Vector v = edge - point;
    // A point already on a display clamps to itself, giving a zero vector, so the direction falls
    // back to (0, 1).
    if (v.length() < coincidence) v = {0, 1};
    return {edge, v.normalized()};
}

} // namespace grubin
