#include "Trash/TrashFolder.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "Trash/DirectoryEntries.hpp"
#include "Trash/MountIdentity.hpp"
#include "Foundation/SystemError.hpp"

namespace grubin {
namespace {

constexpr const char* filesFolderName = "files";
constexpr const char* infoFolderName = "info";
constexpr const char* sharedTrashName = ".Trash";
constexpr const char* perUserTrashPrefix = ".Trash-";


/// Whether a failure to reach a folder means that it is plainly not there: missing, a file, or a
/// link where a folder should be.
bool isPlainlyAbsent(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

using Failure = TrashFolder::Failure;

/// A failure to reach a volume's folder: passed over when it is plainly not there, else told.
Failure unreachable(int error) {
    if (isPlainlyAbsent(error)) return Failure{false, {}, false};
    return Failure{true, std::error_code(error, std::generic_category()), false};
}

/// A path-only descriptor of `name` in `parentFd`, refused unless it is a real directory.
std::variant<FileDescriptor, Failure> openRealDirectory(int parentFd, const std::string& name, struct stat& status) {
    FileDescriptor fd(::openat(parentFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isOpen() || ::fstat(fd.get(), &status) != 0) return unreachable(errno);
    if (!S_ISDIR(status.st_mode)) return Failure{false, {}, false};
    return fd;
}

struct VolumeLayout {
    std::filesystem::path topDirectory;
    /// The components from the top directory down to the per-user folder.
    std::vector<std::string> components;
};

/// Where a volume location's folder sits under its mount point, when it has one of the two shapes.
std::optional<VolumeLayout> volumeLayout(const std::filesystem::path& path, uid_t uid) {
    if (path.filename() != filesFolderName) return std::nullopt;
    const auto perUser = path.parent_path();
    const auto uidText = std::to_string(uid);
    if (perUser.filename() == perUserTrashPrefix + uidText) {
        return VolumeLayout{perUser.parent_path(), {perUser.filename()}};
    }
    const auto shared = perUser.parent_path();
    if (perUser.filename() == uidText && shared.filename() == sharedTrashName) {
        return VolumeLayout{shared.parent_path(), {sharedTrashName, uidText}};
    }
    return std::nullopt;
}

struct VerifiedFolder {
    FileDescriptor folder; ///< path-only
    FileDescriptor info;   ///< path-only, or closed
};

/// When `fd` is not on `mount`, the one its location was found on, why; none when it is, or when
/// no mount is named.
std::optional<Failure> offMount(int fd, const std::optional<MountIdentity>& mount) {
    if (!mount) return std::nullopt;
    const auto identity = mountIdentityOf(fd);
    if (const auto* error = std::get_if<std::error_code>(&identity)) return Failure{true, *error, false};
    if (std::get<MountIdentity>(identity) != *mount) return Failure{false, {}, true};
    return std::nullopt;
}

/// The volume's files folder, verified, else why not.
std::variant<VerifiedFolder, Failure> verifiedVolumeFolder(const std::filesystem::path& path, uid_t uid,
                                                           const std::optional<MountIdentity>& mount) {
    const auto layout = volumeLayout(path, uid);
    if (!layout) return Failure{false, {}, false};
    FileDescriptor current(::open(layout->topDirectory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!current.isOpen()) {
        const int error = errno;
        // Its mount point went with the volume.
        if (mount && (error == ENOENT || error == ENOTDIR)) return Failure{false, {}, true};
        return unreachable(error);
    }
    if (auto failure = offMount(current.get(), mount)) return *failure;
    for (const auto& component : layout->components) {
        struct stat status {};
        auto next = openRealDirectory(current.get(), component, status);
        if (auto* failure = std::get_if<Failure>(&next)) return *failure;
        current = std::move(std::get<FileDescriptor>(next));
        // The shared .Trash must be sticky, or anyone could swap another user's folder in it.
        if (component == sharedTrashName) {
            if ((status.st_mode & S_ISVTX) == 0) return Failure{false, {}, false};
        } else if (status.st_uid != uid) {
            return Failure{false, {}, false};
        }
    }
    struct stat status {};
    auto files = openRealDirectory(current.get(), filesFolderName, status);
    if (auto* failure = std::get_if<Failure>(&files)) return *failure;
    VerifiedFolder verified;
    verified.folder = std::move(std::get<FileDescriptor>(files));
    if (status.st_uid != uid) return Failure{false, {}, false};
    if (auto failure = offMount(verified.folder.get(), mount)) return *failure;
    if (auto info = openRealDirectory(current.get(), infoFolderName, status); auto* fd = std::get_if<FileDescriptor>(&info)) {
        verified.info = std::move(*fd);
    }
    return verified;
}

/// The home or iCloud Drive folder: its parent path as given, the folder itself never a link.
std::variant<VerifiedFolder, std::error_code> ownFolder(const std::filesystem::path& path) {
    const auto parent = path.parent_path();
    const FileDescriptor base(::open(parent.empty() ? "." : parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!base.isOpen()) return lastSystemError();
    VerifiedFolder verified;
    verified.folder = FileDescriptor(::openat(base.get(), path.filename().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!verified.folder.isOpen()) return lastSystemError();
    if (path.filename() == filesFolderName) {
        struct stat status {};
        if (auto info = openRealDirectory(base.get(), infoFolderName, status); auto* fd = std::get_if<FileDescriptor>(&info)) {
            verified.info = std::move(*fd);
        }
    }
    return verified;
}

std::filesystem::path withoutTrailingSlash(const std::filesystem::path& path) {
    return path.has_filename() || !path.has_parent_path() ? path : path.parent_path();
}

} // namespace

std::variant<TrashFolder, TrashFolder::Failure> TrashFolder::open(const TrashLocation& location, uid_t uid) {
    const auto path = withoutTrailingSlash(location.path);
    VerifiedFolder verified;
    if (location.isOnVolume()) {
        auto volume = verifiedVolumeFolder(path, uid, location.mount);
        if (auto* failure = std::get_if<Failure>(&volume)) return *failure;
        verified = std::move(std::get<VerifiedFolder>(volume));
    } else {
        auto own = ownFolder(path);
        if (auto* error = std::get_if<std::error_code>(&own)) return Failure{true, *error, false};
        verified = std::move(std::get<VerifiedFolder>(own));
    }

    // Reopening "." of the verified descriptor reads that very folder, whatever its path names now.
    TrashFolder folder;
    folder.folder_ = FileDescriptor(::openat(verified.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.folder_.isOpen()) return Failure{true, lastSystemError(), false};
    struct stat status {};
    if (::fstat(folder.folder_.get(), &status) != 0) return Failure{true, lastSystemError(), false};
    folder.path_ = location.path;
    folder.info_ = std::move(verified.info);
    folder.device_ = status.st_dev;
    folder.inode_ = status.st_ino;
    if (location.isOnVolume()) {
        const auto identity = folderIdentityOf(folder.folder_.get());
        if (const auto* error = std::get_if<std::error_code>(&identity)) return Failure{true, *error, false};
        folder.identity_ = std::get<FolderIdentity>(identity);
        // Not the folder the location was measured as: another stick's, or one made anew since.
        if (location.folder && !location.folder->mayBe(*folder.identity_)) return Failure{false, {}, true};
    }
    return folder;
}

std::error_code TrashFolder::forEachEntry(const std::function<bool(const char*, unsigned char)>& visit) const {
    return forEachDirectoryEntry(folder_.get(), visit);
}

std::optional<TrashFolder::Failure> TrashFolder::check(const TrashLocation& location, uid_t uid) {
    if (!location.isOnVolume()) return std::nullopt;
    auto volume = verifiedVolumeFolder(withoutTrailingSlash(location.path), uid, location.mount);
    if (auto* failure = std::get_if<Failure>(&volume)) return *failure;
    return std::nullopt;
}

bool isGenuine(const TrashLocation& location, uid_t uid) { return !TrashFolder::check(location, uid); }

bool isRealDirectory(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace grubin
