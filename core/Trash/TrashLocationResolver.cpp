/*
 * Works out which folders make up a user's Trash: the home Trash, taken from $XDG_DATA_HOME or the
 * home folder, an iCloud Drive Trash when its folder exists, and per-user Trash folders on mounted
 * volumes other than the root, the home Trash's file system and read-only ones. `resolve` gathers
 * these as `FoundTrash` entries. Each entry carries its folder's device and inode when `stat`
 * succeeds. `withoutRepeats` then drops any path or identity it has already seen and keeps the
 * first one in order. Volume folders come from `lookForTrash`, which ties each folder to the mount
 * identity read at its mount point and checks both the shared and the per-user layouts before
 * listing either.
 */
#include "Trash/TrashLocationResolver.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <utility>

#include "Foundation/SystemError.hpp"
#include "Trash/MountIdentity.hpp"
#include "Trash/TrashFolder.hpp"

namespace grubin {
namespace {

constexpr const char* iCloudDriveFolder = "Library/Mobile Documents/com~apple~CloudDocs";
constexpr const char* iCloudDriveTrashName = ".Trash";
constexpr const char* fallbackHomeTrashName = ".Trash";

// An unset variable gives nullopt. A set but empty one gives an empty string, which callers reject
// on their own.
std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// $HOME wins only when it is absolute. Otherwise the password database is asked. If that fails, or
// gives no home folder, the result is an empty path, and `homeTrashPath` then falls back to the
// relative `.Trash`.
std::filesystem::path currentHomeDirectory() {
    if (auto home = environmentValue("HOME"); home && !home->empty() && home->front() == '/') return *home;
    // A fixed 16384-byte buffer: a longer password record makes `getpwuid_r` fail, and the home
    // folder comes back empty.
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return {};
}

enum class Presence { absent, present, unknown };

// `lstat` reports a symbolic link as itself, not its target. Only ENOENT counts as absent; any
// other error (EACCES, EIO) is `unknown`, so callers never treat a place they could not read as
// free.
Presence presence(const std::filesystem::path& path, struct stat& status) {
    if (::lstat(path.c_str(), &status) == 0) return Presence::present;
    return errno == ENOENT ? Presence::absent : Presence::unknown;
}

} // namespace

TrashLocationResolver::TrashLocationResolver(std::filesystem::path homeDirectory, std::optional<std::string> xdgDataHome,
                                             MountTable mounts, uid_t uid)
    : homeDirectory_(std::move(homeDirectory)), xdgDataHome_(std::move(xdgDataHome)), mounts_(std::move(mounts)),
      uid_(uid) {}

TrashLocationResolver TrashLocationResolver::forCurrentUser() {
    return TrashLocationResolver(currentHomeDirectory(), environmentValue("XDG_DATA_HOME"), MountTable::system());
}

// For example, XDG_DATA_HOME="/data" gives /data/Trash/files. A relative "data" is ignored and
// gives home/.local/share/Trash/files. An empty home folder gives the relative ".Trash".
std::filesystem::path TrashLocationResolver::homeTrashPath() const {
    if (xdgDataHome_ && !xdgDataHome_->empty() && xdgDataHome_->front() == '/') {
        return std::filesystem::path(*xdgDataHome_) / "Trash" / "files";
    }
    if (homeDirectory_.is_absolute()) return homeDirectory_ / ".local" / "share" / "Trash" / "files";
    return homeDirectory_ / fallbackHomeTrashName;
}

// `stat` follows links, so two paths to one folder yield the same device and inode pair. A missing
// folder gets no identity, and then only its path can show it as a repeat.
FoundTrash FoundTrash::at(TrashLocation location) {
    struct stat status {};
    if (::stat(location.path.c_str(), &status) != 0) return FoundTrash{std::move(location), std::nullopt};
    return FoundTrash{std::move(location), std::pair{status.st_dev, status.st_ino}};
}

std::vector<TrashLocation> withoutRepeats(const std::vector<FoundTrash>& found) {
    // The same folder under two names would be measured twice and its entries removed twice.
    std::vector<TrashLocation> locations;
    std::set<std::pair<dev_t, ino_t>> folders;
    std::set<std::filesystem::path> paths;
    for (const FoundTrash& trash : found) {
        // The path is checked first, so even a folder of unknown identity is listed once per path.
        // The first occurrence wins, so the home Trash, which `resolve` puts first, survives over
        // a second name for it.
        if (!paths.insert(trash.location.path).second) continue;
        if (trash.folder && !folders.insert(*trash.folder).second) continue;
        locations.push_back(trash.location);
    }
    return locations;
}

std::vector<TrashLocation> TrashLocationResolver::resolve(const TrashLocationOptions& options) const {
    std::vector<FoundTrash> found{FoundTrash::at({TrashLocationKind::home(), homeTrashPath()})};
    if (options.includeICloudDrive) {
        if (auto iCloud = iCloudDriveTrash()) found.push_back(FoundTrash::at(std::move(*iCloud)));
    }
    if (options.includeExternalVolumes) {
        for (const MountedVolume& volume : volumesWithTrash()) {
            for (FoundTrash& trash : lookForTrash(volume, uid_).folders) found.push_back(std::move(trash));
        }
    }
    return withoutRepeats(found);
}

std::optional<TrashLocation> TrashLocationResolver::iCloudDriveTrash() const {
    const auto folder = homeDirectory_ / iCloudDriveFolder;
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return std::nullopt;
    return TrashLocation{TrashLocationKind::iCloudDrive(), folder / iCloudDriveTrashName};
}

std::optional<dev_t> TrashLocationResolver::homeDevice() const {
    // The home Trash may not exist yet; its nearest existing folder is on the same file system.
    for (auto path = homeTrashPath(); !path.empty(); path = path.parent_path()) {
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0) return status.st_dev;
        // The parent of "/" is "/" itself, so without this break the loop would never end. A
        // relative path instead ends when `parent_path` becomes empty.
        if (path == path.parent_path()) break;
    }
    return std::nullopt;
}

