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

} // namespace grubin
