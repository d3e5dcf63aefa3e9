/*
 * Tests FileSystemWatcher on a real folder inside a temporary trash. The watcher must start only
 * when it has paths and report only changes made after start. It must also coalesce bursts by its
 * latency and follow a folder that is removed and remade or created late. Nothing may be delivered
 * after stop or destruction, and a hung watch setup must not block start or stop. DeliveryCounter
 * stands in for the owner's dispatch by running each handler inline, counting deliveries under a
 * mutex so tests can wait for a count or for quiet. HangingVolume supplies an inotify_add_watch
 * replacement that blocks on chosen folders.
 */
#include <gtest/gtest.h>

#include <sys/inotify.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "Support/Eventually.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Trash/FileSystemWatcher.hpp"

namespace grubin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class DeliveryCounter {
public:
    FileSystemWatcher::Dispatch dispatch() {
        // Runs the handler at once on whichever thread the watcher dispatches from, instead of
        // queuing it.
        return [this](std::function<void()> handler) { handler(); };
    }
    std::function<void()> handler() {
        return [this] {
            std::lock_guard lock(mutex_);
            ++count_;
            // The time of the last delivery bounds how many deliveries the burst test allows.
            lastDelivery_ = std::chrono::steady_clock::now();
            changed_.notify_all();
        };
    }
    /// Waits until more than `seen` deliveries happened, or the timeout passed.
    int waitBeyond(int seen, std::chrono::milliseconds timeout = grubin::testing::generousDeadline) {
        std::unique_lock lock(mutex_);
        // Returns the count whether or not the wait succeeded, so callers compare it with `seen`.
        changed_.wait_for(lock, timeout, [&] { return count_ > seen; });
        return count_;
    }
    /// Waits until no delivery came for `quiet`: the watcher has handled all it was told, however
    /// late it got to it.
    int waitForQuiet(std::chrono::milliseconds quiet) {
        const auto deadline = std::chrono::steady_clock::now() + grubin::testing::generousDeadline;
        std::unique_lock lock(mutex_);
        while (std::chrono::steady_clock::now() < deadline) {
            const int seen = count_;
            // Each round waits up to `quiet` for one more delivery, and a round with none ends the
            // loop. With quiet 200ms, deliveries 150ms apart keep it waiting, and a 200ms gap ends
            // it. The overall deadline bounds a watcher that never goes quiet.
            if (!changed_.wait_for(lock, quiet, [&] { return count_ > seen; })) break;
        }
        return count_;
    }
    int count() {
        std::lock_guard lock(mutex_);
        return count_;
    }
    std::chrono::steady_clock::time_point lastDelivery() {
        std::lock_guard lock(mutex_);
        return lastDelivery_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
    std::chrono::steady_clock::time_point lastDelivery_;
};

class FileSystemWatcherTest : public ::testing::Test {
protected:
    // Each test starts with folder_/Trash/files in place.
    void SetUp() override { fs::create_directories(files()); }

    fs::path files() const { return folder_ / "Trash" / "files"; }
    static void touch(const fs::path& path) { std::ofstream(path) << "x"; }

