#pragma once

#include <optional>
#include <vector>

#include "Geometry/Rect.hpp"
#include "Truck/TruckProportions.hpp"

namespace grubin {

/// The screen side along which the panel lies.
enum class DockSide { bottom, left, right };

struct TruckRoutePlan;

/// The planned drive of one truck visit on one display, in global points with y up.
struct TruckRoute {
    Rect bin;
    /// y of the road surface, where the wheels touch.
    double ground = 0;
    /// x of the reference point at the start, off screen.
    double edgeX = 0;
    /// x of the reference point once it has left, off screen on the other side.
    double exitX = 0;
    double height = 0;
    double length = 0;
    /// Parking offset in points.
    double park = 0;
    double wheelRadius = 0;
    /// Basic speed, points per second.
    double pace = 0;
    /// Whether the truck overshoots the bin and backs in.
    bool reverses = false;

    /// The reference point, about which the body pitches, lies this share of the height above
    /// the ground.
    static constexpr double pivotHeight = 0.42;
    /// Share of its length by which a reversing truck drives past the dock before backing in.
    static constexpr double overshoot = 0.2;

    TruckRoute() = default;
    /// Without a pace, the pace is the height: one truck height per second.
    TruckRoute(Rect bin, double ground, double edgeX, double exitX, double height, double length, double park,
               double wheelRadius, std::optional<double> pace, bool reverses)
        : bin(bin), ground(ground), edgeX(edgeX), exitX(exitX), height(height), length(length), park(park),
          wheelRadius(wheelRadius), pace(pace.value_or(height)), reverses(reverses) {}

    /// −1 when the truck drives to the left, else +1.
    double heading() const { return edgeX > exitX ? -1.0 : 1.0; }
    /// The reference point's x while the truck works at the bin.
    double dockX() const { return bin.midX() + heading() * park; }
    /// Where the forward drive ends; a reversing truck backs from here to `dockX`.
    double approachX() const { return reverses ? dockX() + overshoot * length * heading() : dockX(); }

    /// The display the bin lies on and the drive there, or nullopt when no drive fits. `height`
    /// forces the truck's height; without it the bin and the display decide.
    static std::optional<TruckRoutePlan> plan(const Rect& bin, const std::vector<Rect>& displays, DockSide side,
                                              const TruckProportions& art, std::optional<double> height = {});

    friend bool operator==(const TruckRoute&, const TruckRoute&) = default;
};

struct TruckRoutePlan {
    Rect display;
    TruckRoute route;

    friend bool operator==(const TruckRoutePlan&, const TruckRoutePlan&) = default;
};

} // namespace grubin
