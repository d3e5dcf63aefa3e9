#include "Settings/FileKeyValueStore.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace grubin {

namespace {

constexpr mode_t fileMode = 0600;
constexpr mode_t folderMode = 0700;
constexpr std::string_view fileExtension = ".json";
constexpr std::string_view temporarySuffix = ".tmp";
constexpr std::string_view corruptSuffix = ".corrupt";

/// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    /// Closes now and reports whether the close succeeded; a failed close can mean lost data.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

std::optional<std::string> homeFromPasswordDatabase() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result) return std::nullopt;
    if (!isAbsolute(result->pw_dir)) return std::nullopt;
    return std::string(result->pw_dir);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::string> readAll(int fd) {
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (count == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

/// Makes the folder and its missing parents, each private to the user.
void createFolder(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& component : folder) {
        partial /= component;
        ::mkdir(partial.c_str(), folderMode);
    }
}

/// Makes a rename or removal in the folder durable.
void syncFolder(const std::filesystem::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.isOpen()) ::fsync(fd.get());
}

} // namespace

FileKeyValueStore::FileKeyValueStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::optional<std::filesystem::path> FileKeyValueStore::defaultFolder(const char* xdgConfigHome, const char* home) {
    // Relative values are invalid by the XDG base directory rules and are ignored.
    if (isAbsolute(xdgConfigHome)) return std::filesystem::path(xdgConfigHome) / "grubin";
    if (isAbsolute(home)) return std::filesystem::path(home) / ".config" / "grubin";
    return std::nullopt;
}

std::optional<std::filesystem::path> FileKeyValueStore::defaultFolder() {
    const char* home = std::getenv("HOME");
    std::optional<std::string> recordedHome;
    if (!isAbsolute(home)) {
        recordedHome = homeFromPasswordDatabase();
        home = recordedHome ? recordedHome->c_str() : nullptr;
    }
    return defaultFolder(std::getenv("XDG_CONFIG_HOME"), home);
}

bool FileKeyValueStore::isUsableKey(std::string_view key) {
    if (key.empty() || key == "." || key == "..") return false;
    return key.find('/') == std::string_view::npos && key.find('\0') == std::string_view::npos;
}

std::filesystem::path FileKeyValueStore::fileFor(const std::string& key, std::string_view suffix) const {
    std::string name = key;
    name += fileExtension;
    name += suffix;
    return folder_ / name;
}

std::optional<std::string> FileKeyValueStore::data(const std::string& key) const {
    if (!isUsableKey(key)) return std::nullopt;
    // Non-blocking, so that a FIFO in the key's place cannot hang the reader.
    FileDescriptor fd(::open(fileFor(key).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.isOpen()) return std::nullopt;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return readAll(fd.get());
}

void FileKeyValueStore::set(std::optional<std::string> value, const std::string& key) {
    if (!isUsableKey(key)) return;
    std::lock_guard lock(writing_);
    if (value) {
        write(*value, key);
        return;
    }
    if (::unlink(fileFor(key).c_str()) == 0) syncFolder(folder_);
}

bool FileKeyValueStore::write(const std::string& bytes, const std::string& key) const {
    createFolder(folder_);
    const std::filesystem::path temporary = fileFor(key, temporarySuffix);
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, fileMode));
    if (!fd.isOpen()) return false;
    // A temporary file left by a killed process keeps its old mode; make sure of ours.
    const bool written = ::fchmod(fd.get(), fileMode) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    if (!fd.close() || !written || ::rename(temporary.c_str(), fileFor(key).c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder_);
    return true;
}

bool FileKeyValueStore::setAsideCorrupt(const std::string& key) {
    if (!isUsableKey(key)) return false;
    std::lock_guard lock(writing_);
    if (::rename(fileFor(key).c_str(), fileFor(key, corruptSuffix).c_str()) != 0) return false;
    syncFolder(folder_);
    return true;
}

} // namespace grubin
