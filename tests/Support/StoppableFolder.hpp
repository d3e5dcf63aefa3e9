#pragma once

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "Support/Eventually.hpp"
#include "Support/MountPoints.hpp"
#include "Support/SpawnedProgram.hpp"

namespace grubin::testing {

/// A folder served by a FUSE daemon (bindfs) from another: once the daemon is stopped, every new
/// access to the folder waits, as on a network home whose server has gone, while a process that
/// waits there can still be killed. Needs bindfs and the right to mount FUSE file systems.
class StoppableFolder {
public:
    static constexpr const char* daemonPath = "/usr/bin/bindfs";

    StoppableFolder(const std::filesystem::path& source, std::filesystem::path mountPoint)
        : mountPoint_(std::move(mountPoint)) {
        if (!std::filesystem::exists(daemonPath)) return;
        std::filesystem::create_directories(source);
        std::filesystem::create_directories(mountPoint_);
        daemon_ = std::make_unique<SpawnedProgram>(daemonPath,
                                                   std::vector<std::string>{"-f", source.string(), mountPoint_.string()},
                                                   std::map<std::string, std::string>{}, source.parent_path() / "bindfs.log");
        eventually([&] { return isMounted() || daemon_->exitStatus(std::chrono::milliseconds(0)).has_value(); });
    }

    ~StoppableFolder() {
        if (!daemon_) return;
        resume();
        // The daemon unmounts the folder as it ends.
        daemon_->signal(SIGTERM);
        daemon_->exitStatus();
        if (isMounted()) std::system(("fusermount3 -u -z '" + mountPoint_.string() + "' 2>/dev/null").c_str());
    }
    StoppableFolder(const StoppableFolder&) = delete;
    StoppableFolder& operator=(const StoppableFolder&) = delete;

    bool isMounted() const { return isMountPoint(mountPoint_); }
    void stop() const {
        if (daemon_) daemon_->signal(SIGSTOP);
    }
    void resume() const {
        if (daemon_) daemon_->signal(SIGCONT);
    }

    /// Stops the folder, runs `calls` on a thread of their own, and answers whether they returned
    /// while it was stopped (within a bound far beyond any call that does not wait on it); the
    /// folder answers again, and the calls have returned, when this returns.
    bool callsReturnWhileStopped(const std::function<void()>& calls) const {
        stop();
        auto running = std::async(std::launch::async, calls);
        const bool returned = running.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        resume();
        running.get();
        return returned;
    }

private:
    std::filesystem::path mountPoint_;
    std::unique_ptr<SpawnedProgram> daemon_;
};

} // namespace grubin::testing
