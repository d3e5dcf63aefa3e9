#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <vector>

#include "Platform/System/SdlAudioHost.hpp"
#include "Support/AudioAnalysis.hpp"
#include "Support/AudioDriver.hpp"
#include "Support/Eventually.hpp"

namespace grubin {
namespace {

using testing::eventually;

class SdlAudioHostTest : public ::testing::Test {
protected:
    void SetUp() override { testing::useAudioDriver("dummy"); }
    void TearDown() override { SdlAudioHost::worker()->waitUntilIdle(); }

    std::shared_ptr<TruckSynth> synth = std::make_shared<TruckSynth>(TruckSounds::sampleRate);
};

TEST_F(SdlAudioHostTest, PlaysUntilHalfASecondAfterTheStopThenLetsTheSynthesizerGo) {
    SdlAudioHost host(synth);
    host.stop(0.5);
    // The stream holds the synthesizer until the delayed close has run on the worker.
    EXPECT_EQ(synth.use_count(), 2);
    SdlAudioHost::worker()->waitUntilIdle();
    EXPECT_EQ(synth.use_count(), 1);
}

TEST_F(SdlAudioHostTest, ReleasingAnOpenHostPostsTheCloseAndReturnsAtOnce) {
    auto host = std::make_unique<SdlAudioHost>(synth);
    SdlAudioHost::worker()->waitUntilIdle(); // open and playing
    std::promise<void> release;
    SdlAudioHost::worker()->post([released = release.get_future().share()] { released.wait(); });
    host.reset(); // with the worker busy, a close in place would never return
    EXPECT_EQ(synth.use_count(), 2);
    release.set_value();
    SdlAudioHost::worker()->waitUntilIdle();
    EXPECT_EQ(synth.use_count(), 1);
}

TEST_F(SdlAudioHostTest, WithoutASoundDeviceTheTruckSoundsCarryOnSilently) {
    testing::useAudioDriver("no-such-driver");
    const TruckRoute route({1300, 0, 64, 64}, 3.84, 1612.8, -172.8, 76.8, 230.4, 138.24, 19.2, 76.8, true);
    std::unique_ptr<TruckSounds> sounds = liveTruckSounds(route, Rect(0, 0, 1440, 900));
    GarbageTruckRun run(route);
    for (int frame = 0; frame < 30; ++frame) {
        run.step(1.0 / 60);
        sounds->follow(run, 1.0 / 60);
    }
    EXPECT_GT(sounds->controls().gain, 0);
    sounds->stop();
    EXPECT_TRUE(sounds->isStopped());
}

TEST_F(SdlAudioHostTest, TheTruckIsHeardOnTheDeviceFromWhereItIs) {
    const std::filesystem::path folder = GRUBIN_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "truck-audio-disk.raw";
    std::filesystem::remove(file);
    ASSERT_TRUE(testing::setDiskAudioFile(file.string()));
    testing::useAudioDriver("disk");

    // A truck idling at the right-hand edge of the display.
    const TruckRoute route({1300, 0, 64, 64}, 3.84, 1612.8, -172.8, 76.8, 230.4, 138.24, 19.2, 76.8, true);
    std::unique_ptr<TruckSounds> sounds = liveTruckSounds(route, Rect(0, 0, 1440, 900));
    TruckPose pose;
    pose.centre = {1440, 40};
    pose.load = 0.5;
    sounds->follow(TruckPhase::arriving, pose, 1.0 / 60);
    const double halfSecond = 0.5 * TruckSounds::sampleRate * 2 * sizeof(float);
    ASSERT_TRUE(eventually([&] {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        return !error && static_cast<double>(size) > halfSecond;
    }));
    sounds.reset(); // stops, and the host closes half a second later
    SdlAudioHost::worker()->waitUntilIdle();

    std::ifstream in(file, std::ios::binary);
    std::vector<float> left;
    std::vector<float> right;
    for (float frame[2]; in.read(reinterpret_cast<char*>(frame), sizeof frame);) {
        left.push_back(frame[0]);
        right.push_back(frame[1]);
    }
    ASSERT_GT(left.size(), 24255u);
    // Once the pan has glided to 0.75, the right channel is about five times the left.
    const double leftLevel = testing::rms(std::span(left).subspan(13230, 8820));
    const double rightLevel = testing::rms(std::span(right).subspan(13230, 8820));
    EXPECT_GT(rightLevel, 0.01);
    EXPECT_NEAR(leftLevel / rightLevel, 0.199, 0.02);
    // The fade after the stop has fallen well below the loudest stretch by the close.
    double loudest = 0;
    for (std::size_t at = 0; at + 2205 <= right.size(); at += 2205) {
        loudest = std::max(loudest, testing::rms(std::span(right).subspan(at, 2205)));
    }
    EXPECT_LT(testing::rms(std::span(right).last(2205)), 0.2 * loudest);
}

} // namespace
} // namespace grubin
