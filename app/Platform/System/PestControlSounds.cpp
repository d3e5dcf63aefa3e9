/*
 * Synthesizes each tool cue once on a serial queue, returns the samples to the main thread through
 * a relay, and keeps per-cue flags so a cue is loaded once and played at once or on arrival.
 * `play` and `prepare` start the work; `deliver` finishes it.
 */
#include "Platform/System/PestControlSounds.hpp"

#include <utility>

#include "Foundation/SerialQueue.hpp"
#include "Platform/System/ToolSoundSynthesis.hpp"
#include "Platform/System/WaveFile.hpp"

namespace grubin {
namespace {

std::vector<float> afterLeadIn(std::vector<float> sound) {
    // 14112 silent samples come first, 0.32 s at 44,100 Hz.
    std::vector<float> samples(PestControlSounds::toolLeadIn, 0.0f);
    samples.insert(samples.end(), sound.begin(), sound.end());
    return samples;
}

} // namespace

std::shared_ptr<PestControlSounds> PestControlSounds::make(MainLoop& mainLoop, std::shared_ptr<Playback> playback,
                                                           Synthesize synthesize) {
    // Built only through a shared pointer, since `prepare` relies on `weak_from_this`.
    return std::shared_ptr<PestControlSounds>(
        new PestControlSounds(mainLoop, std::move(playback), synthesize ? std::move(synthesize) : samples));
}

PestControlSounds::PestControlSounds(MainLoop& mainLoop, std::shared_ptr<Playback> playback, Synthesize synthesize)
    : mainLoop_(mainLoop),
      relay_(std::make_shared<MainLoopRelay>(mainLoop)),
      playback_(std::move(playback)),
      synthesize_(std::move(synthesize)),
      queue_(std::make_shared<SerialQueue>(queueLabel)) {}

PestControlSounds::~PestControlSounds() { relay_->close(); }

void PestControlSounds::play(Cue cue) {
    if (flags(cue).isCached) {
        if (playback_) playback_->play(cue);
        return;
    }
    // Plays asked for before the cue is ready collapse into one play on delivery.
    flags(cue).playWhenReady = true;
    prepare(cue);
}

void PestControlSounds::prepare(Cue cue) {
    Flags& state = flags(cue);
    // The pending flag keeps repeated calls from queuing a second synthesis.
    if (state.isCached || state.isPending) return;
    state.isPending = true;
    std::weak_ptr<PestControlSounds> weakSelf = weak_from_this();
    queue_->post([weakSelf, queue = queue_, synthesize = synthesize_, relay = relay_, cue] {
        // The task holds only a weak pointer, so a destroyed instance skips synthesis and drops
        // late results.
        if (weakSelf.expired()) return;
        auto samples = std::make_shared<const std::vector<float>>(synthesize(cue));
        relay->post([weakSelf, cue, samples = std::move(samples)] {
            if (const auto self = weakSelf.lock()) self->deliver(cue, samples);
        });
    });
}

void PestControlSounds::deliver(Cue cue, std::shared_ptr<const std::vector<float>> samples) {
    Flags& state = flags(cue);
    state.isPending = false;
    if (playback_) playback_->load(cue, std::move(samples));
    state.isCached = true;
    // Samples are loaded before the first play, and the wish to play is cleared as it is used.
    if (std::exchange(state.playWhenReady, false) && playback_) playback_->play(cue);
}

std::vector<float> PestControlSounds::samples(Cue cue) {
    switch (cue) {
    case Cue::shoo: return ToolSoundSynthesis::shoo();
    case Cue::spray: return afterLeadIn(ToolSoundSynthesis::hiss());
    case Cue::fire: return afterLeadIn(ToolSoundSynthesis::roar());
    case Cue::gourd: return ToolSoundSynthesis::gather();
    }
    return {};
}

std::vector<std::uint8_t> PestControlSounds::wav(const std::vector<float>& samples) { return waveFile(samples); }

} // namespace grubin
