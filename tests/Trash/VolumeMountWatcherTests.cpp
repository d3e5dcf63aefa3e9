/*
 * Tests the debouncing of change notices on a manually driven main loop, the pickup of a real
 * tmpfs mount through the mount table, and the refusal to start when that table cannot be found.
 * In each test, the rebuild callback only counts its calls.
 */
#include <gtest/gtest.h>

#include <sys/mount.h>

#include "Foundation/ManualMainLoop.hpp"
#include "Support/Eventually.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Trash/VolumeMountWatcher.hpp"

namespace grubin {
namespace {

// The second notice at 0.6 s restarts the wait. By 1.59 s, only 0.99 s have passed since it, so
// there is no rebuild yet. At 1.61 s, exactly one rebuild is due. A notice followed by stop must
// then bring none.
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
    // Mounting needs privileges the test machine may lack, so a refusal skips the test instead of
    // failing it.
    if (::mount("grubin-test", folder.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "mounting is not allowed here";
    }
    // Each try runs what the watcher posted, then passes its 0.01 s wait, until the rebuild is
    // seen.
    grubin::testing::eventually([&] {
        loop.runPending();
        loop.advance(0.02);
        return rebuilds > 0;
    });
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
