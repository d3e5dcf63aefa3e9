#include <gtest/gtest.h>

#include <sys/mount.h>

#include <chrono>
#include <thread>

#include "Foundation/ManualMainLoop.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Trash/VolumeMountWatcher.hpp"

namespace grubin {
namespace {

using namespace std::chrono_literals;

TEST(VolumeMountWatcher, ABurstOfChangesRebuildsOnceAfterTheQuietSecond) {
    ManualMainLoop loop;
    int rebuilds = 0;
    VolumeMountWatcher watcher(loop, [&] { ++rebuilds; });
    watcher.noteChange();
    loop.advance(0.6);
    watcher.noteChange();
    loop.advance(0.99);
    EXPECT_EQ(rebuilds, 0);
    loop.advance(0.02);
    EXPECT_EQ(rebuilds, 1);
    watcher.noteChange();
    watcher.stop();
    loop.advance(2);
    EXPECT_EQ(rebuilds, 1);
}

TEST(VolumeMountWatcher, NoticesARealMount) {
    grubin::testing::TemporaryFolder folder;
    ManualMainLoop loop;
    int rebuilds = 0;
    VolumeMountWatcher watcher(loop, [&] { ++rebuilds; }, 0.01);
    ASSERT_TRUE(watcher.start());
    if (::mount("grubin-test", folder.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "mounting is not allowed here";
    }
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (rebuilds == 0 && std::chrono::steady_clock::now() < deadline) {
        loop.runPending();
        loop.advance(0.02);
        std::this_thread::sleep_for(5ms);
    }
    ::umount(folder.path().c_str());
    EXPECT_EQ(rebuilds, 1);
}

TEST(VolumeMountWatcher, MissingTableDoesNotStart) {
    ManualMainLoop loop;
    VolumeMountWatcher watcher(loop, [] {}, 1.0, "/nonexistent/mountinfo");
    EXPECT_FALSE(watcher.start());
}

} // namespace
} // namespace grubin
