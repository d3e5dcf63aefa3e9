#pragma once

#include <functional>
#include <system_error>

namespace grubin {

/// Calls `visit` with the name and directory-entry type (DT_*) of each entry of the folder
/// `folderFd`, in listing order, leaving out "." and ".."; stops early when `visit` answers
/// false. The folder is reopened through its descriptor, so no path is resolved and the
/// caller's descriptor keeps its offset. Answers the error that stopped the listing, if any.
std::error_code forEachDirectoryEntry(int folderFd, const std::function<bool(const char* name, unsigned char type)>& visit);

} // namespace grubin
