#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

/// Marks the answer of a body that could not do its work on this machine.
inline constexpr char skipMark = '\x01';

/// The answer of a body that may not do its work here, for the test to be skipped with.
inline std::string skipAnswer(const std::string& reason) { return skipMark + reason; }

/// What a body run with mounts of its own answered.
struct PrivateMountRun {
    /// Why the body could not run here; the test is then skipped.
    std::optional<std::string> skipReason;
    std::string findings;
};

inline std::string errorText(int error) { return std::make_error_code(static_cast<std::errc>(error)).message(); }

/// Writes all of `text` into the existing file at `path`.
inline bool writeWholeFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

/// Gives the calling (single-threaded) process a mount namespace of its own: directly with the
/// power to mount, else inside a new user namespace. Why not, when neither is allowed.
inline std::optional<std::string> enterPrivateMountNamespace() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        const int direct = errno;
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return "mounting is not allowed here: no mount namespace of its own (" + errorText(direct) +
                   ") nor one inside a user namespace (" + errorText(errno) + ")";
        }
        // The user is root of the new namespace and stays itself outside it.
        if (!writeWholeFile("/proc/self/setgroups", "deny") ||
            !writeWholeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeWholeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return "mounting is not allowed here: the user namespace cannot map the user";
        }
    }
    // Nothing mounted here may reach the namespace the tests run in.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return "mounting is not allowed here: the mounts cannot be made private (" + errorText(errno) + ")";
    }
    return std::nullopt;
}

/// Runs `body` in a child process with a mount namespace of its own, so that what it mounts is
/// seen by no other process and goes away with the child. `body` answers as for runInChild, or
/// with skipAnswer where a mount it needs is refused.
inline PrivateMountRun runWithPrivateMounts(const std::function<std::string()>& body) {
    const std::string answer = runInChild([&body]() -> std::string {
        if (const auto refusal = enterPrivateMountNamespace()) return skipAnswer(*refusal);
        return body();
    });
    if (!answer.empty() && answer.front() == skipMark) return {answer.substr(1), {}};
    return {std::nullopt, answer};
}

} // namespace grubin::testing
