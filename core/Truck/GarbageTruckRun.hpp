#pragma once

#include <optional>

#include "Geometry/Point.hpp"
#include "Truck/SpeedProfile.hpp"
#include "Truck/TruckRoute.hpp"

namespace grubin {

/// The phases of one visit, in the order they pass.
enum class TruckPhase { arriving, docking, working, leaving, gone };

/// Where the truck is and what it does in one frame.
struct TruckPose {
    /// The reference point in global points; the body pitches about it.
    Point centre;
    /// Points the body rides up or down on its springs, within ±0.022 × height.
    double bounce = 0;
    /// +1 facing right, −1 facing left; the route's heading, also while backing.
    double facing = 1;
    /// Radians; positive while the truck speeds up along its facing.
    double pitch = 0;
    double wheelAngle = 0;
    /// Points per second along the facing; negative while backing in.
    double speed = 0;
    /// Engine load in 0...1; 0.12 at idle.
    double load = 0;
    bool isBraking = false;
    bool isReversing = false;
    /// 0 stowed, 1 holding the bin upright, −1 bin upside down over the body.
    double arm = 0;
    /// How strongly rubbish pours from the tipped bin, 0...1.
    double pour = 0;

    friend bool operator==(const TruckPose&, const TruckPose&) = default;
};

/// The motion model of one visit: drive in, back in when the panel is at the bottom, grip the
/// bin, ask for the Trash to be emptied, tip the bin only when that succeeded, and drive off.
/// Deterministic: the same route, time steps and outcome give the same poses.
class GarbageTruckRun {
public:
    /// The leaving truck cruises at this multiple of the pace.
    static constexpr double departureSpeed = 6.2;

    explicit GarbageTruckRun(const TruckRoute& route);

    /// Advances by a frame's time step, at most 0.25 s of it, in sub-steps of at most 1/60 s.
    /// Steps that are not positive change nothing. False once the run is over.
    bool step(double dt);
    /// Only the first outcome counts.
    void reportEmptied(bool emptied);

    /// The route as driven: numbers that are not finite count as 0, and a pace that is not
    /// positive counts as 1, so every pose stays finite.
    const TruckRoute& route() const { return route_; }
    TruckPhase phase() const { return phase_; }
    const TruckPose& pose() const { return pose_; }
    /// True from the end of docking on.
    bool isParked() const { return isParked_; }
    /// True from the moment the bin is gripped on.
    bool wantsEmptying() const { return wantsEmptying_; }

private:
    enum class WorkStep { reaching, gripping, tipping, draining, stowing };

    void advance(double dt);
    void work(double dt);
    void tip(double dt);
    void stow();
    void depart();
    void refreshPose(double speed, double accel, bool braking, bool reversing);

    TruckRoute route_;
    TruckPhase phase_ = TruckPhase::arriving;
    TruckPose pose_;
    bool isParked_ = false;
    bool wantsEmptying_ = false;

    double clock_ = 0;
    double x_ = 0;
    double pitch_ = 0;
    double wheel_ = 0;
    double bounce_ = 0;
    double bounceRate_ = 0;
    double arm_ = 0;
    double pour_ = 0;
    WorkStep work_ = WorkStep::reaching;
    std::optional<bool> dumped_;
    double tipClock_ = 0;
    double waited_ = 0;
    double stowFrom_ = 0;
    SpeedProfile arrival_;
    SpeedProfile docking_;
    SpeedProfile departure_;
    double departFrom_ = 0;
};

} // namespace grubin
