/*
 * Connects a truck synthesizer to an AudioOutput running on one process-wide serial worker, and
 * builds live TruckSounds that share a single synthesizer between the sounds and the host.
 */
#include "Platform/System/SdlAudioHost.hpp"

#include <utility>

namespace grubin {

static_assert(AudioOutput::sampleRate == TruckSounds::sampleRate, "the synthesizer runs at the stream's rate");

SdlAudioHost::SdlAudioHost(std::shared_ptr<TruckSynth> synth)
    : output_(worker(), [synth = std::move(synth)](std::size_t frames, float* left, float* right) {
          synth->render(frames, left, right);
      }) {}

void SdlAudioHost::stop(TimeInterval delay) { output_.close(delay); }

std::shared_ptr<SerialQueue> SdlAudioHost::worker() {
    // A function-local static, made once on first use and shared by every host.
    static const auto shared = std::make_shared<SerialQueue>("app.grubin.truck-audio");
    return shared;
}

std::unique_ptr<TruckSounds> liveTruckSounds(const TruckRoute& route, const Rect& display) {
    auto synth = std::make_shared<TruckSynth>(TruckSounds::sampleRate);
    auto host = std::make_unique<SdlAudioHost>(synth);
    return std::make_unique<TruckSounds>(route, display, std::move(synth), std::move(host));
}

} // namespace grubin
