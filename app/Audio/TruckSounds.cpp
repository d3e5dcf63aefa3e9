#include "Audio/TruckSounds.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Geometry/Scalar.hpp"

namespace grubin {

namespace {

// Air bursts by what they stage.
constexpr float gearChangeBurst = 0.15f;
constexpr float departureBurst = 0.45f;
constexpr float arrivalBurst = 0.6f;
constexpr float parkingBurst = 1.0f;

/// After the approach, and after backing in, the parking brake is set this much later.
constexpr double parkAfterArrival = 0.5;
constexpr double parkAfterDocking = 0.15;
/// The drive is off for this long while the gears change.
constexpr double gearChangeSeconds = 0.3;
/// The engine keeps playing this long after `stop`, long enough for the synthesizer's fade.
constexpr TimeInterval hostStopDelay = 0.5;

/// Past these the arm holds the bin upright, or upside down over the body.
constexpr double armGripped = 0.985;
constexpr double armTipped = -0.985;

constexpr double idleRpm = 650;
/// A downshift waits until the speed falls this far below the lower gear's shift point.
constexpr double downshiftShare = 0.8;
/// Braking below this speed fraction makes the brakes squeal, louder the slower.
constexpr double squealBelow = 0.3;
/// The sound fades out over this many truck lengths beyond the display's edge.
constexpr double fadeLengths = 0.95;
/// The pan never reaches one speaker alone.
constexpr double widestPan = 0.75;

} // namespace

TruckSounds::TruckSounds(const TruckRoute& route, const Rect& display, std::shared_ptr<TruckSynth> synth,
                         std::unique_ptr<AudioHost> host)
    : synth_(std::move(synth)), route_(route), display_(display), host_(std::move(host)) {}

TruckSounds::~TruckSounds() { stop(); }

double TruckSounds::shiftPoint(int gear) {
    switch (gear) {
    case 1: return 0.38;
    case 2: return 0.8;
    default: return std::numeric_limits<double>::infinity(); // third gear never shifts up
    }
}

void TruckSounds::follow(const GarbageTruckRun& run, double dt) { follow(run.phase(), run.pose(), dt); }

void TruckSounds::follow(TruckPhase phase, const TruckPose& pose, double dt) {
    if (isStopped_) return;
    clock_ += dt;
    const double armRate = dt > 0 ? std::abs(pose.arm - arm_) / dt : 0;
    arm_ = pose.arm;
    if (phase != phase_) countPhaseChange(phase);
    if (parksAt_ && clock_ >= *parksAt_ && phase != TruckPhase::docking) {
        parksAt_.reset();
        cueAir(parkingBurst);
    }
    countArmEnds(pose.arm);

    // Relative to the departure cruise speed; backing in counts like driving forward.
    const double speedFraction =
        std::min(std::abs(pose.speed) / std::max(1.0, GarbageTruckRun::departureSpeed * route_.pace), 1.0);
    driveEngine(phase, pose, speedFraction, armRate);
    controls_.roll = static_cast<float>(speedFraction);
    controls_.squeal =
        pose.isBraking && speedFraction < squealBelow ? static_cast<float>(1 - speedFraction / squealBelow) : 0.0f;
    controls_.beeper = phase == TruckPhase::docking && pose.isReversing;
    controls_.pour = static_cast<float>(pose.pour);
    place(pose.centre.x);
    if (phase == TruckPhase::gone) controls_.running = false;
    synth_->post(controls_);
}

void TruckSounds::stop() {
    if (isStopped_) return;
    isStopped_ = true;
    controls_.running = false;
    synth_->post(controls_);
    if (host_) host_->stop(hostStopDelay);
}

void TruckSounds::cueAir(float strength) {
    ++controls_.airBrake;
    controls_.airBrakeStrength = strength;
}

void TruckSounds::countPhaseChange(TruckPhase phase) {
    if (phase_ == TruckPhase::arriving) {
        // The brakes as the truck comes to a stop at the end of its approach.
        cueAir(arrivalBurst);
        parksAt_ = clock_ + parkAfterArrival;
    }
    if (phase_ == TruckPhase::docking && phase == TruckPhase::working) parksAt_ = clock_ + parkAfterDocking;
    if (phase == TruckPhase::leaving) {
        ++controls_.latch;
        ++controls_.horn;
        cueAir(departureBurst);
        gear_ = 1;
    }
    phase_ = phase;
}

// The grip and the shake count once per show, however often the arm passes its ends.
void TruckSounds::countArmEnds(double arm) {
    if (arm > armGripped && !gripped_) {
        gripped_ = true;
        ++controls_.grip;
    }
    if (arm < armTipped && !shaken_) {
        shaken_ = true;
        ++controls_.shake;
    }
}

// Idling when gone, revving with the load while backing in, and with the pump while working.
void TruckSounds::driveEngine(TruckPhase phase, const TruckPose& pose, double speedFraction, double armRate) {
    if (phase == TruckPhase::arriving || phase == TruckPhase::leaving) {
        driveGearbox(pose, speedFraction);
        return;
    }
    double rpm = idleRpm;
    double load = pose.load;
    double hydraulic = 0;
    if (phase == TruckPhase::docking) {
        rpm = 820 + 380 * pose.load;
    } else if (phase == TruckPhase::working) {
        // The pump runs at least at 0.4 while the arm is between its ends, harder the faster it moves.
        hydraulic = std::min(armRate / 2.2, 1.0);
        if (-0.95 < pose.arm && pose.arm < 0.9) hydraulic = std::max(hydraulic, 0.4);
        rpm = idleRpm + 700 * hydraulic;
        load = 0.15 + 0.45 * hydraulic;
    }
    controls_.rpm = static_cast<float>(rpm);
    controls_.load = static_cast<float>(load);
    controls_.hydraulic = static_cast<float>(hydraulic);
}

void TruckSounds::driveGearbox(const TruckPose& pose, double speedFraction) {
    if (pose.load > 0.3 && !pose.isBraking && gear_ < 3 && speedFraction > shiftPoint(gear_)) {
        ++gear_;
        shiftEnds_ = clock_ + gearChangeSeconds;
        cueAir(gearChangeBurst);
    }
    while (gear_ >= 2 && speedFraction < downshiftShare * shiftPoint(gear_ - 1)) --gear_;

    // How far the truck has got through the current gear.
    const double lower = gear_ > 1 ? shiftPoint(gear_ - 1) : 0.0;
    const double upper = std::isfinite(shiftPoint(gear_)) ? shiftPoint(gear_) : 1.0;
    const double through = clamped((speedFraction - lower) / std::max(upper - lower, 0.01), 0, 1);
    double rpm = idleRpm;
    if (speedFraction >= 0.01) rpm = gear_ == 1 ? 760 + 1350 * through : 1080 + 1000 * through;

    double load = pose.load;
    if (pose.isBraking) {
        load = 0.04;
    } else if (clock_ < shiftEnds_) {
        load = 0.08;
    }
    controls_.rpm = static_cast<float>(rpm);
    controls_.load = static_cast<float>(load);
    controls_.hydraulic = 0;
}

// Full level over the display, silence 0.95 truck lengths beyond it; the pan follows the truck.
void TruckSounds::place(double x) {
    const double outside = std::max({0.0, display_.minX() - x, x - display_.maxX()});
    controls_.gain = static_cast<float>(1 - smoothstep(0, fadeLengths * route_.length, outside));
    const double relative = (x - display_.midX()) / std::max(1.0, display_.width() / 2);
    controls_.pan = static_cast<float>(widestPan * clamped(relative, -1, 1));
}

} // namespace grubin
