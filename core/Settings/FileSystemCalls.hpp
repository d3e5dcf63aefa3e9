#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace grubin {

/// The system calls through which the file store makes a save durable, gathered in one place so
/// that a test can watch the order in which they reach the system. By default the real calls.
class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;

    virtual int openAt(int folderFd, const char* name, int flags, mode_t mode) {
        return ::openat(folderFd, name, flags, mode);
    }
    virtual ssize_t write(int fd, const void* bytes, std::size_t count) { return ::write(fd, bytes, count); }
    virtual int sync(int fd) { return ::fsync(fd); }
    virtual int renameAt(int fromFolderFd, const char* from, int toFolderFd, const char* to) {
        return ::renameat(fromFolderFd, from, toFolderFd, to);
    }
};

} // namespace grubin
