#include "Platform/System/AudioOutput.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__SSE3__) || defined(__x86_64__)
#include <pmmintrin.h>
#endif

namespace grubin {

namespace {

// Held around every call into SDL's audio set-up, which is not thread-safe, since streams may be
// opened on more than one worker. SDL keeps per-thread state (its error text) for threads it did
// not start and frees it only on request, so that is done before letting go.
class SdlAudioLock {
public:
    SdlAudioLock() : lock_(mutex()) {}
    ~SdlAudioLock() { SDL_TLSCleanup(); }
    SdlAudioLock(const SdlAudioLock&) = delete;
    SdlAudioLock& operator=(const SdlAudioLock&) = delete;

private:
    // Never destroyed: a stream whose close was still pending at exit closes during static
    // destruction.
    static std::mutex& mutex() {
        static auto* shared = new std::mutex;
        return *shared;
    }

    std::lock_guard<std::mutex> lock_;
};

// Decaying filters and modes would otherwise sink into denormals, which cost the CPU many times
// over on the real-time thread.
void flushDenormalsToZero() {
#if defined(__SSE3__) || defined(__x86_64__)
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
#elif defined(__aarch64__)
    constexpr unsigned long long flushToZeroBit = 1ull << 24;
    unsigned long long control = 0;
    asm volatile("mrs %0, fpcr" : "=r"(control));
    asm volatile("msr fpcr, %0" : : "r"(control | flushToZeroBit));
#endif
}

} // namespace

// The stream's state on the worker. SDL's audio thread reads it through the callback's user
// pointer while the device is open; closing the device ends every callback before it returns.
struct AudioOutput::Stream {
    Stream(AudioRenderer renderer, SoundDeviceReport& report) : renderer(std::move(renderer)), report(report) {}
    // The last owner is normally the worker's close task; a task discarded at exit still closes.
    ~Stream() { close(); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    void open() {
        const SdlAudioLock lock;
        if (device != 0 || !renderer) return;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            fail();
            return;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = sampleRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = channels;
        wanted.samples = blockFrames;
        wanted.callback = &Stream::pull;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts to whatever the device wants.
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device == 0) {
            fail();
            // Nothing of SDL's audio stays set up, so the next stream chooses its driver afresh:
            // a sound server that came up since is found.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        // The device opens paused, so no callback runs before the buffers exist.
        const std::size_t capacity = std::max<std::size_t>(obtained.samples, 1);
        left.assign(capacity, 0.0f);
        right.assign(capacity, 0.0f);
        SDL_PauseAudioDevice(device, 0);
    }

    // Under SdlAudioLock. Only this stream gives up: the device may be busy for a moment or come
    // up later, and the next stream tries it again.
    void fail() {
        report.tellMissing(SDL_GetError());
        renderer = nullptr;
        hasFailedToOpen.store(true, std::memory_order_release);
    }

    void setPaused(bool paused) {
        const SdlAudioLock lock;
        if (device != 0) SDL_PauseAudioDevice(device, paused ? 1 : 0);
    }

    void close() {
        {
            const SdlAudioLock lock;
            if (device != 0) {
                SDL_CloseAudioDevice(device);
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                device = 0;
            }
        }
        renderer = nullptr;
        left = {};
        right = {};
    }

    // SDL's audio thread: renders block by block into the channel buffers, then interleaves.
    static void SDLCALL pull(void* userdata, Uint8* bytes, int length) {
        flushDenormalsToZero();
        Stream& stream = *static_cast<Stream*>(userdata);
        float* out = reinterpret_cast<float*>(bytes);
        const std::size_t frames = static_cast<std::size_t>(std::max(length, 0)) / (sizeof(float) * channels);
        for (std::size_t done = 0; done < frames;) {
            const std::size_t count = std::min(frames - done, stream.left.size());
            stream.renderer(count, stream.left.data(), stream.right.data());
            for (std::size_t i = 0; i < count; ++i) {
                out[(done + i) * channels] = stream.left[i];
                out[(done + i) * channels + 1] = stream.right[i];
            }
            done += count;
        }
    }

    AudioRenderer renderer;
    SoundDeviceReport& report;
    /// Written on the worker, read by the owner.
    std::atomic<bool> hasFailedToOpen{false};
    std::vector<float> left;
    std::vector<float> right;
    SDL_AudioDeviceID device = 0;
};

AudioOutput::AudioOutput(std::shared_ptr<SerialQueue> worker, AudioRenderer renderer, SoundDeviceReport& report)
    : worker_(std::move(worker)), stream_(std::make_shared<Stream>(std::move(renderer), report)) {
    worker_->post([stream = stream_] { stream->open(); });
}

AudioOutput::~AudioOutput() { close(); }

void AudioOutput::pause() {
    if (stream_) worker_->post([stream = stream_] { stream->setPaused(true); });
}

void AudioOutput::resume() {
    if (stream_) worker_->post([stream = stream_] { stream->setPaused(false); });
}

bool AudioOutput::hasFailedToOpen() const {
    return stream_ && stream_->hasFailedToOpen.load(std::memory_order_acquire);
}

void AudioOutput::close(TimeInterval delay) {
    if (!stream_) return;
    worker_->postAfter(delay, [stream = std::move(stream_)] { stream->close(); });
    stream_ = nullptr;
}

} // namespace grubin
