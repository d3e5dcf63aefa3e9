#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "Support/TemporaryFolder.hpp"
#include "Trash/FileSystemWatcher.hpp"

namespace grubin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class DeliveryCounter {
public:
    FileSystemWatcher::Dispatch dispatch() {
        return [this](std::function<void()> handler) { handler(); };
    }
    std::function<void()> handler() {
        return [this] {
            std::lock_guard lock(mutex_);
            ++count_;
            changed_.notify_all();
        };
    }
    /// Waits until more than `seen` deliveries happened, or the timeout passed.
    int waitBeyond(int seen, std::chrono::milliseconds timeout = 5s) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return count_ > seen; });
        return count_;
    }
    int count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

class FileSystemWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(files()); }

    fs::path files() const { return folder_ / "Trash" / "files"; }
    static void touch(const fs::path& path) { std::ofstream(path) << "x"; }

    grubin::testing::TemporaryFolder folder_;
    DeliveryCounter counter_;
};

TEST_F(FileSystemWatcherTest, StartsOnlyWithPathsAndReportsOnlyLaterChanges) {
    FileSystemWatcher idle({}, 0.1, counter_.dispatch(), counter_.handler());
    idle.start();
    EXPECT_FALSE(idle.isRunning());

    touch(files() / "before");
    FileSystemWatcher watcher({files()}, 0.1, counter_.dispatch(), counter_.handler());
    EXPECT_FALSE(watcher.isRunning());
    watcher.start();
    watcher.start();
    EXPECT_TRUE(watcher.isRunning());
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
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    counter_.waitBeyond(0);
    std::this_thread::sleep_for(std::chrono::duration<double>(latency * 3));
    // One immediate delivery, then at most one per latency window while events keep coming.
    EXPECT_LE(counter_.count(), 2 + static_cast<int>(std::ceil(elapsed / latency)));
    EXPECT_GE(counter_.count(), 1);
}

TEST_F(FileSystemWatcherTest, FolderRemovedAndMadeAnewIsWatchedAgain) {
    FileSystemWatcher watcher({files()}, 0.05, counter_.dispatch(), counter_.handler());
    watcher.start();
    fs::remove_all(files());
    int seen = counter_.waitBeyond(0);
    EXPECT_GE(seen, 1);
    fs::create_directories(files());
    seen = counter_.waitBeyond(seen);
    std::this_thread::sleep_for(200ms);
    seen = counter_.count();
    touch(files() / "new");
    EXPECT_GT(counter_.waitBeyond(seen), seen);
}

TEST_F(FileSystemWatcherTest, MissingFolderIsWatchedOnceItAppears) {
    fs::remove_all(folder_ / "Trash");
    FileSystemWatcher watcher({files()}, 0.05, counter_.dispatch(), counter_.handler());
    watcher.start();
    EXPECT_TRUE(watcher.isRunning());
    fs::create_directories(files());
    int seen = counter_.waitBeyond(0);
    std::this_thread::sleep_for(200ms);
    seen = counter_.count();
    touch(files() / "first");
    EXPECT_GT(counter_.waitBeyond(seen), seen);
}

TEST_F(FileSystemWatcherTest, NothingIsDeliveredAfterStop) {
    auto watcher = std::make_unique<FileSystemWatcher>(std::vector{files()}, 0.05, counter_.dispatch(), counter_.handler());
    watcher->start();
    watcher.reset();
    touch(files() / "late");
    EXPECT_EQ(counter_.waitBeyond(0, 200ms), 0);
}

} // namespace
} // namespace grubin
