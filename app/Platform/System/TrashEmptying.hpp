#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Models/TrashSnapshot.hpp"
#include "Trash/RemovalProgress.hpp"
#include "Trash/TrashRemoval.hpp"

namespace grubin {

/// What an emptying of Trash folders left.
struct EmptyingResult {
    /// One line per thing that stayed, in the order met.
    std::vector<std::string> failures;
    /// The volumes' folders left as they were, as a whole.
    VolumeFoldersLeft left{};
};

/// Deletes everything in the given Trash folders for good, folder by folder, and tells what stayed.
///
/// Only genuine folders are touched, each opened once and emptied through its descriptor. Every
/// entry but ".DS_Store" goes, hidden ones included, with its .trashinfo; .trashinfo files left
/// without an entry go too. An entry that cannot be deleted adds "name: description". A folder of
/// this computer's that exists but cannot be opened or listed adds "folder: description", so an
/// unreadable Trash is never taken for an emptied one; a folder that does not exist has nothing to
/// empty. What goes is told to `progress` as it goes; stopped, the removal ends with a line for
/// what it cut short. A volume's folder that names the mount it was found on is emptied only while
/// it lies on it; one that cannot be opened or listed, or is no longer the one found or measured,
/// goes to `left`.
EmptyingResult removeTrashContents(const std::vector<TrashLocation>& locations, uid_t uid = ::getuid(),
                                             RemovalProgress* progress = nullptr);

} // namespace grubin
