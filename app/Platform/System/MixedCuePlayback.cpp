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
    if (output_ && output_->hasFailedToOpen()) {
        // The device may have come up or been let go since: this cue tries it on a new stream.
        output_.reset();
        mixer_ = mixer_->withTheSameSounds();
    }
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

bool MixedCuePlayback::hasNoDevice() const { return output_ && output_->hasFailedToOpen(); }

void MixedCuePlayback::checkSilence() {
    // A stream that could not open never renders its cues, which would then sound for ever.
    if (mixer_->isSounding() && !output_->hasFailedToOpen()) return;
    output_->pause();
    isPaused_ = true;
    silenceCheck_.cancel();
}

} // namespace grubin
