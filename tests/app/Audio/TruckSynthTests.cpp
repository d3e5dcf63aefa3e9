/*
 * Tests TruckSynth, which renders stereo samples from the last TruckAudioControls posted to it.
 * Continuous controls such as rpm, pan, squeal and beeper shape voices that run all the time,
 * while a change in a counter starts cues in pools of air voices and impact voices and in one horn
 * voice. A post only takes effect at the next render, including a render of zero frames, which is
 * how several tests apply controls and then read the voice pools directly. The checks cover
 * silence, fading, determinism across block sizes, the output range, cue starts and voice
 * stealing, posting from another thread, panning and the pitch of the alarm, squeak and horn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "Audio/TruckSynth.hpp"
#include "Support/AudioAnalysis.hpp"

namespace grubin {
namespace {

using testing::strongestTone;
using testing::tonePower;

constexpr float rate = 44100;

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

/// Renders `seconds` in blocks of `block` frames, appending to `into`; a block of 0 frames
/// renders just that.
void render(TruckSynth& synth, double seconds, std::size_t block, Stereo& into) {
    // Zero frames with null buffers is a valid render; it takes the posted controls and starts
    // cues without writing samples.
    if (block == 0) {
        synth.render(0, nullptr, nullptr);
        return;
    }
    // The frame count truncates, so 512 / rate seconds is exactly 512 frames.
    auto frames = static_cast<std::size_t>(seconds * rate);
    while (frames > 0) {
        const std::size_t count = std::min(frames, block);
        // Each block is written after what is already there, so repeated calls build one
        // continuous recording.
        const std::size_t at = into.left.size();
        into.left.resize(at + count);
        into.right.resize(at + count);
        synth.render(count, into.left.data() + at, into.right.data() + at);
        frames -= count;
    }
}

Stereo render(TruckSynth& synth, double seconds, std::size_t block = 512) {
    Stereo out;
    render(synth, seconds, block, out);
    return out;
}

/// A truck driving by at full level.
TruckAudioControls driving() {
    TruckAudioControls controls;
    controls.rpm = 1500;
    controls.load = 0.7f;
    controls.roll = 0.6f;
    controls.gain = 1;
    return controls;
}

std::span<const float> window(const std::vector<float>& samples, double from, double seconds) {
    // Offsets and lengths truncate to whole frames, and the span must lie within the samples.
    return std::span(samples).subspan(static_cast<std::size_t>(from * rate), static_cast<std::size_t>(seconds * rate));
}

// Counts the impact pool's busy voices; their number must not change after a post with no new
// counter change.
int activeImpacts(const TruckSynth& synth) {
    return static_cast<int>(std::count_if(synth.impacts().begin(), synth.impacts().end(),
                                          [](const auto& impact) { return impact.isActive(); }));
}

int activeAirs(const TruckSynth& synth) {
    return static_cast<int>(
        std::count_if(synth.airs().begin(), synth.airs().end(), [](const auto& air) { return air.isActive(); }));
}

TEST(TruckSynth, IsExactlySilentWhileTheLevelIsZero) {
    TruckSynth synth(rate);
    TruckAudioControls controls = driving();
    // With gain 0 the output must be exactly 0.0, even with cues and the beeper posted.
    controls.gain = 0;
    controls.shake = 1;
    controls.horn = 1;
    controls.beeper = true;
    synth.post(controls);
    const Stereo out = render(synth, 1.0);
    EXPECT_TRUE(std::all_of(out.left.begin(), out.left.end(), [](float x) { return x == 0; }));
    EXPECT_TRUE(std::all_of(out.right.begin(), out.right.end(), [](float x) { return x == 0; }));
}

TEST(TruckSynth, FadesToOneOverEWithinAFifthOfASecondAfterRunningStops) {
    // Two synthesizers that differ only in `running` differ only in the fade factor.
    const TruckAudioControls settings[] = {driving(), TruckAudioControls{.rpm = 650, .load = 0.1f, .gain = 0.5f}};
    for (TruckAudioControls controls : settings) {
        TruckSynth fading(rate);
        TruckSynth steady(rate);
        fading.post(controls);
        steady.post(controls);
        render(fading, 0.5);
        render(steady, 0.5);
        controls.running = false;
        fading.post(controls);
        const Stereo faded = render(fading, 1.0, 64);
        const Stereo reference = render(steady, 1.0, 64);
        // RMS over 0.195 to 0.205 s after the stop, divided by a synthesizer that never stopped,
        // must be about 1/e, which is a time constant of 0.2 s; by 0.9 s it must be below 2 %.
        const double ratio = testing::rms(window(faded.left, 0.195, 0.01)) / testing::rms(window(reference.left, 0.195, 0.01));
        EXPECT_NEAR(ratio, 1 / std::numbers::e, 0.05) << controls.rpm;
        EXPECT_LT(testing::rms(window(faded.left, 0.9, 0.1)), 0.02 * testing::rms(window(reference.left, 0.9, 0.1)));
    }
}

TEST(TruckSynth, TheSameControlsAndBlocksGiveTheSameSamplesBitForBit) {
    TruckSynth first(rate);
    TruckSynth second(rate);
    // Blocks of 1, 0 and 7 frames make the block edges fall in different places on each step; both
    // synthesizers see the same sequence, so any state hidden in block edges would still have to
    // match exactly.
    const std::size_t blocks[] = {512, 1, 0, 7, 300, 1024, 64};
    Stereo a;
    Stereo b;
    TruckAudioControls controls = driving();
    for (int step = 0; step < 40; ++step) {
        controls.rpm = 650 + 30.0f * static_cast<float>(step);
        controls.pan = -0.75f + 0.04f * static_cast<float>(step);
        controls.pour = step > 20 ? 1.0f : 0.0f;
        controls.squeal = step % 9 == 0 ? 0.5f : 0.0f;
        controls.hydraulic = step % 5 == 0 ? 0.7f : 0.0f;
        if (step % 6 == 0) ++controls.airBrake;
        if (step == 10) ++controls.shake;
        if (step == 30) ++controls.horn;
        first.post(controls);
        second.post(controls);
        const std::size_t block = blocks[static_cast<std::size_t>(step) % std::size(blocks)];
        render(first, 0.05, block, a);
        render(second, 0.05, block, b);
    }
    ASSERT_EQ(a.left.size(), b.left.size());
    for (std::size_t i = 0; i < a.left.size(); ++i) {
        ASSERT_EQ(a.left[i], b.left[i]) << i;
        ASSERT_EQ(a.right[i], b.right[i]) << i;
    }
    // Guards against a trivial pass where both outputs are silent.
    EXPECT_GT(testing::rms(a.left), 0.01);
}

TEST(TruckSynth, NeverLeavesMinusOneToOneWhateverTheVoicesAddUpTo) {
    TruckSynth synth(rate);
    // Every continuous voice at full, with airBrake, grip and shake rising in every block and the
    // horn every 40 blocks, is the loudest mix the controls allow.
    TruckAudioControls controls{.rpm = 2500, .load = 1, .roll = 1, .squeal = 1, .beeper = true, .hydraulic = 1,
                                .pour = 1, .gain = 1};
    float peak = 0;
    for (int block = 0; block < 200; ++block) {
        ++controls.shake;
        ++controls.grip;
        ++controls.airBrake;
        if (block % 40 == 0) ++controls.horn;
        synth.post(controls);
        const Stereo out = render(synth, 512 / rate);
        for (std::size_t i = 0; i < out.left.size(); ++i) {
            ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i]));
            peak = std::max({peak, std::abs(out.left[i]), std::abs(out.right[i])});
        }
    }
    // The output may not leave -1 to 1, yet it must still reach above 0.5, so it is not simply
    // made quieter.
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.5f);
}

TEST(TruckSynth, StartsCuesOnlyForCountersThatChanged) {
    struct Case {
        const char* name;
        void (*change)(TruckAudioControls&);
        int airs;
        int impacts;
        bool horn;
    };
    // A jump of 3 in airBrake still starts one air voice. A parking burst at strength 1 also
    // strikes a clunk impact, while the stopping burst at 0.6 does not. One shake takes 10
    // impacts. A grip counter set to 0xFFFFFFFF from 0 counts as a change.
    const Case cases[] = {
        {"nothing posted", [](TruckAudioControls&) {}, 0, 0, false},
        {"strength alone", [](TruckAudioControls& c) { c.airBrakeStrength = 0.3f; }, 0, 0, false},
        {"parking burst", [](TruckAudioControls& c) { ++c.airBrake; c.airBrakeStrength = 1; }, 1, 1, false},
        {"stopping burst", [](TruckAudioControls& c) { ++c.airBrake; c.airBrakeStrength = 0.6f; }, 1, 0, false},
        {"three increments", [](TruckAudioControls& c) { c.airBrake += 3; c.airBrakeStrength = 0.15f; }, 1, 0, false},
        {"grip", [](TruckAudioControls& c) { ++c.grip; }, 0, 1, false},
        {"latch", [](TruckAudioControls& c) { ++c.latch; }, 0, 1, false},
        {"shake", [](TruckAudioControls& c) { ++c.shake; }, 0, 10, false},
        {"horn", [](TruckAudioControls& c) { ++c.horn; }, 0, 0, true},
        {"wrapping counter", [](TruckAudioControls& c) { c.grip = 0xFFFFFFFFu; }, 0, 1, false},
    };
    for (const Case& c : cases) {
        TruckSynth synth(rate);
        TruckAudioControls controls;
        c.change(controls);
        synth.post(controls);
        synth.render(0, nullptr, nullptr); // a block of no frames still takes the controls and cues
        EXPECT_EQ(activeAirs(synth), c.airs) << c.name;
        EXPECT_EQ(activeImpacts(synth), c.impacts) << c.name;
        EXPECT_EQ(synth.horn().isActive(), c.horn) << c.name;
        // Posting the same controls again starts nothing more.
        synth.post(controls);
        synth.render(0, nullptr, nullptr);
        EXPECT_EQ(activeImpacts(synth), c.impacts) << c.name;
        EXPECT_EQ(activeAirs(synth), c.airs) << c.name;
    }
}

TEST(TruckSynth, TheParkingBurstStrikesTheBrakeClunkAtHalfItsStrength) {
    TruckSynth synth(rate);
    synth.post({.airBrake = 1, .airBrakeStrength = 1});
    synth.render(0, nullptr, nullptr);
    const auto& clunk = synth.impacts()[0];
    EXPECT_EQ(clunk.gain, 0.5f);
    EXPECT_EQ(clunk.wait, 0);
    // The clunk lasts 7 × 0.05 s, which at 44100 frames is 15435 frames.
    EXPECT_EQ(clunk.remaining, static_cast<std::int64_t>(7 * 0.05f * rate));
    EXPECT_FLOAT_EQ(synth.airs()[0].amplitude, 0.42f);
}

TEST(TruckSynth, OneShakeBangsThreeTimesAndDropsSevenPiecesOfRubbish) {
    TruckSynth synth(rate);
    synth.post({.shake = 1});
    synth.render(0, nullptr, nullptr);
    const auto& impacts = synth.impacts();
    ASSERT_EQ(activeImpacts(synth), 10);
    // The three bangs start at 0, 0.21 s and 0.4 s at 44100 frames, each quieter than the last.
    const std::int64_t bangWaits[] = {0, 9261, 17640};
    const float bangGains[] = {0.95f, 0.72f * 0.95f, 0.35f * 0.95f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(impacts[i].wait, bangWaits[i]) << i;
        EXPECT_FLOAT_EQ(impacts[i].gain, bangGains[i]) << i;
    }
    for (std::size_t i = 3; i < 10; ++i) {
        // The seven pieces of rubbish wait from 0.05 s, with one frame of slack for truncation, up
        // to 0.45 s.
        EXPECT_GE(impacts[i].wait, static_cast<std::int64_t>(0.05 * rate) - 1) << i;
        EXPECT_LT(impacts[i].wait, static_cast<std::int64_t>(0.45 * rate)) << i;
        // At 0.8 times a rubbish level, which lies between 0.08 (paper) and 0.5 (bags).
        EXPECT_GE(impacts[i].gain, 0.8f * 0.08f) << i;
        EXPECT_LT(impacts[i].gain, 0.8f * 0.5f) << i;
    }
    // A second shake while the first sounds fills the pool; a third takes over the nearest ends.
    synth.post({.shake = 2});
    synth.render(0, nullptr, nullptr);
    // Twenty busy voices after two shakes means the impact pool holds 20.
    EXPECT_EQ(activeImpacts(synth), 20);
    std::vector<std::int64_t> before;
    for (const auto& impact : impacts) before.push_back(impact.remaining);
    // Finds the voice with the fewest frames left before the third shake, the one it should take
    // over.
    const auto nearestEnd = static_cast<std::size_t>(std::min_element(before.begin(), before.end()) - before.begin());
    synth.post({.shake = 3});
    synth.render(0, nullptr, nullptr);
    EXPECT_EQ(activeImpacts(synth), 20);
    EXPECT_EQ(impacts[nearestEnd].wait, 0) << "the first bang takes over the voice nearest its end";
    EXPECT_EQ(impacts[nearestEnd].gain, 0.95f);
}

TEST(TruckSynth, ControlsPostedOnOneThreadReachTheRenderOnAnother) {
    TruckSynth synth(rate);
    std::atomic<bool> posting{true};
    // The render thread spins on small blocks until posting stops, so many posts land while a
    // render is in progress.
    std::thread audio([&] {
        std::vector<float> left(64);
        std::vector<float> right(64);
        while (posting) synth.render(left.size(), left.data(), right.data());
    });
    TruckAudioControls controls = driving();
    for (int frame = 0; frame < 2000; ++frame) {
        controls.pan = frame % 2 ? 0.5f : -0.5f;
        synth.post(controls);
    }
    controls.horn = 1;
    synth.post(controls);
    posting = false;
    audio.join();
    // After the join, a zero-frame render applies whatever post is still pending; the horn shows
    // the final post won over the earlier ones.
    synth.render(0, nullptr, nullptr);
    EXPECT_TRUE(synth.horn().isActive()) << "the last post was taken";
}

TEST(TruckSynth, PansWithEqualPower) {
    struct Case {
        float pan;
        float left;
        float right;
    };
    // Equal power puts the pan on a quarter circle at an angle of (pan + 1) × π / 4: pan 0 gives
    // cos π/4 on both sides, and pan 0.75 gives 0.4375π, with the cosine on the left and the sine
    // on the right.
    const Case cases[] = {
        {0, 0.70710678f, 0.70710678f},
        {0.75f, std::cos(0.4375f * std::numbers::pi_v<float>), std::sin(0.4375f * std::numbers::pi_v<float>)},
        {-0.75f, std::sin(0.4375f * std::numbers::pi_v<float>), std::cos(0.4375f * std::numbers::pi_v<float>)},
    };
    for (const Case& c : cases) {
        TruckSynth synth(rate);
        TruckAudioControls controls = driving();
        controls.pan = c.pan;
        synth.post(controls);
        // A block of a tenth of a second or more takes the pan in one step.
        const Stereo out = render(synth, 0.2, 4410);
        for (std::size_t i = 1000; i < out.left.size(); i += 97) {
            // Near-silent samples are skipped, since their ratio would be meaningless.
            if (std::abs(out.left[i]) + std::abs(out.right[i]) < 1e-4f) continue;
            const float mono = std::hypot(out.left[i], out.right[i]);
            ASSERT_NEAR(std::abs(out.left[i]) / mono, c.left, 1e-4) << c.pan;
            ASSERT_NEAR(std::abs(out.right[i]) / mono, c.right, 1e-4) << c.pan;
        }
    }
}

TEST(TruckSynth, ThePanGlidesOverATenthOfASecond) {
    TruckSynth synth(rate);
    TruckAudioControls controls = driving();
    synth.post(controls);
    render(synth, 0.2, 441);
    controls.pan = 1;
    synth.post(controls);
    // One block of a hundredth of a second moves a tenth of the way.
    const Stereo out = render(synth, 0.01, 441);
    // A pan of 0.1, a tenth of the way from 0 to 1, gives the angle (0.1 + 1) × π / 4.
    const float angle = (0.1f + 1) * std::numbers::pi_v<float> / 4;
    const std::size_t i = 200;
    // The left to right ratio removes the sample's level, so only the pan angle is checked.
    EXPECT_NEAR(out.left[i] / out.right[i], std::cos(angle) / std::sin(angle), 1e-4);
}

TEST(TruckSynth, TheAlarmBeepsAt1120HertzHalfTheTime) {
    TruckSynth quiet(rate);
    TruckSynth beeping(rate);
    TruckAudioControls controls{.gain = 1};
    quiet.post(controls);
    controls.beeper = true;
    beeping.post(controls);
    const Stereo reference = render(quiet, 1.0);
    const Stereo out = render(beeping, 1.0);
    // The alarm is on from 0.05 to 0.4 s, and its 1120 Hz power must be over 100 times the quiet
    // engine's power there.
    const auto on = window(out.left, 0.05, 0.35);
    EXPECT_NEAR(strongestTone(on, rate, 1000, 1250, 2), 1120, 3);
    EXPECT_GT(tonePower(on, rate, 1120), 100 * tonePower(window(reference.left, 0.05, 0.35), rate, 1120));
    // Off from 0.45 s to 0.9 s.
    EXPECT_LT(tonePower(window(out.left, 0.5, 0.35), rate, 1120), 0.01 * tonePower(on, rate, 1120));
}

TEST(TruckSynth, TheBrakesSqueakAt2380Hertz) {
    TruckSynth quiet(rate);
    TruckSynth squealing(rate);
    TruckAudioControls controls{.gain = 1};
    quiet.post(controls);
    controls.squeal = 1;
    squealing.post(controls);
    const Stereo reference = render(quiet, 1.0);
    const Stereo out = render(squealing, 1.0);
    // The wobble spreads the squeal over 2380 ± 28 Hz.
    const auto late = window(out.left, 0.3, 0.7);
    // The strongest tone between 2200 and 2600 Hz must be within 30 Hz of 2380, allowing for the
    // wobble.
    EXPECT_NEAR(strongestTone(late, rate, 2200, 2600, 2), 2380, 30);
    const auto bandPower = [](std::span<const float> samples) {
        double sum = 0;
        // Adding power across 2350 to 2410 Hz in 1.5 Hz steps catches the squeal wherever the
        // wobble puts it.
        for (double hz = 2350; hz <= 2410; hz += 1.5) sum += tonePower(samples, rate, hz);
        return sum;
    };
    EXPECT_GT(bandPower(late), 100 * bandPower(window(reference.left, 0.3, 0.7)));
}

TEST(TruckSynth, TheHornSoundsAtItsTwoTones) {
    TruckSynth quiet(rate);
    TruckSynth honking(rate);
    TruckAudioControls controls{.gain = 1};
    quiet.post(controls);
    controls.horn = 1;
    honking.post(controls);
    const Stereo reference = render(quiet, 1.0);
    const Stereo out = render(honking, 1.0);
    const auto second = window(out.left, 0.4, 0.3);
    const auto idle = window(reference.left, 0.4, 0.3);
    // Both horn tones, 233 and 294 Hz, must be over 10 times the idle engine's power between 0.4
    // and 0.7 s.
    for (double hz : {233.0, 294.0}) {
        EXPECT_GT(tonePower(second, rate, hz), 10 * tonePower(idle, rate, hz)) << hz;
    }
    EXPECT_NEAR(strongestTone(second, rate, 215, 250, 1), 233, 3);
}

} // namespace
} // namespace grubin
