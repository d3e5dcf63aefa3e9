/*
 * Tests PestControlSounds, which synthesizes each cue once on another thread through the given
 * function. It hands the samples to a Playback by way of the main loop, and plays a cue once it is
 * ready, including a play asked for before that. The file also tests CueMixer, which sums loaded
 * voices that each play once from their start and are clamped to 1. It tests MixedCuePlayback too,
 * which opens its device only at a play and pauses after silence checks find nothing sounding. The
 * device tests pick audio drivers by name and read back what the disk driver wrote.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Platform/System/CueMixer.hpp"
#include "Platform/System/MixedCuePlayback.hpp"
#include "Platform/System/PestControlSounds.hpp"
#include "Support/AudioDriver.hpp"
#include "Support/MainLoopWaiting.hpp"

namespace grubin {
namespace {

using Cue = PestControlSounds::Cue;

// Records each load with its cue number and sample count, and each play with its cue number, so
// tests can compare the order of calls.
class RecordingPlayback final : public PestControlSounds::Playback {
public:
    void load(Cue cue, std::shared_ptr<const std::vector<float>> samples) override {
        events.push_back("load " + std::to_string(static_cast<int>(cue)) + " " + std::to_string(samples->size()));
    }
    void play(Cue cue) override { events.push_back("play " + std::to_string(static_cast<int>(cue))); }
    std::vector<std::string> events;
};

// The synthesis returns 10 plus the cue's number of samples, so a load's size names its cue: shoo,
// cue 0, gives 10 and gourd, cue 3, gives 13. syntheses is atomic because the synthesis runs off
// the test thread.
class PestControlSoundsTest : public ::testing::Test {
protected:
    PestControlSoundsTest() {
        sounds = PestControlSounds::make(loop, playback, [this](Cue cue) {
            ++syntheses;
            return std::vector<float>(10 + static_cast<std::size_t>(cue), 0.5f);
        });
    }
    // Runs the loop, where deliveries land, until the cue is ready.
    bool waitUntilReady(Cue cue) {
        return testing::runUntil(loop, [&] { return sounds->isReady(cue); });
    }

    ManualMainLoop loop;
    std::shared_ptr<RecordingPlayback> playback = std::make_shared<RecordingPlayback>();
    std::atomic<int> syntheses{0};
    std::shared_ptr<PestControlSounds> sounds;
};

// Two plays before the cue is ready lead to one synthesis, one load and a single play.
TEST_F(PestControlSoundsTest, ACuePlayedTwiceBeforeItIsReadyIsMadeOnceAndPlaysOnce) {
    sounds->play(Cue::shoo);
    sounds->play(Cue::shoo);
    EXPECT_TRUE(sounds->isPending(Cue::shoo));
    ASSERT_TRUE(waitUntilReady(Cue::shoo));
    EXPECT_EQ(syntheses, 1);
    EXPECT_FALSE(sounds->isPending(Cue::shoo));
    EXPECT_EQ(playback->events, (std::vector<std::string>{"load 0 10", "play 0"}));

    // A ready cue plays at once, with no new load or synthesis: the third event is a play.
    sounds->play(Cue::shoo);
    EXPECT_EQ(playback->events.back(), "play 0");
    EXPECT_EQ(playback->events.size(), 3u);
}

// Preparing every cue twice synthesizes each once, loads them in the order of allCases and plays
// none.
TEST_F(PestControlSoundsTest, PreparingMakesEveryCueInOrderAndPlaysNothing) {
    for (const Cue cue : PestControlSounds::allCases) sounds->prepare(cue);
    for (const Cue cue : PestControlSounds::allCases) sounds->prepare(cue);
    // Waiting for gourd is enough, because loads arrive in order and gourd's is last.
    ASSERT_TRUE(waitUntilReady(Cue::gourd));
    EXPECT_EQ(syntheses, 4);
    EXPECT_EQ(playback->events, (std::vector<std::string>{"load 0 10", "load 1 11", "load 2 12", "load 3 13"}));
    // Plays also take an Extermination. Going by the events, fire plays cue 2 and spray plays cue
    // 1.
    sounds->play(Extermination::fire);
    sounds->play(Extermination::spray);
    EXPECT_EQ(playback->events.back(), "play 1");
    EXPECT_EQ(playback->events[4], "play 2");
}

// The synthesis spins until released. The sounds object is dropped while it runs, so the finished
// samples have no owner left to be loaded into.
TEST(PestControlSoundsLifetime, SoundsThatGoAwayMidSynthesisDeliverNothing) {
    ManualMainLoop loop;
    auto playback = std::make_shared<RecordingPlayback>();
    std::atomic<bool> started{false}, released{false}, finished{false};
    auto sounds = PestControlSounds::make(loop, playback, [&](Cue) {
        started = true;
        while (!released) std::this_thread::yield();
        finished = true;
        return std::vector<float>(10, 0.5f);
    });
    sounds->play(Cue::gourd);
    while (!started) std::this_thread::yield();
    sounds.reset();
    released = true;
    while (!finished) std::this_thread::yield();
    // The delivery, if any, is posted right after the synthesis; it must find nothing to deliver to.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Running the loop after the synthesis ends must load and play nothing.
    loop.runPending();
    EXPECT_TRUE(playback->events.empty());
}

// Both channels always receive the same mix. A voice plays its samples once and then falls silent,
// and starting it again restarts it from the first sample.
TEST(CueMixer, PlaysEachCueOnceRestartsItAndMixes) {
    CueMixer mixer;
    mixer.load(0, std::make_shared<const std::vector<float>>(std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    mixer.load(1, std::make_shared<const std::vector<float>>(std::vector<float>{0.9f, 0.9f}));
    std::vector<float> left(3), right(3);
    const auto render = [&] {
        mixer.render(3, left.data(), right.data());
        EXPECT_EQ(left, right);
        return left;
    };
    // Nothing started renders silence.
    EXPECT_EQ(render(), (std::vector<float>{0, 0, 0}));
    EXPECT_FALSE(mixer.isSounding());

    mixer.start(0);
    EXPECT_TRUE(mixer.isSounding());
    EXPECT_EQ(render(), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    mixer.start(1);
    EXPECT_EQ(render(), (std::vector<float>{1.0f, 1.0f, 0})); // 0.4 + 0.9 and 0.5 + 0.9, kept within 1
    // Voice 0's five samples and voice 1's two are both used up, so nothing sounds.
    EXPECT_FALSE(mixer.isSounding());

    // The first render leaves voice 0 at its fourth sample. The second start takes it back to 0.1,
    // 0.2, 0.3.
    mixer.start(0);
    render();
    mixer.start(0);
    EXPECT_EQ(render(), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    // Starting a voice with nothing loaded sounds like nothing.
    mixer.start(3);
    // Voice 0 carries on from its fourth sample, and the unloaded voice 3 adds nothing.
    EXPECT_EQ(render(), (std::vector<float>{0.4f, 0.5f, 0}));
    EXPECT_FALSE(mixer.isSounding());
}

// The device opens at the first play, not at a load. The silence check is driven by advancing the
// manual clock one interval at a time until the playback pauses.
TEST(MixedCuePlayback, OpensAtTheFirstPlayAndPausesOnceSilent) {
    // The hint, not the environment: a driver another test chose by hint would win over it.
    testing::useAudioDriver("dummy");
    ManualMainLoop loop;
    {
        MixedCuePlayback playback(loop);
        playback.load(Cue::shoo, std::make_shared<const std::vector<float>>(std::vector<float>(2205, 0.25f)));
        EXPECT_FALSE(playback.isOpen());
        playback.play(Cue::shoo);
        EXPECT_TRUE(playback.isOpen());
        EXPECT_FALSE(playback.isPaused());
        EXPECT_TRUE(testing::runUntil(loop, [&] {
            loop.advance(MixedCuePlayback::silenceCheckInterval);
            return playback.isPaused();
        }));
        // Once paused, no silence check is left scheduled.
        EXPECT_EQ(loop.pendingCount(), 0u);
        playback.play(Cue::shoo);
        EXPECT_FALSE(playback.isPaused());
        EXPECT_TRUE(testing::runUntil(loop, [&] {
            loop.advance(MixedCuePlayback::silenceCheckInterval);
            return playback.isPaused();
        }));
    }
}

// The first play fails to open the disk device. A later play tries again and succeeds, and only
// the later cue reaches the file.
TEST(MixedCuePlayback, ACueAfterAFailedOpenTriesTheDeviceAgainAndPlaysAlone) {
    // The disk driver cannot open its file while the folder is missing: a device that is not
    // there at the first cue and is there at the next.
    const std::filesystem::path folder = std::filesystem::path(GRUBIN_TEST_OUTPUT_DIR) / "tool-audio-later";
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(testing::setDiskAudioFile((folder / "disk.raw").string()));
    testing::useAudioDriver("disk");
    ManualMainLoop loop;
    {
        MixedCuePlayback playback(loop);
        playback.load(Cue::shoo, std::make_shared<const std::vector<float>>(std::vector<float>(2205, 0.25f)));
        playback.load(Cue::gourd, std::make_shared<const std::vector<float>>(std::vector<float>(2205, 0.5f)));
        playback.play(Cue::shoo);
        // Waits until the failed open has been noticed.
        ASSERT_TRUE(testing::runUntil(loop, [&] { return playback.hasNoDevice(); }));
        // The cue that never played does not keep the silence check going.
        EXPECT_TRUE(testing::runUntil(loop, [&] {
            loop.advance(MixedCuePlayback::silenceCheckInterval);
            return playback.isPaused();
        }));
        EXPECT_EQ(loop.pendingCount(), 0u);

        std::filesystem::create_directories(folder);
        playback.play(Cue::gourd);
        EXPECT_TRUE(testing::runUntil(loop, [&] {
            loop.advance(MixedCuePlayback::silenceCheckInterval);
            return playback.isPaused();
        }));
        EXPECT_FALSE(playback.hasNoDevice());
    }
    // The file holds interleaved stereo floats; only the left sample of each frame is kept.
    std::ifstream in(folder / "disk.raw", std::ios::binary);
    std::vector<float> left;
    for (float frame[2]; in.read(reinterpret_cast<char*>(frame), sizeof frame);) left.push_back(frame[0]);
    // The gourd's samples, whole, and nothing of the shoo that could not play when asked.
    EXPECT_EQ(std::count(left.begin(), left.end(), 0.5f), 2205);
    EXPECT_EQ(std::count(left.begin(), left.end(), 0.0f), std::ssize(left) - 2205);
}

} // namespace
} // namespace grubin
