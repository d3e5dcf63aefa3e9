/*
 * Drives CallDetector through a manual main loop with two FakeDevices, one passed as the cameras
 * and one as the microphones, and checks when it reports a call starting or ending. FakeDevices
 * counts readings, installs and removals. Its hold() keeps isAnyRunning blocked on a condition
 * variable, so a test can make device events arrive while a reading is still under way. The
 * fixture records every onChange value. settle() runs the loop until no reading is pending and the
 * listeners are in place. The last test repeats the start-and-end path against a real sound server
 * and empty camera folders.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "Platform/System/CallDetector.hpp"
#include "Platform/System/CameraDevices.hpp"
#include "Platform/System/PulseMicrophones.hpp"
#include "Support/MainLoopWaiting.hpp"
#include "Support/PulseAudioServer.hpp"

namespace grubin {
namespace {

/// Devices whose use the test sets; a reading can be held until the test lets it go.
class FakeDevices final : public CallDevices {
public:
    // What isAnyRunning answers. It is atomic because readings run off the loop's thread: a held
    // reading would otherwise stall the runUntil that waits for it.
    std::atomic<bool> running{false};
    // Counted only once the hold is lifted, so a reading still held is not yet in this count.
    std::atomic<int> readings{0};
    std::atomic<int> installs{0};
    std::atomic<int> removals{0};

    bool isAnyRunning() override {
        std::unique_lock lock(mutex_);
        // Blocks while hold() is in effect. release() clears the flag and wakes every waiting
        // reading.
        held_.wait(lock, [this] { return !isHolding_; });
        ++readings;
        return running.load();
    }
    // A second install replaces the earlier callbacks. installs lets tests see each reinstall.
    void install(std::function<void()> changed, std::function<void()> devicesChanged) override {
        std::lock_guard lock(mutex_);
        changed_ = std::move(changed);
        devicesChanged_ = std::move(devicesChanged);
        ++installs;
    }
    // Clearing changed_ is what makes isListening turn false.
    void removeAll() override {
        std::lock_guard lock(mutex_);
        changed_ = nullptr;
        devicesChanged_ = nullptr;
        ++removals;
    }

    /// What a device thread does when a device starts or stops, or devices come and go.
    void announceChange() { callback(&FakeDevices::changed_); }
    void announceDevices() { callback(&FakeDevices::devicesChanged_); }
    // Only the change callback is checked, since install and removeAll always set or clear both
    // together.
    bool isListening() {
        std::lock_guard lock(mutex_);
        return changed_ != nullptr;
    }

    void hold() {
        std::lock_guard lock(mutex_);
        isHolding_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            isHolding_ = false;
        }
        held_.notify_all();
    }

private:
    // Copies the callback under the lock and calls it outside. A callback that reaches back into
    // install or removeAll then cannot deadlock on the non-recursive mutex, and a removeAll during
    // the call cannot destroy the function being run.
    void callback(std::function<void()> FakeDevices::*which) {
        std::function<void()> copy;
        {
            std::lock_guard lock(mutex_);
            copy = this->*which;
        }
        if (copy) copy();
    }

    std::mutex mutex_;
    std::condition_variable held_;
    bool isHolding_ = false;
    std::function<void()> changed_;
    std::function<void()> devicesChanged_;
};

class CallDetectorTest : public ::testing::Test {
protected:
    CallDetectorTest() {
        // With true as the second argument the detector never starts, as
        // EnablingTwiceStartsOnceAndAnInertDetectorNeverStarts shows.
        detector = CallDetector::make(loop, false, cameras, microphones);
        detector->onChange = [this](bool value) { changes.push_back(value); };
    }
    /// Runs the main loop until no reading is under way and the listeners are in place.
    void settle() {
        ASSERT_TRUE(testing::runUntil(loop, [&] {
            // Listeners are only expected while the detector runs; the camera side alone is
            // checked because install and removal are asked of both sets together.
            return !detector->isReading() && (!detector->isRunning() || cameras->isListening());
        }));
    }
    /// Moves the clock, then lets the readings it started finish.
    void advance(TimeInterval seconds) {
        loop.advance(seconds);
        settle();
    }

    ManualMainLoop loop;
    std::shared_ptr<FakeDevices> cameras = std::make_shared<FakeDevices>();
    std::shared_ptr<FakeDevices> microphones = std::make_shared<FakeDevices>();
    std::shared_ptr<CallDetector> detector;
    std::vector<bool> changes;
};

// A running camera is reported at once on enabling. The 20 seconds bring exactly one further
// camera reading, the poll, and no second report.
TEST_F(CallDetectorTest, ACallStartsAtOnceAndIsReportedOnce) {
    cameras->running = true;
    detector->setEnabled(true);
    settle();
    EXPECT_EQ(changes, std::vector<bool>{true});
    advance(20);
    EXPECT_EQ(cameras->readings, 2);
    EXPECT_EQ(changes, std::vector<bool>{true});
    // The microphones are never asked while a camera runs.
    EXPECT_EQ(microphones->readings, 0);
}

// Silence starts the end interval. At 14.9 seconds nothing has ended; at 14.9 + 0.1 = 15 seconds
// one camera reading confirms the quiet and only then is false reported.
TEST_F(CallDetectorTest, ACallEndsOnlyAfterAQuietIntervalAndAConfirmingReading) {
    microphones->running = true;
    detector->setEnabled(true);
    settle();
    EXPECT_EQ(changes, std::vector<bool>{true});

    microphones->running = false;
    microphones->announceChange();
    settle();
    advance(14.9);
    EXPECT_EQ(changes, std::vector<bool>{true});
    // Taken here so the check below counts only the confirming reading.
    const int before = cameras->readings;
    advance(0.1);
    EXPECT_EQ(cameras->readings, before + 1);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

// The camera returns 10 seconds into the 15-second interval, which cancels the pending end. 30
// more seconds pass with no false, and only the poll is left queued.
TEST_F(CallDetectorTest, ADeviceBackWithinTheIntervalMeansNoEndAtAll) {
    cameras->running = true;
    detector->setEnabled(true);
    settle();
    cameras->running = false;
    cameras->announceChange();
    settle();
    advance(10);
    cameras->running = true;
    cameras->announceChange();
    settle();
    advance(30);
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_EQ(loop.pendingCount(), 1u); // the poll alone
}

// Disabling while idle reports nothing. Disabling during a call reports false at once and cancels
// every timer. Listener removal may finish later, hence the runUntil.
TEST_F(CallDetectorTest, StoppingEndsACallAtOnceAndRemovesTheListeners) {
    detector->setEnabled(false);
    EXPECT_TRUE(changes.empty());

    cameras->running = true;
    detector->setEnabled(true);
    settle();
    detector->setEnabled(false);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(loop.pendingCount(), 0u);
    ASSERT_TRUE(testing::runUntil(loop, [&] { return !cameras->isListening() && !microphones->isListening(); }));

    // A reading that finishes after the stop is dropped.
    cameras->hold();
    detector->setEnabled(true);
    ASSERT_TRUE(testing::runUntil(loop, [&] { return cameras->isListening(); }));
    detector->setEnabled(false);
    cameras->release();
    settle();
    EXPECT_EQ(cameras->readings, 2);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

// A second setEnabled(true) neither reinstalls the listeners nor reads again.
TEST_F(CallDetectorTest, EnablingTwiceStartsOnceAndAnInertDetectorNeverStarts) {
    detector->setEnabled(true);
    detector->setEnabled(true);
    settle();
    EXPECT_EQ(cameras->installs, 1);
    EXPECT_EQ(cameras->readings, 1);

    const auto inert = CallDetector::make(loop, true, cameras, microphones);
    inert->setEnabled(true);
    EXPECT_FALSE(inert->isRunning());
}

// New microphones lead to reinstalling on both sets, each first removed, and to one fresh camera
// reading.
TEST_F(CallDetectorTest, NewDevicesReinstallEveryListener) {
    detector->setEnabled(true);
    settle();
    microphones->announceDevices();
    ASSERT_TRUE(testing::runUntil(loop, [&] { return cameras->installs == 2 && microphones->installs == 2; }));
    settle();
    EXPECT_EQ(cameras->readings, 2);
    EXPECT_EQ(cameras->removals, 2);
}

// Reading 1 comes from enabling and reading 2 is held. The ten announcements during it collapse
// into exactly one more reading, 3 in all.
TEST_F(CallDetectorTest, ABurstDuringAReadingLeadsToExactlyOneMore) {
    detector->setEnabled(true);
    settle();
    cameras->hold();
    cameras->announceChange();
    ASSERT_TRUE(testing::runUntil(loop, [&] { return detector->isReading(); }));
    for (int index = 0; index < 10; ++index) cameras->announceChange();
    // Lets the loop take in the burst while the reading is still blocked.
    loop.runPending();
    cameras->release();
    settle();
    EXPECT_EQ(cameras->readings, 3);
}

// Dropping the last reference removes both sets' listeners. An announcement after that reaches no
// onChange.
TEST_F(CallDetectorTest, ADetectorThatGoesRemovesItsListeners) {
    detector->setEnabled(true);
    settle();
    detector.reset();
    ASSERT_TRUE(testing::runUntil(loop, [&] { return !cameras->isListening() && !microphones->isListening(); }));
    cameras->announceChange();
    loop.runPending();
    EXPECT_TRUE(changes.empty());
}

// The camera folders are empty, so only the microphone on the sound server can start a call. The
// test is skipped when the server did not start.
TEST(CallDetectorOnTheSoundServer, ARecordingStartsACallWithoutWaitingForThePoll) {
    testing::PulseAudioServer server;
    if (!server.isRunning()) GTEST_SKIP() << "pulseaudio did not start";
    testing::TemporaryFolder root;
    std::filesystem::create_directories(root / "dev");
    std::filesystem::create_directories(root / "proc");
    ManualMainLoop loop;
    const auto detector = CallDetector::make(loop, false, std::make_shared<CameraDevices>(root / "dev", root / "proc"),
                                             std::make_shared<PulseMicrophones>(server.address()));
    std::vector<bool> changes;
    detector->onChange = [&](bool value) { changes.push_back(value); };
    detector->setEnabled(true);
    ASSERT_TRUE(testing::runUntil(loop, [&] { return !detector->isReading(); }));
    EXPECT_TRUE(changes.empty());

    const pid_t recorder = server.record("testmic");
    // Waits for the report itself, not for a poll, which the loop never reaches without advance.
    ASSERT_TRUE(testing::runUntil(loop, [&] { return changes.size() == 1; }));
    server.stopRecording(recorder);
    // Two tasks queued means the poll and the end timer both wait, and the quiet reading has
    // finished.
    ASSERT_TRUE(testing::runUntil(loop, [&] { return loop.pendingCount() == 2 && !detector->isReading(); }));
    loop.advance(CallDetector::endInterval);
    ASSERT_TRUE(testing::runUntil(loop, [&] { return changes.size() == 2; }));
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace grubin
