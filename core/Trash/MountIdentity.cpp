#include "Trash/MountIdentity.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace grubin {
namespace {

/// Asks for the mount id that is never reused; a kernel without it answers the other one.
constexpr unsigned mountIdNeverReused = 0x4000; // STATX_MNT_ID_UNIQUE, Linux 6.8

std::optional<MountIdentity> readMountIdentity(int directoryFd, const char* path, int flags) {
    struct statx status {};
    if (::statx(directoryFd, path, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_MNT_ID | mountIdNeverReused,
                &status) != 0) {
        return std::nullopt;
    }
    MountIdentity identity{::makedev(status.stx_dev_major, status.stx_dev_minor), 0};
    if ((status.stx_mask & (STATX_MNT_ID | mountIdNeverReused)) != 0) identity.mountId = status.stx_mnt_id;
    return identity;
}

} // namespace

std::optional<MountIdentity> mountIdentityOf(int fd) { return readMountIdentity(fd, "", AT_EMPTY_PATH); }

std::optional<MountIdentity> mountIdentityAt(const std::filesystem::path& path) {
    return readMountIdentity(AT_FDCWD, path.c_str(), 0);
}

} // namespace grubin
