#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Models/TrashLocationOptions.hpp"
#include "Models/TrashSnapshot.hpp"
#include "Trash/MountTable.hpp"

namespace grubin {

/// A Trash folder as a look found it, with the device and inode of its folder when it exists: a
/// folder reached under two names is then listed once without asking its volume again.
struct FoundTrash {
    TrashLocation location;
    std::optional<std::pair<dev_t, ino_t>> folder;

    /// `location` with the identity of its folder, read now (this asks the folder's volume).
    static FoundTrash at(TrashLocation location);
};

/// What a look at one volume found: its Trash folders, or why they could not be read.
struct VolumeTrash {
    VolumeTrash(std::vector<FoundTrash> folders = {}, std::error_code unreadable = {})
        : folders(std::move(folders)), unreadable(unreadable) {}

    std::vector<FoundTrash> folders;
    /// Why the volume's mount, or a folder on it that may be its Trash, could not be read (its
    /// share's process gone, an I/O error); `folders` is then empty. A folder that is plainly no
    /// Trash (gone, a file or a link, another user's) is no failure.
    std::error_code unreadable;
};

/// The locations in order, each folder once: by path, and by identity where it is known.
std::vector<TrashLocation> withoutRepeats(const std::vector<FoundTrash>& found);

/// Decides which folders make up the Trash, after the freedesktop.org Trash specification: the
/// home Trash, the iCloud Drive Trash when its folder exists, and the per-user Trash of every
/// other visible, writable volume.
class TrashLocationResolver {
public:
    /// `xdgDataHome` is the value of $XDG_DATA_HOME, if set; only an absolute path counts.
    TrashLocationResolver(std::filesystem::path homeDirectory, std::optional<std::string> xdgDataHome,
                          MountTable mounts, uid_t uid = ::getuid());

    /// The resolver of this process's user: $HOME (else the password database's home folder),
    /// $XDG_DATA_HOME and /proc/self/mountinfo.
    static TrashLocationResolver forCurrentUser();

    /// `$XDG_DATA_HOME/Trash/files` (by default `~/.local/share/Trash/files`): the folder whose
    /// entries are the home Trash's items. Without an absolute home folder, `home/.Trash`.
    std::filesystem::path homeTrashPath() const;

    /// The home Trash first, then the iCloud Drive Trash and the volumes' Trash folders as asked;
    /// a folder reached a second time (a bind mount, say) is listed once.
    std::vector<TrashLocation> resolve(const TrashLocationOptions& options) const;

    /// The volumes' Trash folders in mount-table order, as `lookForTrash` finds them on each of
    /// `volumesWithTrash`.
    std::vector<TrashLocation> volumeTrashes() const;

    /// The volumes that may hold a Trash of their own: neither the root nor the home Trash's file
    /// system, nor read-only. Reads the mount table and asks nothing of the volumes themselves.
    std::vector<MountedVolume> volumesWithTrash() const;

    /// One volume's Trash folders: `$topdir/.Trash/$uid/files` and `$topdir/.Trash-$uid/files`
    /// when genuine; on a local volume that has neither, the second one while it does not exist
    /// yet. Each names the volume's mount; none, with the reason, while that mount or one of the
    /// folders cannot be read. Asks the volume, so it may not return while the volume does not
    /// answer.
    static VolumeTrash lookForTrash(const MountedVolume& volume, uid_t uid);

private:
    std::optional<TrashLocation> iCloudDriveTrash() const;
    /// The device of the home Trash's file system: volumes on it hold no Trash of their own.
    std::optional<dev_t> homeDevice() const;

    std::filesystem::path homeDirectory_;
    std::optional<std::string> xdgDataHome_;
    MountTable mounts_;
    uid_t uid_;
};

} // namespace grubin
