#pragma once

namespace grubin {

// The effects run on two clocks that must never be mixed up: the spray and the fire follow the
// frame loop's media time, the gourd and the tools the simulation's clock (whose captures and
// scatters are scheduled on it). Each has its own type, so passing one for the other does not
// compile.

/// Seconds on the frame loop's monotonic clock.
struct MediaTime {
    double seconds = 0;

    friend MediaTime operator+(MediaTime time, double seconds) { return {time.seconds + seconds}; }
    friend bool operator==(MediaTime, MediaTime) = default;
};

/// Seconds on the insect simulation's clock.
struct SimulationTime {
    double seconds = 0;

    friend SimulationTime operator+(SimulationTime time, double seconds) { return {time.seconds + seconds}; }
    friend bool operator==(SimulationTime, SimulationTime) = default;
};

} // namespace grubin
