#include "Truck/GarbageTruckRun.hpp"

#include <cmath>

#include "Geometry/Scalar.hpp"

namespace grubin {

namespace {

// Drives, in multiples of the pace: cruise speed, speeding-up and braking rates.
constexpr double arrivalCruise = 4.6;
constexpr double arrivalAccel = 5;
constexpr double arrivalBrake = 6.6;
constexpr double dockingCruise = 0.85;
constexpr double dockingAccel = 3;
constexpr double dockingBrake = 3;
constexpr double departureAccel = 5;
constexpr double departureBrake = 6.6;

/// The brake lamps light while the truck slows by more than this share of the braking rate.
constexpr double brakeLampShare = 0.2;

// Seconds.
constexpr double longestStep = 0.25;
constexpr double subStep = 1.0 / 60;

// Body, in multiples of the height: the kicks when the truck stops and grips the bin, the
// road's roughness and the springs' travel either way.
constexpr double stopKick = 0.22;
constexpr double gripKick = 0.16;
constexpr double roughness = 0.9;
constexpr double springTravel = 0.022;
/// Below this share of the pace the road feels smooth.
constexpr double roughSpeed = 0.2;
// Radians per second of the two waves that make the road rough.
constexpr double roughWave = 27;
constexpr double roughBeat = 11.3;
// Per second² and per second.
constexpr double springStiffness = 430;
constexpr double springDamping = 19;
/// Radians of pitch per pace-relative acceleration, and how fast the body follows, per second.
constexpr double pitchPerAccel = 0.0055;
constexpr double pitchResponse = 11;
/// Points; smaller wheels turn as if they had this radius.
constexpr double smallestWheel = 1;

// Engine load: at idle, and the most that speeding up and speed each add, reached at these
// multiples of the pace.
constexpr double idleLoad = 0.12;
constexpr double accelLoad = 0.55;
constexpr double speedLoad = 0.25;
constexpr double fullLoadAccel = 5;
constexpr double fullLoadSpeed = 4.6;

// Work steps, in seconds.
constexpr double reachTime = 0.5;
constexpr double gripTime = 0.2;
constexpr double tipTime = 0.85;
/// Tipping stops here while no outcome has come: just before the rubbish would pour.
constexpr double holdTime = 0.323;
constexpr double longestWait = 5;
constexpr double drainTime = 0.4;
constexpr double stowTime = 0.5;
// Shares of the tip: pouring swells, then ebbs at the end to a trickle that drains away.
constexpr double pourStart = 0.38;
constexpr double pourFull = 0.48;
constexpr double pourEbb = 0.85;
constexpr double trickle = 0.15;
constexpr double gush = 0.85;

double finiteOrZero(double value) { return std::isfinite(value) ? value : 0; }

TruckRoute drivable(TruckRoute route) {
    for (double* number : {&route.bin.origin.x, &route.bin.origin.y, &route.bin.size.width, &route.bin.size.height,
                           &route.ground, &route.edgeX, &route.exitX, &route.height, &route.length, &route.park,
                           &route.wheelRadius}) {
        *number = finiteOrZero(*number);
    }
    // Load and pitch divide by the pace.
    if (!(route.pace > 0) || !std::isfinite(route.pace)) route.pace = 1;
    return route;
}

} // namespace

GarbageTruckRun::GarbageTruckRun(const TruckRoute& route) : route_(drivable(route)) {
    const double pace = route_.pace;
    x_ = route_.edgeX;
    arrival_ = SpeedProfile(std::abs(route_.approachX() - route_.edgeX), arrivalCruise * pace, arrivalAccel * pace,
                            arrivalBrake * pace, true);
    docking_ = SpeedProfile(std::abs(route_.dockX() - route_.approachX()), dockingCruise * pace,
                            dockingAccel * pace, dockingBrake * pace, true);
    refreshPose(0, 0, false, false);
}

bool GarbageTruckRun::step(double dt) {
    if (phase_ == TruckPhase::gone) return false;
    if (!(dt > 0)) return true;
    // A long frame loses its excess rather than catching up.
    double remaining = dt < longestStep ? dt : longestStep;
    do {
        const double h = subStep < remaining ? subStep : remaining;
        advance(h);
        if (phase_ == TruckPhase::gone) return false;
        remaining -= h;
    } while (remaining > 0);
    return true;
}

void GarbageTruckRun::reportEmptied(bool emptied) {
    if (!dumped_) dumped_ = emptied;
}

void GarbageTruckRun::advance(double dt) {
    const double heading = route_.heading();
    const double pace = route_.pace;
    const double height = route_.height;
    clock_ += dt;

    double speed = 0;
    double accel = 0;
    bool braking = false;
    bool reversing = false;
    switch (phase_) {
    case TruckPhase::arriving: {
        const SpeedSample s = arrival_.sample(clock_);
        x_ = route_.edgeX + heading * s.distance;
        speed = s.speed;
        accel = s.accel;
        braking = s.accel < -brakeLampShare * arrival_.brake() && s.speed > 0;
        if (clock_ >= arrival_.duration()) {
            phase_ = TruckPhase::docking;
            clock_ = 0;
            bounceRate_ -= stopKick * height;
        }
        break;
    }
    case TruckPhase::docking: {
        const SpeedSample s = docking_.sample(clock_);
        x_ = route_.approachX() - heading * s.distance;
        speed = -s.speed;
        accel = -s.accel;
        reversing = docking_.duration() > 0;
        if (clock_ >= docking_.duration()) {
            x_ = route_.dockX();
            isParked_ = true;
            phase_ = TruckPhase::working;
            clock_ = 0;
        }
        break;
    }
    case TruckPhase::working: work(dt); break;
    case TruckPhase::leaving: {
        const SpeedSample s = departure_.sample(clock_);
        x_ = departFrom_ + heading * s.distance;
        speed = s.speed;
        accel = s.accel;
        if (clock_ >= departure_.duration()) phase_ = TruckPhase::gone;
        break;
    }
    case TruckPhase::gone: return;
    }

    if (std::abs(speed) > roughSpeed * pace) {
        bounceRate_ += roughness * height * std::sin(roughWave * clock_) * std::sin(roughBeat * clock_) * dt;
    }
    bounceRate_ += (-springStiffness * bounce_ - springDamping * bounceRate_) * dt;
    bounce_ = clamped(bounce_ + bounceRate_ * dt, -springTravel * height, springTravel * height);
    pitch_ = smoothed(pitch_, pitchPerAccel * accel / pace, pitchResponse, dt);
    const double wheelRadius = route_.wheelRadius > smallestWheel ? route_.wheelRadius : smallestWheel;
    wheel_ -= dt * speed / wheelRadius;
    refreshPose(speed, accel, braking, reversing);
}

void GarbageTruckRun::work(double dt) {
    switch (work_) {
    case WorkStep::reaching:
        arm_ = smoothstep(0, 1, 2 * clock_);
        if (clock_ >= reachTime) {
            work_ = WorkStep::gripping;
            clock_ = 0;
        }
        break;
    case WorkStep::gripping:
        arm_ = 1;
        if (clock_ >= gripTime) {
            // The clock runs on: tipping keeps its own.
            work_ = WorkStep::tipping;
            tipClock_ = 0;
            wantsEmptying_ = true;
            bounceRate_ -= gripKick * route_.height;
        }
        break;
    case WorkStep::tipping: tip(dt); break;
    case WorkStep::draining:
        arm_ = -1;
        pour_ = std::fmax(0, trickle * (1 - clock_ / drainTime));
        if (clock_ >= drainTime) stow();
        break;
    case WorkStep::stowing:
        arm_ = stowFrom_ * (1 - smoothstep(0, 1, 2 * clock_));
        if (clock_ >= stowTime) depart();
        break;
    }
}

void GarbageTruckRun::tip(double dt) {
    if (!dumped_) {
        // Lift to just before pouring and hold there while the outcome is awaited.
        tipClock_ += dt;
        if (tipClock_ > holdTime) {
            waited_ += tipClock_ - holdTime;
            tipClock_ = holdTime;
        }
        if (waited_ >= longestWait) {
            stow();
            return;
        }
    } else if (!*dumped_) {
        stow();
        return;
    } else {
        tipClock_ += dt;
    }

    const double p = tipClock_ / tipTime;
    arm_ = 1 - 2 * smoothstep(0, 1, p);
    if (dumped_ == true) {
        pour_ = smoothstep(pourStart, pourFull, p) * (trickle + gush * (1 - smoothstep(pourEbb, 1, p)));
    }
    if (tipClock_ >= tipTime) {
        arm_ = -1;
        work_ = WorkStep::draining;
        clock_ = 0;
    }
}

void GarbageTruckRun::stow() {
    stowFrom_ = arm_;
    pour_ = 0;
    work_ = WorkStep::stowing;
    clock_ = 0;
}

void GarbageTruckRun::depart() {
    const double pace = route_.pace;
    arm_ = 0;
    departFrom_ = x_;
    // No braking: the truck leaves the display at full speed.
    departure_ = SpeedProfile(std::abs(route_.exitX - x_), departureSpeed * pace, departureAccel * pace,
                              departureBrake * pace, false);
    phase_ = TruckPhase::leaving;
    clock_ = 0;
}

void GarbageTruckRun::refreshPose(double speed, double accel, bool braking, bool reversing) {
    const double pace = route_.pace;
    pose_.centre = {x_, route_.ground + TruckRoute::pivotHeight * route_.height};
    pose_.bounce = bounce_;
    pose_.facing = route_.heading();
    pose_.pitch = pitch_;
    pose_.wheelAngle = wheel_;
    pose_.speed = speed;
    pose_.isBraking = braking;
    pose_.isReversing = reversing;
    pose_.arm = arm_;
    pose_.pour = pour_;

    double load = idleLoad;
    if (accel > 0) {
        const double share = accel / (fullLoadAccel * pace);
        load += accelLoad * (share < 1 ? share : 1);
    }
    const double speedShare = std::abs(speed) / (fullLoadSpeed * pace);
    load += speedLoad * (speedShare < 1 ? speedShare : 1);
    pose_.load = clamped(load, 0, 1);
}

} // namespace grubin
