#include "Audio/TruckSynth.hpp"

#include <algorithm>
#include <cmath>
#include <thread>

#include "Audio/SoundMath.hpp"

namespace grubin {

using TruckVoices::advancedPhase;
using TruckVoices::Partials;
using TruckVoices::pi;
using TruckVoices::Sound;
using TruckVoices::SVF;

namespace {

// Time constants of the control smoothers, in seconds.
constexpr float rpmSeconds = 0.28f;
constexpr float loadSeconds = 0.1f;
constexpr float rollSeconds = 0.15f;
constexpr float squealSeconds = 0.08f;
constexpr float hydraulicSeconds = 0.07f;
constexpr float pourSeconds = 0.05f;
constexpr float gainSeconds = 0.08f;
constexpr float fadeSeconds = 0.2f;
constexpr float panSeconds = 0.1f;

// The engine: six cylinders, four strokes, so three firings per revolution: rpm / 20 a second.
constexpr float rpmPerFiringRate = 20;
constexpr float pulseSeconds = 0.0045f;
constexpr float knockSeconds = 0.0016f;
constexpr float thumpHz = 240;
constexpr float exhaust1Hz = 92;
constexpr float exhaust2Hz = 205;
constexpr float raspHz = 540;
constexpr float knockHighPassHz = 2200;
constexpr float turboSeconds = 0.7f;

constexpr float rumbleHz = 95;
constexpr float tyreHissHz = 2800;

constexpr float squealHz = 2380;
constexpr float squealWobbleHz = 28;
constexpr float wobbleRateHz = 6.3f;
/// Below this a voice driven by a smoothed control is silent and does not run.
constexpr float audibleDrive = 0.001f;

constexpr float beepHz = 1120;
constexpr float beepCycleSeconds = 0.9f;
constexpr float beepOnSeconds = 0.45f;
constexpr float beepAttackSeconds = 0.004f;
constexpr float beepReleaseSeconds = 0.008f;
constexpr float beepAudible = 0.0005f;

constexpr float pumpStrokesPerRevolution = 9;
constexpr float pumpLowHz = 900;
constexpr float fluidHz = 2600;

constexpr float piecesPerSecondAtFullPour = 170;
constexpr float tumbleHz = 320;

constexpr float dcBlockerPole = 0.9965f;
constexpr float outputDrive = 1.2f;
/// Only the parking brake's burst is this strong; it comes with the brake clunk.
constexpr float clunkAbove = 0.6f;
constexpr float noiseScale = 1.0f / 2147483648.0f;

} // namespace

TruckSynth::TruckSynth(float sampleRate)
    : sampleRate_(sampleRate), dt_(1.0f / sampleRate),
      pulseDecay_(std::exp(-1.0f / (sampleRate * pulseSeconds))),
      knockDecay_(std::exp(-1.0f / (sampleRate * knockSeconds))) {
    k_.exhaust1 = SVF::coefficient(exhaust1Hz, sampleRate_);
    k_.exhaust2 = SVF::coefficient(exhaust2Hz, sampleRate_);
    k_.rasp = SVF::coefficient(raspHz, sampleRate_);
    k_.fluid = SVF::coefficient(fluidHz, sampleRate_);
    k_.thump = lowpass(thumpHz);
    k_.knockLow = lowpass(knockHighPassHz);
    k_.road = lowpass(rumbleHz);
    k_.hiss = lowpass(tyreHissHz);
    k_.pumpLow = lowpass(pumpLowHz);
    k_.tumble = lowpass(tumbleHz);
    k_.rpm = smoothing(rpmSeconds);
    k_.load = smoothing(loadSeconds);
    k_.roll = smoothing(rollSeconds);
    k_.squeal = smoothing(squealSeconds);
    k_.hydraulic = smoothing(hydraulicSeconds);
    k_.pour = smoothing(pourSeconds);
    k_.gain = smoothing(gainSeconds);
    k_.alive = smoothing(fadeSeconds);
    k_.turbo = smoothing(turboSeconds);
    k_.beepAttack = smoothing(beepAttackSeconds);
    k_.beepRelease = smoothing(beepReleaseSeconds);
}

void TruckSynth::post(const TruckAudioControls& controls) {
    while (handOver_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    posted_ = controls;
    handOver_.clear(std::memory_order_release);
}

void TruckSynth::render(std::size_t frames, float* left, float* right) {
    takePostedControls();
    startCues();
    const float k = std::min(static_cast<float>(frames) * dt_ / panSeconds, 1.0f);
    pan_ += (controls_.pan - pan_) * k;
    const float angle = (pan_ + 1.0f) * pi / 4.0f;
    const float leftFactor = std::cos(angle);
    const float rightFactor = std::sin(angle);
    for (std::size_t i = 0; i < frames; ++i) {
        const float x = next();
        left[i] = leftFactor * x;
        right[i] = rightFactor * x;
    }
}

void TruckSynth::takePostedControls() {
    if (handOver_.test_and_set(std::memory_order_acquire)) return;
    controls_ = posted_;
    handOver_.clear(std::memory_order_release);
}

// Several increments of a counter between two blocks start its cue once.
void TruckSynth::startCues() {
    if (controls_.airBrake != handled_.airBrake) {
        const float strength = controls_.airBrakeStrength;
        startAir(strength);
        if (strength > clunkAbove) {
            using TruckVoices::BrakeClunk;
            strike(BrakeClunk::partials, BrakeClunk::noise, BrakeClunk::noiseTime, BrakeClunk::band, 0,
                   BrakeClunk::levelPerStrength * strength);
        }
    }
    if (controls_.grip != handled_.grip) strike(Sound::grip, 0, 1);
    if (controls_.latch != handled_.latch) strike(Sound::latch, 0, 1);
    if (controls_.shake != handled_.shake) {
        // The bin is shaken three times and the rubbish falls in.
        strike(Sound::bang, 0, 1);
        strike(Sound::bang, 0.21f, 0.72f);
        strike(Sound::bang, 0.4f, 0.35f);
        for (int piece = 0; piece < 7; ++piece) {
            const Sound sound = pickRubbish();
            const float delay = range(0.05f, 0.45f);
            strike(sound, delay, 0.8f);
        }
    }
    if (controls_.horn != handled_.horn) horn_.start();
    handled_ = controls_;
}

float TruckSynth::next() {
    const float n = noise();
    smoothControls();
    // One voice at a time: several of them draw from the noise generator.
    float s = engine(n);
    s += road(n);
    s += brakes();
    s += alarm();
    s += pump(n);
    s += rubbish(n);
    s += voices(n);
    const float y = s - dcIn_ + dcBlockerPole * dcOut_;
    dcIn_ = s;
    dcOut_ = y;
    const float driven = y * gain_ * alive_ * outputDrive;
    // Silence, before the level rises and after the fade, needs no clipping.
    return driven == 0 ? driven : TruckVoices::tanh(driven);
}

float TruckSynth::voices(float n) {
    float sum = 0;
    for (auto& air : airs_) {
        if (air.isActive()) sum += air.next(n, dt_);
    }
    if (horn_.isActive()) sum += horn_.next(dt_, sampleRate_);
    for (auto& impact : impacts_) {
        if (impact.isActive()) sum += impact.next(n);
    }
    return sum;
}

void TruckSynth::smoothControls() {
    rpm_ += (controls_.rpm - rpm_) * k_.rpm;
    load_ += (controls_.load - load_) * k_.load;
    roll_ += (controls_.roll - roll_) * k_.roll;
    squeal_ += (controls_.squeal - squeal_) * k_.squeal;
    hydraulic_ += (controls_.hydraulic - hydraulic_) * k_.hydraulic;
    pour_ += (controls_.pour - pour_) * k_.pour;
    gain_ += (controls_.gain - gain_) * k_.gain;
    alive_ += ((controls_.running ? 1.0f : 0.0f) - alive_) * k_.alive;
}

float TruckSynth::engine(float n) {
    firePhase_ += rpm_ / rpmPerFiringRate * dt_;
    if (firePhase_ >= 1) {
        firePhase_ -= 1;
        cylinder_ = (cylinder_ + 1) % static_cast<int>(cylinders.size());
        const float strength = cylinders[static_cast<std::size_t>(cylinder_)];
        pulse_ += strength * range(0.9f, 1.1f) * (0.45f + 0.55f * load_);
        // Set, not added; it fades at high speed.
        knock_ = (0.35f + 0.65f * load_) * std::max(0.25f, 1.35f - rpm_ / 1500.0f);
    }
    pulse_ *= pulseDecay_;
    knock_ *= knockDecay_;
    thump_ += (pulse_ - thump_) * k_.thump;
    const float e1 = exhaust1_.stepWith(pulse_, k_.exhaust1, 0.3f).band;
    const float e2 = exhaust2_.stepWith(pulse_, k_.exhaust2, 0.45f).band;
    // A noise band that rises with speed and load. Its cut-off settles with the controls, so its
    // coefficient is worked out again only when the cut-off moves.
    const float growlHz = 0.12f * rpm_ + 520.0f * load_ + 330.0f;
    if (growlHz != growlHz_) {
        growlHz_ = growlHz;
        k_.growl = SVF::coefficient(growlHz, sampleRate_);
    }
    const float g = growl_.stepWith(n, k_.growl, 0.9f).band;
    const float r = rasp_.stepWith(pulse_, k_.rasp, 0.55f).band;
    knockLow_ += (n - knockLow_) * k_.knockLow;
    turbo_ += (std::max(0.0f, (rpm_ - 700.0f) / 1500.0f) * load_ - turbo_) * k_.turbo;
    turboPhase_ = advancedPhase(turboPhase_, (1700.0f + 2600.0f * turbo_) * dt_);
    const float mix = 0.55f * thump_ + 0.16f * e1 + 0.16f * e2 + 0.5f * r + 1.3f * pulse_ * g +
                      0.22f * knock_ * (n - knockLow_) + 0.02f * turbo_ * std::sin(2.0f * pi * turboPhase_);
    return mix * (0.6f + 0.4f * load_) * (0.75f + 0.25f * std::min(1.0f, rpm_ / 2000.0f));
}

// A rumble of twice low-passed noise and a faint tyre hiss.
float TruckSynth::road(float n) {
    road1_ += (n - road1_) * k_.road;
    road2_ += (road1_ - road2_) * k_.road;
    hissLow_ += (n - hissLow_) * k_.hiss;
    return roll_ * (0.9f * road2_ + 0.012f * (n - hissLow_));
}

// A squeal with its octave, wobbling in pitch.
float TruckSynth::brakes() {
    if (squeal_ <= audibleDrive) return 0;
    wobble_ = advancedPhase(wobble_, wobbleRateHz * dt_);
    squealPhase_ = advancedPhase(squealPhase_, (squealHz + squealWobbleHz * std::sin(2.0f * pi * wobble_)) * dt_);
    const float tone = std::sin(2.0f * pi * squealPhase_) + 0.25f * std::sin(4.0f * pi * squealPhase_);
    return tone * (squeal_ * squeal_) * 0.045f;
}

// A tone with its third harmonic, on and off for equal times.
float TruckSynth::alarm() {
    float target = 0;
    float coefficient = k_.beepRelease;
    if (controls_.beeper) {
        beepClock_ += dt_;
        if (std::fmod(beepClock_, beepCycleSeconds) < beepOnSeconds) {
            target = 1;
            coefficient = k_.beepAttack;
        }
    } else if (beep_ < beepAudible) {
        // The next beeping starts with a full beep.
        beepClock_ = 0;
    }
    beep_ += (target - beep_) * coefficient;
    if (beep_ <= beepAudible) return 0;
    beepPhase_ = advancedPhase(beepPhase_, beepHz * dt_);
    return beep_ * (std::sin(2.0f * pi * beepPhase_) + 0.22f * std::sin(6.0f * pi * beepPhase_)) * 0.075f;
}

float TruckSynth::pump(float n) {
    if (hydraulic_ <= audibleDrive) return 0;
    pumpPhase_ = advancedPhase(pumpPhase_, rpm_ / 60.0f * pumpStrokesPerRevolution * dt_);
    const float saw = 2.0f * pumpPhase_ - 1.0f;
    const float whine = 0.3f * std::sin(8.0f * pi * pumpPhase_);
    pumpLow_ += (saw - pumpLow_) * k_.pumpLow;
    const float fl = fluid_.stepWith(n, k_.fluid, 1.2f).band;
    return hydraulic_ * (0.09f * (pumpLow_ + whine) + 0.035f * fl);
}

// Pieces fall at random at about 170 a second at full pour, over a low tumbling noise.
float TruckSynth::rubbish(float n) {
    if (pour_ <= audibleDrive) return 0;
    const float u = unit();
    if (piecesPerSecondAtFullPour * pour_ * dt_ > u) strike(pickRubbish(), 0, 1);
    tumble_ += (n - tumble_) * k_.tumble;
    return tumble_ * pour_ * 0.28f;
}

void TruckSynth::startAir(float strength) {
    auto free = std::find_if(airs_.begin(), airs_.end(), [](const auto& air) { return !air.isActive(); });
    if (free == airs_.end()) free = airs_.begin();
    free->start(strength, sampleRate_);
}

void TruckSynth::strike(Sound sound, float delay, float gain) {
    const TruckVoices::SoundRecipe& recipe = TruckVoices::recipe(sound);
    auto drawn = [this](const TruckVoices::Drawn& value) {
        return value.isDrawn() ? range(value.low, value.high) : value.low;
    };
    // Drawn in this order: the base frequency, the noise time, the level.
    const float base = drawn(recipe.baseHz);
    const float noiseTime = drawn(recipe.noiseTime);
    const float level = drawn(recipe.level);
    Partials modes = recipe.partials;
    for (TruckVoices::Partial* partial : {&modes.p0, &modes.p1, &modes.p2, &modes.p3}) {
        partial->hz = std::min(recipe.highestHz, partial->hz * base);
    }
    strike(modes, recipe.noise, noiseTime, recipe.band, delay, gain * level);
}

// The first free impact, else the one nearest its end, which is cut off.
void TruckSynth::strike(const Partials& modes, float noise, float noiseTime, TruckVoices::NoiseBand band,
                        float delay, float gain) {
    auto chosen = std::find_if(impacts_.begin(), impacts_.end(), [](const auto& impact) { return impact.remaining <= 0; });
    if (chosen == impacts_.end()) {
        chosen = std::min_element(impacts_.begin(), impacts_.end(),
                                  [](const auto& a, const auto& b) { return a.remaining < b.remaining; });
    }
    chosen->start(modes, noise, noiseTime, band, delay, gain, sampleRate_);
}

// Bags 30 %, paper 25 %, boxes 17 %, cans 16 %, bottles 12 %.
Sound TruckSynth::pickRubbish() {
    const float u = unit();
    if (u < 0.3f) return Sound::bag;
    if (u < 0.55f) return Sound::paper;
    if (u < 0.72f) return Sound::box;
    if (u < 0.88f) return Sound::can;
    return Sound::bottle;
}

// A 32-bit xorshift; the one source of every random value, so a run repeats from its seed.
float TruckSynth::noise() {
    std::uint32_t x = random_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    random_ = x;
    return static_cast<float>(static_cast<std::int32_t>(x)) * noiseScale;
}

float TruckSynth::unit() { return noise() * 0.5f + 0.5f; }

float TruckSynth::range(float low, float high) { return low + (high - low) * unit(); }

float TruckSynth::smoothing(float seconds) const { return dt_ / (seconds + dt_); }

float TruckSynth::lowpass(float hz) const { return std::min(1.0f, 2.0f * pi * hz * dt_); }

} // namespace grubin
