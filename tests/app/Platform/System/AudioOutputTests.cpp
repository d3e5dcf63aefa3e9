/*
 * Tests AudioOutput, which pulls stereo float blocks from an AudioRenderer through SDL, with
 * control steps posted to a SerialQueue worker. The dummy driver checks pulling, closing, delayed
 * close, pausing and the non-blocking destructor. A missing driver checks that a silent output
 * still releases its renderer. SDL's disk driver checks the interleaved samples written, and that
 * a failed open is reported once per SoundDeviceReport. Releasing the source is observed through a
 * weak_ptr, because the renderer holds the only other strong reference.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/System/AudioOutput.hpp"
#include "Support/AudioDriver.hpp"
#include "Support/Eventually.hpp"

namespace grubin {
namespace {

using testing::eventually;
using testing::setDiskAudioFile;
using testing::useAudioDriver;

/// Counts the blocks it is asked for and writes a recognisable pair of channels.
struct CountingSource {
    // Atomic because render runs on SDL's audio thread while the test polls these.
    std::atomic<int> pulls{0};
    std::atomic<std::size_t> frames{0};

    // Left gets 0.25 and right gets −0.5. Both are exact in float, so the disk test can compare
    // for equality.
    void render(std::size_t count, float* left, float* right) {
        for (std::size_t i = 0; i < count; ++i) {
            left[i] = 0.25f;
            right[i] = -0.5f;
        }
        frames += count;
        ++pulls;
    }
};

// The lambda holds a strong reference, so the source lives as long as the output keeps its
// renderer.
AudioRenderer rendererFor(const std::shared_ptr<CountingSource>& source) {
    return [source](std::size_t count, float* left, float* right) { source->render(count, left, right); };
}

class AudioOutputTest : public ::testing::Test {
protected:
    // The dummy driver pulls audio without any sound hardware.
    void SetUp() override { useAudioDriver("dummy"); }

    std::shared_ptr<SerialQueue> worker = std::make_shared<SerialQueue>("app.grubin.test-audio");
};

TEST_F(AudioOutputTest, PullsFromItsSourceOnceOpenAndReleasesItAfterTheClose) {
    auto source = std::make_shared<CountingSource>();
    std::weak_ptr<CountingSource> held = source;
    AudioOutput output(worker, rendererFor(source));
    // Frames being a multiple of blockFrames shows that every pull asks for a whole block.
    ASSERT_TRUE(eventually([&] { return source->pulls >= 3; }));
    EXPECT_EQ(source->frames % AudioOutput::blockFrames, 0u);

    // The close is finished on the worker, so the test waits for it before checking the release.
    output.close();
    worker->waitUntilIdle();
    const int pullsAtClose = source->pulls;
    source.reset();
    EXPECT_TRUE(held.expired()) << "the closed stream still holds its source";
    EXPECT_GT(pullsAtClose, 0);
}

TEST_F(AudioOutputTest, ADelayedCloseKeepsPlayingUntilItFallsDue) {
    auto source = std::make_shared<CountingSource>();
    std::weak_ptr<CountingSource> held = source;
    AudioOutput output(worker, rendererFor(source));
    // A close delayed by half a second is still in progress when the second close comes, and the
    // second one is ignored.
    output.close(0.5);
    output.close(); // only the first close counts
    source.reset();
    EXPECT_FALSE(held.expired());
    worker->waitUntilIdle();
    EXPECT_TRUE(held.expired());
}

TEST_F(AudioOutputTest, DestroyingAnOpenOutputPostsTheCloseInsteadOfWaiting) {
    auto source = std::make_shared<CountingSource>();
    std::weak_ptr<CountingSource> held = source;
    auto output = std::make_unique<AudioOutput>(worker, rendererFor(source));
    source.reset();
    ASSERT_TRUE(eventually([&] {
        auto alive = held.lock();
        return alive && alive->pulls > 0;
    }));

    // With the worker busy, a destructor that closed in place or waited for the worker would
    // never return.
    std::promise<void> release;
    // Blocks the worker until the promise is set, so nothing posted after it can run yet.
    worker->post([released = release.get_future().share()] { released.wait(); });
    output.reset();
    // The destructor has returned while the worker is blocked, so the close is still queued.
    EXPECT_FALSE(held.expired());
    release.set_value();
    worker->waitUntilIdle();
    EXPECT_TRUE(held.expired());
}

TEST_F(AudioOutputTest, PausingStopsThePullsAndResumingStartsThemAgain) {
    auto source = std::make_shared<CountingSource>();
    AudioOutput output(worker, rendererFor(source));
    ASSERT_TRUE(eventually([&] { return source->pulls > 0; }));
    output.pause();
    worker->waitUntilIdle();
    const int paused = source->pulls;
    // 60 ms with no new pull shows the pause took effect on the device.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(source->pulls, paused);
    output.resume();
    EXPECT_TRUE(eventually([&] { return source->pulls > paused; }));
}

TEST_F(AudioOutputTest, WithoutADriverItStaysSilentAndReleasesTheSource) {
    // An unknown driver makes the open fail. pause and resume must then do nothing harmful, and
    // the renderer is still dropped.
    useAudioDriver("no-such-driver");
    auto source = std::make_shared<CountingSource>();
    std::weak_ptr<CountingSource> held = source;
    AudioOutput output(worker, rendererFor(source));
    output.pause();
    output.resume();
    source.reset();
    worker->waitUntilIdle();
    EXPECT_TRUE(held.expired());
}

TEST_F(AudioOutputTest, TheDeviceGetsBothChannelsInterleavedAsFloats) {
    const std::filesystem::path folder = GRUBIN_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "audio-output-disk.raw";
    std::filesystem::remove(file);
    // The disk driver writes the stream it is handed to this file, as it is.
    ASSERT_TRUE(setDiskAudioFile(file.string()));
    useAudioDriver("disk");
    auto source = std::make_shared<CountingSource>();
    {
        AudioOutput output(worker, rendererFor(source));
        ASSERT_TRUE(eventually([&] { return source->pulls >= 2; }));
        output.close();
        worker->waitUntilIdle();
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    // Reads the raw file as native floats until a partial or missing float ends the read.
    for (float sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) samples.push_back(sample);
    // The device plays silence until the stream is started.
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0.0f) ++first;
    // Leading zeros are skipped, so the first nonzero sample must begin a frame. Otherwise the
    // left and right checks below would be misaligned.
    ASSERT_EQ(first % AudioOutput::channels, 0u) << "the stream starts in the middle of a frame";
    const std::size_t block = AudioOutput::blockFrames * AudioOutput::channels;
    // Guarantees a whole block of frames after the silence, so the loop stays within the samples.
    ASSERT_GE(samples.size() - first, block);
    for (std::size_t i = first; i < first + block; i += AudioOutput::channels) {
        ASSERT_EQ(samples[i], 0.25f) << i;
        ASSERT_EQ(samples[i + 1], -0.5f) << i;
    }
}

TEST_F(AudioOutputTest, AFailedOpenLeavesTheDeviceToTheNextStreamAndIsToldOnce) {
    // The disk driver cannot open its file while the folder is missing: a device that is not
    // there yet, on the same driver as the stream that later plays.
    const std::filesystem::path folder = std::filesystem::path(GRUBIN_TEST_OUTPUT_DIR) / "audio-output-later";
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(setDiskAudioFile((folder / "disk.raw").string()));
    useAudioDriver("disk");
    std::vector<std::string> lines;
    // One report is shared by all three outputs, so its deduplication spans streams.
    SoundDeviceReport report([&](const std::string& line) { lines.push_back(line); });

    for (int attempt = 0; attempt < 2; ++attempt) {
        auto source = std::make_shared<CountingSource>();
        AudioOutput output(worker, rendererFor(source), report);
        // Two failed outputs, with nothing pulled from either, produce only one line.
        ASSERT_TRUE(eventually([&] { return output.hasFailedToOpen(); })) << attempt;
        EXPECT_EQ(source->pulls, 0);
    }
    ASSERT_EQ(lines.size(), 1u);
    // The line carries SDL's error text, which names the disk file.
    EXPECT_NE(lines[0].find("disk.raw"), std::string::npos) << lines[0] << ": SDL's reason";

    // With the folder present, a new output on the same driver opens and plays. The report gains
    // no line.
    std::filesystem::create_directories(folder);
    auto source = std::make_shared<CountingSource>();
    AudioOutput output(worker, rendererFor(source), report);
    EXPECT_TRUE(eventually([&] { return source->pulls > 0; }));
    EXPECT_FALSE(output.hasFailedToOpen());
    output.close();
    worker->waitUntilIdle();
    EXPECT_EQ(lines.size(), 1u);
}

} // namespace
} // namespace grubin
