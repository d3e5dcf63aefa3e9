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


/// A path-only descriptor of `name` in `parentFd`, refused unless it is a real directory.
FileDescriptor openRealDirectory(int parentFd, const std::string& name, struct stat& status) {
    FileDescriptor fd(::openat(parentFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isOpen() || ::fstat(fd.get(), &status) != 0 || !S_ISDIR(status.st_mode)) return FileDescriptor();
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

/// The volume's files folder, or nullopt when the location is not a genuine Trash; `isReplaced`
/// tells then whether that is because the folder is not on `mount`, the one it was found on.
std::optional<VerifiedFolder> verifiedVolumeFolder(const std::filesystem::path& path, uid_t uid,
                                                   const std::optional<MountIdentity>& mount, bool& isReplaced) {
    isReplaced = false;
    const auto layout = volumeLayout(path, uid);
    if (!layout) return std::nullopt;
    FileDescriptor current(::open(layout->topDirectory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!current.isOpen()) {
        // Its mount point went with the volume.
        isReplaced = mount && (errno == ENOENT || errno == ENOTDIR);
        return std::nullopt;
    }
    const auto isOnOtherMount = [&](int fd) {
        isReplaced = mount && mountIdentityOf(fd) != mount;
        return isReplaced;
    };
    if (isOnOtherMount(current.get())) return std::nullopt;
    for (const auto& component : layout->components) {
        struct stat status {};
        current = openRealDirectory(current.get(), component, status);
        if (!current.isOpen()) return std::nullopt;
        // The shared .Trash must be sticky, or anyone could swap another user's folder in it.
        if (component == sharedTrashName) {
            if ((status.st_mode & S_ISVTX) == 0) return std::nullopt;
        } else if (status.st_uid != uid) {
            return std::nullopt;
        }
    }
    struct stat status {};
    VerifiedFolder verified;
    verified.folder = openRealDirectory(current.get(), filesFolderName, status);
    if (!verified.folder.isOpen() || status.st_uid != uid || isOnOtherMount(verified.folder.get())) return std::nullopt;
    verified.info = openRealDirectory(current.get(), infoFolderName, status);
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
        verified.info = openRealDirectory(base.get(), infoFolderName, status);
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
    if (location.kind.kind() == TrashLocationKind::Case::volume) {
        bool isReplaced = false;
        auto volume = verifiedVolumeFolder(path, uid, location.mount, isReplaced);
        if (!volume) return Failure{false, {}, isReplaced};
        verified = std::move(*volume);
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
    return folder;
}

std::error_code TrashFolder::forEachEntry(const std::function<bool(const char*, unsigned char)>& visit) const {
    return forEachDirectoryEntry(folder_.get(), visit);
}

bool isGenuine(const TrashLocation& location, uid_t uid) {
    if (location.kind.kind() != TrashLocationKind::Case::volume) return true;
    bool isReplaced = false;
    return verifiedVolumeFolder(withoutTrailingSlash(location.path), uid, location.mount, isReplaced).has_value();
}

bool isRealDirectory(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace grubin
