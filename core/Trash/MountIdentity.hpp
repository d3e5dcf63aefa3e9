#pragma once

#include <filesystem>
#include <system_error>
#include <variant>

#include "Models/TrashSnapshot.hpp"

namespace grubin {

/// The mount the folder open as `fd` (an O_PATH descriptor will do) lies on, else why it cannot
/// be read. Asks the folder's volume.
std::variant<MountIdentity, std::error_code> mountIdentityOf(int fd);

/// The mount `path` lies on, its last component not followed, else why it cannot be read. Asks
/// the path's volume.
std::variant<MountIdentity, std::error_code> mountIdentityAt(const std::filesystem::path& path);

/// Which folder `fd` is, else why it cannot be read. Asks the folder's volume.
std::variant<FolderIdentity, std::error_code> folderIdentityOf(int fd);

/// Whether the mount id the kernel never reuses is asked for, as it is unless told otherwise.
/// Without it the identities read as on a kernel before Linux 6.8, which has only the id it
/// reuses: for trying the program's checks as they run there.
void askForUniqueMountId(bool ask);

} // namespace grubin
