#include "Shell/OpenDescriptors.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace grubin::OpenDescriptors {

namespace {

/// How far descriptors are looked for where /proc cannot list them.
constexpr int blindSearchLimit = 1 << 16;

/// `prefix` followed by the decimal `number`, in `text` of `size` bytes.
void numberedPath(char* text, std::size_t size, const char* prefix, int number) {
    char digits[16];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    std::size_t length = std::strlen(prefix);
    std::memcpy(text, prefix, length);
    while (count > 0 && length + 1 < size) text[length++] = digits[--count];
    text[length] = '\0';
}

int parsedNumber(const char* name) {
    if (*name == '\0') return -1;
    int number = 0;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9' || number > (1 << 24)) return -1;
        number = number * 10 + (*name - '0');
    }
    return number;
}

/// Calls `visit` with each open descriptor above standard error; false when /proc cannot list them.
template <typename Visit>
bool forEachDescriptor(const Visit& visit) {
    const int folder = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    alignas(dirent64) char buffer[4096];
    for (ssize_t count; (count = ::getdents64(folder, buffer, sizeof buffer)) > 0;) {
        for (ssize_t offset = 0; offset < count;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            const int descriptor = parsedNumber(entry->d_name);
            if (descriptor > STDERR_FILENO && descriptor != folder) visit(descriptor);
        }
    }
    ::close(folder);
    return true;
}

enum class DescriptorKind { file, other, gone };

/// A file or folder in the file tree has a path for its link in /proc; a socket, pipe or
/// anonymous descriptor has not.
DescriptorKind descriptorKind(int descriptor) {
    char path[48];
    numberedPath(path, sizeof path, "/proc/self/fd/", descriptor);
    char target[8];
    if (::readlink(path, target, sizeof target) <= 0) return DescriptorKind::gone;
    return target[0] == '/' ? DescriptorKind::file : DescriptorKind::other;
}

bool holdsLock(int descriptor) {
    char path[48];
    numberedPath(path, sizeof path, "/proc/self/fdinfo/", descriptor);
    const int info = ::open(path, O_RDONLY | O_CLOEXEC);
    if (info < 0) return false;
    // The position, flags, mount and inode come first, then one line per lock.
    char text[1024];
    const ssize_t count = ::read(info, text, sizeof text - 1);
    ::close(info);
    if (count <= 0) return false;
    text[count] = '\0';
    return std::strstr(text, "\nlock:") != nullptr;
}

/// Lets go of what the descriptor refers to. The number stays taken, by /dev/null, so that
/// another thread still using it until the process ends cannot reach a file opened meanwhile.
void letGo(int descriptor, int nothing) {
    if (nothing >= 0) {
        while (::dup2(nothing, descriptor) < 0 && errno == EINTR) {
        }
    } else {
        ::close(descriptor);
    }
}

int openNothing() { return ::open("/dev/null", O_RDWR | O_CLOEXEC); }

} // namespace

void closeHolding() {
    const int nothing = openNothing();
    forEachDescriptor([nothing](int descriptor) {
        if (descriptor == nothing) return;
        const DescriptorKind found = descriptorKind(descriptor);
        if (found == DescriptorKind::other || (found == DescriptorKind::file && holdsLock(descriptor))) letGo(descriptor, nothing);
    });
    if (nothing >= 0) ::close(nothing);
}

void closeAll() {
    const int nothing = openNothing();
    const bool listed = forEachDescriptor([nothing](int descriptor) {
        if (descriptor != nothing) letGo(descriptor, nothing);
    });
    if (!listed) {
        rlimit limit{};
        const int end = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < blindSearchLimit
                            ? static_cast<int>(limit.rlim_cur)
                            : blindSearchLimit;
        for (int descriptor = STDERR_FILENO + 1; descriptor < end; ++descriptor) {
            if (descriptor != nothing && ::fcntl(descriptor, F_GETFD) >= 0) letGo(descriptor, nothing);
        }
    }
    if (nothing >= 0) ::close(nothing);
}

} // namespace grubin::OpenDescriptors
