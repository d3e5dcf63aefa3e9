#pragma once

#include <memory>

#include "Geometry/Rect.hpp"
#include "Platform/System/AudioOutput.hpp"
#include "Audio/AudioHost.hpp"
#include "Audio/TruckSounds.hpp"
#include "Audio/TruckSynth.hpp"
#include "Truck/TruckRoute.hpp"

namespace grubin {

/// Plays a truck synthesizer through one SDL audio stream, opened, started and closed on the
/// shared worker "app.grubin.truck-audio". The stream holds the synthesizer until it is closed,
/// so no callback outlives it; releasing the host posts the close rather than waiting for it.
class SdlAudioHost final : public AudioHost {
public:
    /// Schedules the set-up and returns at once; until then, and without a device, silence.
    explicit SdlAudioHost(std::shared_ptr<TruckSynth> synth);

    void stop(TimeInterval delay) override;

    /// The worker every truck stream opens and closes on, made on first use.
    static std::shared_ptr<SerialQueue> worker();

private:
    AudioOutput output_;
};

/// The truck's sounds for a show on `display`, heard live: a synthesizer at 44,100 Hz played by a
/// new host. Silent until the first `follow`, since the first controls have no level.
std::unique_ptr<TruckSounds> liveTruckSounds(const TruckRoute& route, const Rect& display);

} // namespace grubin
