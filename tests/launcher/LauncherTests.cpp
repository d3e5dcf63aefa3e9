/*
 * Tests the launcher two ways. In-process, Launcher::run gets a spawn callback that records each
 * start instead of running it. As a built binary, the launcher is copied beside a shell script
 * that writes down how it was started. In both, a test that takes the instance lock in the runtime
 * folder itself stands for an already running program. The installed runs point XDG_RUNTIME_DIR at
 * that folder so the binary finds the same lock.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "Launcher.hpp"
#include "Support/Eventually.hpp"
#include "Support/SpawnedProgram.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

using testing::eventually;
using testing::SpawnedProgram;
using testing::TemporaryFolder;

struct Start {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

class LauncherTests : public ::testing::Test {
protected:
    // places_ is built from root_ before this body runs, so the runtime folder exists, private to
    // the owner, before any lock is taken.
    LauncherTests() { ::mkdir(places_.folder.c_str(), 0700); }

    /// Runs the launcher's steps with a spawn that only records.
    int run(std::vector<std::string> environment = {}) {
        return Launcher::run(root_ / "bin" / "grubin-launcher", places_, environment,
                             [this](const auto& program, const auto& arguments, const auto& startEnvironment) {
                                 // Returning true reports a successful spawn; no process is ever
                                 // started here.
                                 starts_.push_back({program, arguments, startEnvironment});
                                 return true;
                             });
    }

    TemporaryFolder root_;
    InstancePlaces places_{root_ / "runtime"};
    std::vector<Start> starts_;
};

TEST_F(LauncherTests, StartsTheProgramBesideItselfOnceWithTheLoginArgumentWhenTheLockIsFree) {
    // Of the four variables, DESKTOP_STARTUP_ID and XDG_ACTIVATION_TOKEN must be dropped while
    // DESKTOP_STARTUP_IDX survives, showing that removal matches whole names, not prefixes.
    EXPECT_EQ(run({"HOME=/home/a", "DESKTOP_STARTUP_ID=launch-1", "XDG_ACTIVATION_TOKEN=t", "DESKTOP_STARTUP_IDX=kept"}), 0);
    ASSERT_EQ(starts_.size(), 1u);
    // The program is the launcher's own path with the file name swapped: root/bin/grubin-launcher
    // becomes root/bin/grubin.
    EXPECT_EQ(starts_[0].program, root_ / "bin" / "grubin");
    EXPECT_EQ(starts_[0].arguments, (std::vector<std::string>{(root_ / "bin" / "grubin").string(), "--launched-at-login"}));
    EXPECT_EQ(starts_[0].environment, (std::vector<std::string>{"HOME=/home/a", "DESKTOP_STARTUP_IDX=kept"}));
    // Looking took the lock only for a moment.
    EXPECT_EQ(InstanceLock::acquire(places_.lockPath()).first, InstanceLock::Outcome::acquired);
}

TEST_F(LauncherTests, StartsNothingAndLeavesTheRunningProgramAloneWhenTheLockIsHeld) {
    auto held = InstanceLock::acquire(places_.lockPath());
    ASSERT_EQ(held.first, InstanceLock::Outcome::acquired);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(starts_.empty());
    EXPECT_EQ(InstanceLock::acquire(places_.lockPath()).first, InstanceLock::Outcome::heldElsewhere);
}

TEST_F(LauncherTests, AnotherUsersFolderIsNeverLookedAt) {
    // Without a private folder of this user's nothing can tell; the program's own guard decides.
    EXPECT_FALSE(Launcher::isProgramRunning(std::nullopt));
    // With no places, the launcher still starts the program and returns 0 even though the spawn
    // reports failure.
    EXPECT_EQ(Launcher::run(root_ / "bin" / "grubin-launcher", std::nullopt, {},
                            [this](const auto& program, const auto&, const auto&) {
                                starts_.push_back({program, {}, {}});
                                return false;
                            }),
              0);
    EXPECT_EQ(starts_.size(), 1u);
}

std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// The built launcher copied into a folder beside a stand-in Grubin that writes down how it was
/// started.
class InstalledLauncher {
public:
    InstalledLauncher() {
        std::filesystem::copy_file(GRUBIN_LAUNCHER_PATH, folder() / "grubin-launcher");
        // The script appends one line, arguments|startup id or none|session id, to a temporary
        // file and then renames it, so the test never reads a half-written line.
        std::ofstream(folder() / "grubin") << "#!/bin/sh\n"
                                              "printf '%s|%s|%s\\n' \"$*\" \"${DESKTOP_STARTUP_ID-none}\" \"$(ps -o sid= -p $$ | tr -d ' ')\""
                                              " >> \"$(dirname \"$0\")/started.tmp\"\n"
                                              "mv \"$(dirname \"$0\")/started.tmp\" \"$(dirname \"$0\")/started\"\n";
        // owner_all includes the execute bit the launcher needs to run the script.
        std::filesystem::permissions(folder() / "grubin", std::filesystem::perms::owner_all);
        ::mkdir(runtime().c_str(), 0700);
    }

    std::filesystem::path folder() const { return root_.path(); }
    std::filesystem::path runtime() const { return root_ / "runtime"; }

    std::optional<int> run() const {
        SpawnedProgram launcher(folder() / "grubin-launcher", {},
                                {{"XDG_RUNTIME_DIR", runtime().string()}, {"DESKTOP_STARTUP_ID", "launch-1"},
                                 {"ASAN_OPTIONS", "detect_leaks=0"}},
                                root_ / "launcher.log");
        return launcher.exitStatus();
    }

private:
    TemporaryFolder root_;
};

TEST(InstalledLauncher, StartsTheStandInDetachedWithTheArgumentAndWithoutActivation) {
    InstalledLauncher installed;
    EXPECT_EQ(installed.run(), 0);
    const auto started = installed.folder() / "started";
    // The launcher can end before its detached child writes, so the file is polled rather than
    // checked once.
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(started); })) << "the stand-in never ran";
    const std::string line = contents(started);
    // Cutting at the second '|' keeps "--launched-at-login|none", leaving out the session id.
    EXPECT_EQ(line.substr(0, line.find('|', line.find('|') + 1)), "--launched-at-login|none") << line;
    // In a session of its own: not the test's.
    EXPECT_NE(line.substr(line.rfind('|') + 1), std::to_string(::getsid(0)) + "\n") << line;
}

TEST(InstalledLauncher, EndsAtOnceWhenThisUsersGrubinRuns) {
    InstalledLauncher installed;
    // The lock is built as runtime/lockName, the same place the launcher reaches through
    // XDG_RUNTIME_DIR.
    auto held = InstanceLock::acquire(installed.runtime() / InstancePlaces::lockName);
    ASSERT_EQ(held.first, InstanceLock::Outcome::acquired);
    EXPECT_EQ(installed.run(), 0);
}

} // namespace
} // namespace grubin
