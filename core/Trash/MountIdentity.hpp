#pragma once

#include <filesystem>
#include <optional>

#include "Models/TrashSnapshot.hpp"

namespace grubin {

/// The mount the folder open as `fd` (an O_PATH descriptor will do) lies on; none when it cannot
/// be read. Asks the folder's volume.
std::optional<MountIdentity> mountIdentityOf(int fd);

/// The mount `path` lies on, its last component not followed; none when it cannot be read. Asks
/// the path's volume.
std::optional<MountIdentity> mountIdentityAt(const std::filesystem::path& path);

/// Which folder `fd` is; none when it cannot be read. Asks the folder's volume.
std::optional<FolderIdentity> folderIdentityOf(int fd);

/// Whether the mount id the kernel never reuses is asked for, as it is unless told otherwise.
/// Without it the identities read as on a kernel before Linux 6.8, which has only the id it
/// reuses: for trying the program's checks as they run there.
void askForUniqueMountId(bool ask);

} // namespace grubin
