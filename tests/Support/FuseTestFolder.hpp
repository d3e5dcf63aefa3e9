#pragma once

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Support/Eventually.hpp"
#include "Support/MountPoints.hpp"
#include "Support/SpawnedProgram.hpp"

namespace grubin::testing {

/// A folder served from another by a FUSE daemon (FuseTestFolderDaemon.cpp) that takes
/// requests and never answers them, as sshfs does once its server has gone: a process waiting for
/// such an answer cannot be killed, and the kernel keeps it until the answer comes. Requests about
/// a name in `hungNames` are held from the start; `holdEverything` holds every request from then
/// on. The daemon ends with the folder, and every request still held fails then, so nothing is
/// left waiting. Needs the daemon built and the right to mount FUSE file systems; mount it in a
/// private mount namespace (`runInPrivateMounts`) so that no other process comes across it.
class FuseTestFolder {
public:
    FuseTestFolder(const std::filesystem::path& source, std::filesystem::path mountPoint,
                         const std::vector<std::string>& hungNames = {})
        : mountPoint_(std::move(mountPoint)) {
#ifdef GRUBIN_FUSE_TEST_FOLDER_PATH
        if (!std::filesystem::exists(GRUBIN_FUSE_TEST_FOLDER_PATH)) return;
        std::filesystem::create_directories(source);
        std::filesystem::create_directories(mountPoint_);
        std::vector<std::string> arguments;
        for (const auto& name : hungNames) arguments.insert(arguments.end(), {"--hang", name});
        arguments.insert(arguments.end(), {source.string(), mountPoint_.string()});
        daemon_ = std::make_unique<SpawnedProgram>(GRUBIN_FUSE_TEST_FOLDER_PATH, arguments,
                                                   std::map<std::string, std::string>{},
                                                   source.parent_path() / "fuse-test-folder.log");
        eventually([&] { return isMounted() || daemon_->exitStatus(std::chrono::milliseconds(0)).has_value(); });
#else
        (void)source;
        (void)hungNames;
#endif
    }

    ~FuseTestFolder() {
        if (!daemon_) return;
        // The daemon unmounts the folder as it ends; a killed one leaves it to be unmounted.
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

private:
    std::filesystem::path mountPoint_;
    std::unique_ptr<SpawnedProgram> daemon_;
};

} // namespace grubin::testing
