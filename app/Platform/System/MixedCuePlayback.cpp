#include "Platform/System/MixedCuePlayback.hpp"

#include "Foundation/SerialQueue.hpp"
#include "Platform/System/AudioOutput.hpp"

namespace grubin {

MixedCuePlayback::MixedCuePlayback(MainLoop& mainLoop)
    : mainLoop_(mainLoop), worker_(std::make_shared<SerialQueue>(workerLabel)) {}

MixedCuePlayback::~MixedCuePlayback() = default;

void MixedCuePlayback::load(PestControlSounds::Cue cue, std::shared_ptr<const std::vector<float>> samples) {
    mixer_->load(static_cast<std::size_t>(cue), std::move(samples));
}

void MixedCuePlayback::play(PestControlSounds::Cue cue) {
    mixer_->start(static_cast<std::size_t>(cue));
    if (!output_) {
        // The renderer holds the mixer, so it lives as long as the stream does.
        output_ = std::make_unique<AudioOutput>(
            worker_, [mixer = mixer_](std::size_t frames, float* left, float* right) { mixer->render(frames, left, right); });
    } else if (isPaused_) {
        output_->resume();
    }
    isPaused_ = false;
    // The check holds the playback only through the token it owns: dropping it cancels the check.
    silenceCheck_ = mainLoop_.repeating(silenceCheckInterval, silenceCheckInterval / 4, [this] { checkSilence(); });
}

void MixedCuePlayback::checkSilence() {
    if (mixer_->isSounding()) return;
    output_->pause();
    isPaused_ = true;
    silenceCheck_.cancel();
}

} // namespace grubin
