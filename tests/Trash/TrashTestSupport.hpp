#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "Foundation/Date.hpp"
#include "Support/ChildProcess.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Trash/TrashInfo.hpp"

namespace grubin::testing {

inline void makeFolder(const std::filesystem::path& path) { std::filesystem::create_directories(path); }

inline void writeFile(const std::filesystem::path& path, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string chunk(4096, 'x');
    for (std::size_t written = 0; written < size; written += chunk.size()) {
        file.write(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), size - written)));
    }
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string trashInfoText(const std::string& deletionDate) {
    return "[Trash Info]\nPath=/home/someone/" + deletionDate + "\nDeletionDate=" + deletionDate + "\n";
}

/// Bytes the file system allocated to `path` itself (not following a link).
inline std::int64_t allocatedBytes(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return -1;
    return static_cast<std::int64_t>(status.st_blocks) * 512;
}

/// Sets the modification time of `path` itself, so a later change is sure to move it.
inline void setModified(const std::filesystem::path& path, std::int64_t unixSeconds) {
    const timespec times[2] = {{unixSeconds, 0}, {unixSeconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

/// Reads wall-clock times as UTC, so tests do not depend on the machine's zone; counts its calls.
inline LocalTimeConverter utcConverter(int* calls = nullptr) {
    return [calls, convert = localTimeConverter(Calendar::utc())](const DateComponents& local) {
        if (calls) ++*calls;
        return convert(local);
    };
}

inline Date utcDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return Calendar::utc().makeDate(year, month, day, hour, minute, second).value();
}

} // namespace grubin::testing
