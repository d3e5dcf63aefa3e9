/*
 * Checks the truck's sound building blocks one at a time at 44.1 kHz: the fast tanh and phase
 * wrap, the filter's cut-off limit, struck impacts made of decaying partials, the air-brake burst
 * and the two-tone horn. Each test drives a voice sample by sample, often on the same seeded white
 * noise so that runs repeat. It then compares counters, envelopes or measured tones with figures
 * worked out from the recipe. Voices free themselves by counting samples down, so lengths are
 * checked in samples. Several tests read voice fields such as wait, remaining, amplitude, tau,
 * phase1, envelope and t directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "Audio/Air.hpp"
#include "Audio/Horn.hpp"
#include "Audio/Impact.hpp"
#include "Audio/Mode.hpp"
#include "Audio/SVF.hpp"
#include "Audio/Sound.hpp"
#include "Audio/SoundMath.hpp"
#include "Support/AudioAnalysis.hpp"

namespace grubin::TruckVoices {
namespace {

constexpr float rate = 44100;
// The sample period handed to the voices that keep their own clock.
constexpr float dt = 1 / rate;

/// A repeatable white noise in −1 to 1 to feed the voices.
std::vector<float> whiteNoise(std::size_t count) {
    std::vector<float> noise(count);
    // A fixed seed gives every test the same noise, so exact comparisons and sample counts repeat.
    std::uint32_t state = 12345;
    for (float& sample : noise) {
        // A linear congruential step; unsigned overflow wraps it modulo 2^32.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 give 0 to just under 2, and subtracting 1 gives −1 to
        // just under 1.
        sample = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
    return noise;
}

TEST(SoundMath, TanhStaysWithinTwoUnitsInTheLastPlaceAndWithinMinusOneToOne) {
    // The error in units of the float spacing at |b|: nextafter toward 2 gives the next float
    // above |b|.
    const auto ulps = [](float a, float b) {
        return std::abs(static_cast<double>(a) - static_cast<double>(b)) /
               static_cast<double>(std::nextafter(std::abs(b), 2.0f) - std::abs(b));
    };
    double worst = 0;
    // A step of 0.000731 samples about 32,800 points across the range, including well past where
    // tanh saturates.
    for (float x = -12.0f; x <= 12.0f; x += 0.000731f) {
        const float ours = tanh(x);
        ASSERT_LE(std::abs(ours), 1.0f) << x;
        worst = std::max(worst, ulps(ours, std::tanh(x)));
    }
    EXPECT_LE(worst, 2.0);
    // Near zero, tanh(x) rounds to x in single precision, so the input must come back unchanged.
    for (float tiny : {1e-30f, -3e-9f, 1e-4f}) EXPECT_EQ(tanh(tiny), tiny);
    EXPECT_EQ(tanh(1e30f), 1.0f);
    EXPECT_EQ(tanh(-1e30f), -1.0f);
    EXPECT_EQ(tanh(0.0f), 0.0f);
}

TEST(SoundMath, APhaseKeepsItsFractionalPart) {
    // The cases cover a wrap past 1 (0.75 + 0.5 gives 0.25), a step over 1 (0.5 + 2.75 gives 0.25)
    // and a sum landing on 1.
    const std::pair<float, float> cases[] = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.9f, 0.1f}, {0.5f, 2.75f}, {0, 0}};
    for (const auto& [phase, step] : cases) {
        const float sum = phase + step;
        EXPECT_EQ(advancedPhase(phase, step), sum - std::floor(sum)) << phase << " + " << step;
    }
}

TEST(SVF, ACutOffAboveASixthOfTheSampleRateActsAsASixth) {
    SVF above;
    SVF atSixth;
    SVF aboveBand;
    SVF atSixthBand;
    for (float x : whiteNoise(2000)) {
        // A cut-off of 20,000 or 12,000 Hz must give bit-identical output to rate / 6 = 7,350 Hz
        // at every sample. Each filter keeps its own state, so the low-pass and band-pass are
        // checked apart.
        ASSERT_EQ(above.lowPass(x, 20000, 0.7f, rate), atSixth.lowPass(x, rate / 6, 0.7f, rate));
        ASSERT_EQ(aboveBand.bandPass(x, 12000, 1.1f, rate), atSixthBand.bandPass(x, rate / 6, 1.1f, rate));
    }
}

TEST(Partials, TheLongestCountsOnlyAudiblePartials) {
    EXPECT_EQ(Partials().longest(), 0);
    EXPECT_EQ(Partials({100, 0.5f, 0}, {200, 0.2f, 0}).longest(), 0);
    // A partial reads as {frequency, time constant, level}. The 0.5 s partial has level 0 and is
    // ignored, so the longest is 0.3.
    EXPECT_EQ(Partials({100, 0.5f, 0}, {200, 0.2f, 0.1f}, {300, 0.3f, 0.1f}).longest(), 0.3f);
}

TEST(Mode, StartsAtZeroPhaseAndItsFirstSampleIsAlreadyTurnedAndDecayed) {
    Mode mode;
    EXPECT_EQ(mode.next(), 0) << "a fresh mode is silent";
    const Partial partial{1000, 0.05f, 0.8f};
    mode.start(partial, rate);
    const float w = 2 * pi * 1000 / rate;
    const float first = mode.next();
    // The first sample has already advanced one phase step and decayed once: 0.8 ·
    // sin(2π·1000/44100) · e^(−1/(0.05·44100)).
    EXPECT_FLOAT_EQ(first, 0.8f * std::sin(w) * std::exp(-1 / (0.05f * rate)));
    EXPECT_LT(first, 0.8f);
}

TEST(Mode, APartialAboveTheLimitSoundsAtTheLimit) {
    Mode above;
    Mode atLimit;
    above.start({30000, 0.1f, 1}, rate);
    // 30 kHz lies above 0.45 · 44100 = 19,845 Hz, so both modes must produce the same samples.
    atLimit.start({0.45f * rate, 0.1f, 1}, rate);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(above.next(), atLimit.next());
}

TEST(Impact, ADelayedImpactWaitsWholeSamplesAndCountsThemInItsLength) {
    Impact impact;
    EXPECT_FALSE(impact.isActive());
    const Partials modes({310, 0.08f, 0.3f}, {870, 0.05f, 0.22f});
    impact.start(modes, 0.5f, 0.007f, {6000, 800}, 0.21f, 1, rate);
    // The fifth argument is the delay: 0.21 s × 44100 = 9,261 whole samples of waiting.
    EXPECT_EQ(impact.wait, 9261);
    // The length adds seven time constants of the longest partial (7 × 0.08 s) to the wait. The
    // noise, at five times 0.007 s, ends sooner.
    EXPECT_EQ(impact.remaining, 9261 + static_cast<std::int64_t>(7 * 0.08f * rate));
    const std::vector<float> noise = whiteNoise(9300);
    int zeros = 0;
    while (impact.next(noise[static_cast<std::size_t>(zeros)]) == 0) ++zeros;
    EXPECT_EQ(zeros, 9261);
}

TEST(Impact, FreesItselfAfterItsLength) {
    Impact impact;
    // The partials last 7 × 0.01 s = 0.07 s, which outlasts the noise at 5 × 0.002 s = 0.01 s.
    impact.start(Partials({500, 0.01f, 0.5f}, {900, 0.01f, 0.2f}), 0.3f, 0.002f, {5000, 500}, 0, 0.5f, rate);
    const std::int64_t length = impact.remaining;
    std::int64_t samples = 0;
    for (float n : whiteNoise(static_cast<std::size_t>(length) + 10)) {
        if (!impact.isActive()) break;
        impact.next(n);
        ++samples;
    }
    // The voice must turn inactive after exactly `remaining` calls, not one sooner or later.
    EXPECT_EQ(samples, length);
}

// Each struck sound's length at 44,100 Hz, without delay: seven time constants of its longest
// audible partial or five of its noise.
TEST(Sound, TheStruckSoundsLastAsLongAsTheirSlowestPart) {
    struct Case {
        Sound sound;
        float noiseTime; // for paper, whose noise time is drawn
        double seconds;
    };
    const Case cases[] = {
        {Sound::grip, 0, 0.56},   {Sound::latch, 0, 0.315},    {Sound::bang, 0, 1.4},
        {Sound::bag, 0, 0.42},    {Sound::paper, 0.05f, 0.25}, {Sound::paper, 0.12f, 0.6},
        {Sound::can, 0, 0.42},    {Sound::bottle, 0, 0.84},    {Sound::box, 0, 0.21},
    };
    for (const Case& c : cases) {
        const SoundRecipe& recipe = TruckVoices::recipe(c.sound);
        // Paper draws its noise time, so each case supplies one. Both paper rows equal five noise
        // times: 0.05 → 0.25 s and 0.12 → 0.6 s.
        const float noiseTime = recipe.noiseTime.isDrawn() ? c.noiseTime : recipe.noiseTime.low;
        Impact impact;
        impact.start(recipe.partials, recipe.noise, noiseTime, recipe.band, 0, 1, rate);
        // Two samples of slack allow for rounding the length to whole samples.
        EXPECT_NEAR(static_cast<double>(impact.remaining) / rate, c.seconds, 2 / rate)
            << static_cast<int>(c.sound);
    }
    Impact clunk;
    // The brake clunk has no Sound entry, so its own constants are checked separately.
    clunk.start(BrakeClunk::partials, BrakeClunk::noise, BrakeClunk::noiseTime, BrakeClunk::band, 0, 1, rate);
    EXPECT_NEAR(static_cast<double>(clunk.remaining) / rate, 0.35, 2 / rate);
}

TEST(Air, StrengthSetsLevelLengthAndHiss) {
    struct Case {
        float strength;
        float level;
        float tau;
        float life;
        float centre;
    };
    // The rows follow level = 0.12 + 0.3·strength, tau = 0.07 + 0.42·strength and life = 6·tau.
    // The hiss centre is 4,200 Hz only at strength 0.15.
    const Case cases[] = {
        {0.15f, 0.165f, 0.133f, 0.798f, 4200}, // gear change
        {0.3f, 0.21f, 0.196f, 1.176f, 2700},
        {0.45f, 0.255f, 0.259f, 1.554f, 2700}, // driving off
        {0.6f, 0.3f, 0.322f, 1.932f, 2700},    // stopping before the bin
        {1.0f, 0.42f, 0.49f, 2.94f, 2700},     // parking brake
    };
    for (const Case& c : cases) {
        Air air;
        EXPECT_FALSE(air.isActive());
        air.start(c.strength, rate);
        EXPECT_FLOAT_EQ(air.amplitude, c.level) << c.strength;
        EXPECT_FLOAT_EQ(air.tau, c.tau) << c.strength;
        EXPECT_FLOAT_EQ(air.life, c.life) << c.strength;
        EXPECT_EQ(air.centre, c.centre) << c.strength;
        int samples = 0;
        // 200,000 samples, about 4.5 s, outlast the longest life of 2.94 s.
        const std::vector<float> noise = whiteNoise(200000);
        while (air.isActive()) air.next(noise[static_cast<std::size_t>(samples++)], dt);
        // Its clock adds up sample periods in single precision, which drifts by about 0.1 %.
        EXPECT_NEAR(samples / rate, c.life, 0.002 * c.life) << c.strength;
    }
}

TEST(Air, FadesInOverSixMillisecondsAndCarriesItsFiltersIntoTheNextBurst) {
    Air air;
    air.start(1, rate);
    const std::vector<float> noise = whiteNoise(44100);
    std::vector<float> out;
    for (std::size_t i = 0; i < noise.size() && air.isActive(); ++i) out.push_back(air.next(noise[i], dt));
    // The first 26 samples (about 0.6 ms) must be under half the level of samples 265 to 529,
    // which come after the 6 ms fade-in of about 265 samples.
    EXPECT_LT(testing::rms(std::span(out).first(26)), 0.5 * testing::rms(std::span(out).subspan(265, 265)));
    const SVF hiss = air.hiss;
    air.start(0.15f, rate);
    // Restarting keeps the hiss filter's band state but resets the clock, so a new burst does not
    // click from a cleared filter.
    EXPECT_EQ(air.hiss.band, hiss.band);
    EXPECT_EQ(air.t, 0);
}

struct HornRender {
    std::vector<float> out;
    std::vector<float> envelope;
    std::vector<float> phaseStep; // the low tone's frequency, hertz
};

HornRender playHorn(Horn& horn, int samples) {
    HornRender render;
    for (int i = 0; i < samples && horn.isActive(); ++i) {
        const float before = horn.phase1;
        render.out.push_back(horn.next(dt, rate));
        // The low tone's phase advance over one sample. It wraps back into 0 to 1 when the phase
        // crosses 1, and dividing by dt gives hertz.
        float step = horn.phase1 - before;
        if (step < 0) step += 1;
        render.phaseStep.push_back(step / dt);
        render.envelope.push_back(horn.envelope);
    }
    return render;
}

// Truncates to the sample at or just before the given time.
std::size_t sampleAt(double seconds) { return static_cast<std::size_t>(seconds * rate); }

TEST(Horn, BlowsTwiceAtItsTwoTonesAndFallsSilentAfterwards) {
    Horn horn;
    EXPECT_FALSE(horn.isActive());
    horn.start();
    const HornRender render = playHorn(horn, 100000);
    // Its clock adds up sample periods in single precision, which drifts by about 0.1 %.
    EXPECT_NEAR(render.out.size() / rate, 0.95, 0.002);
    EXPECT_FALSE(horn.isActive());

    EXPECT_GT(render.envelope[sampleAt(0.15)], 0.95);
    // Between the blasts only the release sounds, and it is nearly gone by the second.
    for (std::size_t i = sampleAt(0.201); i < sampleAt(0.319); ++i) {
        ASSERT_LT(render.envelope[i], render.envelope[i - 1]) << i;
    }
    EXPECT_LT(render.envelope[sampleAt(0.319)], 0.1);
    EXPECT_GT(render.envelope[sampleAt(0.7)], 0.95);
    EXPECT_LT(render.envelope.back(), 0.02);

    // Takes 0.3 s of the second blast, from 0.4 to 0.7 s.
    const std::span<const float> second = std::span(render.out).subspan(sampleAt(0.4), sampleAt(0.3));
    EXPECT_NEAR(testing::strongestTone(second, rate, 200, 260, 1), 233, 2);
    EXPECT_NEAR(testing::strongestTone(second, rate, 270, 320, 1), 294, 2);
}

TEST(Horn, EachBlastStartsFlatAndRisesToPitch) {
    Horn horn;
    horn.start();
    const HornRender render = playHorn(horn, 100000);
    // Each blast starts 3.5 % flat, at about 224.8 Hz, and closes the gap with a 50 ms time
    // constant. After 0.05 s the gap is 3.5 % / e, about 230.0 Hz.
    const auto bent = [](double sinceBlast) { return 233 * (1 - 0.035 * std::exp(-sinceBlast / 0.05)); };
    EXPECT_NEAR(render.phaseStep[0], bent(0), 0.1);
    EXPECT_NEAR(render.phaseStep[sampleAt(0.05)], bent(0.05), 0.1);
    EXPECT_NEAR(render.phaseStep[sampleAt(0.19)], bent(0.19), 0.1);
    // 0.321 s is 1 ms into the second blast, so the bend starts again there.
    EXPECT_NEAR(render.phaseStep[sampleAt(0.321)], bent(0.001), 0.1);
    EXPECT_NEAR(render.phaseStep[sampleAt(0.25)], 233, 0.01) << "no bend between the blasts";
}

TEST(Horn, ARestartDuringTheSecondBlastBeginsAgainFromTheFirstWithASilentEnvelope) {
    Horn horn;
    horn.start();
    playHorn(horn, static_cast<int>(sampleAt(0.5)));
    EXPECT_GT(horn.envelope, 0.9);
    // A restart at 0.5 s must reset the clock and envelope to zero, rather than continue the
    // second blast.
    horn.start();
    EXPECT_EQ(horn.t, 0);
    EXPECT_EQ(horn.envelope, 0);
    const HornRender render = playHorn(horn, 100000);
    EXPECT_NEAR(render.out.size() / rate, 0.95, 0.002);
    // The restarted horn plays its full 0.95 s again, beginning at the flat start pitch of 233 ×
    // 0.965.
    EXPECT_NEAR(render.phaseStep[0], 233 * (1 - 0.035), 0.1);
}

} // namespace
} // namespace grubin::TruckVoices
