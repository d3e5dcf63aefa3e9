#pragma once

#include <dirent.h>

#include <cerrno>
#include <cstddef>
#include <span>
#include <system_error>
#include <vector>

#include "Trash/VolumeWork.hpp"

namespace grubin {

/// The entries of one directory, read whole with getdents64 and kept packed in a buffer that is
/// reused from one directory to the next, so that listing a folder allocates nothing once the
/// buffer has grown to the size of the listings it holds.
class DirectoryListing {
public:
    struct Entry {
        const char* name;
        /// The entry's directory-entry type (DT_*), DT_UNKNOWN where the file system does not say.
        unsigned char type;
    };

    /// Bytes of scratch space a read wants; any size that holds one entry of the longest name works.
    static constexpr std::size_t scratchSize = 32 * 1024;

    /// Replaces what is held by the entries of the directory open as `fd`, read from its current
    /// offset to the end, "." and ".." left out; `scratch` receives the raw records on the way.
    /// Answers the error that cut the listing short; the entries read until then stay.
    std::error_code read(int fd, std::span<char> scratch);

    /// The entry at `position` (0 at first), and the position of the next one; false past the end.
    bool next(std::size_t& position, Entry& entry) const;

private:
    /// Each entry as its type byte, its name and a zero byte.
    std::vector<char> packed_;
};

/// Calls `visit` with each entry of the directory `fd` as it is read, "." and ".." left out,
/// until `visit` answers false; reads from the descriptor's current offset. Answers the error that
/// cut the listing short. Each part read tells the volume's line that it answered, so a long
/// listing on a slow volume is not taken for silence.
template <typename Visit>
std::error_code forEachListedEntry(int fd, std::span<char> scratch, Visit&& visit) {
    while (true) {
        const ssize_t filled = ::getdents64(fd, scratch.data(), scratch.size());
        if (filled < 0) {
            if (errno == EINTR) continue;
            return std::error_code(errno, std::generic_category());
        }
        VolumeWork::noteSignOfLife();
        if (filled == 0) return {};
        for (std::size_t offset = 0; offset < static_cast<std::size_t>(filled);) {
            const auto* record = reinterpret_cast<const dirent64*>(scratch.data() + offset);
            offset += record->d_reclen;
            const char* name = record->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
            if (!visit(name, record->d_type)) return {};
        }
    }
}

} // namespace grubin