    grubin::testing::TemporaryFolder folder_;
    DeliveryCounter counter_;
};

TEST_F(FileSystemWatcherTest, StartsOnlyWithPathsAndReportsOnlyLaterChanges) {
    FileSystemWatcher idle({}, 0.1, counter_.dispatch(), counter_.handler());
    idle.start();
    // Without paths, start leaves the watcher stopped.
    EXPECT_FALSE(idle.isRunning());

    touch(files() / "before");
    FileSystemWatcher watcher({files()}, 0.1, counter_.dispatch(), counter_.handler());
    EXPECT_FALSE(watcher.isRunning());
    watcher.start();
    // A second start, like a second stop below, must be harmless.
    watcher.start();
    EXPECT_TRUE(watcher.isRunning());
    // The file written before start must not be reported; 300ms gives such a delivery time to show
    // up.
    EXPECT_EQ(counter_.waitBeyond(0, 300ms), 0);

    touch(files() / "after");
    EXPECT_GE(counter_.waitBeyond(0), 1);
    watcher.stop();
    watcher.stop();
    EXPECT_FALSE(watcher.isRunning());
}

TEST_F(FileSystemWatcherTest, BurstIsCoalescedIntoAFewDeliveries) {
    constexpr double latency = 0.25;
    FileSystemWatcher watcher({files()}, latency, counter_.dispatch(), counter_.handler());
    watcher.start();
    const auto began = std::chrono::steady_clock::now();
    for (int index = 0; index < 3000; ++index) touch(files() / ("burst-" + std::to_string(index)));
    EXPECT_GE(counter_.waitBeyond(0), 1);
    // Quiet for latency × 3000 ms, 750ms here, is taken to mean the burst has been handled.
    const int deliveries = counter_.waitForQuiet(std::chrono::milliseconds(static_cast<int>(latency * 3000)));
    // One immediate delivery, then at most one per latency window while events keep coming: until
    // the last delivery, which comes late when the watcher is slow to read the burst.
    const double span = std::chrono::duration<double>(counter_.lastDelivery() - began).count();
    // Example: a last delivery 1.0s after the burst began allows 2 + ceil(1.0 / 0.25) = 6
    // deliveries.
    EXPECT_LE(deliveries, 2 + static_cast<int>(std::ceil(span / latency)));
}

TEST_F(FileSystemWatcherTest, FolderRemovedAndMadeAnewIsWatchedAgain) {
    FileSystemWatcher watcher({files()}, 0.05, counter_.dispatch(), counter_.handler());
    watcher.start();
    // Removing the watched folder itself must produce a delivery.
    fs::remove_all(files());
    int seen = counter_.waitBeyond(0);
    EXPECT_GE(seen, 1);
    fs::create_directories(files());
    // Waits for the remade folder to be noticed, without checking the count, since its delivery
    // may already be in `seen`.
    counter_.waitBeyond(seen);
    // The re-creation's deliveries are over before the file that must be seen is written.
    seen = counter_.waitForQuiet(200ms);
    touch(files() / "new");
    EXPECT_GT(counter_.waitBeyond(seen), seen);
}

TEST_F(FileSystemWatcherTest, MissingFolderIsWatchedOnceItAppears) {
    // The whole Trash goes, so the watched path's parent is missing too.
    fs::remove_all(folder_ / "Trash");
    FileSystemWatcher watcher({files()}, 0.05, counter_.dispatch(), counter_.handler());
    watcher.start();
    // The watcher counts as running though nothing can be watched yet.
    EXPECT_TRUE(watcher.isRunning());
    fs::create_directories(files());
    counter_.waitBeyond(0);
    const int seen = counter_.waitForQuiet(200ms);
    touch(files() / "first");
    EXPECT_GT(counter_.waitBeyond(seen), seen);
}

TEST_F(FileSystemWatcherTest, NothingIsDeliveredAfterStop) {
    auto watcher = std::make_unique<FileSystemWatcher>(std::vector{files()}, 0.05, counter_.dispatch(), counter_.handler());
    watcher->start();
    // Destroying the watcher must stop it, so the file touched afterwards gives nothing within
    // 200ms.
    watcher.reset();
    touch(files() / "late");
    EXPECT_EQ(counter_.waitBeyond(0, 200ms), 0);
}

/// Watches added through it hang on the folders under `hung` until the test lets them go, as on a
/// volume whose server has gone.
class HangingVolume {
public:
    // The state is shared so the function handed to the watcher can outlive this object.
    explicit HangingVolume(fs::path hung) : state_(std::make_shared<State>()) { state_->hung = std::move(hung); }
    // Lets any held call go when the test ends, so no watcher thread stays blocked.
    ~HangingVolume() { answer(); }

