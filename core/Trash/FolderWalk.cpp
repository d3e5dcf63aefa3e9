#include "Trash/FolderWalk.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <string_view>
#include <vector>

#include "Foundation/SaturatingArithmetic.hpp"

namespace grubin {
namespace {

constexpr std::int64_t bytesPerBlock = 512;

DIR* openFolder(int parentFd, const char* name) {
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    DIR* folder = ::fdopendir(fd);
    if (folder == nullptr) ::close(fd);
    return folder;
}

/// The open folders from the walked one down to the current one.
class FolderStack {
public:
    FolderStack() = default;
    FolderStack(const FolderStack&) = delete;
    FolderStack& operator=(const FolderStack&) = delete;
    ~FolderStack() {
        while (!folders_.empty()) pop();
    }

    bool isEmpty() const { return folders_.empty(); }
    DIR* top() const { return folders_.back(); }
    void push(DIR* folder) { folders_.push_back(folder); }
    void pop() {
        ::closedir(folders_.back());
        folders_.pop_back();
    }

private:
    std::vector<DIR*> folders_;
};

std::int64_t allocatedBytes(const struct stat& status) {
    if (status.st_blocks <= 0) return 0;
    if (status.st_blocks > std::numeric_limits<std::int64_t>::max() / bytesPerBlock) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(status.st_blocks) * bytesPerBlock;
}

unsigned char typeOf(mode_t mode) {
    if (S_ISDIR(mode)) return DT_DIR;
    if (S_ISREG(mode)) return DT_REG;
    return DT_UNKNOWN;
}

} // namespace

std::optional<FolderWalk> walkFolder(int parentFd, const char* name, const std::function<bool()>& shouldCancel) {
    FolderStack stack;
    DIR* walked = openFolder(parentFd, name);
    if (walked == nullptr) return std::nullopt;
    stack.push(walked);

    FolderWalk walk;
    std::int64_t visited = 0;
    while (!stack.isEmpty()) {
        DIR* folder = stack.top();
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) {
            stack.pop();
            continue;
        }
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;

        ++visited;
        if (visited % folderWalkCancelInterval == 0 && shouldCancel && shouldCancel()) {
            walk.wasCancelled = true;
            return walk;
        }

        // The listing's entry type spares a status query for all but regular files.
        unsigned char type = entry->d_type;
        struct stat status {};
        bool hasStatus = false;
        if (type == DT_UNKNOWN || type == DT_REG) {
            if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
            hasStatus = true;
            type = typeOf(status.st_mode);
        }
        if (type == DT_DIR) {
            // A folder that cannot be opened is passed over; the walk goes on.
            if (DIR* child = openFolder(::dirfd(folder), entry->d_name)) stack.push(child);
            continue;
        }
        walk.contents.files = saturatingAdd<std::int64_t>(walk.contents.files, 1);
        if (type == DT_REG && hasStatus) {
            walk.contents.bytes = saturatingAdd(walk.contents.bytes, allocatedBytes(status));
        }
    }
    return walk;
}

} // namespace grubin
