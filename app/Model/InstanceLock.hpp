#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "Foundation/FileDescriptor.hpp"

namespace grubin {

/// Where this user's copy of the program keeps its lock and its socket: $XDG_RUNTIME_DIR when it
/// is an absolute path to a folder of this user's that nobody else may enter, else a folder of
/// its own made under `fallbackParent` (mode 0700, checked the same way).
struct InstancePlaces {
    static constexpr const char* lockName = "app.grubin.Grubin.lock";
    static constexpr const char* socketName = "app.grubin.Grubin.socket";
    static constexpr const char* defaultFallbackParent = "/tmp";

    std::filesystem::path folder;

    std::filesystem::path lockPath() const { return folder / lockName; }
    std::filesystem::path socketPath() const { return folder / socketName; }

    /// None when neither folder is safe to use.
    static std::optional<InstancePlaces> find(const char* xdgRuntimeDir, uid_t uid,
                                              const std::filesystem::path& fallbackParent = defaultFallbackParent);
    /// The places of this process's user, from its environment.
    static std::optional<InstancePlaces> forCurrentUser();
};

/// The lock that one copy of the program per user holds while it runs: an exclusive `flock` on
/// a file in the user's private folder. The kernel drops it when the process ends, however it
/// ends, so a crashed copy never locks the next one out, and two copies started together cannot
/// both win.
class InstanceLock {
public:
    enum class Outcome {
        acquired,
        /// Another process holds it: this user's program runs.
        heldElsewhere,
        /// The lock file cannot be opened or locked.
        failed,
    };

    /// Tries once, without waiting.
    static std::pair<Outcome, std::optional<InstanceLock>> acquire(const std::filesystem::path& lockPath);

    InstanceLock(InstanceLock&&) = default;
    InstanceLock& operator=(InstanceLock&&) = default;

private:
    explicit InstanceLock(FileDescriptor file) : file_(std::move(file)) {}

    FileDescriptor file_;
};

} // namespace grubin