    FileSystemWatcher::AddWatch addWatch() const {
        return [state = state_](int fd, const char* path, std::uint32_t mask) {
            // This is a prefix match on the path text, so any path under `hung` is held.
            if (fs::path(path).string().starts_with(state->hung.string())) {
                std::unique_lock lock(state->mutex);
                ++state->waiting;
                state->changed.notify_all();
                // Blocks the calling thread until answer is called; `waiting` counts the calls
                // held.
                state->changed.wait(lock, [&] { return state->answers; });
                --state->waiting;
                state->changed.notify_all();
            }
            // Once let go, the real inotify_add_watch runs, so the watch is still added.
            return inotify_add_watch(fd, path, mask);
        };
    }
    bool waitUntilSomethingWaits() {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, grubin::testing::generousDeadline, [&] { return state_->waiting > 0; });
    }
    bool isHolding() const {
        std::lock_guard lock(state_->mutex);
        return state_->waiting > 0;
    }
    /// Lets every call go and waits until none is left in it.
    void answer() {
        std::unique_lock lock(state_->mutex);
        state_->answers = true;
        state_->changed.notify_all();
        // `answers` stays true, so later calls go straight through.
        state_->changed.wait_for(lock, grubin::testing::generousDeadline, [&] { return state_->waiting == 0; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        fs::path hung;
        bool answers = false;
        int waiting = 0;
    };
    std::shared_ptr<State> state_;
};

TEST_F(FileSystemWatcherTest, AFolderOnAVolumeThatDoesNotAnswerHoldsUpNeitherStartNorStop) {
    const fs::path share = folder_ / "share" / ".Trash-1000" / "files";
    fs::create_directories(share);
    HangingVolume volume(folder_ / "share");
    std::atomic<bool> stopped{false};
    // The watcher lives on its own thread, so the main thread can see whether stop returns while
    // the add-watch call is still held.
    std::thread owner([&] {
        FileSystemWatcher watcher({share}, 0.05, counter_.dispatch(), counter_.handler(),
                                  FileSystemWatcher::Setup::onOwnThread, volume.addWatch());
        watcher.start();
        EXPECT_TRUE(watcher.isRunning());
        // start returns before any watch exists, because setup runs on the watcher's own thread.
        EXPECT_FALSE(watcher.isWatching());
        EXPECT_TRUE(volume.waitUntilSomethingWaits());
        watcher.stop();
        stopped = true;
    });
    const bool stoppedWhileHeld = grubin::testing::eventually([&] { return stopped.load(); });
    // If stop returned, the call must still have been held, which shows that stop did not wait for
    // it.
    EXPECT_TRUE(!stoppedWhileHeld || volume.isHolding());
    volume.answer();
    owner.join();
    // This is checked only after answer and join, so a stop that hangs still lets the thread
    // finish.
    EXPECT_TRUE(stoppedWhileHeld);
    // The watch set up after the stop tells nothing.
    touch(share / "late");
    // The held watch is added after stop once it is answered, and it must deliver nothing.
    EXPECT_EQ(counter_.waitBeyond(0, 200ms), 0);
}

TEST_F(FileSystemWatcherTest, WatchesSetUpOnTheirOwnThreadTellOnceWhenReadyThenOfChanges) {
    FileSystemWatcher watcher({files()}, 0.05, counter_.dispatch(), counter_.handler(), FileSystemWatcher::Setup::onOwnThread);
    watcher.start();
    // The first delivery announces that setup is done.
    ASSERT_GE(counter_.waitBeyond(0), 1);
    EXPECT_TRUE(watcher.isWatching());
    const int seen = counter_.waitForQuiet(200ms);
    touch(files() / "new");
    EXPECT_GT(counter_.waitBeyond(seen), seen);
}

TEST_F(FileSystemWatcherTest, EveryWatchIsSetUpAndMovedThroughTheOwnersLookups) {
    std::atomic<int> lookups{0};
    std::atomic<bool> isInLookups{false};
    std::atomic<int> watchesOutside{0};
    FileSystemWatcher watcher(
        {files()}, 0.05, counter_.dispatch(), counter_.handler(), FileSystemWatcher::Setup::onOwnThread,
        [&](int fd, const char* path, std::uint32_t mask) {
            if (!isInLookups.load()) ++watchesOutside;
            return inotify_add_watch(fd, path, mask);
        },
        [&](const std::function<void()>& run) {
            isInLookups = true;
            ++lookups;
            run();
            isInLookups = false;
        });
    watcher.start();
    int seen = counter_.waitBeyond(0);
    ASSERT_GE(seen, 1);
    // The first setup ran inside exactly one lookup.
    EXPECT_EQ(lookups.load(), 1);

    // The folder is emptied away and made anew: its watch moves, and comes back, through them.
    fs::remove_all(files());
    seen = counter_.waitBeyond(seen);
    fs::create_directories(files());
    counter_.waitBeyond(seen);
    seen = counter_.waitForQuiet(200ms);
    touch(files() / "new");
    EXPECT_GT(counter_.waitBeyond(seen), seen);
    // Removing and remaking the folder go through lookups too, which makes at least three, and no
    // watch was added outside one.
    EXPECT_GE(lookups.load(), 3);
    EXPECT_EQ(watchesOutside.load(), 0);
}

} // namespace
} // namespace grubin
