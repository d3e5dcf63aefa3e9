#include "Truck/SpeedProfile.hpp"

#include <cmath>

namespace grubin {

namespace {

/// `value`, or `floor` when it is below it or not finite.
double raisedToFloor(double value, double floor) {
    return std::isfinite(value) && value > floor ? value : floor;
}

} // namespace

SpeedProfile::SpeedProfile(double distance, double cruise, double accel, double brake, bool stops)
    : distance_(raisedToFloor(distance, 0)), accel_(raisedToFloor(accel, 1)), brake_(raisedToFloor(brake, 1)),
      stops_(stops) {
    if (distance_ == 0) return;
    const double v = raisedToFloor(cruise, 1);
    const double rampUp = v * v / (2 * accel_);
    if (stops_) {
        const double rampDown = v * v / (2 * brake_);
        if (distance_ >= rampUp + rampDown) {
            peak_ = v;
            accelTime_ = v / accel_;
            brakeTime_ = v / brake_;
            cruiseTime_ = (distance_ - rampUp - rampDown) / v;
        } else {
            // Too short to reach the cruise speed: speed up, then brake at once.
            peak_ = std::sqrt(2 * distance_ * accel_ * brake_ / (accel_ + brake_));
            accelTime_ = peak_ / accel_;
            brakeTime_ = peak_ / brake_;
        }
        return;
    }
    if (rampUp >= distance_) {
        peak_ = std::sqrt(2 * accel_ * distance_);
        accelTime_ = peak_ / accel_;
    } else {
        peak_ = v;
        accelTime_ = v / accel_;
        cruiseTime_ = (distance_ - rampUp) / v;
    }
}

SpeedSample SpeedProfile::sample(double t) const {
    if (!(t > 0)) t = 0;
    const double a = accel_;
    if (t < accelTime_) return {0.5 * a * (t * t), a * t, a};
    const double rampDistance = 0.5 * a * (accelTime_ * accelTime_);
    if (t < accelTime_ + cruiseTime_) return {rampDistance + (t - accelTime_) * peak_, peak_, 0};
    if (t < duration()) {
        const double u = t - accelTime_ - cruiseTime_;
        return {rampDistance + cruiseTime_ * peak_ + u * peak_ - 0.5 * brake_ * (u * u), peak_ - brake_ * u, -brake_};
    }
    // The stored distance, not the formula: a finished drive lands exactly on its target.
    return {distance_, stops_ ? 0.0 : peak_, 0};
}

} // namespace grubin
