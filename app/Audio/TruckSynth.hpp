#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Audio/Air.hpp"
#include "Audio/Horn.hpp"
#include "Audio/Impact.hpp"
#include "Audio/SVF.hpp"
#include "Audio/Sound.hpp"
#include "Audio/TruckAudioControls.hpp"

namespace grubin {

/// The garbage truck's sound, synthesized sample by sample: a six-cylinder diesel with turbo
/// whine, tyre rumble, squealing brakes, the reverse alarm, the arm's hydraulic pump, tumbling
/// rubbish, air bursts, the horn, and the clanks and bangs of the bin and of falling rubbish.
///
/// The main thread hands over controls with `post`; the audio thread calls `render`, which only
/// tries to take them and never waits, allocates or calls the system. The voices live in fixed
/// pools. Controls glide (the pan once per block), DC is blocked, the mix is soft-clipped into
/// −1 to 1 and panned with equal power. The same controls and block sizes give the same samples.
class TruckSynth {
public:
    explicit TruckSynth(float sampleRate);
    TruckSynth(const TruckSynth&) = delete;
    TruckSynth& operator=(const TruckSynth&) = delete;

    /// Main thread: hands over the latest controls, waiting only while the audio thread copies.
    void post(const TruckAudioControls& controls);

    /// Audio thread: writes `frames` samples to each channel; `left` and `right` may be the same
    /// buffer. Takes the posted controls when the hand-over is free, else keeps the block's last.
    void render(std::size_t frames, float* left, float* right);

    float sampleRate() const { return sampleRate_; }

    /// The voice pools, for looking at between renders; only the audio thread changes them.
    using ImpactPool = std::array<TruckVoices::Impact, 20>;
    using AirPool = std::array<TruckVoices::Air, 3>;
    const ImpactPool& impacts() const { return impacts_; }
    const AirPool& airs() const { return airs_; }
    const TruckVoices::Horn& horn() const { return horn_; }
    static constexpr std::uint32_t seed = 795749143;

private:
    void takePostedControls();
    void startCues();
    float next();

    void startAir(float strength);
    void strike(TruckVoices::Sound sound, float delay, float gain);
    void strike(const TruckVoices::Partials& modes, float noise, float noiseTime, TruckVoices::NoiseBand band,
                float delay, float gain);
    TruckVoices::Sound pickRubbish();

    void smoothControls();
    float engine(float n);
    float road(float n);
    float brakes();
    float alarm();
    float pump(float n);
    float rubbish(float n);
    float voices(float n);

    float noise();
    float unit();
    float range(float low, float high);
    float smoothing(float seconds) const;
    float lowpass(float hz) const;

    float sampleRate_;
    float dt_;
    /// Held by the main thread to post and only tried by the audio thread; held only for a copy.
    std::atomic_flag handOver_;
    TruckAudioControls posted_;
    TruckAudioControls controls_;
    TruckAudioControls handled_;
    std::uint32_t random_ = seed;

    float rpm_ = 650;
    float load_ = 0.1f;
    float roll_ = 0;
    float squeal_ = 0;
    float hydraulic_ = 0;
    float pour_ = 0;
    float gain_ = 0;
    float pan_ = 0;
    float alive_ = 1;

    float firePhase_ = 0;
    int cylinder_ = 0;
    float pulse_ = 0;
    float knock_ = 0;
    float thump_ = 0;
    TruckVoices::SVF exhaust1_;
    TruckVoices::SVF exhaust2_;
    TruckVoices::SVF growl_;
    float growlHz_ = -1;
    TruckVoices::SVF rasp_;
    float knockLow_ = 0;
    float turbo_ = 0;
    float turboPhase_ = 0;
    static constexpr std::array<float, 6> cylinders{1.0f, 0.84f, 0.95f, 0.88f, 1.05f, 0.81f};
    float pulseDecay_;
    float knockDecay_;

    float road1_ = 0;
    float road2_ = 0;
    float hissLow_ = 0;
    float squealPhase_ = 0;
    float wobble_ = 0;
    float beepClock_ = 0;
    float beepPhase_ = 0;
    float beep_ = 0;
    float pumpPhase_ = 0;
    float pumpLow_ = 0;
    TruckVoices::SVF fluid_;
    float tumble_ = 0;
    float dcIn_ = 0;
    float dcOut_ = 0;

    ImpactPool impacts_{};
    AirPool airs_{};
    TruckVoices::Horn horn_;

    /// Coefficients of the fixed filters and smoothers, worked out once at the sample rate.
    struct Coefficients {
        float exhaust1;
        float exhaust2;
        float rasp;
        float fluid;
        float thump;
        float knockLow;
        float road;
        float hiss;
        float pumpLow;
        float tumble;
        float rpm;
        float load;
        float roll;
        float squeal;
        float hydraulic;
        float pour;
        float gain;
        float alive;
        float turbo;
        float beepAttack;
        float beepRelease;
        /// Follows the growl's moving cut-off.
        float growl;
    };
    Coefficients k_;
};

} // namespace grubin
