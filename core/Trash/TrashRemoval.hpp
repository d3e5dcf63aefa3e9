#pragma once

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Trash/RemovalProgress.hpp"
#include "Trash/TrashFolder.hpp"

namespace grubin {

/// Whether `name` names one entry of a folder: not empty, ".", "..", and without a '/' or a zero byte.
bool isPlainEntryName(std::string_view name);

/// Removes the entry `name` from the directory `parentFd` for good, a folder with everything
/// inside it, at any depth. Every step works relative to a descriptor: no symbolic link is
/// followed (a link is removed itself), no path is resolved again, and no folder of another mount
/// is entered. Anything but a plain entry name is refused (EINVAL). The removal goes on past a
/// failure and reports the first one. The space of whatever is unlinked is added to `progress`
/// (when given) as it goes; once it is stopped nothing more is removed (ECANCELED).
std::error_code removeTree(int parentFd, const std::string& name, RemovalProgress* progress = nullptr);

/// Removes one entry of a Trash folder, then, once the entry is gone, its .trashinfo file; the
/// entry gone whole counts as an item of `progress`.
std::error_code removeTrashEntry(const TrashFolder& folder, const std::string& name,
                                 RemovalProgress* progress = nullptr);

/// Removes the .trashinfo files of a Trash folder whose entry is gone: they describe nothing any
/// more (a removal cut short between the entry and its .trashinfo leaves one), so every emptying
/// takes them and nothing counts them.
void removeOrphanTrashInfo(const TrashFolder& folder);

/// The text of a failed removal: "name: description".
std::string removalFailureText(std::string_view name, std::error_code error);

/// What a removal left of the other volumes' Trash folders it could not open; the volume is then
/// named as left rather than its folder told as a failure.
struct VolumeFoldersLeft {
    /// Some folder is no longer on the volume its location was found on, or no longer the folder
    /// measured there.
    bool isVolumeReplaced = false;
    /// Why some folder that may hold items could not be opened: the first reason met.
    std::error_code unreadable;

    friend bool operator==(const VolumeFoldersLeft&, const VolumeFoldersLeft&) = default;
};

/// Takes a folder that `TrashFolder::open` refused to a removal, or that could not be listed: one
/// that is not there, or no Trash, holds nothing to remove; one of this computer's own that could
/// not be read adds "folder: description" to `failures`; a volume's is noted in `left`.
void noteUnopenedFolder(const TrashLocation& location, const TrashFolder::Failure& failure,
                        std::vector<std::string>& failures, VolumeFoldersLeft& left);

} // namespace grubin
