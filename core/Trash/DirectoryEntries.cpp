#include "Trash/DirectoryEntries.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace grubin {

std::error_code forEachDirectoryEntry(int folderFd, const std::function<bool(const char*, unsigned char)>& visit) {
    const int listing = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return std::error_code(errno, std::generic_category());
    DIR* directory = ::fdopendir(listing);
    if (directory == nullptr) {
        const std::error_code error(errno, std::generic_category());
        ::close(listing);
        return error;
    }
    std::error_code error;
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (entry == nullptr) {
            if (errno != 0) error = std::error_code(errno, std::generic_category());
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!visit(entry->d_name, entry->d_type)) break;
    }
    ::closedir(directory);
    return error;
}

} // namespace grubin
