#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Models/TrashLocationOptions.hpp"
#include "Models/TrashSnapshot.hpp"
#include "Trash/MountTable.hpp"

namespace grubin {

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

    /// The volumes' Trash folders in mount-table order: `$topdir/.Trash/$uid/files` and
    /// `$topdir/.Trash-$uid/files` when genuine; on a local volume that has neither, the second
    /// one while it does not exist yet.
    std::vector<TrashLocation> volumeTrashes() const;

private:
    std::optional<TrashLocation> iCloudDriveTrash() const;
    /// The device of the home Trash's file system: volumes on it hold no Trash of their own.
    std::optional<dev_t> homeDevice() const;
    bool mayCreateOwnTrash(const std::filesystem::path& topDirectory) const;

    std::filesystem::path homeDirectory_;
    std::optional<std::string> xdgDataHome_;
    MountTable mounts_;
    uid_t uid_;
};

} // namespace grubin
