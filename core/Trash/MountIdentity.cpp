/*
 * Tells which mount and which folder an open descriptor is, using statx and fstatfs on the
 * descriptor itself. A process-wide atomic flag decides whether the never-reused mount id is asked
 * for. mountIdentityAt opens its path as an O_PATH, no-follow descriptor and hands that to
 * mountIdentityOf.
 */
#include "Trash/MountIdentity.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <atomic>
#include <cstring>

#include "Foundation/FileDescriptor.hpp"
#include "Foundation/SystemError.hpp"

namespace grubin {
namespace {

/// Asks for the mount id that is never reused; a kernel without it answers the other one.
constexpr unsigned mountIdNeverReused = 0x4000; // STATX_MNT_ID_UNIQUE, Linux 6.8

// Atomic, so one thread may switch the flag while others read identities.
std::atomic<bool> isUniqueMountIdAsked{true};

std::uint64_t fileSystemIdOf(const struct statfs& status) {
    std::uint32_t halves[2] = {};
    static_assert(sizeof halves == sizeof status.f_fsid);
    std::memcpy(halves, &status.f_fsid, sizeof halves);
    // The first 32-bit half goes high: halves {1, 2} give 0x0000000100000002.
    return (std::uint64_t{halves[0]} << 32) | halves[1];
}

} // namespace

std::variant<MountIdentity, std::error_code> mountIdentityOf(int fd) {
    const unsigned mask = STATX_MNT_ID | (isUniqueMountIdAsked.load() ? mountIdNeverReused : 0);
    struct statx status {};
    struct statfs fileSystem {};
    // fstatfs runs only when statx succeeded, so the error returned is that of whichever call
    // failed.
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &status) != 0 ||
        ::fstatfs(fd, &fileSystem) != 0) {
        return lastSystemError();
    }
    MountIdentity identity{::makedev(status.stx_dev_major, status.stx_dev_minor), 0, fileSystemIdOf(fileSystem)};
    // When the kernel reports neither mount id bit, no mount id is taken from stx_mnt_id.
    if ((status.stx_mask & mask) != 0) identity.mountId = status.stx_mnt_id;
    return identity;
}

std::variant<MountIdentity, std::error_code> mountIdentityAt(const std::filesystem::path& path) {
    const FileDescriptor fd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isOpen()) return lastSystemError();
    return mountIdentityOf(fd.get());
}

std::variant<FolderIdentity, std::error_code> folderIdentityOf(int fd) {
    struct statx status {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_INO | STATX_BTIME, &status) != 0) {
        return lastSystemError();
    }
    // A folder that cannot be told from another is not taken as the one measured.
    if ((status.stx_mask & STATX_INO) == 0) return std::make_error_code(std::errc::not_supported);
    FolderIdentity identity{static_cast<ino_t>(status.stx_ino), std::nullopt};
    if ((status.stx_mask & STATX_BTIME) != 0) {
        // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005. Without a birth time it stays
        // nullopt.
        identity.birthTime = std::int64_t{status.stx_btime.tv_sec} * 1'000'000'000 + status.stx_btime.tv_nsec;
    }
    return identity;
}

void askForUniqueMountId(bool ask) { isUniqueMountIdAsked.store(ask); }

} // namespace grubin
