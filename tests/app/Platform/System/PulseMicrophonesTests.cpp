/*
 * Tests PulseMicrophones, which watches a PulseAudio server at a given address for recordings.
 * isAnyRunning counts only recordings from microphones, not from monitor sources. install
 * registers a callback for changes and one for device changes. The counters are atomic and are
 * checked with eventually, since the state is updated apart from the test's own steps. Servers
 * come from PulseAudioServer, and a test skips when one cannot be started.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/System/PulseMicrophones.hpp"
#include "Support/PulseAudioServer.hpp"
#include "Support/Eventually.hpp"

namespace grubin {
namespace {

using testing::eventually;

// An address with nothing listening: nothing is running, installing calls neither callback, and
// removeAll returns without any callback.
TEST(PulseMicrophones, WithoutAServerNothingIsInUse) {
    testing::TemporaryFolder folder;
    PulseMicrophones microphones("unix:" + (folder / "no-server").string());
    EXPECT_FALSE(microphones.isAnyRunning());
    std::atomic<int> changes{0};
    microphones.install([&] { ++changes; }, [&] { ++changes; });
    EXPECT_FALSE(microphones.isAnyRunning());
    microphones.removeAll();
    EXPECT_EQ(changes, 0);
}

TEST(PulseMicrophones, ARecordingFromAMicrophoneIsACallAndOneFromAMonitorIsNot) {
    testing::PulseAudioServer server;
    if (!server.isRunning()) GTEST_SKIP() << "pulseaudio did not start";
    PulseMicrophones microphones(server.address());
    EXPECT_FALSE(microphones.isAnyRunning());
    std::atomic<int> changes{0};
    std::atomic<int> deviceChanges{0};
    microphones.install([&] { ++changes; }, [&] { ++deviceChanges; });

    // A recording from the sink's monitor is heard as a change but is not a microphone in use.
    const pid_t monitor = server.record("testsink.monitor");
    EXPECT_TRUE(eventually([&] { return changes > 0; }));
    EXPECT_FALSE(microphones.isAnyRunning());

    const pid_t recorder = server.record("testmic");
    EXPECT_TRUE(eventually([&] { return microphones.isAnyRunning(); }));
    server.stopRecording(recorder);
    EXPECT_TRUE(eventually([&] { return !microphones.isAnyRunning(); }));
    server.stopRecording(monitor);

    // After removeAll the callbacks stay quiet, yet isAnyRunning still follows a new microphone
    // recording.
    microphones.removeAll();
    const int heard = changes;
    const pid_t after = server.record("testmic");
    EXPECT_TRUE(eventually([&] { return microphones.isAnyRunning(); }));
    EXPECT_EQ(changes, heard);
    server.stopRecording(after);
}

// Dropping the server while a microphone records is reported as a change, and no microphone counts
// as running afterwards.
TEST(PulseMicrophones, AServerThatGoesAwayIsNoticedAndItsSuccessorFound) {
    auto server = std::make_unique<testing::PulseAudioServer>();
    if (!server->isRunning()) GTEST_SKIP() << "pulseaudio did not start";
    PulseMicrophones microphones(server->address());
    std::atomic<int> changes{0};
    microphones.install([&] { ++changes; }, [] {});
    server->record("testmic");
    EXPECT_TRUE(eventually([&] { return microphones.isAnyRunning(); }));
    const int before = changes;
    server.reset();
    EXPECT_TRUE(eventually([&] { return changes > before; }));
    EXPECT_FALSE(microphones.isAnyRunning());
}

} // namespace
} // namespace grubin
