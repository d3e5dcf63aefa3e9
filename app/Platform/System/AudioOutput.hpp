#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "Foundation/Date.hpp"
#include "Foundation/SerialQueue.hpp"
#include "Platform/System/SoundDeviceReport.hpp"

namespace grubin {

/// Fills one block of planar stereo samples: `frames` samples into each of `left` and `right`.
/// Runs on the audio system's real-time thread, so it must not allocate, wait for a lock, make a
/// system call or log. Whatever it holds lives until the stream is closed.
using AudioRenderer = std::function<void(std::size_t frames, float* left, float* right)>;

/// One stream of 44,100 Hz stereo float samples to the default output device through SDL's audio
/// subsystem (SDL's video is never touched), pulled from an `AudioRenderer` on SDL's own audio
/// thread; SDL converts for the device. Opening, pausing, resuming and closing run on the given
/// serial worker, so the caller never waits for the device.
///
/// Without a device, when the open fails, or with SDL_AUDIODRIVER=dummy the stream is silent and
/// nothing else changes. A stream tries the device once: a failed open is told once for the
/// process (SoundDeviceReport), and the next stream tries the device again, since a sound server
/// may come up after the program and a device that takes one stream only is free again later.
class AudioOutput {
public:
    static constexpr int sampleRate = 44100;
    static constexpr int channels = 2;
    /// Frames per pull: 11.6 ms at 44,100 Hz.
    static constexpr std::size_t blockFrames = 512;

    /// Posts the open to `worker`; the stream plays as soon as it is open. Returns at once. A
    /// failed open is told to `report`, which outlives the stream's tasks.
    AudioOutput(std::shared_ptr<SerialQueue> worker, AudioRenderer renderer,
                SoundDeviceReport& report = SoundDeviceReport::shared());
    /// Posts the close to the worker unless `close` was called; never waits for the device.
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// Stops pulling (the device plays silence) or starts again; posted to the worker. Both do
    /// nothing once the stream is closed or when it could not be opened.
    void pause();
    void resume();
    /// Whether the open was tried and failed: this stream stays silent, and a sound that wants
    /// the device again needs a new one. False before the open ran and once closed.
    bool hasFailedToOpen() const;
    /// Closes the stream `delay` seconds from now, on the worker; then the renderer is released.
    /// Only the first call counts.
    void close(TimeInterval delay = 0);

private:
    struct Stream;

    std::shared_ptr<SerialQueue> worker_;
    /// Touched only by the tasks posted to the worker; empty once the close is posted.
    std::shared_ptr<Stream> stream_;
};

} // namespace grubin
