/*
 * Checks CameraDevices against dev and proc folders built in a temporary folder, and against the
 * system's real proc. A camera counts as running while a process other than the one given as our
 * own has a descriptor linking to one of the video nodes. install calls its first callback when a
 * node is opened and its second when nodes appear or vanish.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "Platform/System/CameraDevices.hpp"
#include "Support/PulseAudioServer.hpp"
#include "Trash/TrashTestSupport.hpp"
#include "Support/Eventually.hpp"
#include "Support/TestProgram.hpp"

namespace grubin {
namespace {

using testing::eventually;

namespace fs = std::filesystem;
using testing::writeFile;

class CameraDevicesTest : public ::testing::Test {
protected:
    fs::path dev() const { return root / "dev"; }
    fs::path proc() const { return root / "proc"; }
    // Lays out proc/<pid>/fd/<fd> as a symlink to the target, the shape proc gives an open
    // descriptor.
    void holds(const std::string& pid, const std::string& fd, const fs::path& target) const {
        fs::create_directories(proc() / pid / "fd");
        fs::create_symlink(target, proc() / pid / "fd" / fd);
    }

    testing::TemporaryFolder root;
};

TEST_F(CameraDevicesTest, ACameraIsInUseWhileAnotherProcessHoldsIt) {
    for (const char* name : {"video0", "video1", "audio0"}) writeFile(dev() / name, 0);
    // Entries that must not count: a non-camera target, the audio node, process 555 (our own
    // below), self, a process folder without fd, and a plain file named as a process.
    holds("101", "4", "/dev/null");
    holds("102", "0", dev() / "audio0");
    holds("555", "1", dev() / "video0");
    fs::create_directories(proc() / "self/fd");
    fs::create_symlink(dev() / "video0", proc() / "self/fd/9");
    fs::create_directories(proc() / "103");
    writeFile(proc() / "104", 0);

    // Of the three nodes only the two video ones are cameras, and with 555 as our own pid its hold
    // on video0 is ignored.
    CameraDevices cameras(dev(), proc(), 555);
    EXPECT_EQ(cameras.devicePaths().size(), 2u);
    EXPECT_FALSE(cameras.isAnyRunning());
    holds("100", "3", dev() / "video1");
    EXPECT_TRUE(cameras.isAnyRunning());
    fs::remove_all(proc() / "100");
    // Seen from process 100, the holder of video0 is another process.
    EXPECT_TRUE(CameraDevices(dev(), proc(), 100).isAnyRunning());

    // A missing dev or proc folder means no camera running rather than an error.
    EXPECT_FALSE(CameraDevices(root / "no-dev", proc(), 555).isAnyRunning());
    EXPECT_FALSE(CameraDevices(dev(), root / "no-proc", 555).isAnyRunning());
}

TEST_F(CameraDevicesTest, TheRealProcShowsAChildHoldingTheNode) {
    writeFile(dev() / "video0", 0);
    // Without a proc argument the real proc is read, with this process as our own.
    CameraDevices cameras(dev());
    // Our own descriptors never count.
    const int own = ::open((dev() / "video0").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_FALSE(cameras.isAnyRunning());
    ::close(own);

    const pid_t child =
        testing::startTestProgram({"sleep", "60"}, testing::environmentWith(), {(dev() / "video0").string(), "", {}});
    ASSERT_GT(child, 0);
    // Retried, because the child may not have its descriptor in place when the first reading runs.
    EXPECT_TRUE(eventually([&] { return cameras.isAnyRunning(); }));
    testing::endProcess(child);
    EXPECT_FALSE(cameras.isAnyRunning());
}

TEST_F(CameraDevicesTest, OpeningANodeAndNodesComingAndGoingAreHeard) {
    writeFile(dev() / "video0", 0);
    CameraDevices cameras(dev(), proc());
    std::atomic<int> changes{0};
    std::atomic<int> deviceChanges{0};
    // The first callback hears opens and closes of a node; the second hears nodes being added or
    // removed.
    cameras.install([&] { ++changes; }, [&] { ++deviceChanges; });

    ::close(::open((dev() / "video0").c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_TRUE(eventually([&] { return changes > 0; }));
    writeFile(dev() / "video2", 0);
    EXPECT_TRUE(eventually([&] { return deviceChanges == 1; }));
    fs::remove(dev() / "video2");
    EXPECT_TRUE(eventually([&] { return deviceChanges == 2; }));

    cameras.removeAll();
    const int heard = changes + deviceChanges;
    ::close(::open((dev() / "video0").c_str(), O_RDONLY | O_CLOEXEC));
    writeFile(dev() / "video3", 0);
    // Gives any late callback time to arrive before showing that none did after removeAll.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(changes + deviceChanges, heard);
}

} // namespace
} // namespace grubin
