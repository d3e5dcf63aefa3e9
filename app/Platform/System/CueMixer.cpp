/*
 * Passes each voice's samples from the main thread to the audio thread once, through an atomic
 * pointer, and marks starts with a counter. The main thread bumps `starts`; the audio thread
 * compares it with `startsTaken` and plays the voice from zero when they differ. `render` sums the
 * playing voices into the left channel, clamps it and copies it to the right; `isSounding` reads
 * the same atomics from any thread.
 */
#include "Platform/System/CueMixer.hpp"

#include <algorithm>
#include <utility>

namespace grubin {

void CueMixer::load(std::size_t voice, std::shared_ptr<const std::vector<float>> samples) {
    // Out-of-range or already loaded voices are ignored, so the pointer the audio thread reads
    // never changes or dangles.
    if (voice >= voiceCount || voices_[voice].owner) return;
    voices_[voice].owner = std::move(samples);
    // Release pairs with the acquire in `render`, so the samples' contents are visible before the
    // pointer is.
    voices_[voice].samples.store(voices_[voice].owner.get(), std::memory_order_release);
}

void CueMixer::start(std::size_t voice) {
    // A counter rather than a flag: a start during playback still differs from `startsTaken` and
    // restarts the voice.
    if (voice < voiceCount) voices_[voice].starts.fetch_add(1, std::memory_order_release);
}

bool CueMixer::isSounding() const {
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& voice) {
        return voice.isPlaying.load(std::memory_order_acquire) ||
               voice.starts.load(std::memory_order_acquire) != voice.startsTaken.load(std::memory_order_acquire);
    });
}

std::shared_ptr<CueMixer> CueMixer::withTheSameSounds() const {
    auto mixer = std::make_shared<CueMixer>();
    for (std::size_t voice = 0; voice < voiceCount; ++voice) {
        // Only the samples are shared; start counts are not copied, so nothing starts in the new
        // mixer.
        if (voices_[voice].owner) mixer->load(voice, voices_[voice].owner);
    }
    return mixer;
}

void CueMixer::render(std::size_t frames, float* left, float* right) {
    // Only the left channel is cleared: it gathers the mix, and the right is overwritten from it
    // at the end.
    std::fill(left, left + frames, 0.0f);
    for (auto& voice : voices_) {
        const auto* samples = voice.samples.load(std::memory_order_acquire);
        const std::uint32_t starts = voice.starts.load(std::memory_order_acquire);
        bool playing = voice.isPlaying.load(std::memory_order_relaxed);
        // Several starts between two blocks give one restart from position 0.
        if (starts != voice.startsTaken.load(std::memory_order_relaxed)) {
            voice.position = 0;
            playing = samples != nullptr;
        }
        if (playing && samples != nullptr) {
            // Frames left to play: with 1000 samples, position 900 and 256 frames, count is
            // min(256, 100) = 100. The inner `min` keeps the subtraction from wrapping.
            const std::size_t count = std::min(frames, samples->size() - std::min(voice.position, samples->size()));
            for (std::size_t index = 0; index < count; ++index) left[index] += (*samples)[voice.position + index];
            voice.position += count;
            playing = voice.position < samples->size();
        }
        // Playing is stored before the start is marked taken, so `isSounding` never sees a gap.
        voice.isPlaying.store(playing, std::memory_order_release);
        voice.startsTaken.store(starts, std::memory_order_release);
    }
    // The clamp comes after all voices are summed; then the same mono mix is written to both
    // channels.
    for (std::size_t index = 0; index < frames; ++index) {
        left[index] = std::clamp(left[index], -1.0f, 1.0f);
        right[index] = left[index];
    }
}

} // namespace grubin
