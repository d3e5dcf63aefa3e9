#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace grubin {

/// Mixes a few fixed mono sounds into a stereo stream, each started (or started over) from the
/// main thread and played once. The audio thread renders without allocating, locking or waiting:
/// the sounds are handed over once, through atomics, and stay for the mixer's life.
class CueMixer {
public:
    static constexpr std::size_t voiceCount = 4;

    /// Main thread, once per voice, before the voice is first started.
    void load(std::size_t voice, std::shared_ptr<const std::vector<float>> samples);
    /// Main thread: plays the voice from its start at the next rendered block.
    void start(std::size_t voice);
    /// Audio thread: writes `frames` samples into each channel; the sum is kept within -1...1.
    void render(std::size_t frames, float* left, float* right);
    /// Any thread: whether a voice plays, or is started and not yet rendered.
    bool isSounding() const;
    /// Main thread: a new mixer with the same sounds loaded and none started, for a stream that
    /// replaces one that never played: the starts this one still holds are stale by then.
    std::shared_ptr<CueMixer> withTheSameSounds() const;

private:
    struct Voice {
        /// Main thread only: keeps the samples alive for as long as the mixer.
        std::shared_ptr<const std::vector<float>> owner;
        std::atomic<const std::vector<float>*> samples{nullptr};
        std::atomic<std::uint32_t> starts{0};
        /// Written by the audio thread alone.
        std::atomic<std::uint32_t> startsTaken{0};
        std::atomic<bool> isPlaying{false};
        std::size_t position = 0; ///< audio thread only
    };

    std::array<Voice, voiceCount> voices_;
};

} // namespace grubin
