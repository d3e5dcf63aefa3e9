#include "Model/InstanceLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace grubin {

namespace {

/// A real folder (not a link) owned by `uid` that no one else may read, write or enter.
bool isPrivateFolder(const std::filesystem::path& folder, uid_t uid) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) return false;
    return S_ISDIR(status.st_mode) && status.st_uid == uid && (status.st_mode & 077) == 0;
}

} // namespace

std::optional<InstancePlaces> InstancePlaces::find(const char* xdgRuntimeDir, uid_t uid,
                                                   const std::filesystem::path& fallbackParent) {
    if (xdgRuntimeDir && xdgRuntimeDir[0] == '/' && isPrivateFolder(xdgRuntimeDir, uid)) {
        return InstancePlaces{xdgRuntimeDir};
    }
    const std::filesystem::path own = fallbackParent / ("grubin-" + std::to_string(uid));
    // An existing entry is used only when it passes the same checks; one planted by someone
    // else is never taken over.
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    if (!isPrivateFolder(own, uid)) return std::nullopt;
    return InstancePlaces{own};
}

std::optional<InstancePlaces> InstancePlaces::forCurrentUser() {
    return find(std::getenv("XDG_RUNTIME_DIR"), ::getuid());
}

std::pair<InstanceLock::Outcome, std::optional<InstanceLock>> InstanceLock::acquire(
    const std::filesystem::path& lockPath) {
    FileDescriptor file(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file.isOpen()) return {Outcome::failed, std::nullopt};
    while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return {Outcome::heldElsewhere, std::nullopt};
        return {Outcome::failed, std::nullopt};
    }
    return {Outcome::acquired, InstanceLock(std::move(file))};
}

} // namespace grubin
