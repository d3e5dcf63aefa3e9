/*
 * Lists a folder given by descriptor through a fresh descriptor of its own.
 */
#include "Trash/DirectoryEntries.hpp"

#include <fcntl.h>

#include <array>
#include <cerrno>

#include "Foundation/FileDescriptor.hpp"
#include "Trash/DirectoryListing.hpp"

namespace grubin {

std::error_code forEachDirectoryEntry(int folderFd, const std::function<bool(const char*, unsigned char)>& visit) {
    // Opening "." relative to the folder gives a new open file, with its own offset starting at
    // the beginning.
    const FileDescriptor listing(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.isOpen()) return std::error_code(errno, std::generic_category());
    std::array<char, DirectoryListing::scratchSize> scratch;
    return forEachListedEntry(listing.get(), scratch, visit);
}

} // namespace grubin
