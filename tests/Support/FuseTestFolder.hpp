#pragma once

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Support/Eventually.hpp"
#include "Support/MountPoints.hpp"
#include "Support/SpawnedProgram.hpp"

namespace grubin::testing {

/// A folder served from another by a FUSE daemon (FuseTestFolderDaemon.cpp) that answers as
/// `Answers` says: at once, late (a share far away), after a spin-up (a disk that sleeps once left
/// alone), never, as sshfs does once its server has gone (a process waiting for such an answer
/// cannot be killed, and the kernel keeps it until the answer comes), or with an I/O error. The
/// daemon takes its signals from before its mount shows, so it may be signalled as soon as the
/// folder `isMounted`. It ends with the folder, and every request still held fails then, so
/// nothing is left waiting. Needs the daemon built and the right to mount FUSE file systems; mount
/// it in a private mount namespace (`runInPrivateMounts`) so that no other process comes across it.
class FuseTestFolder {
public:
    struct Answers {
        /// Requests about a path with a component of one of these names are held from the start.
        std::vector<std::string> hungNames{};
        /// Requests about a path with a component of one of these names fail with an I/O error.
        std::vector<std::string> failedNames{};
        /// Every request is answered this late.
        std::chrono::milliseconds delay{0};
        /// The disk falls asleep once this passes without a request (it is mounted awake). The
        /// request that finds it asleep spins it up: that one and every one arriving meanwhile are
        /// answered only once `wakeTime` has passed since. With no `wakeTime`, it never sleeps.
        std::chrono::milliseconds idleBeforeSleep{0};
        std::chrono::milliseconds wakeTime{0};
        /// The mount's type is fuse.<subtype> ("sshfs" for a network share); the daemon's own
        /// when empty.
        std::string subtype{};
    };

    FuseTestFolder(const std::filesystem::path& source, std::filesystem::path mountPoint)
        : FuseTestFolder(source, std::move(mountPoint), Answers{}) {}
    FuseTestFolder(const std::filesystem::path& source, std::filesystem::path mountPoint, const Answers& answers)
        : mountPoint_(std::move(mountPoint)) {
#ifdef GRUBIN_FUSE_TEST_FOLDER_PATH
        if (!std::filesystem::exists(GRUBIN_FUSE_TEST_FOLDER_PATH)) return;
        std::filesystem::create_directories(source);
        std::filesystem::create_directories(mountPoint_);
        std::vector<std::string> arguments;
        for (const auto& name : answers.hungNames) arguments.insert(arguments.end(), {"--hang", name});
        for (const auto& name : answers.failedNames) arguments.insert(arguments.end(), {"--fail", name});
        if (answers.delay.count() > 0) arguments.insert(arguments.end(), {"--delay", std::to_string(answers.delay.count())});
        if (answers.wakeTime.count() > 0) {
            arguments.insert(arguments.end(), {"--wake", std::to_string(answers.idleBeforeSleep.count()) + ":" +
                                                             std::to_string(answers.wakeTime.count())});
        }
        if (!answers.subtype.empty()) arguments.insert(arguments.end(), {"--subtype", answers.subtype});
        arguments.insert(arguments.end(), {source.string(), mountPoint_.string()});
        daemon_ = std::make_unique<SpawnedProgram>(GRUBIN_FUSE_TEST_FOLDER_PATH, arguments,
                                                   std::map<std::string, std::string>{},
                                                   source.parent_path() / "fuse-test-folder.log");
        eventually([&] { return isMounted() || daemon_->exitStatus(std::chrono::milliseconds(0)).has_value(); });
#else
        (void)source;
        (void)answers;
#endif
    }

    ~FuseTestFolder() {
        if (!daemon_) return;
        // A stopped daemon takes SIGTERM only once it runs again; it unmounts the folder as it
        // ends, and a killed one leaves it to be unmounted.
        resume();
        daemon_->signal(SIGTERM);
        if (!daemon_->exitStatus().has_value()) daemon_.reset();
        if (isMounted()) std::system(("umount -l '" + mountPoint_.string() + "' 2>/dev/null").c_str());
    }
    FuseTestFolder(const FuseTestFolder&) = delete;
    FuseTestFolder& operator=(const FuseTestFolder&) = delete;

    bool isMounted() const { return isMountPoint(mountPoint_); }
    /// Every request from now on is taken and held, as when the server goes.
    void holdEverything() const {
        if (daemon_) daemon_->signal(SIGUSR1);
    }
    /// Every held request is answered, and every later one, as when the server comes back.
    void answer() const {
        if (daemon_) daemon_->signal(SIGUSR2);
    }
    /// The daemon stops: every new request waits in the kernel until it resumes, while a process
    /// that waits there can still be killed.
    void stop() const {
        if (daemon_) daemon_->signal(SIGSTOP);
    }
    void resume() const {
        if (daemon_) daemon_->signal(SIGCONT);
    }
    /// The daemon dies: the folder stays mounted, and every request fails at once as not
    /// connected, as when a share's file-system process has gone.
    void kill() const {
        if (!daemon_) return;
        daemon_->signal(SIGKILL);
        daemon_->exitStatus();
    }

private:
    std::filesystem::path mountPoint_;
    std::unique_ptr<SpawnedProgram> daemon_;
};

} // namespace grubin::testing
