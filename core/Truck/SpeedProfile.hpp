#pragma once

namespace grubin {

/// The state of a drive some time after its start.
struct SpeedSample {
    double distance = 0; ///< points covered
    double speed = 0;    ///< points per second
    double accel = 0;    ///< points per second²

    friend bool operator==(const SpeedSample&, const SpeedSample&) = default;
};

/// One drive over a known distance: a constant-rate speed-up, a cruise and, when it stops, a
/// constant-rate brake that comes to rest exactly at the end.
class SpeedProfile {
public:
    /// The empty drive: no distance, stopping.
    SpeedProfile() : SpeedProfile(0, 0, 0, 0, true) {}
    /// Inputs below their floors (distance 0, speed and rates 1), and non-finite ones, count as
    /// the floor, so every profile has finite times.
    SpeedProfile(double distance, double cruise, double accel, double brake, bool stops);

    double distance() const { return distance_; }
    double accel() const { return accel_; }
    double brake() const { return brake_; }
    double peak() const { return peak_; }
    bool stops() const { return stops_; }
    double accelTime() const { return accelTime_; }
    double cruiseTime() const { return cruiseTime_; }
    double brakeTime() const { return brakeTime_; }
    double duration() const { return accelTime_ + cruiseTime_ + brakeTime_; }

    /// The state t seconds after the start; a negative time counts as 0. Once the drive is over
    /// the distance is exactly `distance()`.
    SpeedSample sample(double t) const;

    friend bool operator==(const SpeedProfile&, const SpeedProfile&) = default;

private:
    double distance_ = 0;
    double accel_ = 1;
    double brake_ = 1;
    double peak_ = 0;
    bool stops_ = true;
    double accelTime_ = 0;
    double cruiseTime_ = 0;
    double brakeTime_ = 0;
};

} // namespace grubin