namespace {

// True when `.Trash-<uid>` is absent. It is false when that entry could not be checked, and false
// when it is present but is not a directory owned by `uid` (a link fails `S_ISDIR` because of
// `lstat`). A directory owned by `uid` counts only while its `files` subfolder is absent.
bool mayCreateOwnTrash(const std::filesystem::path& topDirectory, uid_t uid) {
    const auto perUser = topDirectory / (".Trash-" + std::to_string(uid));
    struct stat status {};
    switch (presence(perUser, status)) {
    case Presence::absent: return true;
    case Presence::unknown: return false;
    case Presence::present: break;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != uid) return false;
    return presence(perUser / "files", status) == Presence::absent;
}

} // namespace

std::vector<TrashLocation> TrashLocationResolver::volumeTrashes() const {
    std::vector<TrashLocation> locations;
    for (const MountedVolume& volume : volumesWithTrash()) {
        for (FoundTrash& trash : lookForTrash(volume, uid_).folders) locations.push_back(std::move(trash.location));
    }
    return locations;
}

// An unreadable mount table gives no volumes. When the home device is unknown, no volume is left
// out for sharing the home Trash's file system.
std::vector<MountedVolume> TrashLocationResolver::volumesWithTrash() const {
    auto volumes = mounts_.volumes();
    if (!volumes) return {};
    const auto home = homeDevice();
    std::erase_if(*volumes, [&](const MountedVolume& volume) {
        const bool isHomeFileSystem = home && ::major(*home) == volume.major && ::minor(*home) == volume.minor;
        return volume.isRootFileSystem || isHomeFileSystem || volume.isReadOnly;
    });
    return std::move(*volumes);
}

VolumeTrash TrashLocationResolver::lookForTrash(const MountedVolume& volume, uid_t uid) {
    const auto uidText = std::to_string(uid);
    const auto kind = TrashLocationKind::volume(volume.name);
    // Its folders are measured and emptied only while this mount is still the one at its place:
    // another stick with the same label mounts there too, often from the same device number.
    const auto mount = mountIdentityAt(volume.mountPoint);
    // A volume whose mount cannot be read could not be told from another later: nothing of it is
    // taken until it can.
    if (const auto* error = std::get_if<std::error_code>(&mount)) return VolumeTrash{{}, *error};
    const auto& identity = std::get<MountIdentity>(mount);
    // The shared layout is `.Trash/<uid>/files` and the per-user layout is `.Trash-<uid>/files`.
    // Both carry the identity of the mount they were found on.
    const TrashLocation shared{kind, volume.mountPoint / ".Trash" / uidText / "files", identity};
    const TrashLocation own{kind, volume.mountPoint / (".Trash-" + uidText) / "files", identity};
    const auto sharedFailure = TrashFolder::check(shared, uid);
    const auto ownFailure = TrashFolder::check(own, uid);
    // A shared .Trash closed to the user is no Trash of theirs; any other failure to read either
    // folder leaves the volume unread.
    if (ownFailure && ownFailure->error) return VolumeTrash{{}, ownFailure->error};
    if (sharedFailure && sharedFailure->error && !isPermissionError(sharedFailure->error)) {
        return VolumeTrash{{}, sharedFailure->error};
    }
    std::vector<FoundTrash> found;
    // Only a folder that passed its check is listed, with its identity read now.
    if (!sharedFailure) found.push_back(FoundTrash::at(shared));
    if (!ownFailure) found.push_back(FoundTrash::at(own));
    // A local volume without a Trash yet gets one at its first deletion; watch for it.
    if (sharedFailure && ownFailure && volume.isLocal && mayCreateOwnTrash(volume.mountPoint, uid)) {
        // The folder does not exist yet, so it has no identity; only its path keeps it from being
        // listed twice.
        found.push_back(FoundTrash{own, std::nullopt});
    }
    return VolumeTrash{std::move(found), {}};
}

} // namespace grubin
