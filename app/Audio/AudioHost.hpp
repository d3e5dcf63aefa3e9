#pragma once

#include "Foundation/Date.hpp"

namespace grubin {

/// Plays a truck synthesizer on the audio system until told to stop. Releasing a host lets its
/// playback go without waiting for the device.
class AudioHost {
public:
    virtual ~AudioHost() = default;

    /// Stops playing `delay` seconds from now; returns at once.
    virtual void stop(TimeInterval delay) = 0;
};

} // namespace grubin
